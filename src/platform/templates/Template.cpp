/*
 * Turns template JSON into live game objects. Parse checks the size caps, expands instances and
 * validates names; VerifyOnce then builds the result in a scratch scene, so bad values and
 * references show at load and not during play. Instantiate and InstantiateAll go through
 * BuildObjects, which creates the objects with hooks suspended, then sets fields, resolves
 * references and runs the load checks, and then through Activate, which lets the hooks run. A
 * LoadContext travels through each build and carries the ids, the postponed references and the
 * place that errors name. Two static maps are shared: templates by path, and component types by
 * name, which must be registered before a template using them is parsed.
 */
#include "platform/templates/Template.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <map>
#include <set>

#include "platform/Files.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Instances.h"

namespace platform {
namespace {

// Parsed templates by path without ".json". An entry may still be unverified, because LoadPart
// stores a template before anything has built it.
std::map<std::string, TemplateRef>& Cache() {
    static std::map<std::string, TemplateRef> cache;
    return cache;
}

// A static inside a function, because LR_REGISTER adds types during static initialisation of other
// source files; a namespace-level map might not be constructed yet when the first of them
// registers.
std::map<std::string, TypeInfo>& Types() {
    static std::map<std::string, TypeInfo> types;
    return types;
}

// Works on any JSON value: contains() is false for a non-object, so callers can take the label
// before they check the kind. Build also uses it as the object's name when "name" is absent.
std::string ObjectLabel(const nlohmann::json& o) {
    if (o.contains("id") && o["id"].is_string()) return o["id"].get<std::string>();
    if (o.contains("name") && o["name"].is_string()) return o["name"].get<std::string>();
    return "(unnamed)";
}

// A coordinate: a finite number a float can hold.
bool Coord(const nlohmann::json& v) {
    // json_check::Number returns a problem or nothing, hence the negation.
    return !json_check::Number(v, -FLT_MAX, FLT_MAX);
}

// Set ctx.field before calling, since a failure names whatever place ctx holds.
glm::vec3 ReadVec3(const nlohmann::json& j, LoadContext& ctx) {
    glm::vec3 v(0.0f);
    FieldReader<glm::vec3>::Read(j, v, ctx);
    return v;
}

// A created component waiting for its fields. `fields` points into the template's own JSON, so the
// template must outlive the build. The label is kept because ctx.object has moved on to other
// objects by the time SetFields runs.
struct Built {
    Component* component;
    const nlohmann::json* fields;
    std::string object;
};

// Creates one object and, depth first, its children. Object properties are applied here, but
// components are merely created and noted in `built`; their fields wait for SetFields. The ids in
// ctx are shared by all roots of one build, so an id repeated under another root fails too.
GameObject* Build(Scene& scene, const nlohmann::json& o, Transform* parent, LoadContext& ctx,
                  std::vector<Built>& built, std::vector<GameObject*>& created) {
    ctx.object = ObjectLabel(o);
    ctx.field.clear();
    if (!o.is_object()) ctx.Fail("an object must be a JSON object");
    if (o.contains("name") && !o["name"].is_string()) {
        ctx.field = "name";
        ctx.Fail("expected a string");
    }
    GameObject* g = scene.CreateObject(o.contains("name") ? o["name"].get<std::string>() : ctx.object);
    // Recorded before anything below can fail, so that the clean-up in BuildObjects finds this
    // object as well.
    created.push_back(g);
    // Held until Activate, so no hook sees a half-built copy.
    g->SetHooksSuspended(true);
    if (parent) g->transform.SetParent(parent, false);
    if (o.contains("id")) {
        if (!o["id"].is_string()) ctx.Fail("\"id\" must be a string");
        std::string id = o["id"].get<std::string>();
        if (ctx.ids.count(id)) ctx.Fail("the id \"" + id + "\" is used twice");
        ctx.ids[id] = g;
    }
    for (auto& [key, value] : o.items()) {
        ctx.field = key;
        // These keys are handled before or after this loop, or ignored (comment); a key not listed
        // here or below is an error, which catches misspellings.
        if (key == "id" || key == "name" || key == "children" || key == "components" || key == "comment")
            continue;
        if (key == "tag") {
            if (!value.is_string()) ctx.Fail("expected a string");
            g->tag = value.get<std::string>();
        } else if (key == "layer") {
            // Whole returns a problem or nothing, so this branch is the valid number 0..31. Names
            // are tried next, and a negative result from NameToLayer means the name is unknown.
            if (!json_check::Whole(value, 0, 31)) {
                g->layer = value.get<int>();
            } else if (value.is_string() && Layers::NameToLayer(value.get<std::string>()) >= 0) {
                g->layer = Layers::NameToLayer(value.get<std::string>());
            } else {
                ctx.Fail("expected a layer number 0..31 or a layer name");
            }
        } else if (key == "active") {
            if (!value.is_boolean()) ctx.Fail("expected true or false");
            g->InitActive(value.get<bool>());
        } else if (key == "position") {
            g->transform.SetLocalPosition(ReadVec3(value, ctx));
        } else if (key == "rotation") {
            glm::vec3 e(0.0f);
            // A single number is a turn about z: 90 becomes (0, 0, 90). Anything else must be a
            // point.
            if (Coord(value))
                e.z = value.get<float>();
            else
                e = ReadVec3(value, ctx);
            g->transform.SetLocalEulerAngles(e);
        } else if (key == "scale") {
            // A single number scales all three axes: 2 becomes (2, 2, 2).
            if (Coord(value))
                g->transform.SetLocalScale(glm::vec3(value.get<float>()));
            else {
                glm::vec3 s = ReadVec3(value, ctx);
                // ReadVec3 fills a missing z with 0, which would flatten the object; [2, 3]
                // therefore becomes (2, 3, 1).
                if (value.is_array() && value.size() == 2) s.z = 1.0f;
                g->transform.SetLocalScale(s);
            }
        } else {
            ctx.Fail("unknown object property");
        }
    }
    if (o.contains("components")) {
        const auto& comps = o["components"];
        if (!comps.is_array()) ctx.Fail("\"components\" must be a list");
        for (const auto& c : comps) {
            ctx.field = "components";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                ctx.Fail("every component needs a \"type\"");
            std::string type = c["type"].get<std::string>();
            const TypeInfo* info = ComponentRegistry::Find(type);
            if (!info) ctx.Fail("unknown component type \"" + type + "\"");
            Component* comp = g->AddComponentRaw(info->create());
            built.push_back({comp, &c, ctx.object});
        }
    }
    if (o.contains("children")) {
        const auto& children = o["children"];
        if (!children.is_array()) ctx.Fail("\"children\" must be a list");
        // Each child overwrites ctx.object, so the label is put back for whatever the caller
        // reports next.
        std::string self = ctx.object;
        for (const auto& child : children) Build(scene, child, &g->transform, ctx, built, created);
        ctx.object = self;
    }
    return g;
}

// One field through its reader. Whatever a reader throws (the JSON library's
// type errors, a setter's invalid_argument) fails the load naming the place.
void SetField(const FieldSetter& set, Component& c, const nlohmann::json& value, LoadContext& ctx) {
    try {
        set(c, value, ctx);
    } catch (const TemplateError&) {
        // Already names its place; passing it through Fail would add the file and object a second
        // time.
        throw;
    } catch (const std::exception& e) {
        ctx.Fail(e.what());
    }
}

// Runs after every object has been created. nlohmann::json keeps object keys sorted, so fields are
// set in alphabetical order and not in file order; a custom setter must not count on a field whose
// name sorts later.
void SetFields(std::vector<Built>& built, LoadContext& ctx) {
    for (auto& b : built) {
        ctx.object = b.object;
        const TypeInfo* info = ComponentRegistry::Find(b.component->TypeName());
        for (auto& [key, value] : b.fields->items()) {
            ctx.field = std::string(b.component->TypeName()) + "." + key;
            if (key == "type" || key == "comment") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) ctx.Fail("expected true or false");
                b.component->enabled = value.get<bool>();
                continue;
            }
            // Without type info the iterator is an empty one of the same type. The test below
            // looks at `info` first, so that iterator is never compared or dereferenced.
            auto it = info ? info->fields.find(key) : decltype(info->fields.end()){};
            if (!info || it == info->fields.end()) ctx.Fail("unknown field");
            SetField(it->second, *b.component, value, ctx);
        }
    }
}

