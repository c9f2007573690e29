#pragma once
// The transcendental functions the game computes with: our copy of musl's
// (third_party/musl-math), compiled the same into every build under names
// of its own, so a game plays to the same bits wherever it runs. The
// platform's libm differs between systems in the last bit, and a replay
// would not verify on another one. Use these, never std::sin and the like;
// sqrt, fabs, floor, fmod and the other exact operations are the same
// everywhere and stay std's.

extern "C" {
double qov_sin(double);
float qov_sinf(float);
double qov_cos(double);
float qov_cosf(float);
double qov_tan(double);
float qov_tanf(float);
double qov_asin(double);
float qov_asinf(float);
double qov_acos(double);
float qov_acosf(float);
double qov_atan(double);
float qov_atanf(float);
double qov_atan2(double, double);
float qov_atan2f(float, float);
double qov_exp(double);
float qov_expf(float);
double qov_exp2(double);
float qov_exp2f(float);
double qov_expm1(double);
float qov_expm1f(float);
double qov_log(double);
float qov_logf(float);
double qov_log2(double);
float qov_log2f(float);
double qov_log10(double);
float qov_log10f(float);
double qov_log1p(double);
float qov_log1pf(float);
double qov_pow(double, double);
float qov_powf(float, float);
double qov_sinh(double);
float qov_sinhf(float);
double qov_cosh(double);
float qov_coshf(float);
double qov_tanh(double);
float qov_tanhf(float);
double qov_hypot(double, double);
float qov_hypotf(float, float);
double qov_cbrt(double);
float qov_cbrtf(float);
void qov_sincos(double, double*, double*);
void qov_sincosf(float, float*, float*);
}

namespace qe::maths {

inline float sin(float x) { return qov_sinf(x); }
inline double sin(double x) { return qov_sin(x); }
inline float cos(float x) { return qov_cosf(x); }
inline double cos(double x) { return qov_cos(x); }
inline float tan(float x) { return qov_tanf(x); }
inline double tan(double x) { return qov_tan(x); }
inline float asin(float x) { return qov_asinf(x); }
inline double asin(double x) { return qov_asin(x); }
inline float acos(float x) { return qov_acosf(x); }
inline double acos(double x) { return qov_acos(x); }
inline float atan(float x) { return qov_atanf(x); }
inline double atan(double x) { return qov_atan(x); }
inline float atan2(float y, float x) { return qov_atan2f(y, x); }
inline double atan2(double y, double x) { return qov_atan2(y, x); }
inline float exp(float x) { return qov_expf(x); }
inline double exp(double x) { return qov_exp(x); }
inline float exp2(float x) { return qov_exp2f(x); }
inline double exp2(double x) { return qov_exp2(x); }
inline float expm1(float x) { return qov_expm1f(x); }
inline double expm1(double x) { return qov_expm1(x); }
inline float log(float x) { return qov_logf(x); }
inline double log(double x) { return qov_log(x); }
inline float log2(float x) { return qov_log2f(x); }
inline double log2(double x) { return qov_log2(x); }
inline float log10(float x) { return qov_log10f(x); }
inline double log10(double x) { return qov_log10(x); }
inline float log1p(float x) { return qov_log1pf(x); }
inline double log1p(double x) { return qov_log1p(x); }
inline float pow(float x, float y) { return qov_powf(x, y); }
inline double pow(double x, double y) { return qov_pow(x, y); }
inline float sinh(float x) { return qov_sinhf(x); }
inline double sinh(double x) { return qov_sinh(x); }
inline float cosh(float x) { return qov_coshf(x); }
inline double cosh(double x) { return qov_cosh(x); }
inline float tanh(float x) { return qov_tanhf(x); }
inline double tanh(double x) { return qov_tanh(x); }
inline float hypot(float x, float y) { return qov_hypotf(x, y); }
inline double hypot(double x, double y) { return qov_hypot(x, y); }
inline float cbrt(float x) { return qov_cbrtf(x); }
inline double cbrt(double x) { return qov_cbrt(x); }

}  // namespace qe::maths
