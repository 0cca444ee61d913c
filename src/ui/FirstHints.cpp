/*
 * Loads a list of first-time hints, works out which of them a newly spawned chapter calls for, and
 * shows them one at a time as a bubble with a pointer. OnCreate reads the list; Update notices a
 * changed chapter by its instance id and has StartChapter fill the queue, then either advances the
 * bubble on screen or, when there is none, takes the next queue entry. Ids already met share one
 * comma-separated preferences entry, read back when a chapter starts. The bubble for the wrong
 * hand on a ring uses neither the queue nor that entry.
 */
#include "ui/FirstHints.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "arm/PlayerController.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "level_objects/Electricity.h"
#include "level_objects/GoalDevices.h"
#include "level_objects/Hints.h"
#include "platform/Files.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TextScale.h"
#include "platform/ui/Widgets.h"
#include "ui/Accessibility.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

using platform::GameObject;

// Joins the parts with single spaces and wraps only the middle in colour markup: "Use", "red",
// "now" with colour #3A7BE0 gives "Use <color=#3A7BE0>red</color> now".
std::string FirstHint::Line() const {
    std::string line = first;
    if (!middle.empty()) {
        if (!line.empty()) line += " ";
        line += "<color=" + colour + ">" + middle + "</color>";
    }
    if (!last.empty()) line += " " + last;
    return line;
}

