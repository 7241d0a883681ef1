#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VANTU_TANH_SSE2 1
#else
#define VANTU_TANH_SSE2 0
#endif

// Hyperbolic tangent for the drive stage's saturators, within 2e-7 of the exact value over the whole float
// range (tested), several times cheaper than the library call. NaN stays NaN.
//
// Near zero (|x| < 0.125) an odd Taylor polynomial keeps the full relative precision; elsewhere
// tanh |x| = 1 - 2 / (e^2|x| + 1) with e^2|x| = 2^n * e^z, n a whole number and |z| <= ln(2) / 2, e^z by its
// Taylor series to degree 6 (relative error below 2e-7, which tanh halves at most); |x| is capped at 10, where
// the result rounds to exactly 1. Written without branches; vantuTanh4 computes the same, bit for bit, on four
// values at once.
namespace vantuTanhDetail
{
inline constexpr float c3 = -1.0f / 3.0f, c5 = 2.0f / 15.0f, c7 = -17.0f / 315.0f;
inline constexpr float twoOverLn2 = 2.8853900817779268f, ln2 = 0.69314718055994531f;
inline constexpr float e2 = 0.5f, e3 = 1.0f / 6.0f, e4 = 1.0f / 24.0f, e5 = 1.0f / 120.0f, e6 = 1.0f / 720.0f;
inline constexpr float smallLimit = 0.125f, cap = 10.0f;
} // namespace vantuTanhDetail

inline float vantuTanh (float x) noexcept
{
    using namespace vantuTanhDetail;

    const auto ax = std::fabs (x);
    const auto x2 = x * x;
    const auto small = x + x * x2 * (c3 + x2 * (c5 + x2 * c7));

    const auto capped = ax < cap ? ax : cap; // NaN gives the cap; handled at the end
    const auto y = capped * twoOverLn2;
    const auto n = static_cast<int> (y + 0.5f);
    const auto z = (y - static_cast<float> (n)) * ln2;
    const auto p = 1.0f + z * (1.0f + z * (e2 + z * (e3 + z * (e4 + z * (e5 + z * e6)))));

    std::uint32_t bits;
    std::memcpy (&bits, &p, sizeof (bits));
    bits += static_cast<std::uint32_t> (n) << 23;
    float e;
    std::memcpy (&e, &bits, sizeof (e));

    const auto large = std::copysign (1.0f - 2.0f / (e + 1.0f), x);
    const auto result = ax < smallLimit ? small : large;
    return x == x ? result : x;
}

#if VANTU_TANH_SSE2
inline __m128 vantuTanh4 (__m128 x) noexcept
{
    using namespace vantuTanhDetail;

    const auto signMask = _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int> (0x80000000u)));
    const auto one = _mm_set1_ps (1.0f);

    const auto ax = _mm_andnot_ps (signMask, x);
    const auto x2 = _mm_mul_ps (x, x);
    const auto small = _mm_add_ps (
        x, _mm_mul_ps (_mm_mul_ps (x, x2),
                       _mm_add_ps (_mm_set1_ps (c3),
                                   _mm_mul_ps (x2, _mm_add_ps (_mm_set1_ps (c5), _mm_mul_ps (x2, _mm_set1_ps (c7)))))));

    const auto capped = _mm_min_ps (ax, _mm_set1_ps (cap)); // ax < cap ? ax : cap
    const auto y = _mm_mul_ps (capped, _mm_set1_ps (twoOverLn2));
    const auto n = _mm_cvttps_epi32 (_mm_add_ps (y, _mm_set1_ps (0.5f)));
    const auto z = _mm_mul_ps (_mm_sub_ps (y, _mm_cvtepi32_ps (n)), _mm_set1_ps (ln2));
    auto p = _mm_add_ps (_mm_set1_ps (e5), _mm_mul_ps (z, _mm_set1_ps (e6)));
    p = _mm_add_ps (_mm_set1_ps (e4), _mm_mul_ps (z, p));
    p = _mm_add_ps (_mm_set1_ps (e3), _mm_mul_ps (z, p));
    p = _mm_add_ps (_mm_set1_ps (e2), _mm_mul_ps (z, p));
    p = _mm_add_ps (one, _mm_mul_ps (z, p));
    p = _mm_add_ps (one, _mm_mul_ps (z, p));
    const auto e = _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (p), _mm_slli_epi32 (n, 23)));

    const auto magnitude = _mm_sub_ps (one, _mm_div_ps (_mm_set1_ps (2.0f), _mm_add_ps (e, one)));
    const auto large = _mm_or_ps (_mm_andnot_ps (signMask, magnitude), _mm_and_ps (signMask, x));

    const auto useSmall = _mm_cmplt_ps (ax, _mm_set1_ps (smallLimit));
    const auto result = _mm_or_ps (_mm_and_ps (useSmall, small), _mm_andnot_ps (useSmall, large));
    const auto isNaN = _mm_cmpunord_ps (x, x);
    return _mm_or_ps (_mm_and_ps (isNaN, x), _mm_andnot_ps (isNaN, result));
}
#endif
