/*
 * Blurs an image in place with the stack-blur scheme. stackBlur clamps the radius, takes the bytes
 * per pixel from the image format, locks the bitmap and runs blurLine over every row, then over
 * every column. blurLine copies one line to a scratch buffer and slides a circular stack of
 * 2·radius+1 values along it. It keeps a running weighted sum plus the sums of the incoming and
 * outgoing halves, and divides by (radius+1)^2 with a precomputed multiplier and shift. The
 * scratch vector and stack are made once per stackBlur call and reused for every line.
 */
#include "StackBlur.h"

#include <array>
#include <vector>

namespace
{
constexpr int maxRadius = 254;
constexpr int maxChannels = 4;

// The published stack-blur tables: for each radius the smallest shift with 2^shift > 256 (radius + 1)^2,
// and the multiplier 2^shift / (radius + 1)^2 rounded up.
struct Tables
{
    std::array<juce::uint32, maxRadius + 1> multiplier{};
    std::array<int, maxRadius + 1> shift{};

    constexpr Tables()
    {
        for (int r = 0; r <= maxRadius; ++r)
        {
            const juce::uint64 divisor = static_cast<juce::uint64> (r + 1) * static_cast<juce::uint64> (r + 1);
            int s = 0;
            // Worked example for radius 2: the divisor is 9 and 256 x 9 = 2304, so the loop stops
            // at s = 12 (4096), and the multiplier is (4096 + 8) / 9 = 456.
            while ((juce::uint64{1} << s) <= 256 * divisor)
                ++s;
            const juce::uint64 value = ((juce::uint64{1} << s) + divisor - 1) / divisor;
            multiplier[static_cast<size_t> (r)] = static_cast<juce::uint32> (value);
            shift[static_cast<size_t> (r)] = s;
        }
    }
};

// constexpr, so the tables are filled at compile time and need no initialisation at run time.
constexpr Tables tables;

// Blurs one line of `count` pixels of `channels` bytes each, `step` bytes apart. The sums stay well
// inside 32 bits (at most 255 x 255^2 for the weighted sum); the scaling product is done in 64 bits.
void blurLine (juce::uint8* first, int count, int step, int channels, int radius, std::vector<juce::uint8>& line,
               std::array<juce::uint8, (2 * maxRadius + 1) * maxChannels>& stack)
{
    if (count <= 0)
        return;

    // The stack size; the triangle weights 1..radius+1..1 add up to (radius+1)^2, for example
    // 1+2+3+2+1 = 9 for radius 2.
    const int div = 2 * radius + 1;
    const int last = count - 1;
    const juce::uint64 mul = tables.multiplier[static_cast<size_t> (radius)];
    const int shr = tables.shift[static_cast<size_t> (radius)];

    // The line is copied first because results are written back into the image while pixels up to
    // radius ahead still need their original values.
    line.resize (static_cast<size_t> (count * channels));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            line[static_cast<size_t> (i * channels + c)] = first[i * step + c];

    auto pixel = [&] (int index, int c) { return line[static_cast<size_t> (index * channels + c)]; };

    for (int c = 0; c < channels; ++c)
    {
        juce::uint32 sum = 0, sumIn = 0, sumOut = 0;

        // Left half: the first pixel repeated radius+1 times with weights 1..radius+1, so the area
        // before the edge acts as copies of the edge pixel.
        for (int i = 0; i <= radius; ++i)
        {
            const juce::uint32 p = pixel (0, c);
            stack[static_cast<size_t> (i * channels + c)] = static_cast<juce::uint8> (p);
            sum += p * static_cast<juce::uint32> (i + 1);
            sumOut += p;
        }

        for (int i = 1; i <= radius; ++i)
        {
            // Right half with weights radius..1; jmin repeats the last pixel when the line is
            // shorter than the radius.
            const juce::uint32 p = pixel (juce::jmin (i, last), c);
            stack[static_cast<size_t> ((i + radius) * channels + c)] = static_cast<juce::uint8> (p);
            sum += p * static_cast<juce::uint32> (radius + 1 - i);
            sumIn += p;
        }

        // sp is the stack slot of the centre pixel, and xp is the index of the newest pixel read
        // into the stack.
        int sp = radius;
        int xp = juce::jmin (radius, last);

        for (int x = 0; x < count; ++x)
        {
            // Multiply-and-shift stands in for dividing by (radius+1)^2; the product is taken in
            // 64 bits because sum x multiplier can exceed 32 bits.
            first[x * step + c] = static_cast<juce::uint8> ((static_cast<juce::uint64> (sum) * mul) >> shr);

            sum -= sumOut;

            // The oldest slot, radius places behind the centre, wrapped around div; its value
            // leaves the sums and the incoming pixel takes its place.
            int stackStart = sp + div - radius;
            if (stackStart >= div)
                stackStart -= div;

            auto& slot = stack[static_cast<size_t> (stackStart * channels + c)];
            sumOut -= slot;

            // xp stops at last, so pixels past the end repeat the edge pixel.
            if (xp < last)
                ++xp;

            const juce::uint32 incoming = pixel (xp, c);
            slot = static_cast<juce::uint8> (incoming);
            sumIn += incoming;
            sum += sumIn;

            // Moving the centre on shifts the new centre pixel from the incoming half to the
            // outgoing half.
            if (++sp >= div)
                sp = 0;

            const juce::uint32 centre = stack[static_cast<size_t> (sp * channels + c)];
            sumOut += centre;
            sumIn -= centre;
        }
    }
}
} // namespace

namespace StackBlurTables
{
juce::uint32 multiplierFor (int radius) noexcept
{
    // jlimit keeps any radius inside the table bounds.
    return tables.multiplier[static_cast<size_t> (juce::jlimit (0, maxRadius, radius))];
}

int shiftFor (int radius) noexcept
{
    return tables.shift[static_cast<size_t> (juce::jlimit (0, maxRadius, radius))];
}
} // namespace StackBlurTables

void stackBlur (juce::Image& image, int radius)
{
    if (!image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;

    // Radii below 2 are raised to 2, and radii above 254 are lowered to 254.
    radius = juce::jlimit (2, maxRadius, radius);

    int channels = 0;
    switch (image.getFormat())
    {
        case juce::Image::SingleChannel:
            channels = 1;
            break;
        case juce::Image::RGB:
            channels = 3;
            break;
        case juce::Image::ARGB:
            channels = 4;
            break;
        case juce::Image::UnknownFormat:
        default:
            return;
    }

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // A pixel stride smaller than the channel count would make neighbouring pixels overlap, so
    // such an image is left untouched.
    if (data.pixelStride < channels)
        return;

    std::vector<juce::uint8> line;
    std::array<juce::uint8, (2 * maxRadius + 1) * maxChannels> stack{};

    for (int y = 0; y < data.height; ++y)
        blurLine (data.getLinePointer (y), data.width, data.pixelStride, channels, radius, line, stack);

    // The vertical pass walks each column with lineStride as the step and runs on the rows already
    // blurred.
    for (int x = 0; x < data.width; ++x)
        blurLine (data.getPixelPointer (x, 0), data.height, data.lineStride, channels, radius, line, stack);
}
