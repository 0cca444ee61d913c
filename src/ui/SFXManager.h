// The game's sound singleton (effect clips by sound name). Placeholder for
// the arm's work: the level-flow branch owns the real one.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

// A clip chosen in the scene data by its sound name (data/sounds/<name>.json).
struct AudioClipRef {
    std::string name;
    bool operator==(const AudioClipRef&) const = default;
};

template <>
struct platform::FieldReader<AudioClipRef> {
    static void Read(const nlohmann::json& j, AudioClipRef& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a sound name");
        out.name = j.get<std::string>();
    }
};

class SFXManager : public platform::Singleton<SFXManager> {
    LR_COMPONENT(SFXManager)
public:
    AudioClipRef pickUp{"pickUp"}, playerDeath{"playerDeath"}, tick{"tick"}, tack{"tack"}, femaleOuch{"femaleOuch"};

    void PlayOneTime(const AudioClipRef& clip) { playedLog.push_back(clip.name); }
    // Plays only when the effects source is silent (here: never silent-checked).
    void PlayUntilEnd(const AudioClipRef& clip) { playedLog.push_back(clip.name); }

    // Every clip played since the scene started (tests read it).
    std::vector<std::string> playedLog;
};