void Activate(GameObject* g) {
    // Hooks of a whole copy run once every object of it exists.
    Scene& scene = Engine::Current().GetScene();
    // Breadth first, parents before children: g with children a and b, and c under a, gives g, a,
    // b, c. The loop goes by index because push_back may move the vector's storage and would break
    // a range-for.
    std::vector<GameObject*> order{g};
    for (size_t i = 0; i < order.size(); ++i)
        for (Transform* c : order[i]->transform.Children()) order.push_back(c->gameObject);
    // Releases the whole subtree before the first component is activated, so a hook that reaches
    // another object of this subtree does not find it still suspended.
    for (GameObject* o : order) o->SetHooksSuspended(false);
    for (GameObject* o : order) {
        if (!ObjectTable::Get(o->GetHandle()) || !o->ActiveInHierarchy()) continue;
        // The pointers are copied first, so the loop does not depend on the object's component
        // list staying unchanged while hooks run. Components added by a hook are not visited here.
        std::vector<Component*> comps;
        for (auto& c : o->Components()) comps.push_back(c.get());
        for (Component* c : comps) scene.ActivateComponent(c);
    }
}

// Creates every object of `roots` in `scene` with its hooks held back, sets
// every field, resolves the references and runs the types' load checks. On a
// fault nothing of the copy is left and the TemplateError names the place.
std::vector<GameObject*> BuildObjects(const Template& t, const std::vector<const nlohmann::json*>& roots,
                                      Scene& scene) {
    // The postponed references hold a pointer to this ctx, so they must run before this function
    // returns.
    LoadContext ctx;
    ctx.file = t.Path();
    std::vector<Built> built;
    std::vector<GameObject*> created;
    std::vector<GameObject*> out;
    auto dropCreated = [&] {
        // Take the handles first: destroying a root frees its whole subtree.
        std::vector<Handle> handles;
        for (GameObject* g : created) handles.push_back(g->GetHandle());
        for (Handle h : handles) {
            auto* g = static_cast<GameObject*>(ObjectTable::Get(h));
            // Objects with a parent are skipped because their root takes them along. Once a root
            // is gone, the handles of its children look up to null.
            if (g && !g->transform.Parent()) scene.DestroyImmediate(g);
        }
    };
    try {
        // The order of the stages matters: references can name any id, so every object must exist
        // first, and a type's check may read its links, so it runs after they are resolved.
        for (const auto* r : roots) out.push_back(Build(scene, *r, nullptr, ctx, built, created));
        SetFields(built, ctx);
        // A postponed call must not add to ctx.deferred, since growing the vector would invalidate
        // this loop.
        for (auto& d : ctx.deferred) d();
        for (auto& b : built) {
            const TypeInfo* info = ComponentRegistry::Find(b.component->TypeName());
            if (!info || !info->check) continue;
            ctx.object = b.object;
            ctx.field.clear();
            info->check(*b.component, ctx);
        }
    } catch (const TemplateError&) {
        dropCreated();
        throw;
    } catch (const std::exception& e) {
        dropCreated();
        // Comes after the clean-up because Fail throws. ctx still holds the place that was being
        // worked on.
        ctx.Fail(e.what());
    }
    // The roots, in the order of `roots`, with hooks still suspended. The caller either activates
    // them or drops the scene.
    return out;
}

