/*
 * Replaces each object that carries a "template" key with a full copy of the template's single
 * object, adjusted by the instance. Walk goes down the tree and calls ExpandOne, which loads the
 * template, applies the overrides, gives the copied objects new ids and then adds the instance's
 * own properties, children and components. That order matters, because overrides name objects by
 * their ids inside the template, while added content uses the ids of the instancing file. Every
 * refusal goes through Fail as a TemplateError.
 */
#include "platform/templates/Instances.h"

#include <functional>
#include <map>
#include <set>

#include "platform/templates/Template.h"

namespace platform {
namespace {

// The fields that both an override without a type and the instance itself may set. "id",
// "children" and "components" are left out because they need their own handling.
const std::set<std::string>& ObjectProperties() {
    static const std::set<std::string> keys{"name",     "tag",      "layer", "active",
                                            "position", "rotation", "scale"};
    return keys;
}

[[noreturn]] void Fail(const std::string& file, const std::string& object, const std::string& path,
                       const std::string& what) {
    std::string msg = file + ": object \"" + object + "\"";
    if (!path.empty()) msg += ", field \"" + path + "\"";
    throw TemplateError(msg + ": " + what);
}

// Every object of a tree with an id, by that id.
void CollectIds(nlohmann::json& o, std::map<std::string, nlohmann::json*>& ids) {
    if (!o.is_object()) return;
    if (o.contains("id") && o["id"].is_string()) ids[o["id"].get<std::string>()] = &o;
    if (o.contains("children") && o["children"].is_array())
        for (auto& c : o["children"]) CollectIds(c, ids);
}

// "@id" and "@id:Type" strings anywhere in a component's values that name an
// object of the copy follow it to its new id.
void RenameReferences(nlohmann::json& v, const std::map<std::string, std::string>& renamed) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() < 2 || s[0] != '@') return;
        std::string body = s.substr(1), type;
        if (auto colon = body.find(':'); colon != std::string::npos) {
            // The type keeps its colon so it can be put back unchanged: with "door" renamed to
            // "left/door", "@door:Button" becomes "@left/door:Button".
            type = body.substr(colon);
            body = body.substr(0, colon);
        }
        // An id that is not in the map belongs to no object of the copy, so the reference stays as
        // written.
        if (auto it = renamed.find(body); it != renamed.end()) v = "@" + it->second + type;
    } else if (v.is_array() || v.is_object()) {
        for (auto& item : v) RenameReferences(item, renamed);
    }
}

void RenameTree(nlohmann::json& o, const std::map<std::string, std::string>& renamed) {
    if (!o.is_object()) return;
    if (o.contains("id") && o["id"].is_string()) {
        auto it = renamed.find(o["id"].get<std::string>());
        if (it != renamed.end()) o["id"] = it->second;
    }
    if (o.contains("components") && o["components"].is_array())
        for (auto& c : o["components"])
            if (c.is_object())
                for (auto& [key, value] : c.items())
                    if (key != "type") RenameReferences(value, renamed);
    if (o.contains("children") && o["children"].is_array())
        for (auto& c : o["children"]) RenameTree(c, renamed);
}