namespace {

// Reads both shapes of hint. With withHolds the entry also needs an id and a condition to look for
// in a chapter; without it only the text keys are listed, since the code itself decides when that
// bubble shows.
FirstHint ReadHint(const platform::JsonReader& h, bool withHolds) {
    FirstHint out;
    if (withHolds) {
        h.Allow({"id", "tag", "component", "when", "layer", "pointAt", "first", "middle", "colour", "last",
                 "more"});
        out.id = h.String("id");
        // Seen() splits the stored entry at commas, so an id containing one would come back as two
        // pieces, never match, and the hint would show again in later chapters.
        if (out.id.empty() || out.id.find(',') != std::string::npos)
            h.FailField("id", "must be a name without commas");
        out.tag = h.String("tag", "");
        out.component = h.String("component", "");
        out.when = h.String("when", "");
        out.layer = h.String("layer", "");
        out.pointAt = h.String("pointAt", "");
        // Each non-empty test adds 1, so a hint with both a tag and a layer gives 2 and is
        // refused, as is one with none. Holds() relies on this when it takes the first kind that
        // is set.
        const int kinds = !out.tag.empty() + !out.component.empty() + !out.layer.empty();
        if (kinds != 1) h.Fail("must name one of \"tag\", \"component\" or \"layer\"");
        if (!out.component.empty() && !platform::ComponentRegistry::Find(out.component))
            h.FailField("component", "no component type \"" + out.component + "\"");
        if (!out.layer.empty() && platform::Layers::NameToLayer(out.layer) < 0)
            h.FailField("layer", "no layer \"" + out.layer + "\"");
        // The condition names a bool field of a component, so it has nothing to be read from with
        // a tag or a layer.
        if (!out.when.empty() && out.component.empty()) h.FailField("when", "needs a \"component\"");
    } else {
        h.Allow({"first", "middle", "colour", "last", "more"});
    }
    out.first = h.String("first", "");
    out.middle = h.String("middle", "");
    // Kept as text because Line() pastes it straight into the colour tag.
    out.colour = h.String("colour", "#3A7BE0");
    out.last = h.String("last", "");
    out.more = h.String("more", "");
    if (out.first.empty() && out.middle.empty() && out.last.empty()) h.Fail("has no text");
    h.Colour("colour", platform::Color{});  // a colour the text's markup understands
    return out;
}

// A bool field of the components a hint can ask about ("isRedButton"), nullopt when it has none.
std::optional<bool> Flag(const platform::Component& c, const std::string& field) {
    if (auto* b = dynamic_cast<const level_objects::LazeButtonController*>(&c)) {
        if (field == "isRedButton") return b->isRedButton;
        if (field == "isHasLock") return b->isHasLock;
        if (field == "isOpenDoorButton") return b->isOpenDoorButton;
    }
    if (auto* s = dynamic_cast<const level_objects::Scanner*>(&c))
        if (field == "isOpenWithRed") return s->isOpenWithRed;
    // Nullopt rather than false: with a "!" condition a plain false would count as a match on a
    // component that has no such field.
    return std::nullopt;
}

// Tests this object alone, not its children; Collect does the walking. A layer match also needs a
// collider on the same object.
bool Holds(const GameObject& o, const FirstHint& hint) {
    if (!hint.tag.empty()) return o.CompareTag(hint.tag);
    if (!hint.layer.empty()) {
        return o.layer == platform::Layers::NameToLayer(hint.layer) && o.GetComponent<platform::Collider2D>();
    }
    // "!isRedButton" gives want = false and field "isRedButton"; without the mark the whole string
    // is the field and want is true. An empty condition leaves the field empty, and the
    // component's type alone decides.
    const bool want = hint.when.empty() || hint.when[0] != '!';
    const std::string field = hint.when.empty() ? "" : (want ? hint.when : hint.when.substr(1));
    for (platform::Component* c : o.GetComponents<platform::Component>()) {
        if (hint.component != c->TypeName()) continue;
        if (field.empty()) return true;
        // A mismatch doesn't end the loop, so another component of the same type on the object can
        // still match.
        if (auto v = Flag(*c, field); v && *v == want) return true;
    }
    return false;
}

// Walks depth first and adds a parent before its children, so the front of the result is the first
// holder in hierarchy order. A switched-off object ends the walk for its whole branch, unless the
// hint has a pointAt and that very object is a holder.
void Collect(GameObject& o, const FirstHint& hint, std::vector<GameObject*>& out) {
    if (!o.ActiveSelf() && (hint.pointAt.empty() || !Holds(o, hint))) return;
    if (Holds(o, hint)) out.push_back(&o);
    for (platform::Transform* child : o.transform.Children()) Collect(*child->gameObject, hint, out);
}

// The room and the player are in every chapter: what they hold teaches nothing.
bool Everywhere(const GameObject& o) {
    return o.name == "Room" || o.name == "Player";
}

// Does nothing when the bubble has no such child or the child has no text.
void SetText(GameObject& bubble, const char* child, const std::string& text) {
    if (platform::Transform* t = bubble.transform.Find(child))
        if (auto* label = t->gameObject->GetComponent<platform::Text>()) label->text = text;
}

// The bubble and its texts faded to `alpha`.
void Fade(GameObject& bubble, float alpha) {
    // The alpha is set, not multiplied, so during a fade these sprites and texts share one value
    // whatever each had before.
    for (auto* sr : bubble.GetComponentsInChildren<platform::SpriteRenderer>(true)) sr->color.a = alpha;
    for (auto* t : bubble.GetComponentsInChildren<platform::Text>(true)) t->color.a = alpha;
}

}  // namespace

FirstHintList FirstHintList::Parse(const nlohmann::json& json, const std::string& file) {
    platform::JsonReader root(json, file);
    root.RequireObject();
    root.Allow({"comment", "hints", "wrongRing"});
    FirstHintList list;
    for (const platform::JsonReader& h : root.List("hints", 1)) {
        FirstHint hint = ReadHint(h, true);
        // Ids are what the preferences remember, so two hints sharing one would be marked as met
        // together.
        for (const FirstHint& other : list.hints)
            if (other.id == hint.id) h.FailField("id", "\"" + hint.id + "\" is listed twice");
        list.hints.push_back(std::move(hint));
    }
    list.wrongRing = ReadHint(root.Object("wrongRing"), false);
    // Its entry has no id key, so the id is set here; Update hands it to Show, and Showing()
    // reports it.
    list.wrongRing.id = "wrongRing";
    return list;
}

FirstHintList FirstHintList::Load(const std::string& path) {
    return Parse(platform::JsonReader::ParseFile(platform::Files::AssetPath(path), path), path);
}

// An absent entry reads as an empty string and gives an empty list; empty pieces are skipped, so
// "a,,b" gives a and b.
std::vector<std::string> FirstHints::Seen() {
    std::vector<std::string> out;
    std::stringstream in(platform::Prefs::GetString(kSeenKey, ""));
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty()) out.push_back(id);
    return out;
}

