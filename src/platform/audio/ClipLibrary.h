// Every sound of the game, synthesised once from data/sounds/*.json and kept by name.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

class ClipLibrary {
  public:
    // Loads the shipped recipes (Files::AssetPath("sounds")).
    bool LoadAll(std::vector<std::string>* errors = nullptr);
    // Loads every *.json of `folder`; the clip name is the file name without ".json".
    // A bad recipe is logged as an error naming the file and the field and left out;
    // returns false when any recipe failed or the folder cannot be read.
    bool LoadFolder(const std::string& folder, std::vector<std::string>* errors = nullptr);

    ClipRef Get(std::string_view name) const;  // null when there is no such clip
    // The variants of a clip set: `name`, then `name_2`, `name_3`, ... while they exist.
    std::vector<ClipRef> Variants(std::string_view name) const;
    std::vector<std::string> Names() const;
    size_t Size() const { return clips_.size(); }
    void Add(AudioClip clip);

  private:
    std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace platform