// The key is "id" for fields of the object, or "id:Type" for fields of one of its components. Ids
// are the template's own, since renaming has not happened yet.
void ApplyOverride(const std::string& file, const std::string& inst, const std::string& source,
                   const std::string& key, const nlohmann::json& value,
                   const std::map<std::string, nlohmann::json*>& ids) {
    const std::string path = "overrides." + key;
    std::string id = key, type;
    if (auto colon = key.find(':'); colon != std::string::npos) {
        id = key.substr(0, colon);
        type = key.substr(colon + 1);
    }
    auto it = ids.find(id);
    if (it == ids.end()) Fail(file, inst, path, "no object with id \"" + id + "\" in " + source);
    nlohmann::json& target = *it->second;
    if (!value.is_object()) Fail(file, inst, path, "an override must be a JSON object of fields");
    if (type.empty()) {
        for (auto& [field, v] : value.items()) {
            if (!ObjectProperties().count(field))
                Fail(file, inst, path + "." + field,
                     "unknown object property (components are overridden as \"" + id + ":Type\")");
            // The value is replaced as a whole, not merged with the old one.
            target[field] = v;
        }
        return;
    }
    // "Type[n]" picks the n-th (from 0) of several components of one type;
    // plain "Type" is the first.
    size_t nth = 0;
    if (auto open = type.find('['); open != std::string::npos) {
        // For "Button[2]", open is 6 and the size is 9, so one character is taken, "2". For
        // "Button[" the length wraps around and substr gives an empty text, which the check below
        // refuses. At most three digits keep stoul within range.
        const std::string digits = type.substr(open + 1, type.size() - open - 2);
        if (type.back() != ']' || digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            Fail(file, inst, path, "expected \"id:Type\" or \"id:Type[n]\" with n a component index");
        nth = static_cast<size_t>(std::stoul(digits));
        type = type.substr(0, open);
    }
    nlohmann::json* comp = nullptr;
    // Only components of the wanted type are counted, because the type is compared before seen is
    // raised. With types A, B, A and index 1, the third component is picked.
    size_t seen = 0;
    if (target.contains("components") && target["components"].is_array())
        for (auto& c : target["components"])
            if (c.is_object() && c.value("type", "") == type && seen++ == nth) {
                comp = &c;
                break;
            }
    if (!comp) {
        std::string which =
            nth == 0 ? "no component" : "fewer than " + std::to_string(nth + 1) + " components";
        Fail(file, inst, path, "object \"" + id + "\" of " + source + " has " + which + " \"" + type + "\"");
    }
    // An unregistered type has no known fields, so only "enabled" can be overridden on it.
    const TypeInfo* info = ComponentRegistry::Find(type);
    for (auto& [field, v] : value.items()) {
        if (field == "type") Fail(file, inst, path + ".type", "the type of a component cannot be overridden");
        if (field != "enabled" && (!info || !info->fields.count(field)))
            Fail(file, inst, path + "." + field, "unknown field");
        (*comp)[field] = v;
    }
}

// The caller must have checked that "template" exists, since it is read here without a test.
// Returns the finished copy and leaves the instance unchanged.
nlohmann::json ExpandOne(const std::string& file, const nlohmann::json& inst) {
    // Names the instance in errors until its id has been checked.
    std::string label =
        inst.contains("id") && inst["id"].is_string() ? inst["id"].get<std::string>() : "(unnamed)";
    if (!inst["template"].is_string() || inst["template"].get<std::string>().size() < 2 ||
        inst["template"].get<std::string>()[0] != '#')
        Fail(file, label, "template", "expected a template reference \"#path\"");
    const std::string source = inst["template"].get<std::string>();
    if (!inst.contains("id") || !inst["id"].is_string() || inst["id"].get<std::string>().empty())
        Fail(file, label, "id", "an instance of " + source + " needs an \"id\"");
    const std::string id = inst["id"].get<std::string>();
    // Both characters have a meaning in references and override keys, so an id holding one could
    // not be told apart from its type.
    if (id.find(':') != std::string::npos || id.find('@') != std::string::npos)
        Fail(file, label, "id", "an instance id may not hold ':' or '@'");

    TemplateRef t;
    try {
        t = Template::LoadPart(source.substr(1));
    } catch (const TemplateError& e) {
        Fail(file, label, "template", std::string("the instanced template failed to load: ") + e.what());
    }
    if (t->Objects().size() != 1) Fail(file, label, "template", source + " must hold exactly one object");

    // Works on a copy, so the loaded template can serve other instances unchanged.
    nlohmann::json copy = t->Objects()[0];
    std::map<std::string, nlohmann::json*> ids;
    CollectIds(copy, ids);
    // The root object is reachable by the template's own root id as well as by "".
    std::string rootId = copy.contains("id") && copy["id"].is_string() ? copy["id"].get<std::string>() : "";

    for (auto& [key, value] : inst.items()) {
        if (key == "template" || key == "id" || key == "comment" || key == "overrides" || key == "children" ||
            key == "components")
            continue;
        if (!ObjectProperties().count(key)) Fail(file, id, key, "unknown property of an instance");
    }
    // Runs before the renaming so that references inside override values are renamed along with
    // the template's own.
    if (inst.contains("overrides")) {
        const auto& ov = inst["overrides"];
        if (!ov.is_object()) Fail(file, id, "overrides", "expected an object of \"id\" or \"id:Type\" keys");
        for (auto& [key, value] : ov.items()) ApplyOverride(file, id, source, key, value, ids);
    }

    std::map<std::string, std::string> renamed;
    // The root takes the instance's id and the others get it as a prefix: for instance "left" of a
    // template with root "door" and child "handle", they become "left" and "left/handle". Two
    // instances with different ids can therefore share a template without their objects clashing.
    for (auto& [inner, obj] : ids) renamed[inner] = inner == rootId ? id : id + "/" + inner;
    RenameTree(copy, renamed);
    // Also covers a template whose root has no id and so was not renamed.
    copy["id"] = id;

    // Applied after the overrides, so a property written directly on the instance wins over the
    // same one overridden on the root.
    for (auto& [key, value] : inst.items())
        if (ObjectProperties().count(key)) copy[key] = value;
    // Added items come after the renaming, so their ids and references keep the meaning they have
    // in the instancing file. The lists may move their elements as they grow, and the pointers in
    // ids must not be used from here on.
    for (const char* list : {"children", "components"}) {
        if (!inst.contains(list)) continue;
        if (!inst[list].is_array()) Fail(file, id, list, std::string("\"") + list + "\" must be a list");
        if (!copy.contains(list)) copy[list] = nlohmann::json::array();
        for (auto& item : inst[list]) copy[list].push_back(item);
    }
    return copy;
}

// Counts the object itself and everything below it, so an object with two childless children gives
// 3.
size_t CountObjects(const nlohmann::json& o) {
    size_t n = 1;
    if (o.contains("children") && o["children"].is_array())
        for (auto& c : o["children"])
            if (c.is_object()) n += CountObjects(c);
    return n;
}

// `objects` counts what the expansion has made so far: a file of many
// instances stops at the cap instead of growing its copies first.
void Walk(const std::string& file, nlohmann::json& o, size_t& objects) {
    if (!o.is_object()) return;
    if (o.contains("template")) {
        // The copy is complete before it replaces the instance it was built from.
        o = ExpandOne(file, o);
        objects += CountObjects(o);
        if (objects > DataCaps::kObjects)
            Fail(file, o.value("id", "(unnamed)"), "template",
                 "the file holds more than " + std::to_string(DataCaps::kObjects) +
                     " objects with its instances expanded");
        // Children the instance added may be instances themselves; the copy's
        // own were expanded when its template loaded.
    }
    if (o.contains("children") && o["children"].is_array())
        for (auto& c : o["children"]) Walk(file, c, objects);
}

}  // namespace

// Accepts either a file with an "objects" list or a single object as the root. The count is shared
// by the whole list, so the cap applies to the file and not to each entry.
void ExpandInstances(const std::string& file, nlohmann::json& root) {
    size_t objects = 0;
    if (root.is_object() && root.contains("objects") && root["objects"].is_array()) {
        for (auto& o : root["objects"]) Walk(file, o, objects);
    } else {
        Walk(file, root, objects);
    }
}

}  // namespace platform