// The search starts at the chapter's children: the chapter object itself isn't tested, and a
// direct child named Room or Player is left out with everything under it.
std::vector<GameObject*> FirstHints::Holders(GameObject& chapter, const FirstHint& hint) {
    std::vector<GameObject*> out;
    for (platform::Transform* child : chapter.transform.Children())
        if (!Everywhere(*child->gameObject)) Collect(*child->gameObject, hint, out);
    return out;
}

// A data error is logged and loaded_ stays false. StartChapter and the ring check in Update both
// test it, so play goes on without hints.
void FirstHints::OnCreate() {
    try {
        list_ = FirstHintList::Load();
        loaded_ = true;
    } catch (const platform::DataError& e) {
        platform::Log::Error(std::string("First hints: ") + e.what());
    }
}

// Reads the entry afresh, appends the id if it is new and saves at once: "a,b" with c becomes
// "a,b,c". An id already there causes no write.
void FirstHints::MarkSeen(const std::string& id) {
    std::vector<std::string> seen = Seen();
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) return;
    seen.push_back(id);
    std::string joined;
    for (const std::string& s : seen) joined += (joined.empty() ? "" : ",") + s;
    platform::Prefs::SetString(kSeenKey, joined);
    platform::Prefs::Save();
}

// Drops all state of the chapter before, then queues the unmet hints in list order. The old bubble
// is only forgotten here, not destroyed, because Show made it a child of the earlier chapter.
void FirstHints::StartChapter(GameObject& chapter, uint64_t id) {
    chapterId_ = id;
    clock_ = 0.0f;
    queue_.clear();
    shown_.Reset();
    target_.Reset();
    showingId_.clear();
    fading_ = -1.0f;
    if (!loaded_) return;
    const std::vector<std::string> seen = Seen();
    // A chapter with a hint bubble of its own teaches what it holds itself.
    bool ownBubble = false;
    for (auto* h : chapter.GetComponentsInChildren<level_objects::HintController>(false))
        ownBubble |= h != nullptr;
    for (size_t i = 0; i < list_.hints.size(); ++i) {
        const FirstHint& hint = list_.hints[i];
        if (std::find(seen.begin(), seen.end(), hint.id) != seen.end()) continue;
        // Only the first holder is pointed at, however many the chapter has. A hint without
        // holders stays unmet and is tried again in later chapters.
        std::vector<GameObject*> holders = Holders(chapter, hint);
        if (holders.empty()) continue;
        // With a bubble of the chapter's own, the hint counts as met without being shown, so later
        // chapters skip it too. Otherwise the pointer gets the child named by pointAt, or the
        // holder itself when there is no such child.
        if (ownBubble)
            MarkSeen(hint.id);
        else if (platform::Transform* at =
                     hint.pointAt.empty() ? nullptr : holders.front()->transform.Find(hint.pointAt))
            queue_.push_back({i, at->gameObject});
        else
            queue_.push_back({i, holders.front()});
    }
}

// Replaces whatever bubble is up. Without a template or a chapter it returns before touching any
// state.
void FirstHints::Show(const FirstHint& hint, const std::string& id, GameObject& target) {
    LevelController* level = LevelController::Instance();
    if (!bubble || !level->pre_chap) return;
    if (GameObject* old = shown_.Get()) {
        old->SetActive(false);
        gameObject->GetScene()->Destroy(old);
    }
    GameObject* b = platform::Instantiate(bubble, std::nullopt, std::nullopt, &level->pre_chap->transform);
    SetText(*b, "Line", hint.Line());
    SetText(*b, "More", hint.more);
    // Set before PlaceFor runs, which skips the object in shown_. The new bubble is already a
    // child of the chapter and would otherwise count as something to keep clear of.
    shown_ = b;
    target_ = &target;
    showingId_ = id;
    shownFor_ = 0.0f;
    fading_ = -1.0f;
    // The first line's letters without its colour markup.
    std::string plain = hint.first + " " + hint.middle + " " + hint.last;
    // The place is chosen once per bubble and kept in where_. The text is measured without markup
    // because the tags around a #3A7BE0 word are 23 characters, which would add 2.3 units to the
    // estimated half width.
    where_ = PlaceFor(*level->pre_chap, glm::vec2(target.transform.Position()), plain, hint.more);
    Place();
}

