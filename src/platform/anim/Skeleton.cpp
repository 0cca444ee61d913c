#include "platform/anim/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr float DEG_TO_RAD = 0.017453292519943295f;

// Thrown inside the parser only; FromJson turns it into the error text.
struct RigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

float Number(const nlohmann::json& obj, const char* key, float fallback, const std::string& where) {
    if (!obj.contains(key)) return fallback;
    const auto& v = obj[key];
    if (!v.is_number()) throw RigError(where + ": \"" + key + "\" must be a number");
    const float f = v.get<float>();
    if (!std::isfinite(f)) throw RigError(where + ": \"" + key + "\" must be finite");
    return f;
}

std::string String(const nlohmann::json& obj, const char* key, const std::string& where, bool required) {
    if (!obj.contains(key)) {
        if (required) throw RigError(where + ": missing \"" + key + "\"");
        return {};
    }
    if (!obj[key].is_string()) throw RigError(where + ": \"" + key + "\" must be a string");
    return obj[key].get<std::string>();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

glm::vec4 ParseColor(const nlohmann::json& v, const std::string& where) {
    glm::vec4 c{1.0f};
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            bool ok = true;
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = s.size() > i + 2 ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return c;
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number())
                ok = false;
            else
                c[static_cast<int>(i)] = std::clamp(v[i].get<float>(), 0.0f, 1.0f);
        }
        if (ok) return c;
    }
    throw RigError(where + ": bad colour " + v.dump());
}

// [[t, a, b...], ...] with `width` numbers after the time.
std::vector<VecKey> ParseVecKeys(const nlohmann::json& v, size_t width, const std::string& where) {
    if (!v.is_array()) throw RigError(where + ": keys must be a list");
    std::vector<VecKey> keys;
    for (const auto& k : v) {
        if (!k.is_array() || k.size() != width + 1)
            throw RigError(where + ": each key is [time, " + std::to_string(width) + " values]");
        VecKey key;
        for (size_t i = 0; i <= width; ++i) {
            if (!k[i].is_number()) throw RigError(where + ": key values must be numbers");
            const float f = k[i].get<float>();
            if (!std::isfinite(f)) throw RigError(where + ": key values must be finite");
            if (i == 0)
                key.time = f;
            else
                key.value[static_cast<int>(i - 1)] = f;
        }
        keys.push_back(key);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const VecKey& a, const VecKey& b) { return a.time < b.time; });
    return keys;
}

std::vector<VecKey> ParseColorKeys(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array()) throw RigError(where + ": keys must be a list");
    std::vector<VecKey> keys;
    for (const auto& k : v) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number())
            throw RigError(where + ": each key is [time, colour]");
        keys.push_back({k[0].get<float>(), ParseColor(k[1], where)});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const VecKey& a, const VecKey& b) { return a.time < b.time; });
    return keys;
}

std::vector<BoolKey> ParseBoolKeys(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array()) throw RigError(where + ": keys must be a list");
    std::vector<BoolKey> keys;
    for (const auto& k : v) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_boolean())
            throw RigError(where + ": each key is [time, true|false]");
        keys.push_back({k[0].get<float>(), k[1].get<bool>()});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const BoolKey& a, const BoolKey& b) { return a.time < b.time; });
    return keys;
}

float LastTime(float t, const std::vector<VecKey>& keys) {
    return keys.empty() ? t : std::max(t, keys.back().time);
}

glm::vec4 Sample(const std::vector<VecKey>& keys, float t, const glm::vec4& fallback) {
    if (keys.empty()) return fallback;
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const VecKey& k) { return x < k.time; });
    const VecKey& a = *(next - 1);
    const VecKey& b = *next;
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

bool SampleBool(const std::vector<BoolKey>& keys, float t, bool fallback) {
    if (keys.empty()) return fallback;
    bool v = keys.front().value;
    for (const auto& k : keys) {
        if (k.time > t) break;
        v = k.value;
    }
    return v;
}

glm::mat3 Trs(glm::vec2 position, float degrees, glm::vec2 scale) {
    const float r = degrees * DEG_TO_RAD;
    const float c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    m[2] = glm::vec3(position, 1.0f);
    return m;
}

