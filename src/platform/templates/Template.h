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

// What one data file may hold, checked at its load (after its instances are
// expanded), so no file can make the loader or the physics allocate without
// bound. Far above anything a chapter or a scene needs: the largest shipped
// file, scenes/SampleScene.json, holds about 250 objects, 540 components and
// 1,140 points; no shipped object has more than 22 children (relay4) or 6
// components.
struct DataCaps {
    static constexpr size_t kObjects = 4000;             // objects in the file, instances expanded
    static constexpr size_t kComponents = 10000;         // components in the file
    static constexpr size_t kComponentsPerObject = 200;  // components of one object
    static constexpr size_t kChildren = 1000;            // children of one object (or roots of a scene)
    static constexpr size_t kPoints = 20000;  // [x, y] points in component values (outlines, paths)
};
// Throws TemplateError naming the file and the object past a cap.
void CheckDataCaps(const std::string& file, const nlohmann::json& root);

class Template {
  public:
    // Loads data/<path>.json (cached); throws TemplateError naming the file,
    // the object and the field of the first fault. A loaded template has
    // been built once as Instantiate builds it (fields, references, load
    // checks), so instantiating it later cannot fail for its data.
    static TemplateRef Load(const std::string& path);
    // The same without that build: a template used only as an instance inside
    // others, whose references may reach objects of the file that instances it.
    static TemplateRef LoadPart(const std::string& path);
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
    static TemplateRef Parse(const std::string& name, nlohmann::json root);
    void Validate() const;
    void Verify() const;
    void VerifyOnce() const;
    std::string path_;
    mutable bool verified_ = false;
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
