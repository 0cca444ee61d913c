/*
 * Builds a scrolling map of the campaign, with a banner for each world and numbered stops along a
 * winding road, and starts the chapter whose stop is pressed. Open shows the map and has Build
 * recreate its contents from Stops, which combines the campaign's order with the stored level and
 * the journey records. Build works downwards with one running y, the centre of the current row,
 * and uses it for the stops, the content's height and the scroll position. Pressing an unlocked
 * stop goes through Play, which hides the map and hands the chapter to LevelController.
 */
#include "ui/JourneyMap.h"

#include <algorithm>

#include "core/Campaign.h"
#include "core/LevelController.h"
#include "economy/Journey.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "ui/SFXManager.h"

namespace {
platform::Color Hex(const char* text) {
    platform::Color c = platform::Color::White();
    platform::Color::ParseHex(text, c);
    return c;
}
constexpr int kPerRow = 4;
constexpr float kColumn = 230.0f;
}  // namespace

// Gives the stops in campaign order, while each stop's chapter is its index in LevelController's
// list. Build depends on the chapters of one world standing together.
std::vector<JourneyMap::Stop> JourneyMap::Stops() {
    std::vector<Stop> out;
    LevelController* level = LevelController::Instance();
    const int count = static_cast<int>(level->chapters.size());
    // Where the journey is: the stored level (chapters before it were won on the way).
    const int reached = std::max(0, platform::Prefs::GetInt("Current Level", 0));
    const auto records = Journey::All();
    const core::Campaign& campaign = core::Campaign::Shipped();
    for (size_t w = 0; w < campaign.worlds.size(); ++w) {
        for (const std::string& name : campaign.worlds[w].chapters) {
            const int index = level->ChapterIndex(name);
            if (index < 0) continue;  // not in the game scene's list (the campaign test says so)
            Stop s;
            s.chapter = index;
            s.world = static_cast<int>(w);
            auto it = records.find(name);
            // Either a record or a position before the stored level makes a chapter won. One won
            // by position alone has no record and so shows no stars.
            const bool won = (it != records.end() && it->second.won) || index < reached;
            s.stars = it == records.end() ? 0 : it->second.Stars();
            // Current is tested before won. With 40 chapters and a stored level of 40, the last
            // one, index 39, is Current unless a record says it was won. When the reached chapter
            // has such a record, no stop is Current.
            s.state = index == std::min(reached, count - 1) && !(it != records.end() && it->second.won)
                          ? StopState::Current
                      : won ? StopState::Won
                            : StopState::Locked;
            out.push_back(s);
        }
    }
    return out;
}

// Creates a centred element of fixed size. The caller passes fromTop when the parent isn't the
// content itself but shares its coordinates, as the road layer does.
platform::GameObject* JourneyMap::Element(const std::string& name, platform::Transform& parent, glm::vec2 at,
                                          glm::vec2 size, bool fromTop) {
    platform::GameObject* o = gameObject->GetScene()->CreateObject(name, &parent);
    auto* rt = o->AddComponent<platform::RectTransform>();
    // On the road and the sheet places count from the top; inside a stop from its centre.
    const bool top = fromTop || &parent == &content->transform();
    rt->anchorMin = rt->anchorMax = top ? glm::vec2(0.5f, 1.0f) : glm::vec2(0.5f, 0.5f);
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
}

