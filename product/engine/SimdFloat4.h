#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define BROLT2_SIMD_SSE2 1
 #include <emmintrin.h>
#else
 #define BROLT2_SIMD_SSE2 0
#endif

namespace vm::Brolt2::simd
{

/** Four floats processed together: the engine's stereo pairs and runs of samples share one register.

    Every operation is the IEEE single-precision operation of the scalar code, lane by lane (no fused
    multiply-add, no reciprocal estimates), so a lane gives bit for bit what the same scalar expression
    gives. SSE2 is the baseline of x86-64; elsewhere a plain four-lane array stands in, which compilers
    vectorise themselves. Comparisons give lane masks (all bits set where true) for select(). */
struct Float4
{
   #if BROLT2_SIMD_SSE2
    __m128 v;

    static Float4 broadcast (float x) noexcept                      { return { _mm_set1_ps (x) }; }
    static Float4 load (const float* p) noexcept                    { return { _mm_loadu_ps (p) }; }
    static Float4 make (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    void store (float* p) const noexcept                            { _mm_storeu_ps (p, v); }
    float lane (int i) const noexcept                               { alignas (16) float a[4]; _mm_store_ps (a, v); return a[i]; }
    /** Lane 0, straight from the register. */
    float first() const noexcept                                    { return _mm_cvtss_f32 (v); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
    friend Float4 operator& (Float4 a, Float4 b) noexcept { return { _mm_and_ps (a.v, b.v) }; }
    friend Float4 operator| (Float4 a, Float4 b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
    friend Float4 operator^ (Float4 a, Float4 b) noexcept { return { _mm_xor_ps (a.v, b.v) }; }

    /** Masks. */
    friend Float4 operator<  (Float4 a, Float4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
    friend Float4 operator<= (Float4 a, Float4 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
    friend Float4 operator>  (Float4 a, Float4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    friend Float4 operator>= (Float4 a, Float4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
    static Float4 equal (Float4 a, Float4 b) noexcept      { return { _mm_cmpeq_ps (a.v, b.v) }; }

    /** mask ? a : b, lane by lane. */
    static Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v)) };
    }

    /** std::min (a, b) and std::max (a, b) lane by lane: (b < a) ? b : a and (a < b) ? b : a. */
    static Float4 min (Float4 a, Float4 b) noexcept { return { _mm_min_ps (b.v, a.v) }; }
    static Float4 max (Float4 a, Float4 b) noexcept { return { _mm_max_ps (b.v, a.v) }; }
    static Float4 sqrt (Float4 a) noexcept          { return { _mm_sqrt_ps (a.v) }; }
    static Float4 abs (Float4 a) noexcept           { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
    /** The complement of a mask. */
    static Float4 invert (Float4 mask) noexcept     { return { _mm_xor_ps (mask.v, _mm_castsi128_ps (_mm_set1_epi32 (-1))) }; }
    /** Lanes moved up by one or two places, zeros coming in: [0, a0, a1, a2] and [0, 0, a0, a1]. */
    static Float4 shiftUp1 (Float4 a) noexcept      { return { _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (a.v), 4)) }; }
    static Float4 shiftUp2 (Float4 a) noexcept      { return { _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (a.v), 8)) }; }
    /** [p3, a0, a1, a2]: a run of samples moved up by one, the last of the previous run coming in. */
    static Float4 shiftIn (Float4 previous, Float4 a) noexcept
    {
        const auto t = _mm_shuffle_ps (previous.v, a.v, _MM_SHUFFLE (0, 0, 3, 3));
        return { _mm_shuffle_ps (t, a.v, _MM_SHUFFLE (2, 1, 2, 0)) };
    }
    static Float4 broadcastLast (Float4 a) noexcept { return { _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (3, 3, 3, 3)) }; }
    /** [a0, b0, a1, b1] and [a2, b2, a3, b3]: two runs of samples interleaved as pairs. */
    static Float4 interleaveLow (Float4 a, Float4 b) noexcept  { return { _mm_unpacklo_ps (a.v, b.v) }; }
    static Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return { _mm_unpackhi_ps (a.v, b.v) }; }
    /** [a2, a3, a2, a3]: the upper pair moved down. */
    static Float4 upperPair (Float4 a) noexcept     { return { _mm_movehl_ps (a.v, a.v) }; }
    /** [a0, a0, a1, a1]: each of the first two lanes twice (per-sample values at twice the rate). */
    static Float4 duplicateLow (Float4 a) noexcept  { return { _mm_unpacklo_ps (a.v, a.v) }; }
    /** [a0, a1, b0, b1]: the lower halves of two registers side by side. */
    static Float4 lowerHalves (Float4 a, Float4 b) noexcept { return { _mm_movelh_ps (a.v, b.v) }; }
    /** [a0, a2, b0, b2] and [a1, a3, b1, b3]: pairs split back into two runs. */
    static Float4 evenLanes (Float4 a, Float4 b) noexcept  { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0)) }; }
    static Float4 oddLanes (Float4 a, Float4 b) noexcept   { return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1)) }; }
    /** True in lanes where any bit is set. */
    static bool any (Float4 mask) noexcept          { return _mm_movemask_ps (mask.v) != 0; }
    static bool all (Float4 mask) noexcept          { return _mm_movemask_ps (mask.v) == 15; }

    /** Integer lanes: truncation towards zero (|x| < 2^31), conversion back, and the float whose bits are
        the integer (for building powers of two). */
    static Float4 truncateToIntAsFloat (Float4 a) noexcept { return { _mm_cvtepi32_ps (_mm_cvttps_epi32 (a.v)) }; }
    static Float4 powerOfTwo (Float4 integral) noexcept
    {
        const auto n = _mm_cvttps_epi32 (integral.v);
        return { _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23)) };
    }
    /** The biased exponent field (as a float) and the float with that exponent replaced by 127's. */
    static Float4 exponentField (Float4 a) noexcept
    {
        return { _mm_cvtepi32_ps (_mm_srli_epi32 (_mm_castps_si128 (a.v), 23)) };
    }
    static Float4 withUnitExponent (Float4 a) noexcept
    {
        const auto bits = _mm_castps_si128 (a.v);
        const auto mantissa = _mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff));
        return { _mm_castsi128_ps (_mm_or_si128 (mantissa, _mm_set1_epi32 (0x3f800000))) };
    }
   #else
    float v[4];

    static Float4 broadcast (float x) noexcept                      { return { { x, x, x, x } }; }
    static Float4 load (const float* p) noexcept                    { return { { p[0], p[1], p[2], p[3] } }; }
    static Float4 make (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    void store (float* p) const noexcept                            { std::copy (v, v + 4, p); }
    float lane (int i) const noexcept                               { return v[i]; }
    float first() const noexcept                                    { return v[0]; }

    template <typename Fn>
    static Float4 map (Float4 a, Float4 b, Fn&& fn) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = fn (a.v[i], b.v[i]);
        return r;
    }

    static float fromBits (std::uint32_t b) noexcept { float f; std::memcpy (&f, &b, 4); return f; }
    static std::uint32_t toBits (float f) noexcept   { std::uint32_t b; std::memcpy (&b, &f, 4); return b; }
    static float maskOf (bool b) noexcept            { return fromBits (b ? 0xffffffffu : 0u); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x + y; }); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x - y; }); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x * y; }); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return x / y; }); }
    friend Float4 operator& (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return fromBits (toBits (x) & toBits (y)); }); }
    friend Float4 operator| (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return fromBits (toBits (x) | toBits (y)); }); }
    friend Float4 operator^ (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return fromBits (toBits (x) ^ toBits (y)); }); }
    friend Float4 operator<  (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return maskOf (x < y); }); }
    friend Float4 operator<= (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return maskOf (x <= y); }); }
    friend Float4 operator>  (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return maskOf (x > y); }); }
    friend Float4 operator>= (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return maskOf (x >= y); }); }
    static Float4 equal (Float4 a, Float4 b) noexcept      { return map (a, b, [] (float x, float y) { return maskOf (x == y); }); }

    static Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = toBits (mask.v[i]) != 0 ? a.v[i] : b.v[i];
        return r;
    }

    static Float4 min (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return std::min (x, y); }); }
    static Float4 max (Float4 a, Float4 b) noexcept { return map (a, b, [] (float x, float y) { return std::max (x, y); }); }
    static Float4 sqrt (Float4 a) noexcept          { return map (a, a, [] (float x, float) { return std::sqrt (x); }); }
    static Float4 abs (Float4 a) noexcept           { return map (a, a, [] (float x, float) { return std::abs (x); }); }
    static Float4 invert (Float4 m) noexcept        { return map (m, m, [] (float x, float) { return fromBits (~toBits (x)); }); }
    static Float4 shiftUp1 (Float4 a) noexcept      { return { { 0.0f, a.v[0], a.v[1], a.v[2] } }; }
    static Float4 shiftUp2 (Float4 a) noexcept      { return { { 0.0f, 0.0f, a.v[0], a.v[1] } }; }
    static Float4 shiftIn (Float4 p, Float4 a) noexcept { return { { p.v[3], a.v[0], a.v[1], a.v[2] } }; }
    static Float4 broadcastLast (Float4 a) noexcept { return broadcast (a.v[3]); }
    static Float4 interleaveLow (Float4 a, Float4 b) noexcept  { return { { a.v[0], b.v[0], a.v[1], b.v[1] } }; }
    static Float4 interleaveHigh (Float4 a, Float4 b) noexcept { return { { a.v[2], b.v[2], a.v[3], b.v[3] } }; }
    static Float4 upperPair (Float4 a) noexcept     { return { { a.v[2], a.v[3], a.v[2], a.v[3] } }; }
    static Float4 duplicateLow (Float4 a) noexcept  { return { { a.v[0], a.v[0], a.v[1], a.v[1] } }; }
    static Float4 lowerHalves (Float4 a, Float4 b) noexcept { return { { a.v[0], a.v[1], b.v[0], b.v[1] } }; }
    static Float4 evenLanes (Float4 a, Float4 b) noexcept  { return { { a.v[0], a.v[2], b.v[0], b.v[2] } }; }
    static Float4 oddLanes (Float4 a, Float4 b) noexcept   { return { { a.v[1], a.v[3], b.v[1], b.v[3] } }; }
    static bool any (Float4 m) noexcept             { return toBits (m.v[0]) | toBits (m.v[1]) | toBits (m.v[2]) | toBits (m.v[3]); }
    static bool all (Float4 m) noexcept             { return toBits (m.v[0]) && toBits (m.v[1]) && toBits (m.v[2]) && toBits (m.v[3]); }

    static Float4 truncateToIntAsFloat (Float4 a) noexcept { return map (a, a, [] (float x, float) { return (float) (std::int32_t) x; }); }
    static Float4 powerOfTwo (Float4 n) noexcept
    {
        return map (n, n, [] (float x, float) { return fromBits ((std::uint32_t) ((std::int32_t) x + 127) << 23); });
    }
    static Float4 exponentField (Float4 a) noexcept { return map (a, a, [] (float x, float) { return (float) (toBits (x) >> 23); }); }
    static Float4 withUnitExponent (Float4 a) noexcept
    {
        return map (a, a, [] (float x, float) { return fromBits ((toBits (x) & 0x007fffffu) | 0x3f800000u); });
    }
   #endif

    friend Float4 operator+ (Float4 a, float b) noexcept { return a + broadcast (b); }
    friend Float4 operator- (Float4 a, float b) noexcept { return a - broadcast (b); }
    friend Float4 operator* (Float4 a, float b) noexcept { return a * broadcast (b); }
    friend Float4 operator+ (float a, Float4 b) noexcept { return broadcast (a) + b; }
    friend Float4 operator- (float a, Float4 b) noexcept { return broadcast (a) - b; }
    friend Float4 operator* (float a, Float4 b) noexcept { return broadcast (a) * b; }
    friend Float4 operator/ (Float4 a, float b) noexcept { return a / broadcast (b); }
    friend Float4 operator/ (float a, Float4 b) noexcept { return broadcast (a) / b; }
    Float4 operator-() const noexcept { return *this ^ broadcast (-0.0f); }
};