std::vector<GameObject*> BuildAll(const Template& t, const std::vector<const nlohmann::json*>& roots,
                                  Transform* parent, std::optional<glm::vec3> position,
                                  std::optional<glm::quat> rotation) {
    std::vector<GameObject*> out = BuildObjects(t, roots, Engine::Current().GetScene());
    for (GameObject* g : out) {
        // Applies to each root while it has no parent yet; the parent is attached afterwards. An
        // empty optional leaves the template's own value.
        if (position) g->transform.SetLocalPosition(*position);
        if (rotation) g->transform.SetLocalRotation(*rotation);
        if (parent) g->transform.SetParent(parent, true);
    }
    try {
        // Roots are activated one after another: when the first root's hooks run, later roots
        // exist and have their fields, but their own hooks are still suspended.
        for (GameObject* g : out) Activate(g);
    } catch (const std::exception& e) {
        // A component that cannot start with its data: the copy goes away whole.
        std::vector<Handle> handles;
        // Unlike dropCreated, this cannot pick roots by a missing parent, as the copy may already
        // hang under the caller's `parent`. Roots that started without trouble are destroyed too.
        for (GameObject* g : out) handles.push_back(g->GetHandle());
        for (Handle h : handles)
            if (auto* g = static_cast<GameObject*>(ObjectTable::Get(h)))
                Engine::Current().GetScene().DestroyImmediate(g);
        throw TemplateError(t.Path() + ": its objects cannot start: " + e.what());
    }
    return out;
}

