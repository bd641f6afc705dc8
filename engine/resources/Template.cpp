/*
 * Builds object trees from JSON inside the engine's template store, clones trees, and writes them
 * back out as JSON. Building and cloning take two passes: the first creates the objects and
 * components, the second runs what needs the whole tree (deferred reads, or field copies through
 * the clone map), so a reference may point at an object created after it. Scene objects and clones
 * then leave the store for a live scene, and ActivationChanged is called only once they are there;
 * templates stay in the store. A separate SAX reader picks out the component types of a template's
 * root without building anything.
 */
#include "engine/resources/Template.h"

#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// Build rejects any key that is not listed here, so a new object member has to be added to this
// list as well as read in Build.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children"};

// Bounds of what a template may hold. Objects nest a few levels in real
// content; building, cloning and destroying walk the tree recursively, so a
// template nested thousands deep would overflow the stack. Positions and
// scales stay where float physics and drawing keep their precision.
constexpr int kMaxObjectDepth = 64;
constexpr FieldLimits kPositionLimits{-1e5, 1e5};
constexpr FieldLimits kScaleLimits{-1000, 1000};

// Extends a path used in error messages: "/objects/0" and "tag" give "/objects/0/tag".
std::string At(const std::string& base, const std::string& key) { return base + "/" + key; }

void ReadTransform(Transform* t, const Json& j, LoadContext& ctx, const std::string& at) {
  if (!j.is_object()) ctx.Fail(at, "expected an object {\"position\", \"rotation\", \"scale\"}");
  for (auto& [key, value] : j.items()) {
    // Set before each read because the value readers, the limit checks and the one-argument Fail
    // are not given a path of their own.
    ctx.path = At(at, key);
    if (key == "position") {
      FieldTraits<Vec3>::Read(t->localPosition, value, ctx);
      detail::CheckLimits(t->localPosition, kPositionLimits, ctx);
    } else if (key == "rotation") {
      FieldTraits<float>::Read(t->localRotation, value, ctx);
    } else if (key == "scale") {
      FieldTraits<Vec3>::Read(t->localScale, value, ctx);
      // Two numbers are enough for a flat scale: [2, 3] becomes (2, 3, 1), which leaves z
      // unscaled.
      if (value.size() == 2) t->localScale.z = 1;
      detail::CheckLimits(t->localScale, kScaleLimits, ctx);
    } else {
      ctx.Fail("unknown transform member '" + key + "' (expected position, rotation or scale)");
    }
  }
}

}  // namespace

// Walks one JSON tree depth first, creating each object before its components and children. Only
// objects without a parent go into created, because destroying a root takes its subtree with it.
// One builder serves all roots of a scene, so the list covers the finished roots as well as the
// one that failed.
class ObjectBuilder {
 public:
  explicit ObjectBuilder(LoadContext& ctx) : _ctx(ctx) {}
  std::vector<GameObject*> created;  // roots built so far, for clean-up after an error

  // at is the path of this object in the file, such as "/objects/2/children/0". depth is 1 for a
  // root, so level 64 is still accepted and level 65 fails. Any failure leaves by exception, and
  // the caller that owns the builder cleans up.
  GameObject* Build(const Json& j, Transform* parent, const std::string& at, int depth = 1) {
    if (!j.is_object()) _ctx.Fail(at, "expected an object");
    if (depth > kMaxObjectDepth)
      _ctx.Fail(at, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // An unknown member is an error rather than ignored, so a misspelt key shows up at load. This
    // runs before the object is created.
    for (auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : kObjectKeys) known = known || key == k;
      if (!known) _ctx.Fail(At(at, key), "unknown object member '" + key + "'");
    }
    std::string name = "GameObject";
    ReadOptional(j, "name", name, at);
    GameObject* go = ObjectFactory::NewStoreObject(name, parent);
    // Recorded before the remaining reads, since any of them may throw and the half-built root
    // must then be found for clean-up.
    if (!parent) created.push_back(go);
    ReadOptional(j, "tag", go->tag, at);
    ReadOptional(j, "layer", go->layer, at);
    // Writes the flag directly; nothing is activated while the tree is being built.
    ReadOptional(j, "active", go->_activeSelf, at);
    if (j.contains("transform")) ReadTransform(go->transform(), j["transform"], _ctx, At(at, "transform"));
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) _ctx.Fail(At(at, "components"), "expected an array of components");
      for (size_t i = 0; i < comps.size(); ++i) ReadComponent(go, comps[i], At(at, "components/" + std::to_string(i)));
    }
    if (j.contains("children")) {
      const Json& kids = j["children"];
      if (!kids.is_array()) _ctx.Fail(At(at, "children"), "expected an array of objects");
      for (size_t i = 0; i < kids.size(); ++i)
        Build(kids[i], go->transform(), At(at, "children/" + std::to_string(i)), depth + 1);
    }
    return go;
  }

 private:
  // A missing key leaves out as it was, so the default is whatever the caller or the new object
  // already holds.
  template <class V>
  void ReadOptional(const Json& j, const char* key, V& out, const std::string& at) {
    if (!j.contains(key)) return;
    _ctx.path = At(at, key);
    FieldTraits<V>::Read(out, j[key], _ctx);
  }

  // Creates a component from its registered class name and fills it key by key. The type is looked
  // up before the loop, so "type" need not be the first key in the file. Fields that are not
  // mentioned keep the values the new component started with.
  void ReadComponent(GameObject* go, const Json& j, const std::string& at) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      _ctx.Fail(at, "expected a component {\"type\": \"ClassName\", ...}");
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type) _ctx.Fail(At(at, "type"), "unknown component type '" + typeName + "'");
    // Attached before its fields are read, so the object already owns the component if a read
    // throws.
    Component* c = ObjectFactory::AttachQuietly(go, type->create(), type);
    auto* behaviour = c->As<Behaviour>();
    for (auto& [key, value] : j.items()) {
      if (key == "type") continue;
      _ctx.path = At(at, key);
      // The enabled flag belongs to Behaviour and is not looked up as a registered field. On a
      // component that is not a Behaviour the key falls through to the field lookup and fails
      // there, unless the type has a field of that name.
      if (key == "enabled" && behaviour) {
        FieldTraits<bool>::Read(behaviour->_enabled, value, _ctx);
        continue;
      }
      const FieldInfo* field = type->FindField(key);
      if (!field) _ctx.Fail("unknown field '" + key + "' of " + typeName);
      field->read(*c, value, _ctx);
    }
  }

  LoadContext& _ctx;
};

