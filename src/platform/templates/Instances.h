// Template instances: an object of a template may stand for a copy of another
// template, with some fields of the objects inside it changed.
//
//   {"template": "#templates/player", "id": "player", "position": [0, 3],
//    "overrides": {"blueHand": {"position": [0.7, -2.6]},
//                  "body:PlayerController": {"drawSpeed": 40}}}
//
// The copy takes the instance's id; the ids inside it become "player/blueHand",
// so references from outside reach in ("@player/blueHand",
// "@player/body:PlayerBodyController"), and the copy's own references follow
// its renamed objects. An override key is an object id of the instanced
// template ("blueHand"), or that id and a component type ("body:PlayerAnim",
// the first of that type; "pin:BoxCollider2D[1]" the second); its value sets
// object properties or component fields. The instance's own
// name, tag, layer, active, position, rotation and scale replace the copy's
// root ones; its "children" and "components" are added to the root.
// A bad instance or override fails the load naming the file and the path.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// Replaces every instance in the tree of `root` (a template's JSON, one object
// or {"objects": [...]}) by its expanded copy. `file` names the template in
// errors. Throws TemplateError.
void ExpandInstances(const std::string& file, nlohmann::json& root);

}  // namespace platform