// Running totals over one whole file, not per object.
struct Tally {
    size_t objects = 0, components = 0, points = 0;
};

// Counts the [x, y] / [x, y, z] points in a component's values.
size_t CountPoints(const nlohmann::json& v) {
    if (v.is_array()) {
        // A list of two or three numbers is one point, and other lists are searched inside: [[0,
        // 0], [1, 0], [1, 1]] counts 3, while [1, 2, 3, 4] counts 0. Going by shape alone, it also
        // counts number pairs that are not meant as points.
        if ((v.size() == 2 || v.size() == 3) &&
            std::all_of(v.begin(), v.end(), [](auto& n) { return n.is_number(); }))
            return 1;
        size_t n = 0;
        for (auto& item : v) n += CountPoints(item);
        return n;
    }
    if (v.is_object()) {
        size_t n = 0;
        for (auto& item : v) n += CountPoints(item);
        return n;
    }
    return 0;
}

}  // namespace

void CheckDataCaps(const std::string& file, const nlohmann::json& root) {
    Tally tally;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        // Malformed nodes are passed over here; Validate reports them with a better message.
        if (!o.is_object()) return;
        auto fail = [&](const std::string& what) {
            throw TemplateError(file + ": object \"" + ObjectLabel(o) + "\": " + what);
        };
        // Counted before the comparison, so exactly kObjects objects pass and the next one fails.
        // Throwing inside the walk stops it at the first excess.
        if (++tally.objects > DataCaps::kObjects)
            fail("the file holds more than " + std::to_string(DataCaps::kObjects) + " objects");
        if (auto it = o.find("components"); it != o.end() && it->is_array()) {
            if (it->size() > DataCaps::kComponentsPerObject)
                fail("the object has more than " + std::to_string(DataCaps::kComponentsPerObject) +
                     " components");
            if ((tally.components += it->size()) > DataCaps::kComponents)
                fail("the file holds more than " + std::to_string(DataCaps::kComponents) + " components");
            for (auto& c : *it)
                if ((tally.points += CountPoints(c)) > DataCaps::kPoints)
                    fail("the file holds more than " + std::to_string(DataCaps::kPoints) + " points");
        }
        if (auto it = o.find("children"); it != o.end() && it->is_array()) {
            if (it->size() > DataCaps::kChildren)
                fail("the object has more than " + std::to_string(DataCaps::kChildren) + " children");
            for (auto& c : *it) walk(c);
        }
    };
    // An "objects" value that is not a list falls to the other branch and counts as a single
    // object; Parse rejects it afterwards.
    if (root.is_object() && root.contains("objects") && root["objects"].is_array()) {
        if (root["objects"].size() > DataCaps::kChildren)
            throw TemplateError(file + ": the file has more than " + std::to_string(DataCaps::kChildren) +
                                " root objects");
        for (auto& o : root["objects"]) walk(o);
    } else {
        walk(root);
    }
}

// Gives, for example: saws.json: object "saw", field "Saw.speed": unknown field. The field part is
// left out when ctx.field is empty, so callers clear it for faults of the object as a whole.
void LoadContext::Fail(const std::string& what) const {
    std::string msg = file.empty() ? std::string("template") : file;
    msg += ": object \"" + object + "\"";
    if (!field.empty()) msg += ", field \"" + field + "\"";
    msg += ": " + what;
    throw TemplateError(msg);
}

GameObject* LoadContext::FindId(const std::string& id) const {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
}