// The bubble above the object, or below it when the object is high up; the
// pointer's fingertip at the object, bobbing unless motion is reduced.
void FirstHints::Place() {
    GameObject* b = shown_.Get();
    GameObject* t = target_.Get();
    if (!b) return;
    const glm::vec3 at = t ? t->transform.Position() : glm::vec3(0.0f);
    // The bubble moves before its pointer: the pointer is its child, so moving the bubble
    // afterwards would carry the pointer away from the object.
    b->transform.SetPosition({where_.x, where_.y, 0.0f});
    if (platform::Transform* p = b->transform.Find("Pointer")) {
        // One full bob takes 2π / 5, about 1.26 seconds, and starts from the rest position because
        // shownFor_ starts at 0.
        const float bob = Accessibility::ReducedMotion() ? 0.0f : 0.15f * std::sin(shownFor_ * 5.0f);
        // From below, or from above (upside down) for an object on the floor.
        const bool above = at.y < -5.8f;
        // An object at y = -6 gets the pointer at about -5, turned round; one at y = 0 gets it at
        // about -1. The sign of the bob differs so that a positive value moves away from the
        // object in both cases.
        p->SetPosition({at.x + 0.3f, above ? at.y + 1.0f + bob : at.y - 1.0f - bob, 0.0f});
        p->SetLocalEulerAngles({0.0f, 0.0f, above ? 180.0f : 0.0f});
        p->gameObject->SetActive(t != nullptr);
    }
}

