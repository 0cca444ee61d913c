// Comparing two pictures pixel by pixel (golden screenshots): how many pixels
// differ by more than a tolerance in any colour channel, the largest channel
// difference and the mean absolute difference. Alpha is ignored (screenshots
// are opaque).
#pragma once

#include "platform/render/TextureStore.h"

namespace platform {

struct ImageDiff {
    bool sameSize = false;
    long long pixels = 0;          // pixels compared
    long long outside = 0;         // pixels with some channel differing by more than the tolerance
    int maxChannelDiff = 0;        // 0..255
    double meanAbsDiff = 0.0;      // over every RGB channel of every pixel
    int worstX = -1, worstY = -1;  // where the largest difference is (first such pixel)

    double FractionWithin() const {
        return pixels > 0 ? 1.0 - static_cast<double>(outside) / static_cast<double>(pixels) : 0.0;
    }
};

ImageDiff CompareImages(const RgbaImage& expected, const RgbaImage& actual, int channelTolerance);

}  // namespace platform
