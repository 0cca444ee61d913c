/*
 * Puts a SkeletonState on a scene object and feeds it from the object's fields. The rig named by
 * `skeleton` is loaded when first needed: Update and the setters try Initialize while no rig is
 * attached, so they work in any order. Once a rig arrives, the start skin and animation are
 * applied to it. The registration at the end fills the fields from scene data and parses the rig
 * early, into the cache that Initialize reads later.
 */
#include "platform/anim/SkeletonAnimation.h"

#include <map>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/scene/Engine.h"

namespace platform {

namespace {

// Rigs are shared by every object using them; keyed by file path.
std::shared_ptr<const SkeletonData> LoadRig(const std::string& path, std::string* why = nullptr) {
    static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
    // Only successes are kept, so a failed path is read again on the next request. Cached rigs are
    // never dropped.
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto rig = SkeletonData::Load(path, why);
    if (rig) cache[path] = rig;
    return rig;
}

}  // namespace

bool SkeletonAnimation::IsValidRigName(const std::string& name) {
    // With no dot or slash allowed, the name always stands for a file directly in the skeletons
    // folder.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void SkeletonAnimation::Initialize() {
    if (IsBuilt() || skeleton.empty() || skeleton == triedSkeleton_) return;
    // Remembered before the checks, so a bad or missing rig logs one error instead of one per
    // Update. Setting another name allows a new try.
    triedSkeleton_ = skeleton;
    const std::string owner = gameObject ? gameObject->name : std::string("?");
    if (!IsValidRigName(skeleton)) {
        Log::Error(owner + ": \"" + skeleton + "\" is not a skeleton name");
        return;
    }
    auto rig = LoadRig(Files::AssetPath("skeletons/" + skeleton + ".json"));
    if (!rig) return;  // Load has logged why
    state_.SetData(std::move(rig));
    ApplyStartValues();
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    state_.SetData(std::move(data));
    if (IsBuilt()) ApplyStartValues();
}

void SkeletonAnimation::ApplyStartValues() {
    if (!skin.empty()) state_.SetSkin(skin);
    if (!animationName.empty()) {
        // Must come before SetAnimationName, which reads state_.loop.
        state_.loop = loop;
        state_.SetAnimationName(animationName);
    }
}

void SkeletonAnimation::Update() {
    if (!IsBuilt()) Initialize();
    // The entry's own time scale multiplies this one: 0.5 here and 2 there play at normal speed.
    state_.Update(Time::deltaTime * timeScale);
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& name, bool isLoop) {
    if (!IsBuilt()) Initialize();
    return state_.SetAnimation(track, name, isLoop);
}

void SkeletonAnimation::SetAnimationName(const std::string& name) {
    if (!IsBuilt()) Initialize();
    state_.loop = loop;
    state_.SetAnimationName(name);
}

bool SkeletonAnimation::SetSkin(const std::string& name) {
    if (!IsBuilt()) Initialize();
    // `skin` changes only on success, so an unknown name is not applied again to a later rig.
    if (!state_.SetSkin(name)) return false;
    skin = name;
    return true;
}

}  // namespace platform

LR_REGISTER(platform::SkeletonAnimation,
            f.Custom("skeleton",
                     [](platform::SkeletonAnimation& a, const nlohmann::json& j, platform::LoadContext& ctx) {
                         platform::FieldReader<std::string>::Read(j, a.skeleton, ctx);
                         // A rig file that is there but malformed fails the load, before play.
                         if (!platform::SkeletonAnimation::IsValidRigName(a.skeleton)) return;
                         const std::string path =
                             platform::Files::AssetPath("skeletons/" + a.skeleton + ".json");
                         std::string why;
                         // A missing file passes here and is reported when Initialize tries it.
                         // Passing `why` sends the reason to the load context instead of the log.
                         if (platform::Files::Exists(path) && !platform::LoadRig(path, &why)) ctx.Fail(why);
                     });
            f("skin", &platform::SkeletonAnimation::skin);
            f("animationName", &platform::SkeletonAnimation::animationName);
            f("loop", &platform::SkeletonAnimation::loop);
            f("timeScale", &platform::SkeletonAnimation::timeScale);)
