#pragma once

#include "SimdFloat4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/** Fast single-precision exp2, log2 and tan for the engine's per-sample work, each with a maximum error
    over its whole input range that the tests check against the exact functions:

    - exp2 (x), x in [-126, 127] (clamped there): relative error below 2.5e-7 (about 2 units in the
      last place); 2^n is built from the bits, 2^f for f in [-0.5, 0.5] from a degree-6 polynomial fitted
      at Chebyshev nodes (its own error 2.6e-9; the rest is single-precision rounding).
      exp2OfNonPositive (x), x in [-126, 0]: the same polynomial and bound, with less work around it.
    - log2 (x), x a positive normal float: error below 2.5e-7, absolute where |log2 x| < 1 and relative
      above (where the float result's own rounding is larger); the exponent is read from the bits, the mantissa m is brought into [sqrt 0.5, sqrt 2) and log2 m = (2 / ln 2) atanh (t) with
      t = (m - 1) / (m + 1), |t| < 0.172, summed to t^9 (truncation 1.1e-9).
    - tan (x), x in [0, pi / 2] (clamped there): relative error below 4e-7; sin and cos by their series
      on [0, pi / 4] (to x^9 and x^10, truncation 2.5e-9 and 1e-10), tan = sin / cos there and
      cos (y) / sin (y) above, with y = pi / 2 - x taken in two parts so that it keeps its precision
      near pi / 2.

    - fourthRoot (x), x >= 0: relative error below 9e-8 (two square roots).

    Derived: exp (x) = exp2 (x log2 e), pow (x, y) = exp2 (y log2 x) for x > 0 (0 for x <= 0), and
    decibelsToGain. Their error adds the rounding of the product in the exponent: relative
    |y log2 x| 2^-24 ln 2 on top of the two functions'.

    Every function is a template over float and simd::Float4 with one body, so a lane of the vector form
    gives exactly the scalar result. No branches, no tables; audio thread safe. */
#if defined (_MSC_VER)
 #define BROLT2_FASTMATH_INLINE __forceinline
#else
 #define BROLT2_FASTMATH_INLINE inline __attribute__ ((always_inline))
#endif

namespace vm::Brolt2::FastMath
{
namespace detail
{
    using simd::Float4;

    template <typename T> T splat (float x) noexcept;
    template <> inline float splat<float> (float x) noexcept   { return x; }
    template <> inline Float4 splat<Float4> (float x) noexcept { return Float4::broadcast (x); }

    inline float select (bool m, float a, float b) noexcept       { return m ? a : b; }
    inline Float4 select (Float4 m, Float4 a, Float4 b) noexcept  { return Float4::select (m, a, b); }
    inline float minOf (float a, float b) noexcept                { return b < a ? b : a; }
    inline Float4 minOf (Float4 a, Float4 b) noexcept             { return Float4::min (a, b); }
    inline float maxOf (float a, float b) noexcept                { return a < b ? b : a; }
    inline float absOf (float a) noexcept                         { return std::abs (a); }
    inline Float4 absOf (Float4 a) noexcept                       { return Float4::abs (a); }
    inline Float4 maxOf (Float4 a, Float4 b) noexcept             { return Float4::max (a, b); }
    inline float sqrtOf (float a) noexcept                        { return std::sqrt (a); }
    inline Float4 sqrtOf (Float4 a) noexcept                      { return Float4::sqrt (a); }

    inline float bitsToFloat (std::uint32_t b) noexcept { float f; std::memcpy (&f, &b, sizeof (f)); return f; }
    inline std::uint32_t floatToBits (float f) noexcept { std::uint32_t b; std::memcpy (&b, &f, sizeof (b)); return b; }

    inline float truncateToIntAsFloat (float x) noexcept  { return (float) (std::int32_t) x; }
    inline Float4 truncateToIntAsFloat (Float4 x) noexcept { return Float4::truncateToIntAsFloat (x); }
    inline float powerOfTwo (float n) noexcept             { return bitsToFloat ((std::uint32_t) ((std::int32_t) n + 127) << 23); }
    inline Float4 powerOfTwo (Float4 n) noexcept           { return Float4::powerOfTwo (n); }
    inline float exponentField (float x) noexcept          { return (float) (floatToBits (x) >> 23); }
    inline Float4 exponentField (Float4 x) noexcept        { return Float4::exponentField (x); }
    inline float withUnitExponent (float x) noexcept       { return bitsToFloat ((floatToBits (x) & 0x007fffffu) | 0x3f800000u); }
    inline Float4 withUnitExponent (Float4 x) noexcept     { return Float4::withUnitExponent (x); }

    // Several registers side by side, lane for lane as Float4.
    template <> inline simd::Float4Set<1> splat<simd::Float4Set<1>> (float x) noexcept { return simd::Float4Set<1>::broadcast (x); }
    template <> inline simd::Float4Set<2> splat<simd::Float4Set<2>> (float x) noexcept { return simd::Float4Set<2>::broadcast (x); }
    template <> inline simd::Float4Set<4> splat<simd::Float4Set<4>> (float x) noexcept { return simd::Float4Set<4>::broadcast (x); }
    template <int N> simd::Float4Set<N> select (const simd::Float4Set<N>& m, const simd::Float4Set<N>& a, const simd::Float4Set<N>& b) noexcept { return simd::Float4Set<N>::select (m, a, b); }
    template <int N> simd::Float4Set<N> minOf (const simd::Float4Set<N>& a, const simd::Float4Set<N>& b) noexcept { return simd::Float4Set<N>::min (a, b); }
    template <int N> simd::Float4Set<N> maxOf (const simd::Float4Set<N>& a, const simd::Float4Set<N>& b) noexcept { return simd::Float4Set<N>::max (a, b); }
    template <int N> simd::Float4Set<N> absOf (const simd::Float4Set<N>& a) noexcept { return simd::Float4Set<N>::abs (a); }
    template <int N> simd::Float4Set<N> truncateToIntAsFloat (const simd::Float4Set<N>& a) noexcept { return simd::Float4Set<N>::truncateToIntAsFloat (a); }
    template <int N> simd::Float4Set<N> powerOfTwo (const simd::Float4Set<N>& a) noexcept { return simd::Float4Set<N>::powerOfTwo (a); }
    template <int N> simd::Float4Set<N> exponentField (const simd::Float4Set<N>& a) noexcept { return simd::Float4Set<N>::exponentField (a); }
    template <int N> simd::Float4Set<N> withUnitExponent (const simd::Float4Set<N>& a) noexcept { return simd::Float4Set<N>::withUnitExponent (a); }

    /** Largest integer not above x, for |x| < 2^31. */
    template <typename T>
    T floorOf (T x) noexcept
    {
        const auto t = truncateToIntAsFloat (x);
        return t - select (x < t, splat<T> (1.0f), splat<T> (0.0f));
    }

    /** sin and cos of x in [0, pi / 4] by their series. */
    template <typename T>
    T sinSeries (T x) noexcept
    {
        const auto x2 = x * x;
        return x * (1.0f + x2 * (-1.6666667e-1f + x2 * (8.3333333e-3f + x2 * (-1.9841270e-4f + x2 * 2.7557319e-6f))));
    }

    template <typename T>
    T cosSeries (T x) noexcept
    {
        const auto x2 = x * x;
        return 1.0f + x2 * (-0.5f + x2 * (4.1666667e-2f + x2 * (-1.3888889e-3f + x2 * (2.4801587e-5f + x2 * -2.7557319e-7f))));
    }
} // namespace detail

inline constexpr float log2OfE = 1.44269504f;
inline constexpr float log2OfTenOver20 = 0.166096405f; // decibels to a power of two

namespace detail
{
    /** 2^f for f in [-0.5, 0.5], the polynomial both forms of exp2 share. */
    template <typename T>
    BROLT2_FASTMATH_INLINE T exp2OfFraction (T f) noexcept
    {
        return 1.0f + f * (6.9314721e-1f + f * (2.4022651e-1f + f * (5.5503272e-2f + f * (9.6180567e-3f
             + f * (1.3400428e-3f + f * 1.5461445e-4f)))));
    }
} // namespace detail

template <typename T>
T exp2 (T x) noexcept
{
    using namespace detail;
    x = minOf (maxOf (x, splat<T> (-126.0f)), splat<T> (127.0f));
    const auto n = floorOf (x + 0.5f);
    return exp2OfFraction (x - n) * powerOfTwo (n);
}

/** exp2 (x) for x <= 0 only (a decay, e^(-k t) as 2^(-k log2 e t)), with exp2's error bound and fewer
    steps: no upper clamp, and the nearest integer n found by adding and subtracting 1.5 * 2^23 (exact for
    |x| <= 126, ties to even), so f = x - n is exact and in [-0.5, 0.5]. Below -126 it gives 2^-126
    (times the polynomial's value there); positive x is outside its range. */
template <typename T>
BROLT2_FASTMATH_INLINE T exp2OfNonPositive (T x) noexcept
{
    using namespace detail;
    constexpr auto roundingShift = 12582912.0f; // 1.5 * 2^23: a float's units are whole numbers above it
    x = maxOf (x, splat<T> (-126.0f));
    const auto n = (x + roundingShift) - roundingShift;
    return exp2OfFraction (x - n) * powerOfTwo (n);
}

template <typename T>
T log2 (T x) noexcept
{
    using namespace detail;
    auto e = exponentField (x) - 127.0f;
    auto m = withUnitExponent (x);
    const auto high = m > splat<T> (1.41421356f);
    m = select (high, m * 0.5f, m);
    e = select (high, e + 1.0f, e);

    const auto t = (m - 1.0f) / (m + 1.0f);
    const auto t2 = t * t;
    return e + t * (2.8853901f + t2 * (9.6179669e-1f + t2 * (5.7707802e-1f + t2 * (4.1219858e-1f + t2 * 3.2059890e-1f))));
}

template <typename T>
T tan (T x) noexcept
{
    using namespace detail;
    constexpr auto halfPiHigh = 1.57079637f;      // pi / 2 rounded up to a float
    constexpr auto halfPiLow = -4.37113883e-8f;   // pi / 2 - halfPiHigh

    x = minOf (maxOf (x, splat<T> (0.0f)), splat<T> (halfPiHigh));
    const auto reflected = x > splat<T> (0.785398163f);
    const auto y = select (reflected, (halfPiHigh - x) + halfPiLow, x); // halfPiHigh - x is exact here
    const auto s = sinSeries (y);
    const auto c = cosSeries (y);
    return select (reflected, c, s) / select (reflected, s, c);
}

template <typename T>
T exp (T x) noexcept
{
    return exp2 (x * log2OfE);
}

/** x^y for x >= 0 (0 for x <= 0 or below the normal range). */
template <typename T>
T pow (T x, float y) noexcept
{
    using namespace detail;
    const auto positive = x >= splat<T> (1.17549435e-38f);
    return select (positive, exp2 (log2 (select (positive, x, splat<T> (1.0f))) * y), splat<T> (0.0f));
}

/** x^(1/4) for x >= 0 as two correctly rounded square roots: relative error at most
    (1 + 2^-24)^1.5 - 1 < 9e-8 (the inner root's rounding halves under the outer root, plus the outer
    root's own), against pow's own rounding of up to one unit in the last place. */
template <typename T>
T fourthRoot (T x) noexcept
{
    using namespace detail;
    return sqrtOf (sqrtOf (x));
}

template <typename T>
T decibelsToGain (T decibels) noexcept
{
    return exp2 (decibels * log2OfTenOver20);
}

} // namespace vm::Brolt2::FastMath
