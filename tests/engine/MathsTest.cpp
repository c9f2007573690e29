// Our maths against the platform's: each function is the one its name says
// (within two ulps of glibc's: each is within an ulp or two of the true value), in
// float and double, and keeps the special values of the standard.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/Maths.h"

namespace {

// Maps a value to an integer so that neighbouring floating-point values get neighbouring integers:
// 1.0f gives 0x3f800000 and the next float up gives 0x3f800001. Negative values have their sign
// bit cleared and the rest negated, so the count runs on smoothly through zero and both zeros map
// to 0.
template <typename T>
std::int64_t ordered(T value) {
    if constexpr (sizeof(T) == 4) {
        std::int32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7fffffff) : bits;
    } else {
        std::int64_t bits;
        std::memcpy(&bits, &value, 8);
        return bits < 0 ? -(bits & 0x7fffffffffffffff) : bits;
    }
}

// Counts the representable steps between two values. Two NaNs count as equal, whatever their
// payload bits; infinity lies one step beyond the largest finite value.
template <typename T>
std::int64_t ulps(T a, T b) {
    if (std::isnan(a) && std::isnan(b)) return 0;
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// One function under test beside its reference, swept from `from` to `to`, both included.
// Functions of two arguments fit in by fixing one of them or by deriving both from x.
template <typename T>
struct Unary {
    const char* name;
    std::function<T(T)> ours, theirs;
    T from, to;
};

template <typename T>
void sweep(const Unary<T>& f) {
    constexpr int kSteps = 20000;
    for (int i = 0; i <= kSteps; ++i) {
        const T x = f.from + (f.to - f.from) * static_cast<T>(i) / static_cast<T>(kSteps);
        // A failed ASSERT leaves only this sweep, so the caller's loop still goes on to the next
        // function in its table.
        ASSERT_LE(ulps(f.ours(x), f.theirs(x)), 2) << f.name << "(" << x << ")";
    }
}

}  // namespace

TEST(Maths, EachFunctionIsTheOneItsNameSaysInFloat) {
    namespace m = qe::maths;
    // The ranges keep results finite: tan stops short of its pole near 1.5708, and exp at 80 stays
    // below float overflow near 88.7. For atan2 the second argument turns negative once x passes
    // 3, so the sweep crosses three quadrants.
    const Unary<float> table[] = {
        {"sin", [](float x) { return m::sin(x); }, [](float x) { return std::sin(x); }, -100.0f, 100.0f},
        {"cos", [](float x) { return m::cos(x); }, [](float x) { return std::cos(x); }, -100.0f, 100.0f},
        {"tan", [](float x) { return m::tan(x); }, [](float x) { return std::tan(x); }, -1.5f, 1.5f},
        {"atan", [](float x) { return m::atan(x); }, [](float x) { return std::atan(x); }, -50.0f, 50.0f},
        {"asin", [](float x) { return m::asin(x); }, [](float x) { return std::asin(x); }, -1.0f, 1.0f},
        {"exp", [](float x) { return m::exp(x); }, [](float x) { return std::exp(x); }, -80.0f, 80.0f},
        {"log", [](float x) { return m::log(x); }, [](float x) { return std::log(x); }, 1e-6f, 1e6f},
        {"log10", [](float x) { return m::log10(x); }, [](float x) { return std::log10(x); }, 1e-6f, 1e6f},
        {"tanh", [](float x) { return m::tanh(x); }, [](float x) { return std::tanh(x); }, -10.0f, 10.0f},
        {"pow10", [](float x) { return m::pow(10.0f, x); }, [](float x) { return std::pow(10.0f, x); }, -30.f, 30.f},
        {"atan2", [](float x) { return m::atan2(x, 3.0f - x); }, [](float x) { return std::atan2(x, 3.0f - x); },
         -20.0f, 20.0f},
        {"hypot", [](float x) { return m::hypot(x, 2.5f); }, [](float x) { return std::hypot(x, 2.5f); }, -9.f, 9.f},
    };
    for (const auto& f : table) sweep(f);
}

TEST(Maths, EachFunctionIsTheOneItsNameSaysInDouble) {
    namespace m = qe::maths;
    // Here exp may run to 700, as double overflows only near 709.8. The pow sweep varies the base
    // instead of the exponent and starts at a base of exactly 0.
    const Unary<double> table[] = {
        {"sin", [](double x) { return m::sin(x); }, [](double x) { return std::sin(x); }, -100.0, 100.0},
        {"cos", [](double x) { return m::cos(x); }, [](double x) { return std::cos(x); }, -100.0, 100.0},
        {"atan", [](double x) { return m::atan(x); }, [](double x) { return std::atan(x); }, -50.0, 50.0},
        {"exp", [](double x) { return m::exp(x); }, [](double x) { return std::exp(x); }, -700.0, 700.0},
        {"log", [](double x) { return m::log(x); }, [](double x) { return std::log(x); }, 1e-9, 1e9},
        {"pow", [](double x) { return m::pow(x, 1.7); }, [](double x) { return std::pow(x, 1.7); }, 0.0, 1e3},
        {"atan2", [](double x) { return m::atan2(1.0 - x, x); }, [](double x) { return std::atan2(1.0 - x, x); }, -20.0,
         20.0},
    };
    for (const auto& f : table) sweep(f);
}

TEST(Maths, KeepsTheSpecialValues) {
    namespace m = qe::maths;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(m::sin(inf)));
    EXPECT_TRUE(std::isnan(m::log(-1.0f)));
    EXPECT_EQ(m::log(0.0f), -inf);
    EXPECT_EQ(m::exp(-inf), 0.0f);
    // e to the 100 is about 2.7e43, past the largest float of about 3.4e38, so the result must
    // overflow to infinity.
    EXPECT_EQ(m::exp(100.0f), inf);
    EXPECT_EQ(m::pow(0.0f, 0.0f), 1.0f);
    // A negative base with a fractional exponent has no real result. NaN is unequal to itself, so
    // the inner comparison is false only if pow gives NaN.
    EXPECT_EQ(m::pow(-8.0, 1.0 / 3.0) == m::pow(-8.0, 1.0 / 3.0), false);  // NaN
    // The sign bit is tested because -0.0f == 0.0f holds, and an equality check would miss a lost
    // sign.
    EXPECT_TRUE(std::signbit(m::sin(-0.0f)));
    EXPECT_EQ(m::atan2(0.0f, -1.0f), static_cast<float>(M_PI));
}

// A compiler may make one sincos call of a sin and a cos of one angle (the
// desktop's Box2D has them): it must give the very bits of the two.
TEST(Maths, SinCosGivesTheBitsOfSinAndCos) {
    // Covers about 274 radians each way, over 43 full turns, so the reduction of large angles is
    // compared too.
    for (int i = -200000; i <= 200000; ++i) {
        const float x = static_cast<float>(i) * 1.37e-3f;
        float s = 0.0f, c = 0.0f;
        qov_sincosf(x, &s, &c);
        ASSERT_EQ(ordered(s), ordered(qe::maths::sin(x))) << x;
        ASSERT_EQ(ordered(c), ordered(qe::maths::cos(x))) << x;
    }
}