template <class T>
int IndexOf(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- SkeletonData --------------------------------------------------------------

int SkeletonData::FindBone(std::string_view n) const {
    return IndexOf(bones, n);
}
int SkeletonData::FindPart(std::string_view n) const {
    return IndexOf(parts, n);
}

const AnimationData* SkeletonData::FindAnimation(std::string_view n) const {
    const int i = IndexOf(animations, n);
    return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

const SkinData* SkeletonData::FindSkin(std::string_view n) const {
    const int i = IndexOf(skins, n);
    return i < 0 ? nullptr : &skins[static_cast<size_t>(i)];
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const nlohmann::json& j, std::string* error) {
    auto rig = std::make_shared<SkeletonData>();
    try {
        if (!j.is_object()) throw RigError("a rig is a JSON object");
        rig->name = String(j, "name", "rig", false);
        if (!j.contains("bones") || !j["bones"].is_array() || j["bones"].empty())
            throw RigError("\"bones\" must be a non-empty list");
        for (const auto& b : j["bones"]) {
            if (!b.is_object()) throw RigError("each bone is an object");
            BoneData bone;
            bone.name = String(b, "name", "bone", true);
            const std::string where = "bone \"" + bone.name + "\"";
            if (rig->FindBone(bone.name) >= 0) throw RigError(where + ": repeated name");
            const std::string parent = String(b, "parent", where, false);
            if (!parent.empty()) {
                bone.parent = rig->FindBone(parent);
                if (bone.parent < 0)
                    throw RigError(where + ": parent \"" + parent + "\" is not listed before it");
            }
            bone.position = {Number(b, "x", 0, where), Number(b, "y", 0, where)};
            bone.rotation = Number(b, "rotation", 0, where);
            bone.scale = {Number(b, "scaleX", 1, where), Number(b, "scaleY", 1, where)};
            rig->bones.push_back(std::move(bone));
        }

        if (j.contains("parts")) {
            if (!j["parts"].is_array()) throw RigError("\"parts\" must be a list");
            for (const auto& p : j["parts"]) {
                if (!p.is_object()) throw RigError("each part is an object");
                PartData part;
                part.name = String(p, "name", "part", true);
                const std::string where = "part \"" + part.name + "\"";
                if (rig->FindPart(part.name) >= 0) throw RigError(where + ": repeated name");
                const std::string bone = String(p, "bone", where, true);
                part.bone = rig->FindBone(bone);
                if (part.bone < 0) throw RigError(where + ": unknown bone \"" + bone + "\"");
                part.sprite = String(p, "sprite", where, false);
                if (p.contains("shape")) part.shape = p["shape"];
                if (p.contains("color")) part.color = ParseColor(p["color"], where);
                part.position = {Number(p, "x", 0, where), Number(p, "y", 0, where)};
                part.rotation = Number(p, "rotation", 0, where);
                part.scale = {Number(p, "scaleX", 1, where), Number(p, "scaleY", 1, where)};
                if (p.contains("visible")) {
                    if (!p["visible"].is_boolean())
                        throw RigError(where + ": \"visible\" must be true or false");
                    part.visible = p["visible"].get<bool>();
                }
                part.order =
                    static_cast<int>(Number(p, "order", static_cast<float>(rig->parts.size()), where));
                rig->parts.push_back(std::move(part));
            }
        }

        if (j.contains("skins")) {
            if (!j["skins"].is_object()) throw RigError("\"skins\" must be an object of skins by name");
            for (const auto& [skinName, s] : j["skins"].items()) {
                const std::string where = "skin \"" + skinName + "\"";
                if (!s.is_object()) throw RigError(where + ": must be an object of parts");
                SkinData skin;
                skin.name = skinName;
                for (const auto& [partName, o] : s.items()) {
                    const std::string at = where + " part \"" + partName + "\"";
                    SkinData::Override ov;
                    ov.part = rig->FindPart(partName);
                    if (ov.part < 0) throw RigError(at + ": unknown part");
                    if (!o.is_object()) throw RigError(at + ": must be an object");
                    if (o.contains("sprite")) ov.sprite = String(o, "sprite", at, true);
                    if (o.contains("color")) ov.color = ParseColor(o["color"], at);
                    skin.overrides.push_back(std::move(ov));
                }
                rig->skins.push_back(std::move(skin));
            }
        }

        if (j.contains("animations")) {
            if (!j["animations"].is_object())
                throw RigError("\"animations\" must be an object of animations by name");
            for (const auto& [animName, a] : j["animations"].items()) {
                const std::string where = "animation \"" + animName + "\"";
                if (!a.is_object()) throw RigError(where + ": must be an object");
                AnimationData anim;
                anim.name = animName;
                float last = 0.0f;
                if (a.contains("bones")) {
                    if (!a["bones"].is_object()) throw RigError(where + ": \"bones\" must be an object");
                    for (const auto& [boneName, tl] : a["bones"].items()) {
                        const std::string at = where + " bone \"" + boneName + "\"";
                        BoneTimeline t;
                        t.bone = rig->FindBone(boneName);
                        if (t.bone < 0) throw RigError(at + ": unknown bone");
                        if (!tl.is_object()) throw RigError(at + ": must be an object");
                        if (tl.contains("translate"))
                            t.translate = ParseVecKeys(tl["translate"], 2, at + " translate");
                        if (tl.contains("rotate")) t.rotate = ParseVecKeys(tl["rotate"], 1, at + " rotate");
                        if (tl.contains("scale")) t.scale = ParseVecKeys(tl["scale"], 2, at + " scale");
                        last = LastTime(LastTime(LastTime(last, t.translate), t.rotate), t.scale);
                        anim.bones.push_back(std::move(t));
                    }
                }
                if (a.contains("parts")) {
                    if (!a["parts"].is_object()) throw RigError(where + ": \"parts\" must be an object");
                    for (const auto& [partName, tl] : a["parts"].items()) {
                        const std::string at = where + " part \"" + partName + "\"";
                        PartTimeline t;
                        t.part = rig->FindPart(partName);
                        if (t.part < 0) throw RigError(at + ": unknown part");
                        if (!tl.is_object()) throw RigError(at + ": must be an object");
                        if (tl.contains("color")) t.color = ParseColorKeys(tl["color"], at + " color");
                        if (tl.contains("visible")) t.visible = ParseBoolKeys(tl["visible"], at + " visible");
                        last = LastTime(last, t.color);
                        if (!t.visible.empty()) last = std::max(last, t.visible.back().time);
                        anim.parts.push_back(std::move(t));
                    }
                }
                anim.duration = Number(a, "duration", last, where);
                if (anim.duration < 0.0f) throw RigError(where + ": negative duration");
                rig->animations.push_back(std::move(anim));
            }
        }
    } catch (const RigError& e) {
        if (error) *error = e.what();
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return rig;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
    const auto text = Files::ReadAll(path);
    if (!text) {
        Log::Error("skeleton " + path + ": cannot read the file");
        return nullptr;
    }
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("skeleton " + path + ": not valid JSON");
        return nullptr;
    }
    std::string error;
    auto rig = FromJson(j, &error);
    if (!rig) {
        Log::Error("skeleton " + path + ": " + error);
        return nullptr;
    }
    if (rig->name.empty()) {
        // Name it after the file so log lines say which rig they are about.
        auto named = std::make_shared<SkeletonData>(*rig);
        const size_t slash = path.find_last_of("/\\");
        std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = file.rfind('.');
        named->name = dot == std::string::npos ? file : file.substr(0, dot);
        return named;
    }
    return rig;
}

// ---- TrackEntry / SkeletonState ---------------------------------------------

float TrackEntry::AnimationTime() const {
    if (duration <= 0.0f) return 0.0f;
    if (loop) return std::fmod(trackTime, duration);
    return std::min(trackTime, duration);
}

SkeletonState::SkeletonState(std::shared_ptr<const SkeletonData> data) {
    SetData(std::move(data));
}

void SkeletonState::SetData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    current_.reset();
    animation_ = nullptr;
    skin_ = nullptr;
    skinName_.clear();
    completions_ = 0;
}

std::string SkeletonState::Label() const {
    return data_ && !data_->name.empty() ? "skeleton \"" + data_->name + "\"" : std::string("skeleton");
}

std::shared_ptr<TrackEntry> SkeletonState::SetAnimation(int track, std::string_view name, bool loopIt) {
    if (track != 0)
        Log::Warning(Label() + ": only track 0 plays; track " + std::to_string(track) + " ignored");
    const AnimationData* anim = data_ ? data_->FindAnimation(name) : nullptr;
    if (!anim || track != 0) {
        if (track == 0)
            Log::Warning(Label() + (data_ ? ": no animation named \"" : ": not built; cannot play \"") +
                         std::string(name) + "\"");
        return current_ ? current_ : std::make_shared<TrackEntry>();
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->animationName = anim->name;
    entry->loop = loopIt;
    entry->duration = anim->duration;
    current_ = entry;
    animation_ = anim;
    completions_ = 0;
    return entry;
}

void SkeletonState::SetAnimationName(std::string_view name) {
    if (current_ && current_->animationName == name) return;
    SetAnimation(0, name, loop);
}

const std::string& SkeletonState::AnimationName() const {
    static const std::string none;
    return current_ ? current_->animationName : none;
}

bool SkeletonState::SetSkin(std::string_view name) {
    const SkinData* skin = data_ ? data_->FindSkin(name) : nullptr;
    if (!skin) {
        Log::Warning(Label() + ": no skin named \"" + std::string(name) + "\"");
        return false;
    }
    skin_ = skin;
    skinName_ = skin->name;
    return true;
}

void SkeletonState::Update(float dt) {
    if (!current_) return;
    std::shared_ptr<TrackEntry> entry = current_;  // a callback may replace it
    entry->trackTime = std::max(0.0f, entry->trackTime + dt * entry->timeScale);
    int due = 0;
    if (entry->duration <= 0.0f)
        due = 1;
    else if (entry->trackTime >= entry->duration)
        due = entry->loop ? static_cast<int>(std::min(entry->trackTime / entry->duration, 1e6f)) : 1;
    entry->complete = due > 0;
    while (completions_ < due && current_ == entry) {
        ++completions_;
        if (entry->onComplete) entry->onComplete(*entry);
    }
}

std::vector<PartPose> SkeletonState::ComputePose() const {
    std::vector<PartPose> pose;
    if (!data_) return pose;
    const float t = current_ ? current_->AnimationTime() : 0.0f;
    const AnimationData* anim = current_ ? animation_ : nullptr;

    // Bones: setup values plus the animation, parents first.
    std::vector<glm::vec2> position(data_->bones.size()), scale(data_->bones.size());
    std::vector<float> rotation(data_->bones.size());
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        position[i] = data_->bones[i].position;
        rotation[i] = data_->bones[i].rotation;
        scale[i] = data_->bones[i].scale;
    }
    if (anim) {
        for (const auto& tl : anim->bones) {
            const auto b = static_cast<size_t>(tl.bone);
            position[b] += glm::vec2(Sample(tl.translate, t, glm::vec4(0.0f)));
            rotation[b] += Sample(tl.rotate, t, glm::vec4(0.0f)).x;
            scale[b] *= glm::vec2(Sample(tl.scale, t, glm::vec4(1.0f)));
        }
    }
    std::vector<glm::mat3> world(data_->bones.size());
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        const glm::mat3 local = Trs(position[i], rotation[i], scale[i]);
        const int parent = data_->bones[i].parent;
        world[i] = parent < 0 ? local : world[static_cast<size_t>(parent)] * local;
    }

    pose.reserve(data_->parts.size());
    for (const auto& part : data_->parts) {
        PartPose p;
        p.name = &part.name;
        p.sprite = part.sprite;
        p.shape = part.shape.is_null() ? nullptr : &part.shape;
        glm::vec4 color = part.color;
        p.visible = part.visible;
        p.drawOrder = part.order;
        const int index = static_cast<int>(&part - data_->parts.data());
        if (skin_) {
            for (const auto& ov : skin_->overrides) {
                if (ov.part != index) continue;
                if (ov.sprite) p.sprite = *ov.sprite;
                if (ov.color) color = *ov.color;
            }
        }
        if (anim) {
            for (const auto& tl : anim->parts) {
                if (tl.part != index) continue;
                color = Sample(tl.color, t, color);
                p.visible = SampleBool(tl.visible, t, p.visible);
            }
        }
        p.color = glm::clamp(color * tint, glm::vec4(0.0f), glm::vec4(1.0f));
        p.transform = world[static_cast<size_t>(part.bone)] * Trs(part.position, part.rotation, part.scale);
        p.position = glm::vec2(p.transform[2]);
        const glm::vec2 ax(p.transform[0]), ay(p.transform[1]);
        p.rotation = std::atan2(ax.y, ax.x) / DEG_TO_RAD;
        if (p.rotation <= -180.0f) p.rotation += 360.0f;  // (-180, 180]
        const float det = ax.x * ay.y - ax.y * ay.x;
        p.scale = {glm::length(ax), det < 0.0f ? -glm::length(ay) : glm::length(ay)};
        pose.push_back(std::move(p));
    }
    std::stable_sort(pose.begin(), pose.end(),
                     [](const PartPose& a, const PartPose& b) { return a.drawOrder < b.drawOrder; });
    return pose;
}

}  // namespace platform