/** N registers of four floats processed side by side: every operation runs on each register in turn, so
    N independent chains of work (runs of samples, channels) are interleaved instruction by instruction
    and a chain's latency (divisions, polynomials) hides behind the others'. Lane for lane the results are
    those of Float4. */
template <int N>
struct Float4Set
{
    Float4 v[(size_t) N];

    template <typename Fn>
    static Float4Set map (Fn&& fn) noexcept
    {
        Float4Set r;
        for (int i = 0; i < N; ++i)
            r.v[i] = fn (i);
        return r;
    }

    static Float4Set broadcast (float x) noexcept { return map ([x] (int) { return Float4::broadcast (x); }); }
    static Float4Set load (const float* p) noexcept { return map ([p] (int i) { return Float4::load (p + 4 * i); }); }
    void store (float* p) const noexcept { for (int i = 0; i < N; ++i) v[i].store (p + 4 * i); }

   #define BROLT2_FLOAT4SET_BINARY(op) \
    friend Float4Set operator op (const Float4Set& a, const Float4Set& b) noexcept { return map ([&] (int i) { return a.v[i] op b.v[i]; }); } \
    friend Float4Set operator op (const Float4Set& a, float b) noexcept            { return map ([&] (int i) { return a.v[i] op b; }); }
    BROLT2_FLOAT4SET_BINARY (+)
    BROLT2_FLOAT4SET_BINARY (-)
    BROLT2_FLOAT4SET_BINARY (*)
    BROLT2_FLOAT4SET_BINARY (/)
    BROLT2_FLOAT4SET_BINARY (&)
    BROLT2_FLOAT4SET_BINARY (|)
    BROLT2_FLOAT4SET_BINARY (^)
    BROLT2_FLOAT4SET_BINARY (<)
    BROLT2_FLOAT4SET_BINARY (<=)
    BROLT2_FLOAT4SET_BINARY (>)
    BROLT2_FLOAT4SET_BINARY (>=)
   #undef BROLT2_FLOAT4SET_BINARY

