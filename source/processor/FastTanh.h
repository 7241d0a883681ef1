#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Hyperbolic tangent for the drive stage's saturators, within 2e-7 of the exact value over the whole float
// range (tested), several times cheaper than the library call. NaN stays NaN.
//
// Near zero an odd Taylor polynomial keeps the full relative precision; elsewhere tanh |x| = 1 - 2 / (e^2|x| + 1)
// with e^2|x| = 2^n * e^z, n a whole number and |z| <= ln(2) / 2, e^z by its Taylor series to degree 6
// (relative error below 2e-7, which tanh halves at most); from |x| = 9 on the result is 1 (1 - tanh 9 < 4e-8).
inline float vantuTanh (float x) noexcept
{
    const auto ax = std::fabs (x);

    if (ax < 0.125f)
    {
        const auto x2 = x * x;
        return x + x * x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f)));
    }

    if (!(ax < 9.0f))
        return ax == ax ? std::copysign (1.0f, x) : x;

    const auto y = ax * 2.8853900817779268f; // 2|x| / ln 2
    const auto n = static_cast<int> (y + 0.5f);
    const auto z = (y - static_cast<float> (n)) * 0.69314718055994531f;
    const auto p =
        1.0f +
        z * (1.0f + z * (0.5f + z * (1.0f / 6.0f + z * (1.0f / 24.0f + z * (1.0f / 120.0f + z * (1.0f / 720.0f))))));

    std::uint32_t bits;
    std::memcpy (&bits, &p, sizeof (bits));
    bits += static_cast<std::uint32_t> (n) << 23;
    float e;
    std::memcpy (&e, &bits, sizeof (e));

    return std::copysign (1.0f - 2.0f / (e + 1.0f), x);
}
