// What a backend uploads again when a texture changes: only the rectangles
// glyphs were added in, unless the change is not known to be one.
#include <gtest/gtest.h>

#include "platform/render/TextureStore.h"

namespace {

using platform::TexelRect;
using platform::TextureStore;

// Rectangles are an offset and a size, not two corners: {20, 4, 44, 60} ends at 64 in both
// directions.
bool Same(const TexelRect& a, const TexelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(TextureStore, RectangleChangesAddUpAndAnyOtherChangeMeansEverything) {
    TextureStore store;
    // The last argument makes this an atlas, whose rectangle changes can be reported singly; the
    // picture is added without it.
    auto atlas = store.Add(platform::RgbaImage(64, 64), "atlas", true);
    auto picture = store.Add(platform::RgbaImage(64, 64), "picture");
    TexelRect part;
    EXPECT_FALSE(store.ChangedSince(picture, 0, part)) << "a plain texture goes up whole the first time";
    ASSERT_TRUE(store.ChangedSince(atlas, 0, part));
    EXPECT_TRUE(part.Empty()) << "an empty atlas has nothing to send";

    const uint64_t generation = store.Generation();
    store.Touch(atlas, {2, 2, 10, 12});
    // Read after the first touch, so a query from this version must leave that rectangle out.
    const uint64_t uploaded = store.Version(atlas);
    store.Touch(atlas, {20, 4, 8, 8});
    store.Touch(atlas, {60, 60, 10, 10});  // clipped to the texture
    EXPECT_EQ(store.Generation(), generation) << "a growing atlas changes no picture drawn";
    ASSERT_TRUE(store.ChangedSince(atlas, uploaded, part));
    // The clipped touch is {60, 60, 4, 4}. Joined with {20, 4, 8, 8} it spans x 20 to 64 and y 4
    // to 64.
    EXPECT_TRUE(Same(part, {20, 4, 44, 60}));
    ASSERT_TRUE(store.ChangedSince(atlas, 0, part));
    EXPECT_TRUE(Same(part, {2, 2, 62, 62}));
    ASSERT_TRUE(store.ChangedSince(atlas, store.Version(atlas), part));
    EXPECT_TRUE(part.Empty());

    store.Touch(atlas);  // edited as a whole
    EXPECT_FALSE(store.ChangedSince(atlas, uploaded, part));
    EXPECT_GT(store.Generation(), generation);
    store.Touch(picture, {0, 0, 4, 4});
    EXPECT_FALSE(store.ChangedSince(picture, 0, part));
    // Only the rectangle touch lies after this version, so even a plain texture can answer with a
    // part.
    EXPECT_TRUE(store.ChangedSince(picture, store.Version(picture) - 1, part));
}

TEST(TextureStore, ALongHistoryFallsBackToAWholeUpload) {
    TextureStore store;
    auto atlas = store.Add(platform::RgbaImage(32, 32), "atlas", true);
    const uint64_t start = store.Version(atlas);
    // The modulo keeps x between 0 and 29, inside the 32 wide texture, so no touch is clipped
    // away.
    for (int i = 0; i < 300; ++i) store.Touch(atlas, {i % 30, 0, 1, 1});
    TexelRect part;
    EXPECT_FALSE(store.ChangedSince(atlas, start, part));
    // Ten steps back is still remembered, although the start of the 300 is not.
    EXPECT_TRUE(store.ChangedSince(atlas, store.Version(atlas) - 10, part));
}

}  // namespace