    friend Float4Set operator+ (float a, const Float4Set& b) noexcept { return map ([&] (int i) { return a + b.v[i]; }); }
    friend Float4Set operator- (float a, const Float4Set& b) noexcept { return map ([&] (int i) { return a - b.v[i]; }); }
    friend Float4Set operator* (float a, const Float4Set& b) noexcept { return map ([&] (int i) { return a * b.v[i]; }); }
    friend Float4Set operator/ (float a, const Float4Set& b) noexcept { return map ([&] (int i) { return a / b.v[i]; }); }
    Float4Set operator-() const noexcept { return map ([this] (int i) { return -v[i]; }); }

    static Float4Set select (const Float4Set& m, const Float4Set& a, const Float4Set& b) noexcept
    {
        return map ([&] (int i) { return Float4::select (m.v[i], a.v[i], b.v[i]); });
    }
    static Float4Set min (const Float4Set& a, const Float4Set& b) noexcept { return map ([&] (int i) { return Float4::min (a.v[i], b.v[i]); }); }
    static Float4Set max (const Float4Set& a, const Float4Set& b) noexcept { return map ([&] (int i) { return Float4::max (a.v[i], b.v[i]); }); }
    static Float4Set abs (const Float4Set& a) noexcept { return map ([&] (int i) { return Float4::abs (a.v[i]); }); }
    static Float4Set truncateToIntAsFloat (const Float4Set& a) noexcept { return map ([&] (int i) { return Float4::truncateToIntAsFloat (a.v[i]); }); }
    static Float4Set powerOfTwo (const Float4Set& a) noexcept { return map ([&] (int i) { return Float4::powerOfTwo (a.v[i]); }); }
    static Float4Set invert (const Float4Set& m) noexcept { return map ([&] (int i) { return Float4::invert (m.v[i]); }); }
    /** True where every lane of every register is set. */
    static bool all (const Float4Set& m) noexcept
    {
        for (int i = 0; i < N; ++i)
            if (! Float4::all (m.v[i]))
                return false;
        return true;
    }
    static Float4Set exponentField (const Float4Set& a) noexcept { return map ([&] (int i) { return Float4::exponentField (a.v[i]); }); }
    static Float4Set withUnitExponent (const Float4Set& a) noexcept { return map ([&] (int i) { return Float4::withUnitExponent (a.v[i]); }); }
};

} // namespace vm::Brolt2::simd