// Creates an object in the template store. The store owns it whether or not it has a parent; the
// links between parent and child are plain pointers. Without a parent it becomes a root of the
// store, and code that moves it to a live scene has to call RemoveRoot first.
GameObject* ObjectFactory::NewStoreObject(const std::string& name, Transform* parent) {
  Scene* store = Engine::Current().TemplateStore();
  auto owned = std::unique_ptr<GameObject>(new GameObject(name, store));
  GameObject* go = owned.get();
  store->Adopt(std::move(owned));
  if (parent) {
    go->transform()->_parent = parent;
    parent->_children.push_back(go->transform());
  } else {
    store->AddRoot(go);
  }
  return go;
}

Component* ObjectFactory::AttachQuietly(GameObject* go, std::unique_ptr<Component> c, const TypeInfo* type) {
  return go->AddToList(std::move(c), type ? type->casts : nullptr);
}

namespace {
// Finds the object that a reference path names, or returns null. For a template (single set), an
// empty path or "." is the root itself and anything else is searched below it. For a scene, the
// first segment must match the name of a root: "A/B/C" picks root A and then looks for "B/C" under
// it. When several roots share that name, the first one under which the rest is found wins.
GameObject* ResolveUnder(const std::vector<GameObject*>& roots, GameObject* single, const std::string& path) {
  if (single) {
    if (path.empty() || path == ".") return single;
    Transform* t = single->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (GameObject* r : roots)
    if (r->name == first) {
      if (slash == std::string::npos) return r;
      Transform* t = r->transform()->Find(path.substr(slash + 1));
      if (t) return t->gameObject();
    }
  return nullptr;
}

void RunDeferred(LoadContext& ctx) {
  // Deferred reads may not add more deferred reads, but be safe about it.
  for (size_t i = 0; i < ctx.deferred.size(); ++i) {
    // Copied out first: if the call did add an entry, the vector could reallocate and move the
    // function while it runs.
    auto fn = ctx.deferred[i];
    fn();
  }
  ctx.deferred.clear();
}
}  // namespace

GameObject* ObjectFactory::BuildTemplate(const Json& json, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  GameObject* root = nullptr;
  // root is captured by reference because it stays null until Build returns. Until then the
  // resolver finds nothing, which is why reads that need it wait in ctx.deferred.
  ctx.resolve = [&root](const std::string& path) { return ResolveUnder({}, root, path); };
  ObjectBuilder builder(ctx);
  try {
    root = builder.Build(json, nullptr, "");
    RunDeferred(ctx);
  } catch (...) {
    // Removes the partly built tree, so that a failed build does not leave it behind in the store.
    for (GameObject* r : builder.created) DestroyImmediate(r);
    throw;
  }
  return root;
}

void ObjectFactory::BuildScene(const Json& json, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array())
    ctx.Fail("", "expected a scene {\"name\": ..., \"objects\": [...]}");
  std::vector<GameObject*> roots;
  // Captured by reference, so the resolver sees the full list by the time the deferred reads run.
  // A reference from the first object to the last one therefore resolves.
  ctx.resolve = [&roots](const std::string& path) { return ResolveUnder(roots, nullptr, path); };
  ObjectBuilder builder(ctx);
  try {
    const Json& objects = json["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
      roots.push_back(builder.Build(objects[i], nullptr, "/objects/" + std::to_string(i)));
    RunDeferred(ctx);
  } catch (...) {
    // Uses created rather than roots: a root whose Build threw was never pushed into roots.
    for (GameObject* r : builder.created) DestroyImmediate(r);
    throw;
  }
  // Everything exists and is wired: move it into the active scene, then wake it.
  Scene* active = Engine::Current().ActiveScene();
  // All roots are moved before the first one is woken, so code that runs on waking finds the
  // complete scene and not just the roots ahead of its own.
  for (GameObject* r : roots) {
    Engine::Current().TemplateStore()->RemoveRoot(r);
    Scene::Transfer(r, active);
    active->AddRoot(r);
  }
  // Waking one root can run code that destroys a later one, so each is checked just before its
  // turn.
  for (GameObject* r : roots)
    if (r->IsAlive()) Engine::Current().ActivationChanged(r);
}

namespace {
struct ClonePair {
  const Component* source;
  Component* copy;
};
}  // namespace

// First pass of a clone: copies the plain values of the object and its transform, creates new
// components of the same types, and records each source with its copy in ctx.map. Field values are
// left to Clone, because a field may refer to an object that has not been copied yet. pairs lists
// the components for that second pass.
GameObject* ObjectFactory::CloneNode(const GameObject* src, Transform* parent, CloneContext& ctx,
                                     std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject* dst = NewStoreObject(src->name, parent);
  dst->tag = src->tag;
  dst->layer = src->layer;
  dst->_activeSelf = src->_activeSelf;
  Transform* st = src->transform();
  Transform* dt = dst->transform();
  dt->localPosition = st->localPosition;
  dt->localRotation = st->localRotation;
  dt->localScale = st->localScale;
  ctx.map[src] = dst;
  ctx.map[st] = dt;
  // Starts at 1 because slot 0 holds the transform, which the new object already has and which was
  // copied above.
  for (size_t i = 1; i < src->_components.size(); ++i) {
    const Component* c = src->_components[i].get();
    const TypeInfo* type = c->Type();
    if (!type) throw ContentError("cannot copy '" + src->name + "': one of its component classes is not registered");
    // Components are attached in source order, so each copy has the index of its source. The
    // Instantiate overload for components relies on this to find its counterpart.
    Component* copy = AttachQuietly(dst, type->create(), type);
    // The enabled flag is not among the registered fields, so the field pass in Clone would miss
    // it.
    if (auto* sb = c->As<Behaviour>()) static_cast<Behaviour*>(copy)->_enabled = sb->_enabled;
    ctx.map[c] = copy;
    pairs.emplace_back(c, copy);
  }
  for (Transform* child : st->children()) CloneNode(child->gameObject(), dt, ctx, pairs);
  return dst;
}

GameObject* ObjectFactory::Clone(const GameObject* original, Transform* parent, bool keepWorld) {
  Engine& engine = Engine::Current();
  CloneContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  // Copied without a parent at first. If parent is original or lies below it, linking now would
  // put the copy among the children still being walked.
  GameObject* copy = CloneNode(original, nullptr, ctx, pairs);
  // Second pass: the map is complete by now, so a field that points at a child of the original can
  // be turned into one that points at the copied child.
  for (auto& [source, target] : pairs)
    for (const FieldInfo* f : source->Type()->AllFields()) f->copy(*source, *target, ctx);
  // Into the live scene, under parent.
  Scene* scene = parent ? parent->gameObject()->scene() : engine.ActiveScene();
  engine.TemplateStore()->RemoveRoot(copy);
  Scene::Transfer(copy, scene);
  Transform* t = copy->transform();
  if (parent) {
    Vec3 wp = original->transform()->position();
    float wr = original->transform()->rotation();
    t->_parent = parent;
    parent->_children.push_back(t);
    // Without keepWorld the copied local values simply apply under the new parent. With it, an
    // original at world x 5 placed under an unrotated, unscaled parent at x 3 ends up with local x
    // 2. The local scale stays as copied in both cases.
    if (keepWorld) {
      t->SetPosition(wp);
      t->SetRotation(wr);
    }
  } else {
    scene->AddRoot(copy);
    if (keepWorld) {
      // A root's local values are its world values, so they can be written directly. An original
      // at local x 2 under a plain parent at x 3 gives a root at x 5.
      t->localPosition = original->transform()->position();
      t->localRotation = original->transform()->rotation();
    }
  }
  // Comes last, so lifecycle code sees the final fields, parent and pose.
  engine.ActivationChanged(copy);
  return copy;
}

// Object and transform members that hold their default are left out, which relies on Build leaving
// absent members alone. If a default changes in GameObject or Transform, the comparisons here must
// change with it. Registered component fields are written whatever their value.
Json ObjectFactory::Write(const GameObject* root) {
  SaveContext ctx;
  ctx.root = root;
  // A std::function rather than auto, because the lambda calls itself for the children.
  std::function<Json(const GameObject*)> write = [&](const GameObject* go) {
    Json j;
    j["name"] = go->name;
    if (go->tag != "Untagged") j["tag"] = go->tag;
    if (go->layer != 0) j["layer"] = go->layer;
    if (!go->activeSelf()) j["active"] = false;
    const Transform* t = go->transform();
    Json tj = Json::object();
    if (t->localPosition != Vec3{}) tj["position"] = {t->localPosition.x, t->localPosition.y, t->localPosition.z};
    if (t->localRotation != 0) tj["rotation"] = t->localRotation;
    if (t->localScale != Vec3::One()) tj["scale"] = {t->localScale.x, t->localScale.y, t->localScale.z};
    if (!tj.empty()) j["transform"] = tj;
    Json comps = Json::array();
    for (size_t i = 1; i < go->components().size(); ++i) {
      const Component* c = go->components()[i].get();
      const TypeInfo* type = c->Type();
      // A component of an unregistered class has no name to write and is left out; CloneNode
      // throws in the same case.
      if (!type) continue;
      Json cj;
      cj["type"] = type->name;
      if (auto* b = c->As<Behaviour>(); b && !b->enabled()) cj["enabled"] = false;
      for (const FieldInfo* f : type->AllFields()) cj[f->name] = f->write(*c, ctx);
      comps.push_back(cj);
    }
    if (!comps.empty()) j["components"] = comps;
    Json kids = Json::array();
    for (Transform* child : t->children()) kids.push_back(write(child->gameObject()));
    if (!kids.empty()) j["children"] = kids;
    return j;
  };
  return write(root);
}

// ---- peeking at a template's root --------------------------------------------

namespace {
// SAX reader that collects the "type" of each root component and stops at the
// end of the root's "components" array (or at its "children", whichever comes first).
class RootTypesReader : public nlohmann::json_sax<Json> {
 public:
  std::vector<std::string> types;
  bool finished = false;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t& s) override {
    // The root object is depth 1, its components array depth 2 and each component depth 3. A
    // "type" inside an object nested in a component is at depth 4 or more and is not taken.
    if (_depth == 3 && _inRootComponents && _key == "type") types.push_back(s);
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    _depth++;
    return true;
  }
  bool key(string_t& k) override {
    _key = k;
    if (_depth == 1) {
      if (k == "children") return Finish();
      // Changes only at depth 1, so it still names the enclosing root member while _key follows
      // the nested keys.
      _rootKey = k;
    }
    return true;
  }
  bool end_object() override {
    _depth--;
    // Reached when the root has neither a components array nor children; types is then empty,
    // which is a valid result.
    if (_depth == 0) return Finish();
    return true;
  }
  bool start_array(std::size_t) override {
    _depth++;
    // Only the list itself opens at depth 2 under this key; arrays inside a component open deeper
    // and leave the flag alone.
    if (_depth == 2 && _rootKey == "components" && _key == "components") _inRootComponents = true;
    return true;
  }
  bool end_array() override {
    _depth--;
    // Back at depth 1, the array just closed is the components list, not one nested in a
    // component.
    if (_inRootComponents && _depth == 1) return Finish();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    _error = "malformed JSON at byte " + std::to_string(position) + ": " + e.what();
    return false;
  }
  const std::string& error() const { return _error; }

 private:
  bool Value() { return true; }
  // Returning false makes the parser stop. finished tells this intended stop from a parse error,
  // which also returns false.
  bool Finish() {
    finished = true;
    return false;
  }
  int _depth = 0;
  bool _inRootComponents = false;
  std::string _key, _rootKey, _error;
};
}  // namespace

std::vector<std::string> PeekRootComponentTypes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file + ": cannot be read");
  RootTypesReader reader;
  // The result is ignored because it is false for an early stop as well as for an error; the check
  // below tells them apart. Malformed text after the stopping point goes unnoticed.
  Json::sax_parse(in, &reader);
  if (!reader.finished && !reader.error().empty()) throw ContentError(file + ": " + reader.error());
  return reader.types;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool keepWorld) {
  if (!original) return nullptr;
  return ObjectFactory::Clone(original, parent, keepWorld);
}

void ForEachSceneObject(const std::function<void(GameObject*)>& fn) {
  for (Scene* scene : Engine::Current().LiveScenes()) scene->ForEachObject(fn);
}

}  // namespace engine
