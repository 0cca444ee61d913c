#include "platform/ui/UIAnimator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

std::optional<glm::vec2> ReadVec2(const nlohmann::json& j, bool numberIsUniform) {
    if (numberIsUniform && j.is_number()) return glm::vec2(j.get<float>());
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return glm::vec2(j[0].get<float>(), j[1].get<float>());
    return std::nullopt;
}

// The value of one property at time t: between the two keys that set it around t.
template <class T, class Get>
std::optional<T> Sample(const UIAnimationClip& clip, float t, Get get) {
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
    if (!before) return *get(*after);
    if (!after) return *get(*before);
    float span = after->time - before->time;
    float u = span > 0.0f ? Evaluate(clip.ease, (t - before->time) / span) : 1.0f;
    return *get(*before) + (*get(*after) - *get(*before)) * u;
}

}  // namespace

std::optional<std::string> UIAnimator::LoadClips(const nlohmann::json& j) {
    if (!j.is_object()) return "clips: expected an object of named clips";
    std::map<std::string, UIAnimationClip> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string where = "clip \"" + it.key() + "\": ";
        const nlohmann::json& c = it.value();
        if (!c.is_object() || !c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
            return where + "expected {\"keys\": [...]} with at least one key";
        UIAnimationClip clip;
        if (c.contains("ease")) {
            auto e = c["ease"].is_string() ? ParseEase(c["ease"].get<std::string>()) : std::nullopt;
            if (!e) return where + "unknown ease";
            clip.ease = *e;
        }
        if (c.contains("loop")) clip.loop = c["loop"].is_boolean() && c["loop"].get<bool>();
        if (c.contains("deactivate"))
            clip.deactivate = c["deactivate"].is_boolean() && c["deactivate"].get<bool>();
        for (const auto& k : c["keys"]) {
            if (!k.is_object() || !k.contains("time") || !k["time"].is_number() ||
                k["time"].get<float>() < 0.0f)
                return where + "every key needs a \"time\" of at least 0";
            UIAnimationKey key;
            key.time = k["time"].get<float>();
            for (auto kv = k.begin(); kv != k.end(); ++kv) {
                if (kv.key() == "time") continue;
                if (kv.key() == "scale")
                    key.scale = ReadVec2(kv.value(), true);
                else if (kv.key() == "position")
                    key.position = ReadVec2(kv.value(), false);
                else if (kv.key() == "alpha" && kv.value().is_number())
                    key.alpha = kv.value().get<float>();
                else
                    return where + "unknown or malformed key property \"" + kv.key() + "\"";
                if ((kv.key() == "scale" && !key.scale) || (kv.key() == "position" && !key.position))
                    return where + "\"" + kv.key() + "\" expects a number or [x, y]";
            }
            clip.keys.push_back(key);
        }
        std::stable_sort(clip.keys.begin(), clip.keys.end(),
                         [](const UIAnimationKey& a, const UIAnimationKey& b) { return a.time < b.time; });
        out[it.key()] = std::move(clip);
    }
    clips = std::move(out);
    playing_ = false;
    return std::nullopt;
}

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
    Apply(it->second);
}

void UIAnimator::Update() {
    const UIAnimationClip* clip = playing_ ? Clip() : nullptr;
    if (!clip) {
        playing_ = false;
        return;
    }
    time_ += Time::deltaTime;
    float duration = clip->Duration();
    if (time_ >= duration) {
        if (clip->loop && duration > 0.0f) {
            time_ = std::fmod(time_, duration);
        } else {
            time_ = duration;
            playing_ = false;
        }
    }
    Apply(*clip);
    if (!playing_ && clip->deactivate) gameObject->SetActive(false);
}

const UIAnimationClip* UIAnimator::Clip() const {
    auto it = clips.find(current_);
    return it == clips.end() ? nullptr : &it->second;
}

void UIAnimator::Apply(const UIAnimationClip& c) {
    if (auto s = Sample<glm::vec2>(c, time_, [](const UIAnimationKey& k) { return k.scale; })) {
        gameObject->transform.localScale.x = s->x;
        gameObject->transform.localScale.y = s->y;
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
