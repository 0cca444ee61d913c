/*
 * Plays keyed clips of scale, position and alpha on an object. LoadClips fills the clip table from
 * JSON, SetTrigger starts a clip by name, and Update advances its clock. The last two finish in
 * Apply, which samples each property at the current time and writes the result. A property that no
 * key of the clip sets keeps whatever value it had.
 */
#include "platform/ui/UIAnimator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// The value of one property at time t: between the two keys that set it around t.
template <class T, class Get>
std::optional<T> Sample(const UIAnimationClip& clip, float t, Get get) {
    // Keys must be sorted by time. Those that don't set this property are skipped, so with alpha
    // keys at 0 and 1 s and a scale key at 0.5 s, alpha at 0.5 s is still blended between its own
    // two keys. Among keys at the same time, the last one wins once t reaches it.
    const UIAnimationKey* before = nullptr;
    const UIAnimationKey* after = nullptr;
    for (const auto& k : clip.keys) {
        if (!get(k)) continue;
        if (k.time <= t)
            before = &k;
        else if (!after)
            after = &k;
    }
    if (!before && !after) return std::nullopt;
    // Outside the keyed range the nearest key's value holds.
    if (!before) return *get(*after);
    if (!after) return *get(*before);
    float span = after->time - before->time;
    float u = span > 0.0f ? Evaluate(clip.ease, (t - before->time) / span) : 1.0f;
    return *get(*before) + (*get(*after) - *get(*before)) * u;
}

}  // namespace

// Returns nothing on success, or the error text. Clips are built aside and swapped in only when
// all have parsed, so bad data leaves the old clips and any running one as they were.
std::optional<std::string> UIAnimator::LoadClips(const nlohmann::json& j) {
    std::map<std::string, UIAnimationClip> out;
    try {
        for (const auto& [name, c] : JsonReader(j, "").Members()) {
            c.RequireObject();
            UIAnimationClip clip;
            if (c.Has("ease")) {
                auto e = ParseEase(c.String("ease"));
                if (!e) c.FailField("ease", "unknown ease");
                clip.ease = *e;
            }
            clip.loop = c.Bool("loop", false);
            clip.deactivate = c.Bool("deactivate", false);
            for (const JsonReader& k : c.List("keys", 1)) {
                k.RequireObject();
                UIAnimationKey key;
                key.time = k.Float("time", std::nullopt, 0.0f);
                for (const auto& [prop, v] : k.Members()) {
                    if (prop == "time") continue;
                    // A single number scales both axes: 1.5 means (1.5, 1.5).
                    if (prop == "scale")
                        key.scale = v.Json().is_number() ? glm::vec2(v.AsFloat()) : v.AsVec2();
                    else if (prop == "position")
                        key.position = v.AsVec2();
                    else if (prop == "alpha")
                        key.alpha = v.AsFloat();
                    else
                        v.Fail("unknown key property");
                }
                clip.keys.push_back(key);
            }
            // Sample relies on this order; the stable sort keeps keys with equal times as they
            // were written.
            std::stable_sort(
                clip.keys.begin(), clip.keys.end(),
                [](const UIAnimationKey& a, const UIAnimationKey& b) { return a.time < b.time; });
            out[name] = std::move(clip);
        }
    } catch (const DataError& e) {
        return e.what();
    }
    clips = std::move(out);
    playing_ = false;
    return std::nullopt;
}

// An unknown name only logs a warning, and a clip already running goes on.
void UIAnimator::SetTrigger(const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) {
        Log::Warning("UIAnimator on " + (gameObject ? gameObject->name : std::string("?")) +
                     ": no clip for trigger \"" + name + "\"");
        return;
    }
    if (auto* rt = gameObject->GetComponent<RectTransform>()) {
        // A clip that moves the element replayed mid-way starts from where the last one began.
        if (!(playing_ && current_ == name)) basePosition_ = rt->anchoredPosition;
    }
    current_ = name;
    time_ = 0.0f;
    playing_ = true;
    // Shows the start of the clip at once instead of waiting for the next Update.
    Apply(it->second);
}

void UIAnimator::Update() {
    // The clip is looked up by name each frame, so no pointer into the table is held across a
    // reload.
    const UIAnimationClip* clip = playing_ ? Clip() : nullptr;
    if (!clip) {
        playing_ = false;
        return;
    }
    time_ += Time::deltaTime;
    float duration = clip->Duration();
    if (time_ >= duration) {
        if (clip->loop && duration > 0.0f) {
            // Keeps the overshoot so the loop doesn't drift: 1.1 s into a 1 s clip continues at
            // 0.1 s.
            time_ = std::fmod(time_, duration);
        } else {
            // Stopping exactly at the end makes the Apply below write the final values, even after
            // a long frame. A looping clip of zero length ends here too, since fmod needs a
            // non-zero divisor.
            time_ = duration;
            playing_ = false;
        }
    }
    Apply(*clip);
    // Comes after Apply so that the object already has its final pose when it is switched off.
    if (!playing_ && clip->deactivate) gameObject->SetActive(false);
}

const UIAnimationClip* UIAnimator::Clip() const {
    auto it = clips.find(current_);
    return it == clips.end() ? nullptr : &it->second;
}

// Scale replaces x and y and keeps z. Alpha is only stored in alpha_. Position is an offset from
// basePosition_, so with a base of (50, 0) a key of (10, 0) puts the element at (60, 0).
void UIAnimator::Apply(const UIAnimationClip& c) {
    if (auto s = Sample<glm::vec2>(c, time_, [](const UIAnimationKey& k) { return k.scale; })) {
        glm::vec3 scale = gameObject->transform.LocalScale();
        gameObject->transform.SetLocalScale({s->x, s->y, scale.z});
    }
    if (auto a = Sample<float>(c, time_, [](const UIAnimationKey& k) { return k.alpha; })) alpha_ = *a;
    if (auto p = Sample<glm::vec2>(c, time_, [](const UIAnimationKey& k) { return k.position; }))
        if (auto* rt = gameObject->GetComponent<RectTransform>()) rt->anchoredPosition = basePosition_ + *p;
}

}  // namespace platform

LR_REGISTER(platform::UIAnimator, f.Custom("clips", [](platform::UIAnimator& a, const nlohmann::json& j,
                                                       platform::LoadContext& ctx) {
    if (auto err = a.LoadClips(j)) ctx.Fail(*err);
});)
