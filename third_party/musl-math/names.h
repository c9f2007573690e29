/* Our names for musl's maths, so that nothing the platform's libm defines
 * is ever called or replaced. Included ahead of every source in src/ (the
 * build passes -include); the system headers come first, so only musl's own
 * declarations and definitions take the new names.
 *
 * The public functions: what callers outside (engine/Maths.h, and the
 * renaming of Box2D's and the SDL libraries' calls) use. Keep this block's
 * lines as they are: the Box2D build reads the list from them. */
#ifndef QOV_MUSL_NAMES_H
#define QOV_MUSL_NAMES_H

#define _GNU_SOURCE 1
#include <float.h>
#include <math.h>
#include <stdint.h>

/* One code path on every target: no fused multiply-add even where the
 * hardware has one (musl's log and pow take it when it is fast). */
#undef __FP_FAST_FMA
#undef __FP_FAST_FMAF
#define hidden __attribute__((__visibility__("hidden")))

/* public */
#define sin qov_sin
#define sinf qov_sinf
#define cos qov_cos
#define cosf qov_cosf
#define tan qov_tan
#define tanf qov_tanf
#define asin qov_asin
#define asinf qov_asinf
#define acos qov_acos
#define acosf qov_acosf
#define atan qov_atan
#define atanf qov_atanf
#define atan2 qov_atan2
#define atan2f qov_atan2f
#define exp qov_exp
#define expf qov_expf
#define exp2 qov_exp2
#define exp2f qov_exp2f
#define expm1 qov_expm1
#define expm1f qov_expm1f
#define log qov_log
#define logf qov_logf
#define log2 qov_log2
#define log2f qov_log2f
#define log10 qov_log10
#define log10f qov_log10f
#define log1p qov_log1p
#define log1pf qov_log1pf
#define pow qov_pow
#define powf qov_powf
#define sinh qov_sinh
#define sinhf qov_sinhf
#define cosh qov_cosh
#define coshf qov_coshf
#define tanh qov_tanh
#define tanhf qov_tanhf
#define hypot qov_hypot
#define hypotf qov_hypotf
#define cbrt qov_cbrt
#define cbrtf qov_cbrtf
#define sincos qov_sincos
#define sincosf qov_sincosf
/* end public */

#define __sin qov__sin
#define __cos qov__cos
#define __tan qov__tan
#define __sindf qov__sindf
#define __cosdf qov__cosdf
#define __tandf qov__tandf
#define __rem_pio2 qov__rem_pio2
#define __rem_pio2f qov__rem_pio2f
#define __rem_pio2_large qov__rem_pio2_large
#define __expo2 qov__expo2
#define __expo2f qov__expo2f
#define __math_divzero qov__math_divzero
#define __math_divzerof qov__math_divzerof
#define __math_invalid qov__math_invalid
#define __math_invalidf qov__math_invalidf
#define __math_oflow qov__math_oflow
#define __math_oflowf qov__math_oflowf
#define __math_uflow qov__math_uflow
#define __math_uflowf qov__math_uflowf
#define __math_xflow qov__math_xflow
#define __math_xflowf qov__math_xflowf
#define __exp_data qov__exp_data
#define __exp2f_data qov__exp2f_data
#define __log_data qov__log_data
#define __logf_data qov__logf_data
#define __log2_data qov__log2_data
#define __log2f_data qov__log2f_data
#define __pow_log_data qov__pow_log_data
#define __powf_log2_data qov__powf_log2_data
/* Declared by libm.h, not built here; the system's math.h declares some of
 * these names its own way. */
#define __sinl qov__sinl
#define __cosl qov__cosl
#define __tanl qov__tanl
#define __rem_pio2l qov__rem_pio2l
#define __polevll qov__polevll
#define __p1evll qov__p1evll
#define __signgam qov__signgam
#define __lgamma_r qov__lgamma_r
#define __lgammaf_r qov__lgammaf_r
#define __math_invalidl qov__math_invalidl

/* Declared under the new names (the system's math.h declared the old). */
double sin(double);
float sinf(float);
double cos(double);
float cosf(float);
double tan(double);
float tanf(float);
double asin(double);
float asinf(float);
double acos(double);
float acosf(float);
double atan(double);
float atanf(float);
double atan2(double, double);
float atan2f(float, float);
double exp(double);
float expf(float);
double exp2(double);
float exp2f(float);
double expm1(double);
float expm1f(float);
double log(double);
float logf(float);
double log2(double);
float log2f(float);
double log10(double);
float log10f(float);
double log1p(double);
float log1pf(float);
double pow(double, double);
float powf(float, float);
double sinh(double);
float sinhf(float);
double cosh(double);
float coshf(float);
double tanh(double);
float tanhf(float);
double hypot(double, double);
float hypotf(float, float);
double cbrt(double);
float cbrtf(float);
void sincos(double, double *, double *);
void sincosf(float, float *, float *);

#endif
