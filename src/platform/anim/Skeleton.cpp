/*
 * Turns rig JSON into read-only data and plays it back as posed parts. Loading resolves bone and
 * part names to list indices, so playback never looks them up by name. A SkeletonState shares the
 * rig and keeps plain pointers into it for the current animation and skin, so those are valid only
 * while it holds that rig. Update moves the clock and calls the completion callbacks; ComputePose
 * changes nothing and works out the whole pose from the setup values, the skin and the keys at the
 * current time.
 */
#include "platform/anim/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr float DEG_TO_RAD = 0.017453292519943295f;

glm::vec4 ParseColor(const JsonReader& v) {
    const Color c = v.AsColour();
    return {c.r, c.g, c.b, c.a};
}

// Keys of a timeline, sorted by time: [[t, a, b...], ...] with `width` numbers after the time.
std::vector<VecKey> ParseVecKeys(const JsonReader& v, size_t width) {
    // `width` may be at most 4, the size of VecKey::value. With width 1, the rotate key [0.5, 90]
    // becomes time 0.5 and value.x 90, and the unused components stay 0.
    std::vector<VecKey> keys;
    for (const JsonReader& k : v.Elements()) {
        if (!k.Json().is_array() || k.Json().size() != width + 1)
            k.Fail("each key is [time, " + std::to_string(width) + " values]");
        VecKey key;
        const auto items = k.Elements();
        for (size_t i = 0; i <= width; ++i) {
            const float f = items[i].AsFloat();
            if (i == 0)
                key.time = f;
            else
                key.value[static_cast<int>(i - 1)] = f;
        }
        keys.push_back(key);
    }
    // Stable, so keys with the same time keep their file order. That lets two keys at one time
    // make a jump: Sample blends towards the first and carries on from the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const VecKey& a, const VecKey& b) { return a.time < b.time; });
    return keys;
}

std::vector<VecKey> ParseColorKeys(const JsonReader& v) {
    std::vector<VecKey> keys;
    for (const JsonReader& k : v.Elements()) {
        if (!k.Json().is_array() || k.Json().size() != 2) k.Fail("each key is [time, colour]");
        const auto items = k.Elements();
        keys.push_back({items[0].AsFloat(), ParseColor(items[1])});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const VecKey& a, const VecKey& b) { return a.time < b.time; });
    return keys;
}

std::vector<BoolKey> ParseBoolKeys(const JsonReader& v) {
    std::vector<BoolKey> keys;
    for (const JsonReader& k : v.Elements()) {
        if (!k.Json().is_array() || k.Json().size() != 2) k.Fail("each key is [time, true|false]");
        const auto items = k.Elements();
        keys.push_back({items[0].AsFloat(), items[1].AsBool()});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const BoolKey& a, const BoolKey& b) { return a.time < b.time; });
    return keys;
}

// A part's own shape, drawn by the renderer: {"ellipse": [rx, ry]}, {"circle": r},
// {"rect": [w, h], "radius": r} or {"polygon": [[x, y], ...]}. Checked here so a bad
// one fails the rig's load rather than showing as a placeholder in play.
void CheckPartShape(const JsonReader& shape) {
    shape.Allow({"ellipse", "circle", "rect", "radius", "polygon"});
    int kinds = 0;
    if (shape.Has("ellipse")) {
        shape.Vec2("ellipse");
        ++kinds;
    }
    if (shape.Has("circle")) {
        shape.Float("circle");
        ++kinds;
    }
    if (shape.Has("rect")) {
        shape.Vec2("rect");
        shape.Float("radius", 0.0f);
        ++kinds;
    }
    if (shape.Has("polygon")) {
        for (const JsonReader& p : shape.List("polygon", 3)) p.AsVec2();
        ++kinds;
    }
    // "radius" is not a shape of its own: alone it leaves the count at 0 and fails, while "circle"
    // together with "rect" gives 2 and fails too.
    if (kinds != 1) shape.Fail("must be one of ellipse, circle, rect or polygon");
}

float LastTime(float t, const std::vector<VecKey>& keys) {
    return keys.empty() ? t : std::max(t, keys.back().time);
}