// Where the bubble and its lines cover the fewest of the chapter's objects:
// above the object, below it, or at one of a few heights near the middle (so
// a line grown by the larger-text setting stays in the room).
glm::vec2 FirstHints::PlaceFor(const GameObject& chapter, glm::vec2 at, const std::string& line,
                               const std::string& more) const {
    // What should stay visible is reduced to points. Each candidate place is then scored by the
    // points inside a box around it, and the lowest score wins.
    std::vector<glm::vec2> things;
    std::vector<glm::vec2> decorations;  // the room's pictures and windows: better not covered either
    for (platform::Transform* child : chapter.transform.Children()) {
        if (child->gameObject->name == "Room")
            for (auto* sr : child->gameObject->GetComponentsInChildren<platform::SpriteRenderer>(false))
                if (sr->gameObject->name.rfind("Deco", 0) == 0)
                    decorations.push_back(glm::vec2(sr->gameObject->transform.Position()));
        // The player's body and hands where they rest.
        if (child->gameObject->name == "Player")
            for (auto* c : child->gameObject->GetComponentsInChildren<platform::Collider2D>(false)) {
                const platform::Bounds2D box = c->Bounds();
                for (glm::vec2 p : {box.min, box.max, (box.min + box.max) * 0.5f}) things.push_back(p);
            }
        // The room and the player were handled above with sparser points, and the bubble must not
        // avoid itself.
        if (Everywhere(*child->gameObject) || child->gameObject == shown_.Get()) continue;
        for (auto* sr : child->gameObject->GetComponentsInChildren<platform::SpriteRenderer>(false))
            things.push_back(glm::vec2(sr->gameObject->transform.Position()));
        // Colliders (shelves, walls of a maze) by points half a unit apart over their box.
        for (auto* c : child->gameObject->GetComponentsInChildren<platform::Collider2D>(false)) {
            const platform::Bounds2D box = c->Bounds();
            const glm::vec2 size = box.max - box.min;
            // A box 3 units wide gives nx = 7, so 8 points about 0.43 apart. The + 1 keeps the
            // divisor above zero for a box with no width; the cap of 40 bounds the work, so beyond
            // 20 units the points lie further apart than half a unit.
            const int nx = std::min(40, static_cast<int>(size.x / 0.5f) + 1);
            const int ny = std::min(40, static_cast<int>(size.y / 0.5f) + 1);
            for (int i = 0; i <= nx; ++i)
                for (int j = 0; j <= ny; ++j)
                    things.push_back(
                        box.min + size * glm::vec2(static_cast<float>(i) / nx, static_cast<float>(j) / ny));
        }
        // Lines (beams, shelves) by points half a unit apart along them.
        for (auto* line : child->gameObject->GetComponentsInChildren<platform::LineRenderer>(false))
            for (size_t i = 0; i + 1 < line->points.size(); ++i) {
                const glm::vec2 a(line->points[i]), d = glm::vec2(line->points[i + 1]) - a;
                // A segment 2 units long gives n = 5 and six points 0.4 apart. The + 1 again
                // avoids dividing by zero when two points coincide.
                const int n = std::min(64, static_cast<int>(glm::length(d) / 0.5f) + 1);
                for (int k = 0; k <= n; ++k) things.push_back(a + d * (static_cast<float>(k) / n));
            }
    }
    // About 0.2 units a letter on the first line and 0.17 on the second, grown with the text.
    const float letters =
        std::max(0.1f * static_cast<float>(line.size()), 0.085f * static_cast<float>(more.size()));
    // Half the width the text needs, so each letter counts half its width. With 30 letters above
    // 40 and a scale of 1 the larger is 3.4, half is 3.6 and room is 1.3: the bubble's centre may
    // then lie from -1.3 to 1.3.
    const float half = std::max(1.4f, letters * platform::TextScale() + 0.2f);
    const float room = 4.9f - half;  // the lines stay inside the walls
    std::vector<glm::vec2> options;
    // Places near the object come first and win ties, since a later one must score strictly lower.
    // Heights outside -4.5 to 6.4 are dropped: for an object at y = 4 the place above it, 7, goes
    // and the one below, 1.8, stays.
    for (float y : {at.y + 3.0f, at.y - 2.2f, 6.0f, 4.5f, 3.0f, 1.5f, 0.0f, -1.5f, -3.0f})
        for (float x : {at.x, 0.0f, -1.5f, 1.5f, -2.5f, 2.5f})
            if (y <= 6.4f && y >= -4.5f && room > 0.0f) options.push_back({std::clamp(x, -room, room), y});
    // Reached when the text is so wide that room is zero or less, as with 47 letters on the first
    // line at a scale of 1.
    if (options.empty()) return {0.0f, 2.6f};
    glm::vec2 best = options[0];
    float fewest = 1e30f;
    for (glm::vec2 o : options) {
        // Each covered point adds 1 and each covered decoration 0.5, the latter over a slightly
        // larger box.
        float covered = 0.0f;
        for (glm::vec2 p : things)
            covered += std::abs(p.x - o.x) < half + 0.3f && p.y > o.y - 2.2f && p.y < o.y + 1.1f;
        for (glm::vec2 p : decorations)
            covered += 0.5f * (std::abs(p.x - o.x) < half + 0.8f && p.y > o.y - 2.8f && p.y < o.y + 1.8f);
        // The pointed object itself stays clear of the bubble, which stays near it.
        if (std::abs(at.x - o.x) < half + 0.4f && at.y > o.y - 2.4f && at.y < o.y + 1.3f) covered += 100.0f;
        // Ten units of distance add only 0.5, less than one covered point, so nearness decides
        // between places that cover about the same.
        covered += 0.05f * glm::distance(o, at);
        if (covered < fewest) {
            fewest = covered;
            best = o;
        }
    }
    return best;
}

// Only starts the fade; Update carries it on and destroys the bubble. A fade already running is
// left alone, so repeated calls don't restart it.
void FirstHints::Close() {
    if (shown_ && fading_ < 0.0f) fading_ = 0.0f;
}

