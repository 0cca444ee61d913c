// Renders every sprite of data/sprites/ (or a given folder) into one PNG with
// its name under it, through the software renderer, to check the art.
// Usage: longreach_contact_sheet OUT.png [SPRITE_DIR] [PREFIX]
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/SpriteLibrary.h"

using namespace platform;

// Lays the chosen sprites out on a grid, eight to a row, each on a white card with its name below,
// then renders the draw list once and saves it. Sprites are loaded and filtered first because
// their number sets the height of the target. A failed load, target or save prints its reason and
// returns 1, while missing arguments return 2.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [SPRITE_DIR] [PREFIX]\n", argv[0]);
        return 2;
    }
    SpriteLibrary lib;
    std::string error;
    if (!lib.LoadDirectory(argc > 2 ? argv[2] : Files::AssetPath("sprites"), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string prefix = argc > 3 ? argv[3] : "";
    std::vector<std::string> names;
    // Searching backwards from position 0 can only match at the start of the name, which makes
    // this a starts-with test.
    for (const std::string& n : lib.Names())
        if (n.rfind(prefix, 0) == 0) names.push_back(n);
    const int cell = 200, label = 30, columns = 8;
    // Rounds up: 17 names give (17 + 7) / 8 = 3 rows. With no names the result would be 0, so one
    // row is kept to give the image a height.
    const int rows = std::max(1, static_cast<int>((names.size() + columns - 1) / columns));
    const int width = cell * columns, height = rows * (cell + label);
    SoftwareTarget target(width, height);
    if (!target.Valid()) {
        std::fprintf(stderr, "%s\n", target.Error().c_str());
        return 1;
    }
    DrawList list;
    // Matching the canvas to the target's size makes one canvas unit one pixel.
    list.canvas.referenceWidth = static_cast<float>(width);
    list.canvas.referenceHeight = static_cast<float>(height);
    list.clearColor = {0.93f, 0.93f, 0.95f, 1};
    for (size_t i = 0; i < names.size(); ++i) {
        const Sprite* s = lib.Find(names[i]);
        float cx = (static_cast<float>(i % columns) + 0.5f) * cell;
        float top = static_cast<float>(i / columns) * (cell + label);
        glm::vec2 center{cx, top + cell * 0.5f};
        list.RoundRect(Space::Screen, {cx - cell * 0.47f, top + 4},
                       {cx + cell * 0.47f, top + cell + label - 4}, 12, {1, 1, 1, 1}, {}, 0, 0);
        // The longer side fills 80% of the cell, 160 pixels, and the proportions are kept: a 2 by
        // 1 sprite gets k = 80.
        float k = 0.8f * cell / std::max(s->size.x, s->size.y);
        glm::vec2 off = s->size * 0.5f - s->pivot;
        // Applied right to left: the sprite's middle moves to the origin, then it is scaled, then
        // placed in the cell. The offset is therefore in sprite units, and its y sign is flipped
        // because screen y points down.
        Affine2 t = Affine2::Translate(center) * Affine2::Scale({k, k}) * Affine2::Translate({-off.x, off.y});
        lib.AppendSprite(list, names[i], t, {}, 1, 0, Space::Screen);
        TextShape text;
        text.text = names[i];
        text.min = {cx - cell * 0.5f, top + cell};
        text.max = {cx + cell * 0.5f, top + cell + label};
        text.style.fontSize = 16;
        text.style.hAlign = HAlign::Center;
        text.style.vAlign = VAlign::Middle;
        text.style.wrap = false;
        text.style.bestFit = true;
        list.Text(Space::Screen, text, {0.2f, 0.18f, 0.25f, 1}, {}, 2, 0);
    }
    target.Render(list);
    if (!target.SavePng(argv[1], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%zu sprites -> %s\n", names.size(), argv[1]);
    return 0;
}