void JourneyMap::Build() {
    if (!content) return;
    // Everything is rebuilt at each opening, so stars and states match the records of that moment.
    for (platform::Transform* child : content->transform().Children())
        gameObject->GetScene()->Destroy(child->gameObject);
    const std::vector<Stop> stops = Stops();
    // The road under the stops.
    platform::GameObject* roads = gameObject->GetScene()->CreateObject("Roads", &content->transform());
    auto* roadsRect = roads->AddComponent<platform::RectTransform>();
    // Stretched over the whole content, so the dots can use the same coordinates as the stops even
    // though the content's height is set only at the end.
    roadsRect->anchorMin = {0.0f, 0.0f};
    roadsRect->anchorMax = {1.0f, 1.0f};
    roadsRect->sizeDelta = {0.0f, 0.0f};
    const core::Campaign& campaign = core::Campaign::Shipped();
    float y = 0.0f;
    int world = -1, inWorld = 0, stars = 0;
    float currentY = 0.0f;
    glm::vec2 last{0.0f};
    bool hasLast = false;
    for (const Stop& s : stops) {
        if (s.world != world) {
            world = s.world;
            inWorld = 0;
            // Moves from the last row's centre past its lower half to the banner's centre; the
            // first world has only a margin of 20. The step after the banner leads to the centre
            // of the world's first row.
            y -= worldHeight * 0.5f + (hasLast ? rowHeight * 0.5f : 20.0f);
            platform::GameObject* banner =
                Element("World", content->transform(), {0.0f, y}, {820.0f, 124.0f});
            banner->AddComponent<platform::Image>()->sprite = "map_world_banner";
            auto* title = Element("WorldName", banner->transform, {0.0f, 8.0f}, {760.0f, 100.0f})
                              ->AddComponent<platform::Text>();
            title->text = campaign.worlds[static_cast<size_t>(world)].name;
            title->fontSize = 60.0f;
            title->bold = true;
            title->color = Hex("#fffaf3");
            title->wrap = false;
            y -= worldHeight * 0.5f + rowHeight * 0.5f;
            // Keeps road dots from being drawn across the banner from the previous world's last
            // stop.
            hasLast = false;
        } else if (inWorld % kPerRow == 0) {
            // Only for later rows, since the banner branch has already placed a world's first row.
            y -= rowHeight;
        }
        // A winding road: rows run left to right, then right to left.
        const int row = inWorld / kPerRow, col = inWorld % kPerRow;
        // In the second row col 0 gets slot 3 and x = (3 - 1.5) * 230 = 345, right below the
        // fourth stop of the row above, so the road turns straight down.
        const int slot = row % 2 == 0 ? col : kPerRow - 1 - col;
        const glm::vec2 at{(static_cast<float>(slot) - (kPerRow - 1) * 0.5f) * kColumn, y};
        ++inWorld;
        if (hasLast)
            for (int k = 1; k <= 3; ++k) {
                // The dots sit at a quarter, half and three quarters of the way, leaving both ends
                // to the stops.
                const glm::vec2 p = last + (at - last) * (static_cast<float>(k) / 4.0f);
                Element("Road", roads->transform, p, {26.0f, 26.0f}, true)
                    ->AddComponent<platform::Image>()
                    ->sprite = "map_path_dot";
            }
        last = at;
        hasLast = true;
        stars += s.stars;

        const std::string number = std::to_string(s.chapter + 1);
        platform::GameObject* stop = Element("MapStop" + number, content->transform(), at, {170.0f, 170.0f});
        auto* plate = stop->AddComponent<platform::Image>();
        plate->sprite = s.state == StopState::Won       ? "map_stop_won"
                        : s.state == StopState::Current ? "map_stop_open"
                                                        : "map_stop_locked";
        auto* button = stop->AddComponent<platform::Button>();
        button->interactable = s.state != StopState::Locked;
        // The listener outlives this loop and the stops list, so it keeps a copy of the index, and
        // a Ref that it tests before use.
        const int chapter = s.chapter;
        platform::Ref<JourneyMap> self(this);
        button->AddListener([self, chapter] {
            if (JourneyMap* m = self.Get()) m->Play(chapter);
        });
        auto* label =
            Element("Number", stop->transform, {0.0f, 4.0f}, {150.0f, 90.0f})->AddComponent<platform::Text>();
        label->text = number;
        label->fontSize = 64.0f;
        label->bold = true;
        label->wrap = false;
        label->color = Hex(s.state == StopState::Locked ? "#8e8aa0" : "#3b3049");
        if (s.state == StopState::Locked) {
            Element("Lock", stop->transform, {52.0f, 52.0f}, {70.0f, 70.0f})
                ->AddComponent<platform::Image>()
                ->sprite = "map_lock";
        } else {
            // The three stars stand at x = -52, 0 and 52, the middle one 12 lower. With two stars
            // earned, the first two are filled.
            for (int k = 0; k < 3; ++k)
                Element("Star", stop->transform, {(k - 1) * 52.0f, k == 1 ? -96.0f : -84.0f}, {50.0f, 50.0f})
                    ->AddComponent<platform::Image>()
                    ->sprite = k < s.stars ? "map_star" : "map_star_empty";
        }
        if (s.state == StopState::Current) currentY = y;
    }
    // y is now the last row's centre and negative, so this adds the row's lower half and a margin
    // of 40.
    const float height = -y + rowHeight * 0.5f + 40.0f;
    content->sizeDelta = {0.0f, height};
    if (summaryText)
        summaryText->text = std::to_string(stars) + " / " + std::to_string(3 * stops.size()) + " stars";
    // Opened where the journey is.
    if (scroll) {
        const float view = scroll->gameObject->GetComponent<platform::RectTransform>()
                               ? scroll->gameObject->GetComponent<platform::RectTransform>()->Size().y
                               : 1500.0f;
        const float range = height - view;
        if (range > 0.0f) {
            // Centres the current stop where the ends allow. With a height of 4000, a view of 1500
            // and the stop at -2000, wanted is 1250 of a range of 2500 and the position is 0.5,
            // where 1 is the top. Without a current stop, currentY is 0 and the map opens at the
            // top.
            const float wanted = std::clamp(-currentY - view * 0.5f, 0.0f, range);
            scroll->SetVerticalNormalizedPosition(1.0f - wanted / range);
        } else {
            scroll->SetVerticalNormalizedPosition(1.0f);
        }
    }
}

void JourneyMap::Open() {
    gameObject->SetActive(true);
    Build();
    SFXManager::Instance()->PlayUIClick();
}

void JourneyMap::Close() {
    gameObject->SetActive(false);
    SFXManager::Instance()->PlayUIClick();
}

// Hides the map directly instead of through Close, so no click sound is played here. It doesn't
// look at the stop's state: Build makes the buttons of locked stops non-interactable.
void JourneyMap::Play(int chapter) {
    gameObject->SetActive(false);
    LevelController::Instance()->PlayFromMap(chapter);
}

LR_REGISTER(JourneyMap, f("scroll", &JourneyMap::scroll); f("content", &JourneyMap::content);
            f("summaryText", &JourneyMap::summaryText); f("rowHeight", &JourneyMap::rowHeight);
            f("worldHeight", &JourneyMap::worldHeight); f.Method("Open", &JourneyMap::Open);
            f.Method("Close", &JourneyMap::Close);)