// `ref` must start with its "@", which the field reader has checked. "@player:Saw" splits at the
// first colon into the id "player" and the type "Saw"; without a colon, `pick` chooses the
// component by the wanted C++ type.
Component* LoadContext::FindComponent(const std::string& ref, const char*,
                                      const std::function<Component*(GameObject&)>& pick) const {
    std::string body = ref.substr(1);
    std::string id = body, type;
    if (auto colon = body.find(':'); colon != std::string::npos) {
        id = body.substr(0, colon);
        type = body.substr(colon + 1);
    }
    GameObject* g = FindId(id);
    if (!g) Fail("no object with id \"" + id + "\"");
    if (type.empty()) {
        Component* c = pick(*g);
        if (!c) Fail("object \"" + id + "\" has no component of the wanted type");
        return c;
    }
    // Takes the first component whose type name matches exactly. It may still be of another class
    // than the field wants, so the reader casts and checks the result.
    for (auto& c : g->Components())
        if (type == c->TypeName()) return c.get();
    Fail("object \"" + id + "\" has no component \"" + type + "\"");
}

// The pointer stays valid while other types are added, as std::map does not move its entries.
const TypeInfo* ComponentRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

void ComponentRegistry::Add(TypeInfo info) {
    // Registering a name again replaces the earlier entry, including the functions that FindMethod
    // has handed out pointers to.
    Types()[info.name] = std::move(info);
}

const MethodCall* ComponentRegistry::FindMethod(const std::string& type, const std::string& method) {
    const TypeInfo* info = Find(type);
    if (!info) return nullptr;
    auto it = info->methods.find(method);
    return it == info->methods.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Types()) out.push_back(k);
    return out;
}

// ---- readers of the common kinds ----

void FieldReader<glm::vec2>::Read(const nlohmann::json& j, glm::vec2& out, LoadContext& ctx) {
    // A third element is accepted and ignored, so [4, 5, 6] reads as (4, 5).
    if (j.is_array() && j.size() >= 2 && j.size() <= 3 && Coord(j[0]) && Coord(j[1])) {
        out = {j[0].get<float>(), j[1].get<float>()};
        return;
    }
    if (j.is_object() && j.contains("x") && j.contains("y") && Coord(j["x"]) && Coord(j["y"])) {
        out = {j["x"].get<float>(), j["y"].get<float>()};
        return;
    }
    ctx.Fail("expected a point [x, y]");
}

void FieldReader<glm::vec3>::Read(const nlohmann::json& j, glm::vec3& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        for (auto& v : j)
            if (!Coord(v)) ctx.Fail("expected numbers in [x, y, z]");
        // A missing z reads as 0, in the list form and in the {"x", "y"} form below.
        out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
        return;
    }
    if (j.is_object() && j.contains("x") && j.contains("y") && Coord(j["x"]) && Coord(j["y"]) &&
        (!j.contains("z") || Coord(j["z"]))) {
        out = {j["x"].get<float>(), j["y"].get<float>(), j.value("z", 0.0f)};
        return;
    }
    ctx.Fail("expected a point [x, y, z]");
}

void FieldReader<Color>::Read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (auto problem = json_check::Colour(j, out)) ctx.Fail(*problem);
}

void FieldReader<LayerMask>::Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx) {
    // A bare number is the mask itself, while a list holds layer indices: 3 selects layers 0 and
    // 1, but [3] selects layer 3 and gives the mask 8. The number -1 sets all 32 bits.
    if (j.is_number_unsigned() || j.is_number_integer()) {
        out.value = static_cast<uint32_t>(j.get<int64_t>());
        return;
    }
    if (!j.is_array()) ctx.Fail("expected a list of layer names or numbers");
    out.value = 0;
    for (auto& v : j) {
        int layer = -1;
        if (v.is_number_integer())
            layer = v.get<int>();
        else if (v.is_string())
            layer = Layers::NameToLayer(v.get<std::string>());
        if (layer < 0 || layer > 31) ctx.Fail("unknown layer " + v.dump());
        // Unsigned, because layer 31 needs the top bit. [0, 3] gives 1 | 8 = 9, and an empty list
        // leaves the mask 0.
        out.value |= 1u << layer;
    }
}

void FieldReader<TemplateRef>::Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string() || j.get<std::string>().size() < 2 || j.get<std::string>()[0] != '#')
        ctx.Fail("expected a template reference \"#path\"");
    // Loaded at once and not postponed, since a template reference does not depend on this copy's
    // ids. A failure is wrapped, so the message names both the referring field and the fault
    // inside the other file.
    try {
        out = Template::Load(j.get<std::string>().substr(1));
    } catch (const TemplateError& e) {
        ctx.Fail(std::string("the referenced template failed to load: ") + e.what());
    }
}

