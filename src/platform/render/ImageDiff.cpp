/*
 * Measures how far two pictures differ in one walk over their pixels, judging each pixel by its
 * worst colour channel.
 */
#include "platform/render/ImageDiff.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

ImageDiff CompareImages(const RgbaImage& expected, const RgbaImage& actual, int channelTolerance) {
    ImageDiff d;
    d.sameSize = expected.width == actual.width && expected.height == actual.height &&
                 expected.pixels.size() == actual.pixels.size();
    // Pictures of different size are not compared; the counts stay 0, so FractionWithin gives 0.
    if (!d.sameSize) return d;
    long long sum = 0;
    const size_t count = static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* a = &expected.pixels[i * 4];
        const uint8_t* b = &actual.pixels[i * 4];
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int diff = std::abs(int(a[c]) - int(b[c]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        // Strictly greater, so ties keep the earlier pixel and identical pictures leave worstX and
        // worstY at -1.
        if (worst > d.maxChannelDiff) {
            d.maxChannelDiff = worst;
            d.worstX = static_cast<int>(i % static_cast<size_t>(expected.width));
            d.worstY = static_cast<int>(i / static_cast<size_t>(expected.width));
        }
        // With tolerance 2, channel differences of 1, 0 and 3 count as one pixel outside.
        if (worst > channelTolerance) ++d.outside;
    }
    d.pixels = static_cast<long long>(count);
    d.meanAbsDiff = count > 0 ? static_cast<double>(sum) / (3.0 * static_cast<double>(count)) : 0.0;
    return d;
}

}  // namespace platform
