// The 32 object layers by name (data/layers.json names the game's own) and
// layer masks, as the physics and the templates use them. Code and data name
// layers ("Hand", "Player"); numbers live only in layers.json.
#pragma once

#include <cstdint>
#include <string>

#include "platform/JsonReader.h"

namespace platform {

struct LayerMask {
    uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static LayerMask Everything() { return {0xffffffffu}; }
    static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    bool operator==(const LayerMask&) const = default;
};

class Layers {
  public:
    // -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    // The layer of a name the code relies on ("Hand"); a name missing from
    // layers.json throws DataError naming it, so the load that needs it fails.
    static int Require(const std::string& name);
    static std::string LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
    // Loads data/layers.json ({"8": "Hand", ...}) once; safe to call often.
    static void LoadNames();
};

}  // namespace platform