// Linear blend between the two keys around `t`. An empty timeline returns `fallback`, which lets
// callers pass the value that changes nothing.
glm::vec4 Sample(const std::vector<VecKey>& keys, float t, const glm::vec4& fallback) {
    if (keys.empty()) return fallback;
    // Written as a negation so that a NaN time also ends here, on the first key, instead of
    // reaching the search.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key times, so `next` is neither begin nor
    // end and next - 1 is valid. With keys at 1 and 3 holding 10 and 20, t = 1.5 gives f = 0.25
    // and the value 12.5.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const VecKey& k) { return x < k.time; });
    const VecKey& a = *(next - 1);
    const VecKey& b = *next;
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

// Takes the last key at or before `t`, so of several keys at the same time the last one wins.
// Before the first key its value already holds; `fallback` counts only when there are no keys.
bool SampleBool(const std::vector<BoolKey>& keys, float t, bool fallback) {
    if (keys.empty()) return fallback;
    bool v = keys.front().value;
    for (const auto& k : keys) {
        if (k.time > t) break;
        v = k.value;
    }
    return v;
}

// Scales first, then rotates, then moves. With position (2, 0), 90 degrees and scale (3, 1), the
// point (1, 0) is stretched to (3, 0), turned to (0, 3) and ends at (2, 3).
glm::mat3 Trs(glm::vec2 position, float degrees, glm::vec2 scale) {
    const float r = degrees * DEG_TO_RAD;
    const float c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    m[2] = glm::vec3(position, 1.0f);
    return m;
}

// Linear search that returns the first match, or -1. The loader relies on the -1 to detect both
// repeated and unknown names.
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

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const nlohmann::json& j, std::string* error,
                                                           const std::string& file) {
    // Built in a local object and returned only after everything has parsed: a DataError at any
    // point drops it, so callers never see half a rig.
    auto rig = std::make_shared<SkeletonData>();
    try {
        JsonReader root(j, file.empty() ? std::string("rig") : file);
        root.RequireObject();
        rig->name = root.String("name", "");
        for (const JsonReader& b : root.List("bones", 1)) {
            b.RequireObject();
            BoneData bone;
            bone.name = b.String("name");
            if (rig->FindBone(bone.name) >= 0) b.FailField("name", "repeated name \"" + bone.name + "\"");
            const std::string parent = b.String("parent", "");
            if (!parent.empty()) {
                // The bone itself is not in the list yet, so only earlier bones can be found and a
                // bone cannot be its own parent. Every parent index is therefore smaller than its
                // child's, which rules out cycles and lets ComputePose work in one forward pass.
                bone.parent = rig->FindBone(parent);
                if (bone.parent < 0) b.FailField("parent", "\"" + parent + "\" is not listed before it");
            }
            bone.position = {b.Float("x", 0.0f), b.Float("y", 0.0f)};
            bone.rotation = b.Float("rotation", 0.0f);
            bone.scale = {b.Float("scaleX", 1.0f), b.Float("scaleY", 1.0f)};
            rig->bones.push_back(std::move(bone));
        }

        for (const JsonReader& p : root.List("parts", 0, true)) {
            p.RequireObject();
            PartData part;
            part.name = p.String("name");
            if (rig->FindPart(part.name) >= 0) p.FailField("name", "repeated name \"" + part.name + "\"");
            const std::string bone = p.String("bone");
            part.bone = rig->FindBone(bone);
            if (part.bone < 0) p.FailField("bone", "unknown bone \"" + bone + "\"");
            part.sprite = p.String("sprite", "");
            if (p.Has("shape")) {
                CheckPartShape(p.Get("shape"));
                part.shape = p.Get("shape").Json();
            }
            if (p.Has("color")) part.color = ParseColor(p.Get("color"));
            part.position = {p.Float("x", 0.0f), p.Float("y", 0.0f)};
            part.rotation = p.Float("rotation", 0.0f);
            part.scale = {p.Float("scaleX", 1.0f), p.Float("scaleY", 1.0f)};
            part.visible = p.Bool("visible", true);
            // The part is not in the list yet, so the list size is its own index: the third part
            // gets 2. If it says "order": 0 instead, it ties with a first part left at the default
            // and is drawn just after it.
            part.order = p.Int("order", static_cast<int>(rig->parts.size()));
            rig->parts.push_back(std::move(part));
        }

        if (auto skins = root.OptionalObject("skins")) {
            for (const auto& [skinName, s] : skins->Members()) {
                SkinData skin;
                skin.name = skinName;
                for (const auto& [partName, o] : s.Members()) {
                    SkinData::Override ov;
                    ov.part = rig->FindPart(partName);
                    if (ov.part < 0) o.Fail("unknown part");
                    o.RequireObject();
                    // An unset optional means the skin leaves that property alone, which differs
                    // from an override with an empty sprite name.
                    if (o.Has("sprite")) ov.sprite = o.String("sprite");
                    if (o.Has("color")) ov.color = ParseColor(o.Get("color"));
                    skin.overrides.push_back(std::move(ov));
                }
                rig->skins.push_back(std::move(skin));
            }
        }

        if (auto animations = root.OptionalObject("animations")) {
            for (const auto& [animName, a] : animations->Members()) {
                a.RequireObject();
                AnimationData anim;
                anim.name = animName;
                float last = 0.0f;
                if (auto bones = a.OptionalObject("bones")) {
                    for (const auto& [boneName, tl] : bones->Members()) {
                        BoneTimeline t;
                        t.bone = rig->FindBone(boneName);
                        if (t.bone < 0) tl.Fail("unknown bone");
                        tl.RequireObject();
                        if (tl.Has("translate")) t.translate = ParseVecKeys(tl.Get("translate"), 2);
                        if (tl.Has("rotate")) t.rotate = ParseVecKeys(tl.Get("rotate"), 1);
                        if (tl.Has("scale")) t.scale = ParseVecKeys(tl.Get("scale"), 2);
                        // Tracks the latest key over all bone and part timelines. If translate
                        // ends at 0.8, rotate at 1.2 and a visibility key at 1.0, the default
                        // duration is 1.2.
                        last = LastTime(LastTime(LastTime(last, t.translate), t.rotate), t.scale);
                        anim.bones.push_back(std::move(t));
                    }
                }
                if (auto parts = a.OptionalObject("parts")) {
                    for (const auto& [partName, tl] : parts->Members()) {
                        PartTimeline t;
                        t.part = rig->FindPart(partName);
                        if (t.part < 0) tl.Fail("unknown part");
                        tl.RequireObject();
                        if (tl.Has("color")) t.color = ParseColorKeys(tl.Get("color"));
                        if (tl.Has("visible")) t.visible = ParseBoolKeys(tl.Get("visible"));
                        last = LastTime(last, t.color);
                        if (!t.visible.empty()) last = std::max(last, t.visible.back().time);
                        anim.parts.push_back(std::move(t));
                    }
                }
                // A given duration takes precedence over the keys. One shorter than the last key
                // cuts the animation off there, since AnimationTime never goes past the duration.
                anim.duration = a.Float("duration", last, 0.0f);
                rig->animations.push_back(std::move(anim));
            }
        }
    } catch (const DataError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return rig;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path, std::string* why) {
    // The reason goes to the caller or to the log, not to both, so a caller that passes `why` has
    // to report it.
    auto fail = [&](const std::string& text) -> std::shared_ptr<const SkeletonData> {
        if (why)
            *why = text;
        else
            Log::Error(text);
        return nullptr;
    };
    const auto text = Files::ReadAll(path, FileLimit::kSkeleton);
    if (!text) return fail("skeleton " + path + ": cannot read the file");
    std::string error;
    std::shared_ptr<const SkeletonData> rig;
    try {
        // Parsing the text throws on bad JSON, while FromJson catches its own errors and returns
        // null. Both routes leave the reason in `error` and `rig` null.
        rig = FromJson(JsonReader::Parse(*text, path), &error, path);
    } catch (const DataError& e) {
        error = e.what();
    }
    if (!rig) return fail("skeleton " + error);
    if (rig->name.empty()) {
        // Name it after the file so log lines say which rig they are about.
        auto named = std::make_shared<SkeletonData>(*rig);
        const size_t slash = path.find_last_of("/\\");
        std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = file.rfind('.');
        // Cuts at the last dot only: "skeletons/hero.json" gives "hero" and "hero.v2.json" gives
        // "hero.v2".
        named->name = dot == std::string::npos ? file : file.substr(0, dot);
        return named;
    }
    return rig;
}

// ---- TrackEntry / SkeletonState ---------------------------------------------

float TrackEntry::AnimationTime() const {
    // Also keeps a zero duration away from fmod, which would return NaN.
    if (duration <= 0.0f) return 0.0f;
    // With a duration of 1, track time 2.5 gives 0.5 and exactly 2 gives 0, so a looping animation
    // never shows its exact end.
    if (loop) return std::fmod(trackTime, duration);
    return std::min(trackTime, duration);
}

SkeletonState::SkeletonState(std::shared_ptr<const SkeletonData> data) {
    SetData(std::move(data));
}

void SkeletonState::SetData(std::shared_ptr<const SkeletonData> data) {
    // Letting go of the old rig may free it, so the animation and skin pointers into it must be
    // cleared along with it. `tint` and `loop` belong to the state and survive the change.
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
        // Callers can use the result without a null check, but after a failed call it may be the
        // entry already playing: a callback set on it then belongs to that animation. The empty
        // entry is not kept here, so Update never advances it.
        return current_ ? current_ : std::make_shared<TrackEntry>();
    }
    // A new entry each time, so playing the same name again restarts it. Handles to the old entry
    // keep their last values.
    auto entry = std::make_shared<TrackEntry>();
    entry->animationName = anim->name;
    entry->loop = loopIt;
    entry->duration = anim->duration;
    current_ = entry;
    animation_ = anim;
    // The count belongs to the current entry and must restart with it, or the new animation would
    // miss its first completions.
    completions_ = 0;
    return entry;
}

