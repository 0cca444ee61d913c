/*
 * Turns one clip into one file and back: a fixed header, then the raw float samples in the
 * machine's own layout. Store fills the header from the clip and the recipe text and writes header
 * and samples as one block. Load tests the same fields before it accepts the samples and returns
 * nothing at the first mismatch, so a caller sees a missing entry and a rejected one alike. Both
 * directions share the helpers for path, key and checksum; changing one of these makes existing
 * entries unfindable or refused.
 */
#include "platform/audio/SoundCache.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Files.h"
#include "platform/audio/Synth.h"

namespace platform {
namespace {

constexpr char MAGIC[8] = {'L', 'R', 'C', 'L', 'I', 'P', '\n', '\0'};
constexpr uint32_t FORMAT = 1;
// Stored in native byte order: a machine of the opposite order reads it as 0x04030201 and refuses
// the entry.
constexpr uint32_t ORDER_MARK = 0x01020304;

// The fixed part in front of the samples.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t byteOrder;
    uint32_t synthVersion;
    uint32_t loopable;
    uint64_t recipeKey;
    uint64_t sampleCount;
    uint64_t checksum;
};
// The struct goes to disk as raw bytes. 8 + 4 * 4 + 3 * 8 = 48 shows that there is no padding.
static_assert(sizeof(Header) == 48);

uint64_t Fnv1a(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A quick 64-bit checksum of the samples, a word at a time.
uint64_t Checksum(const float* samples, size_t count) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ count;
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
    size_t size = count * sizeof(float), i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    // An odd sample count leaves four bytes over: 3 samples are 12 bytes, one word and four single
    // steps.
    for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// Clip names come from file names; anything unusual is left out of the entry's name.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

std::string SoundCache::DefaultFolder() {
    return Files::DataDir() + "/cache/sounds";
}

uint64_t SoundCache::Key(std::string_view recipeText) {
    char version[16];
    std::snprintf(version, sizeof version, "synth %u\n", Synth::VERSION);
    // The version line's hash seeds the recipe's, so a change to either gives a new key.
    return Fnv1a(recipeText, Fnv1a(version));
}

std::string SoundCache::PathOf(const std::string& name) const {
    // A name such as "a/b" becomes "clip-" and a decimal hash, so it cannot add a folder to the
    // path.
    std::string file = PlainName(name) ? name : "clip-" + std::to_string(Fnv1a(name));
    return folder_ + "/" + file + ".clip";
}

std::optional<AudioClip> SoundCache::Load(const std::string& name, std::string_view recipeText) const {
    // Only a regular file: a FIFO in a clip's place would block the open.
    if (!Files::IsRegularFile(PathOf(name))) return std::nullopt;
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (std::memcmp(h.magic, MAGIC, sizeof MAGIC) != 0 || h.format != FORMAT || h.byteOrder != ORDER_MARK ||
        h.synthVersion != Synth::VERSION || h.recipeKey != Key(recipeText) || h.loopable > 1)
        return std::nullopt;
    // Tested before the resize below, so a damaged count cannot ask for a huge allocation.
    if (h.sampleCount == 0 ||
        h.sampleCount > static_cast<uint64_t>(Synth::MAX_LENGTH * AUDIO_SAMPLE_RATE) + 1)
        return std::nullopt;
    AudioClip clip;
    clip.name = name;
    clip.loopable = h.loopable != 0;
    clip.samples.resize(h.sampleCount);
    const std::streamsize bytes = static_cast<std::streamsize>(h.sampleCount * sizeof(float));
    if (!in.read(reinterpret_cast<char*>(clip.samples.data()), bytes)) return std::nullopt;
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;  // longer than it says
    if (Checksum(clip.samples.data(), clip.samples.size()) != h.checksum) return std::nullopt;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    for (float s : clip.samples)
        if (!(s >= -1.0f && s <= 1.0f)) return std::nullopt;
    return clip;
}

bool SoundCache::Store(const AudioClip& clip, std::string_view recipeText) const {
    Header h{};
    std::memcpy(h.magic, MAGIC, sizeof MAGIC);
    h.format = FORMAT;
    h.byteOrder = ORDER_MARK;
    h.synthVersion = Synth::VERSION;
    h.loopable = clip.loopable ? 1 : 0;
    h.recipeKey = Key(recipeText);
    h.sampleCount = clip.samples.size();
    h.checksum = Checksum(clip.samples.data(), clip.samples.size());
    std::string bytes(sizeof h + clip.samples.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + sizeof h, clip.samples.data(), clip.samples.size() * sizeof(float));
    // A failure here is not returned by itself; the result is that of the write below.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    return Files::WriteAtomic(PathOf(clip.name), bytes);
}

}  // namespace platform
