// The room's decorations (windows, pictures, shelves: the objects named
// "Deco...") on every shipped chapter's first frame: each lies inside the
// room, clear of the walls and of the in-level buttons, and overlaps nothing
// the chapter holds: no goal, device, hazard, shelf, pin or character is
// drawn over or behind one. A failure names the chapter and the two objects,
// and a free place for the decoration if there is one.
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ChapterPlay.h"
#include "ShippedChapters.h"
#include "core/LevelController.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using platform::Bounds2D;

// The inside of the room: the floor's top, the side walls' and ceiling's inner faces.
constexpr Bounds2D kRoom{{-5.1f, -7.5f}, {5.1f, 9.3f}};
// The level's own buttons and label at the top of the screen: home and
// restart on the left, the level label, settings with "Show me" under it on
// the right (with their captions).
const Bounds2D kButtons[] = {
    {{-5.1f, 7.35f}, {-2.55f, 9.3f}}, {{-1.2f, 7.8f}, {3.2f, 9.3f}}, {{3.85f, 5.2f}, {5.1f, 9.3f}}};

bool Overlap(const Bounds2D& a, const Bounds2D& b, float margin = -0.15f) {
    return a.min.x < b.max.x - margin && b.min.x < a.max.x - margin && a.min.y < b.max.y - margin &&
           b.min.y < a.max.y - margin;
}
bool Inside(const Bounds2D& in, const Bounds2D& outer) {
    return in.min.x >= outer.min.x + 0.1f && in.max.x <= outer.max.x - 0.1f &&
           in.min.y >= outer.min.y + 0.1f && in.max.y <= outer.max.y - 0.1f;
}

std::optional<Bounds2D> SpriteBounds(const platform::GameObject& o, const std::string& name) {
    const platform::Sprite* s = platform::SpriteLibrary::Shared().Find(name);
    if (!s) return std::nullopt;
    const glm::mat4 m = o.transform.LocalToWorld();
    Bounds2D b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (glm::vec2 c : {-s->pivot, s->size - s->pivot, glm::vec2(-s->pivot.x, s->size.y - s->pivot.y),
                        glm::vec2(s->size.x - s->pivot.x, -s->pivot.y)}) {
        glm::vec4 w = m * glm::vec4(c, 0.0f, 1.0f);
        b.min = glm::min(b.min, glm::vec2(w));
        b.max = glm::max(b.max, glm::vec2(w));
    }
    return b;
}

struct Thing {
    std::string name;
    Bounds2D box;
};

class RoomDecorations : public scenario::ChapterPlay, public ::testing::WithParamInterface<std::string> {
  protected:
    bool IsDecoration(const platform::GameObject& o) { return o.name.rfind("Deco", 0) == 0; }

    // What the chapter draws or holds on its first frame, decorations apart.
    std::vector<Thing> Things() {
        std::vector<Thing> out;
        for (platform::Component* c : engine->GetScene().ComponentList()) {
            if (!c || c->IsDestroyRequested() || !c->gameObject->ActiveInHierarchy()) continue;
            const platform::GameObject& o = *c->gameObject;
            if (IsDecoration(o)) continue;
            if (auto* col = dynamic_cast<platform::Collider2D*>(c)) {
                out.push_back({o.name, col->Bounds()});
            } else if (auto* sr = dynamic_cast<platform::SpriteRenderer*>(c)) {
                if (auto b = SpriteBounds(o, sr->sprite)) out.push_back({o.name, *b});
            } else if (auto* lr = dynamic_cast<platform::LineRenderer*>(c); lr && !lr->points.empty()) {
                Bounds2D b{glm::vec2(lr->points[0]), glm::vec2(lr->points[0])};
                for (const glm::vec3& p : lr->points) {
                    b.min = glm::min(b.min, glm::vec2(p) - lr->width * 0.5f);
                    b.max = glm::max(b.max, glm::vec2(p) + lr->width * 0.5f);
                }
                out.push_back({o.name, b});
            }
        }
        return out;
    }

