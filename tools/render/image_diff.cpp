// Compares two PNG files the way the golden screenshot test does:
//   longreach_image_diff EXPECTED.png ACTUAL.png [TOLERANCE]
// prints the share of pixels within TOLERANCE (default 8) in every colour
// channel, the largest channel difference and the mean absolute difference.
// Exit code 0 when the sizes match, 1 when they do not, 2 on a bad file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/ImageDiff.h"
#include "platform/render/Png.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s EXPECTED.png ACTUAL.png [TOLERANCE]\n", argv[0]);
        return 2;
    }
    int tolerance = argc > 3 ? std::atoi(argv[3]) : 8;
    std::string error;
    auto a = platform::ReadPng(argv[1], &error);
    auto b = a ? platform::ReadPng(argv[2], &error) : std::nullopt;
    if (!a || !b) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    platform::ImageDiff d = platform::CompareImages(*a, *b, tolerance);
    if (!d.sameSize) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a->width, a->height, b->width, b->height);
        return 1;
    }
    std::printf(
        "within %d: %.4f %% of %lld pixels (%lld outside), largest difference %d at (%d, %d), mean %.4f\n",
        tolerance, 100.0 * d.FractionWithin(), d.pixels, d.outside, d.maxChannelDiff, d.worstX, d.worstY,
        d.meanAbsDiff);
    return 0;
}