void FirstHints::Update() {
    LevelController* level = LevelController::Instance();
    GameController* g = GameController::Instance();
    UIController* ui = UIController::Instance();
    GameObject* chapter = level->pre_chap.Get();
    // Zero stands for no chapter. Comparing instances rather than chapter numbers makes a fresh
    // copy of the same chapter start over as well.
    const uint64_t id = chapter ? chapter->InstanceId() : 0;
    if (id != chapterId_) {
        if (chapter)
            StartChapter(*chapter, id);
        else
            chapterId_ = 0;
    }
    if (!chapter) return;
    clock_ += platform::Time::deltaTime;
    const bool inPlay = !g->isLevelComplete && !g->isRestartLevel && !g->isLevelFalse &&
                        !(ui->homeScreen && ui->homeScreen->ActiveInHierarchy());

    // The blue hand let go on a ring: only the red hand grabs one.
    PlayerController* blue = nullptr;
    for (auto* pc : chapter->GetComponentsInChildren<PlayerController>(false))
        if (!pc->isRedHand) blue = pc;
    const bool dragging = blue && blue->isDraging;
    // True only on the frame the drag ends: blueDragging_ still holds the previous frame's value
    // here and is updated after this block.
    if (blue && blueDragging_ && !dragging && inPlay && loaded_) {
        const glm::vec2 hand = blue->HandPosition();
        // A copy: showing the bubble adds it to the chapter's children.
        const std::vector<platform::Transform*> children = chapter->transform.Children();
        bool told = false;
        for (platform::Transform* child : children) {
            if (told) break;
            if (Everywhere(*child->gameObject)) continue;
            std::vector<GameObject*> rings;
            // A throwaway hint with just a tag lets Collect find the rings. With no pointAt,
            // switched-off rings are passed over.
            FirstHint ring;
            ring.tag = "Move Target";
            Collect(*child->gameObject, ring, rings);
            for (GameObject* r : rings) {
                auto* col = r->GetComponent<platform::Collider2D>();
                if (!col) continue;
                const platform::Bounds2D box = col->Bounds();
                // Widens the collider's box on all sides: a ring from x = 2 to 3 accepts a hand
                // from 1.65 to 3.35.
                const float reach = 0.35f;
                if (hand.x < box.min.x - reach || hand.x > box.max.x + reach || hand.y < box.min.y - reach ||
                    hand.y > box.max.y + reach)
                    continue;
                SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->pinBlocked);
                // Not marked as seen, so it can come back. It also replaces a queued hint's bubble
                // that is up; that hint was marked when shown and doesn't return.
                Show(list_.wrongRing, list_.wrongRing.id, *r);
                told = true;
                break;
            }
        }
    }
    blueDragging_ = dragging;

    GameObject* b = shown_.Get();
    if (b) {
        shownFor_ += platform::Time::deltaTime;
        Place();
        // Leaving play closes the bubble at once. The minShow wait also keeps the release that
        // opened a ring bubble from closing it in this same frame.
        if (!inPlay || (shownFor_ >= minShow && (g->isMouseUp || g->nextHint))) Close();
        if (fading_ >= 0.0f) {
            fading_ += platform::Time::deltaTime;
            // With a fadeTime of 0.5, 0.125 seconds in gives 0.75. A fadeTime of zero skips the
            // division and removes the bubble straight away.
            const float alpha = fadeTime > 0.0f ? 1.0f - fading_ / fadeTime : 0.0f;
            if (alpha <= 0.0f) {
                b->SetActive(false);
                gameObject->GetScene()->Destroy(b);
                shown_.Reset();
                showingId_.clear();
            } else {
                Fade(*b, alpha);
            }
        }
        // The queue waits while a bubble is up, and the next hint comes a frame after removal at
        // the earliest. It has no further delay, since clock_ runs from the chapter's start.
        return;
    }
    if (!inPlay || clock_ < delay || queue_.empty()) return;
    // Copied out of the queue, because the erase below would leave a reference to the front entry
    // dangling.
    auto [index, holder] = queue_.front();
    queue_.erase(queue_.begin());
    // The holder vanished while waiting. The hint is dropped without being marked, so a later
    // chapter can still show it.
    if (!holder) return;
    const FirstHint& hint = list_.hints[index];
    // Marked on showing rather than on closing, so leaving the chapter with the bubble still up
    // doesn't bring it back.
    MarkSeen(hint.id);
    Show(hint, hint.id, *holder.Get());
}

LR_REGISTER(FirstHints, f("bubble", &FirstHints::bubble); f("delay", &FirstHints::delay);
            f("minShow", &FirstHints::minShow); f("fadeTime", &FirstHints::fadeTime);)
