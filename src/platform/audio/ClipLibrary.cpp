#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/audio/Synth.h"

namespace platform {

bool ClipLibrary::LoadAll(std::vector<std::string>* errors) {
    return LoadFolder(Files::AssetPath("sounds"), errors);
}

bool ClipLibrary::LoadFolder(const std::string& folder, std::vector<std::string>* errors) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& message) {
        Log::Error(message);
        if (errors) errors->push_back(message);
    };
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) {
        fail("sounds: cannot read " + folder + ": " + ec.message());
        return false;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const fs::path& path : files) {
        std::string label = path.filename().string();
        std::optional<std::string> text = Files::ReadAll(path.string());
        if (!text) {
            fail(label + ": cannot be read");
            ok = false;
            continue;
        }
        try {
            Add(Synth::FromText(*text, path.stem().string(), label));
        } catch (const RecipeError& e) {
            fail(e.what());
            ok = false;
        }
    }
    return ok;
}

void ClipLibrary::Add(AudioClip clip) {
    std::string name = clip.name;
    clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

ClipRef ClipLibrary::Get(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<ClipRef> ClipLibrary::Variants(std::string_view name) const {
    std::vector<ClipRef> out;
    if (ClipRef first = Get(name))
        out.push_back(first);
    else
        return out;
    for (int i = 2;; ++i) {
        ClipRef next = Get(std::string(name) + "_" + std::to_string(i));
        if (!next) break;
        out.push_back(next);
    }
    return out;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

}  // namespace platform