    std::string Clash(const Bounds2D& box, const std::vector<Thing>& things) {
        if (!Inside(box, kRoom)) return "the room's walls";
        for (const Bounds2D& b : kButtons)
            if (Overlap(box, b)) return "the level's own buttons or label";
        for (const Thing& t : things)
            if (Overlap(box, t.box)) return "\"" + t.name + "\"";
        return "";
    }

    // The free place nearest the decoration's own, on a grid of half units.
    std::string FreePlace(const Bounds2D& box, glm::vec2 at, const std::vector<Thing>& things) {
        std::optional<glm::vec2> best;
        for (float x = -4.5f; x <= 4.5f; x += 0.5f)
            for (float y = -2.0f; y <= 8.5f; y += 0.5f) {
                glm::vec2 d = glm::vec2(x, y) - at;
                Bounds2D moved{box.min + d, box.max + d};
                if (Clash(moved, things).empty() && (!best || glm::distance(*best, at) > glm::length(d)))
                    best = glm::vec2(x, y);
            }
        if (!best) return "no free place: leave it out (\"active\": false)";
        std::ostringstream s;
        s << std::setprecision(3) << "free at [" << best->x << ", " << best->y << "]";
        return s.str();
    }
};

TEST_P(RoomDecorations, OverlapNothingOnTheFirstFrame) {
    Start(platform::ChapterPick(GetParam()), 1);
    const std::vector<Thing> things = Things();
    int decorations = 0;
    for (auto* sr : engine->GetScene().FindAll<platform::SpriteRenderer>()) {
        const platform::GameObject& o = *sr->gameObject;
        if (!IsDecoration(o)) continue;
        ++decorations;
        auto box = SpriteBounds(o, sr->sprite);
        ASSERT_TRUE(box) << o.name << " draws the unknown sprite " << sr->sprite;
        const std::string clash = Clash(*box, things);
        glm::vec3 at = o.transform.Position();
        EXPECT_EQ(clash, "") << GetParam() << ": " << o.name << " at [" << at.x << ", " << at.y
                             << "] overlaps " << clash << "; " << FreePlace(*box, {at.x, at.y}, things);
    }
    EXPECT_GT(decorations, 0) << GetParam() << " shows no decoration: its room looks bare";
}

INSTANTIATE_TEST_SUITE_P(EveryChapter, RoomDecorations, ::testing::ValuesIn(scenario::ShippedChapterNames()),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// Each world's chapters stand in the room of the world's look (data/campaign.json;
// tools/render/apply_world_looks.py points them there).
TEST(WorldRooms, EveryChapterStandsInItsWorldsRoom) {
    std::ifstream in(std::string(LONGREACH_SOURCE_DATA_DIR) + "/campaign.json");
    const nlohmann::json campaign = nlohmann::json::parse(in);
    std::set<std::string> looks;
    for (const auto& world : campaign.at("worlds")) {
        const std::string look = world.at("look").get<std::string>();
        looks.insert(look);
        const std::string room = look == "playroom" ? "#templates/room" : "#templates/room_" + look;
        EXPECT_TRUE(
            std::filesystem::exists(std::string(LONGREACH_SOURCE_DATA_DIR) + "/" + room.substr(1) + ".json"))
            << "no room template for the look " << look;
        for (const auto& chapter : world.at("chapters")) {
            std::ifstream c(std::string(LONGREACH_SOURCE_DATA_DIR) + "/chapters/" +
                            chapter.get<std::string>() + ".json");
            const nlohmann::json j = nlohmann::json::parse(c);
            std::string used;
            for (const auto& child : j.at("children"))
                if (child.value("template", "").rfind("#templates/room", 0) == 0) used = child["template"];
            EXPECT_EQ(used, room) << chapter << " is in " << world.at("name") << " (" << look << ")";
        }
    }
    EXPECT_GE(looks.size(), 4u) << "the worlds share their looks";
}

}  // namespace
