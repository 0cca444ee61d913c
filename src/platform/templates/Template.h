// Templates: JSON trees of objects with components (chapters, effects,
// scenes), loaded from data/ and copied into the scene by Instantiate.
//
// An object: {"id", "name", "tag", "layer" (number or name), "active",
//             "position" [x,y(,z)], "rotation" (degrees about z, or [x,y,z]),
//             "scale" (number or list), "children": [...],
//             "components": [{"type": "Name", "enabled": bool, field: value...}]}
// A file holds one object, or {"objects": [...]} (scenes).
// "@id" names an object of the same template, "@id:Type" one of its
// components, "#path" another template (path under data/, without ".json").
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/templates/Registry.h"

namespace platform {

class Template {
  public:
    // Loads data/<path>.json (cached); throws TemplateError naming the file,
    // the object and the field of the first fault.
    static TemplateRef Load(const std::string& path);
    static TemplateRef FromJson(const std::string& name, nlohmann::json root);
    // Builds a template from JSON and keeps it under `path` as if it had been
    // loaded from data/<path>.json (tests, generated templates).
    static TemplateRef Store(const std::string& path, nlohmann::json root);
    static void ClearCache();

    const std::string& Path() const { return path_; }
    // The root objects (one for a plain template).
    const std::vector<nlohmann::json>& Objects() const { return objects_; }
    // The position of the (first) root object as written in the file.
    glm::vec3 Position() const;

  private:
    void Validate() const;
    void CheckValues() const;
    std::string path_;
    std::vector<nlohmann::json> objects_;
};

// Spawns a copy of a template's root at a world position and rotation
// (its own when not given), under `parent` (top level when null).
GameObject* Instantiate(const Template& t, std::optional<glm::vec3> position = std::nullopt,
                        std::optional<glm::quat> rotation = std::nullopt, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& t, std::optional<glm::vec3> position = std::nullopt,
                        std::optional<glm::quat> rotation = std::nullopt, Transform* parent = nullptr);
// Spawns every root object of a template (scenes).
std::vector<GameObject*> InstantiateAll(const Template& t);

}  // namespace platform