void SkeletonState::SetAnimationName(std::string_view name) {
    // Makes repeated calls with one name harmless: the animation runs on instead of restarting
    // each time. A changed `loop` is ignored as well until another name is set.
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
    // Points into data_, which keeps it alive. Nothing is baked in here: the next ComputePose
    // applies the overrides.
    skin_ = skin;
    skinName_ = skin->name;
    return true;
}

void SkeletonState::Update(float dt) {
    if (!current_) return;
    std::shared_ptr<TrackEntry> entry = current_;  // a callback may replace it
    // A negative time scale can run the clock back only to the start, not below it.
    entry->trackTime = std::max(0.0f, entry->trackTime + dt * entry->timeScale);
    // `due` is how many ends have been reached since the start, and completions_ is how many were
    // reported. A looping animation of duration 1 that steps from 0.5 to 2.5 has two due and calls
    // back twice in this update. Without looping, or with zero duration, one is due at most. The
    // cap of 1e6 keeps the conversion to int in range.
    int due = 0;
    if (entry->duration <= 0.0f)
        due = 1;
    else if (entry->trackTime >= entry->duration)
        due = entry->loop ? static_cast<int>(std::min(entry->trackTime / entry->duration, 1e6f)) : 1;
    entry->complete = due > 0;
    // Stops as soon as a callback starts another animation, because completions_ then counts for
    // the new entry. It is raised before the call for the same reason: raised afterwards, it would
    // use up the new entry's first completion.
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
            // The fallbacks are 0 for sums and 1 for the product, so a bone with, say, only rotate
            // keys keeps its own position and scale.
            position[b] += glm::vec2(Sample(tl.translate, t, glm::vec4(0.0f)));
            rotation[b] += Sample(tl.rotate, t, glm::vec4(0.0f)).x;
            scale[b] *= glm::vec2(Sample(tl.scale, t, glm::vec4(1.0f)));
        }
    }
    std::vector<glm::mat3> world(data_->bones.size());
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        const glm::mat3 local = Trs(position[i], rotation[i], scale[i]);
        const int parent = data_->bones[i].parent;
        // Parents have lower indices, so world[parent] is already finished. The parent stands on
        // the left because the bone's own transform applies to a point first.
        world[i] = parent < 0 ? local : world[static_cast<size_t>(parent)] * local;
    }

    pose.reserve(data_->parts.size());
    for (const auto& part : data_->parts) {
        PartPose p;
        // The name and shape pointers lead into the rig, so a pose must not be used after the rig
        // is gone.
        p.name = &part.name;
        p.sprite = part.sprite;
        p.shape = part.shape.is_null() ? nullptr : &part.shape;
        glm::vec4 color = part.color;
        p.visible = part.visible;
        p.drawOrder = part.order;
        // The index comes from the element's address, so the loop has to take `part` by reference;
        // a copy would give a meaningless number.
        const int index = static_cast<int>(&part - data_->parts.data());
        // The order sets priority: the skin replaces the part's own values, then colour keys
        // replace the skin's colour. With no colour keys, Sample returns the colour passed in, so
        // the skin's stays. The tint comes last and so fades keyed colours too.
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
        // Position, rotation and scale are read back from the matrix. They cannot express the
        // shear that a turned part gets under an unevenly scaled bone; `transform` keeps it.
        p.rotation = std::atan2(ax.y, ax.x) / DEG_TO_RAD;
        if (p.rotation <= -180.0f) p.rotation += 360.0f;  // (-180, 180]
        // A negative determinant means the part is mirrored. The rotation follows the x axis, so
        // the flip goes to y: a scale of (-1, 1) without rotation comes back as 180 degrees with
        // scale (1, -1), which is the same picture.
        const float det = ax.x * ay.y - ax.y * ay.x;
        p.scale = {glm::length(ax), det < 0.0f ? -glm::length(ay) : glm::length(ay)};
        pose.push_back(std::move(p));
    }
    // Stable, so parts with equal order stay in rig list order and do not swap between frames.
    std::stable_sort(pose.begin(), pose.end(),
                     [](const PartPose& a, const PartPose& b) { return a.drawOrder < b.drawOrder; });
    return pose;
}

}  // namespace platform
