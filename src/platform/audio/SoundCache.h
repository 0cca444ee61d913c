// Synthesised clips kept on disk between runs, so a start does not make every
// sound again. One file per clip in a folder of the data directory; each entry
// carries the hash of the recipe it was made from, the synthesiser's version
// and a checksum of its samples. An entry that is short, damaged, from another
// recipe or from another synthesiser version is never used: the clip is made
// again and the entry written anew.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace platform {

class SoundCache {
  public:
    // `folder` is created when the first entry is written.
    explicit SoundCache(std::string folder) : folder_(std::move(folder)) {}

    // The cache folder of the data directory.
    static std::string DefaultFolder();
    // The key of a recipe: its text and the synthesiser version.
    static uint64_t Key(std::string_view recipeText);

    // The clip cached for this recipe, or nothing when there is no usable entry.
    std::optional<AudioClip> Load(const std::string& name, std::string_view recipeText) const;
    // Writes the entry (atomically); false when it cannot be written.
    bool Store(const AudioClip& clip, std::string_view recipeText) const;

    std::string PathOf(const std::string& name) const;
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
};

}  // namespace platform