void FieldReader<Ref<GameObject>>::Read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.Reset();
        return;
    }
    if (!j.is_string() || j.get<std::string>().size() < 2 || j.get<std::string>()[0] != '@')
        ctx.Fail("expected an object reference \"@id\"");
    std::string id = j.get<std::string>().substr(1);
    // The address of the field is kept until every object exists, so `out` must stay where it is
    // until then: a custom setter may not pass a local variable. The place is captured as well,
    // because ctx will describe something else by the time this runs.
    Ref<GameObject>* target = &out;
    ctx.deferred.push_back([target, id, file = ctx.file, object = ctx.object, field = ctx.field, &ctx]() {
        ctx.file = file;
        ctx.object = object;
        ctx.field = field;
        GameObject* g = ctx.FindId(id);
        if (!g) ctx.Fail("no object with id \"" + id + "\"");
        *target = g;
    });
}

// ---- templates ----

TemplateRef Template::Parse(const std::string& name, nlohmann::json root) {
    auto t = std::make_shared<Template>();
    t->path_ = name;
    try {
        // Checked before expansion to bound the input, and again after it, because a small file
        // with many instances can grow far past the caps.
        CheckDataCaps(name, root);
        ExpandInstances(name, root);
        CheckDataCaps(name, root);
        // The objects are moved out of the parsed tree, never copied.
        if (root.is_object() && root.contains("objects")) {
            if (!root["objects"].is_array()) throw TemplateError(name + ": \"objects\" must be a list");
            t->objects_.reserve(root["objects"].size());
            for (auto& o : root["objects"]) t->objects_.push_back(std::move(o));
        } else if (root.is_object()) {
            t->objects_.push_back(std::move(root));
        } else {
            throw TemplateError(name + ": a template must be a JSON object");
        }
        // Runs on the expanded objects, so components that came from instances or overrides are
        // checked too.
        t->Validate();
    } catch (const TemplateError&) {
        throw;
    } catch (const std::exception& e) {
        throw TemplateError(name + ": " + e.what());
    }
    return t;
}

// The flag is set after a success, so a template that fails is tried again, and throws again, on
// the next request.
void Template::VerifyOnce() const {
    if (verified_) return;
    try {
        Verify();
    } catch (const TemplateError&) {
        throw;
    } catch (const std::exception& e) {
        throw TemplateError(path_ + ": " + e.what());
    }
    verified_ = true;
}

// Parses and verifies without touching the cache; Store adds the result to it.
TemplateRef Template::FromJson(const std::string& name, nlohmann::json root) {
    TemplateRef t = Parse(name, std::move(root));
    t->VerifyOnce();
    return t;
}

// Returns a parsed but possibly unverified template, from the cache if it is there. Load is the
// entry that also verifies.
TemplateRef Template::LoadPart(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string file = path + ".json";
    // A template that instances itself, directly or through others, never ends.
    static std::set<std::string> loading;
    if (loading.count(path)) throw TemplateError(file + ": the template instances itself");
    loading.insert(path);
    // Takes the path out again on every exit, exceptions included. Otherwise one failed load would
    // make each later attempt report that the template instances itself.
    struct Done {
        const std::string& p;
        ~Done() { loading.erase(p); }
    } done{path};
    std::string full = Files::AssetPath(file);
    auto t = Parse(file, JsonReader::ParseFile(full, file));
    // Reached after a successful parse, so a file that failed is read afresh next time.
    cache[path] = t;
    return t;
}

TemplateRef Template::Load(const std::string& path) {
    TemplateRef t = LoadPart(path);
    t->VerifyOnce();
    return t;
}

// Verifies before caching, so a bad tree leaves an earlier entry in place. Later loads of `path`
// get this template without reading a file.
TemplateRef Template::Store(const std::string& path, nlohmann::json root) {
    auto t = FromJson(path + ".json", std::move(root));
    Cache()[path] = t;
    return t;
}

void Template::ClearCache() {
    // Templates still held through a TemplateRef live on; the next load of their path parses the
    // file again and yields a separate object.
    Cache().clear();
}

