/*
 * Stores pictures in one growing list and records how each one changes, so that a renderer can
 * compare versions and upload only what differs. An id is the list position plus one and entries
 * are not removed here, so 0 and ids past the end fail the same range check. Pixels are edited
 * through Mutable() and then reported through Touch(), which raises the version that
 * ChangedSince() and Grey() work from. The line patterns are drawn on first request and stored as
 * ordinary entries.
 */
#include "platform/render/TextureStore.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr size_t MAX_CHANGES = 256;  // older changes make a full upload
}  // namespace

// An empty operand is skipped, because its corner would otherwise stretch the result.
TexelRect TexelRect::Union(const TexelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

TextureStore& TextureStore::Shared() {
    static TextureStore store;
    return store;
}

TextureId TextureStore::Add(RgbaImage image, std::string name, bool sparse) {
    auto e = std::make_unique<Entry>();
    e->name = std::move(name);
    e->image = std::move(image);
    e->sparse = sparse;
    entries_.push_back(std::move(e));
    ++generation_;
    return static_cast<TextureId>(entries_.size());
}

void TextureStore::Update(TextureId id, RgbaImage image) {
    if (id == 0 || id > entries_.size()) return;
    Entry& e = *entries_[id - 1];
    e.image = std::move(image);
    ++e.version;
    e.sparse = false;
    // Moving the start of the history to the new version makes ChangedSince() refuse every older
    // copy, so the new pixels, perhaps of another size, go up whole.
    e.historyFrom = e.version;
    e.changes.clear();
    ++generation_;
}

void TextureStore::Touch(TextureId id) {
    if (id == 0 || id > entries_.size()) return;
    Entry& e = *entries_[id - 1];
    ++e.version;
    // A change of the whole picture ends its sparse status for good: later rectangle touches raise
    // the generation too.
    e.sparse = false;
    e.historyFrom = e.version;
    e.changes.clear();
    ++generation_;
}

void TextureStore::Touch(TextureId id, const TexelRect& changed) {
    if (id == 0 || id > entries_.size()) return;
    Entry& e = *entries_[id - 1];
    ++e.version;
    e.changes.push_back({e.version, changed});
    if (e.changes.size() > MAX_CHANGES) {
        // The dropped change can no longer be replayed, so only copies that already contain it may
        // update in part. After 257 touches of a new texture, versions 2 to 258, the entry for 2
        // goes and a copy at version 1 needs a full upload.
        e.historyFrom = e.changes.front().first;
        e.changes.erase(e.changes.begin());
    }
    if (!e.sparse) ++generation_;
}

bool TextureStore::ChangedSince(TextureId id, uint64_t version, TexelRect& changed) const {
    if (id == 0 || id > entries_.size()) return false;
    const Entry& e = *entries_[id - 1];
    // Version 0 means no copy exists yet, and a partial upload then works only for a sparse
    // texture with its full history.
    if (version == 0 ? !(e.sparse && e.historyFrom == 1) : version < e.historyFrom) return false;
    changed = {};
    for (const auto& [v, rect] : e.changes)
        if (v > version) changed = changed.Union(rect);
    // Far edges are taken before the corner is clamped: x -2 with width 5 ends at 3 and becomes x
    // 0, width 3. With no newer change the result is an empty rectangle and still true.
    int x1 = std::min(changed.x + changed.width, e.image.width);
    int y1 = std::min(changed.y + changed.height, e.image.height);
    changed.x = std::max(changed.x, 0);
    changed.y = std::max(changed.y, 0);
    changed.width = std::max(0, x1 - changed.x);
    changed.height = std::max(0, y1 - changed.y);
    return true;
}

// Writing through this pointer does not raise the version, so call Touch() afterwards or the grey
// copy stays old.
RgbaImage* TextureStore::Mutable(TextureId id) {
    return id != 0 && id <= entries_.size() ? &entries_[id - 1]->image : nullptr;
}

const RgbaImage* TextureStore::Get(TextureId id) const {
    return id != 0 && id <= entries_.size() ? &entries_[id - 1]->image : nullptr;
}

uint64_t TextureStore::Version(TextureId id) const {
    return id != 0 && id <= entries_.size() ? entries_[id - 1]->version : 0;
}

const RgbaImage* TextureStore::Grey(TextureId id) {
    if (id == 0 || id > entries_.size()) return nullptr;
    Entry& e = *entries_[id - 1];
    if (e.greyVersion != e.version) {
        e.grey = e.image;
        for (size_t i = 0; i + 3 < e.grey.pixels.size(); i += 4) {
            uint8_t* p = &e.grey.pixels[i];
            // The weights add up to 256, so the shift by 8 divides them out and 128 rounds: pure
            // red gives (255 * 77 + 128) >> 8 = 77, white stays 255. Alpha is kept.
            int y = (p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(y);
        }
        e.greyVersion = e.version;
    }
    return &e.grey;
}

TextureId TextureStore::Find(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->name == name) return static_cast<TextureId>(i + 1);
    return 0;
}

TextureId TextureStore::Pattern(LinePattern pattern) {
    int k = static_cast<int>(pattern);
    if (k <= 0 || k > 2) return 0;
    if (patterns_[k] != 0) return patterns_[k];
    RgbaImage img(64, 32);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            float cover = 0;
            if (pattern == LinePattern::Stripes) {
                // One slanted bright bar per period, soft edges.
                float u = std::fmod(static_cast<float>(x) + static_cast<float>(y) * 0.5f, 64.0f);
                float dist = std::fabs(u - 24.0f);
                // Full cover up to 8 texels from the bar's centre, then a fade over 3: a distance
                // of 9.5 gives 0.5.
                cover = std::clamp(1.0f - (dist - 8.0f) / 3.0f, 0.0f, 1.0f);
            } else {
                // A zigzag bolt: two diagonal strokes across the width per period.
                float u = static_cast<float>(x) / 64.0f;
                float tri = u < 0.5f ? u * 2.0f : 2.0f - u * 2.0f;  // 0..1..0
                // The stroke's centre runs from row 4 down to 28 and back, which leaves room for
                // its soft edge inside the 32 rows.
                float centreY = 4.0f + tri * 24.0f;
                float dist = std::fabs(static_cast<float>(y) + 0.5f - centreY);
                cover = std::clamp(1.0f - (dist - 2.0f) / 2.0f, 0.0f, 1.0f);
            }
            uint8_t* p = img.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
        }
    }
    patterns_[k] =
        Add(std::move(img), pattern == LinePattern::Stripes ? "pattern:stripes" : "pattern:zigzag");
    return patterns_[k];
}

}  // namespace platform
