// Help the first time something appears: data/first_hints.json lists each
// hand role, object and rule with its short text; the first chapter played
// that holds one the player has not met yet shows chapter 1's bubble with the
// text and a pointer at the object, once per player (the ids met are kept in
// the preferences entry "First Hints"). Of several new ones a chapter shows
// one at a time: the bubble stays at least `minShow` seconds, then goes at
// the next release of a hand or sign of progress, and the next one follows.
// The bubble's text follows the larger-text setting, the pointer stands
// still with reduced motion.
//
// The blue hand let go on a ring (which only the red hand grabs) shows the
// file's "wrongRing" bubble at that ring, with the blocked sound, each time.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/JsonReader.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Registry.h"
#include "platform/templates/Template.h"

struct FirstHint {
    std::string id;
    // What a chapter must hold: a tag, a component type (with a bool field
    // that must be true, or false with a leading "!"), or a layer.
    std::string tag, component, when, layer;
    // The holder's child the pointer shows (by name); with it the holder
    // counts even while switched off at the start (a device that shows only
    // when it acts, like the shock beam).
    std::string pointAt;
    std::string first, middle, colour, last, more;
    // The text as the bubble's first line shows it (rich text).
    std::string Line() const;
};

struct FirstHintList {
    std::vector<FirstHint> hints;
    FirstHint wrongRing;
    // Reads data/first_hints.json (or `path` under data/); throws
    // platform::DataError naming the file and the field.
    static FirstHintList Load(const std::string& path = "first_hints.json");
    static FirstHintList Parse(const nlohmann::json& json, const std::string& file);
};

class FirstHints : public platform::Component {
    LR_COMPONENT(FirstHints)
  public:
    platform::TemplateRef bubble;  // templates/first_hint
    float delay = 0.6f;            // seconds after the chapter starts before the first bubble
    float minShow = 1.5f;          // seconds a bubble stays before a release can close it
    float fadeTime = 0.5f;

    static constexpr const char* kSeenKey = "First Hints";

    void OnCreate() override;
    void Update() override;

    // The ids the player has met (from the preferences).
    static std::vector<std::string> Seen();
    // The objects of `chapter` holding `hint` (the room and the player apart).
    static std::vector<platform::GameObject*> Holders(platform::GameObject& chapter, const FirstHint& hint);

    // The bubble on screen: the id shown ("wrongRing" for the ring's), "" when none.
    const std::string& Showing() const { return showingId_; }
    platform::GameObject* Bubble() const { return shown_.Get(); }

  private:
    void StartChapter(platform::GameObject& chapter, uint64_t id);
    void Show(const FirstHint& hint, const std::string& id, platform::GameObject& target);
    void MarkSeen(const std::string& id);
    void Close();
    void Place();
    glm::vec2 PlaceFor(const platform::GameObject& chapter, glm::vec2 at, const std::string& line,
                       const std::string& more) const;

    FirstHintList list_;
    bool loaded_ = false;
    uint64_t chapterId_ = 0;
    float clock_ = 0.0f;  // seconds since the chapter spawned
    std::vector<std::pair<size_t, platform::Ref<platform::GameObject>>>
        queue_;  // new hints and their holders
    platform::Ref<platform::GameObject> shown_, target_;
    std::string showingId_;
    float shownFor_ = 0.0f;
    glm::vec2 where_{0.0f};
    float fading_ = -1.0f;  // seconds into the fade, -1 while not fading
    bool blueDragging_ = false;
};