// Looks at the first root alone; without one, or without a "position", the result is the origin.
glm::vec3 Template::Position() const {
    if (objects_.empty() || !objects_[0].contains("position")) return glm::vec3(0.0f);
    LoadContext ctx;
    ctx.file = path_;
    return ReadVec3(objects_[0]["position"], ctx);
}

void Template::Validate() const {
    // Types and field names are checked at load, so a bad file fails before play.
    LoadContext ctx;
    ctx.file = path_;
    // Checks names and structure; values are read later, when Verify builds the objects.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        ctx.object = ObjectLabel(o);
        ctx.field.clear();
        if (!o.is_object()) ctx.Fail("an object must be a JSON object");
        if (o.contains("components")) {
            if (!o["components"].is_array()) ctx.Fail("\"components\" must be a list");
            for (auto& c : o["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    ctx.Fail("every component needs a \"type\"");
                std::string type = c["type"].get<std::string>();
                const TypeInfo* info = ComponentRegistry::Find(type);
                if (!info) ctx.Fail("unknown component type \"" + type + "\"");
                for (auto& [key, v] : c.items()) {
                    if (key == "type" || key == "enabled" || key == "comment") continue;
                    if (!info->fields.count(key)) {
                        ctx.field = type + "." + key;
                        ctx.Fail("unknown field");
                    }
                }
                // An explicit null counts as missing, although the reference readers accept null
                // for fields that are not required.
                for (const std::string& key : info->required) {
                    if (!c.contains(key) || c[key].is_null()) {
                        ctx.field = type + "." + key;
                        ctx.Fail("a required link is not set");
                    }
                }
                for (const std::string& layer : info->layers) {
                    ctx.field.clear();
                    if (Layers::NameToLayer(layer) < 0)
                        ctx.Fail(type + " needs the layer \"" + layer +
                                 "\", which layers.json does not name");
                }
            }
        }
        if (o.contains("children")) {
            if (!o["children"].is_array()) ctx.Fail("\"children\" must be a list");
            // The last step for an object, because the recursion leaves ctx.object at the last
            // descendant; a check added after it would blame the wrong object.
            for (auto& c : o["children"]) walk(c);
        }
    };
    for (auto& o : objects_) walk(o);
}

void Template::Verify() const {
    // The whole template is built once, as Instantiate builds it (every field
    // through its reader, every reference resolved, every type's load check),
    // in a scene of its own that nothing else sees, and dropped before any of
    // its hooks run. So whatever the game instantiates later, during play,
    // cannot fail for a reason of its data.
    LoadContext ctx;
    ctx.file = path_;
    for (auto& o : objects_) {
        for (const char* key : {"position", "rotation", "scale"}) {
            if (!o.is_object() || !o.contains(key)) continue;
            ctx.object = ObjectLabel(o);
            ctx.field = key;
            const auto& v = o[key];
            // Rotation and scale may be a single number, as in Build; position may not.
            if (std::string_view(key) != "position" && Coord(v)) continue;
            ReadVec3(v, ctx);
        }
    }
    Scene scratch;
    std::vector<const nlohmann::json*> roots;
    for (auto& o : objects_) roots.push_back(&o);
    // BuildObjects and not BuildAll, which would place the copy in the running scene and activate
    // it.
    BuildObjects(*this, roots, scratch);
}

// Builds the first root and ignores any others; InstantiateAll builds them all.
GameObject* Instantiate(const Template& t, std::optional<glm::vec3> position,
                        std::optional<glm::quat> rotation, Transform* parent) {
    if (t.Objects().empty()) throw TemplateError(t.Path() + ": the template holds no object");
    auto out = BuildAll(t, {&t.Objects()[0]}, parent, position, rotation);
    return out.front();
}

GameObject* Instantiate(const TemplateRef& t, std::optional<glm::vec3> position,
                        std::optional<glm::quat> rotation, Transform* parent) {
    if (!t) throw TemplateError("Instantiate: the template reference is empty");
    return Instantiate(*t, position, rotation, parent);
}

// Each root keeps the pose from its template. An empty template gives an empty list here, where
// Instantiate throws.
std::vector<GameObject*> InstantiateAll(const Template& t) {
    std::vector<const nlohmann::json*> roots;
    for (auto& o : t.Objects()) roots.push_back(&o);
    return BuildAll(t, roots, nullptr, std::nullopt, std::nullopt);
}

}  // namespace platform
