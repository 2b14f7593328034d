/*
 * Builds trees of objects from JSON, for scenes and for templates, and makes copies of them.
 * BuildObject recurses through AddChildren, and where a spec names a template it starts from a
 * Loader::Copy of what Templates::Load returns, then applies the spec on top. References are set
 * once a whole tree stands, when BuildScene or Load calls RunDeferred. Loaded templates live in
 * one shared cache, whose lists of keys catch templates that contain themselves and undo loads
 * that fail. ReleaseUnused finds by holder counts which cached templates can go.
 */
#include "engine/scene/loader.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scope_exit.h"
#include "engine/core/text.h"
#include "engine/scene/object_access.h"
#include "engine/scene/scene.h"
#include "engine/scene/type.h"

#include <algorithm>
#include <map>
#include <set>

namespace Engine {

namespace {

// Owns the loaded templates by key. The three lists are the state of loads in progress, and nested
// calls of Templates::Load share them.
struct TemplateCache {
  std::map<std::string, std::unique_ptr<Object>, std::less<>> loaded;
  /// Templates whose trees are being built, outermost first: one that appears twice contains itself.
  std::vector<std::string> loading;
  /// Templates that are built and whose references are being set. References to them resolve, but a copy of one
  /// would miss the references that are not set yet.
  std::vector<std::string> resolving;
  /// Templates loaded while an outer one sets its references, in order: they may point into it, and go if it fails.
  std::vector<std::string> sinceOutermost;
};

// Never freed, so the templates in it are not destroyed at program exit, when other statics may
// already be gone.
TemplateCache& Cache() {
  static auto& cache = *new TemplateCache;
  return cache;
}

// A key outside these sets fails the load, so a misspelt member is reported and not ignored. A new
// member has to be listed here as well as read below.
const std::set<std::string, std::less<>> objectKeys{"name",     "id",       "active",  "layer",
                                                    "position", "rotation", "scale",   "components",
                                                    "children", "template", "extends", "override"};
// In a patch, "components" maps type names to changes of components that exist, so new ones go
// under "add".
const std::set<std::string, std::less<>> patchKeys{"name",  "active",     "layer", "position", "rotation",
                                                   "scale", "components", "add",   "children"};

const TypeInfo& TypeNamed(const Json& spec, LoadContext& context) {
  if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
    context.Fail("A component needs a \"type\".");
  }
  const std::string name = spec["type"].get<std::string>();
  const TypeInfo* type = Types::Find(name);
  // Fail must not return: the next line dereferences the pointer.
  if (!type) context.Fail("There is no component type \"" + name + "\".");
  return *type;
}

// Writes through the pointer that type.self gives, so the component must be of this type or
// derived from it. Fields that are not named keep their values, which lets a patch change just
// one.
void ReadFields(const TypeInfo& type, Component& component, const Json& fields, LoadContext& context) {
  if (!fields.is_object()) context.Fail("Expected the fields of " + type.shortName + " as an object.");
  void* self = type.self(component);
  for (const auto& [key, value] : fields.items()) {
    // AddComponent passes its whole spec, in which "type" stands beside the fields.
    if (key == "type") continue;
    const LoadContext::Step step(context, key);
    if (key == "enabled") {
      bool enabled = true;
      Codec<bool>::Read(value, enabled, context);
      // Component::SetEnabled could run OnCreate and OnEnable, which have to wait until the fields
      // and references are set.
      ObjectAccess::SetEnabledSilently(component, enabled);
      continue;
    }
    const FieldInfo* field = type.FindField(key);
    if (!field) context.Fail(type.shortName + " has no field \"" + key + "\".");
    field->read(self, value, context);
  }
}

void AddComponent(Object& object, const Json& spec, LoadContext& context) {
  const TypeInfo& type = TypeNamed(spec, context);
  if (!type.create) context.Fail(type.fullName + " is abstract and cannot be added.");
  Component& component = ObjectAccess::Attach(object, type.create());
  ReadFields(type, component, spec, context);
}

// Touches only what the spec names, so the rest of a template's copy stays as the template has it.
// It serves both new objects and patches.
void ReadPlace(Object& object, const Json& spec, LoadContext& context) {
  if (spec.contains("name")) {
    const LoadContext::Step step(context, "name");
    std::string name;
    Codec<std::string>::Read(spec["name"], name, context);
    object.SetName(std::move(name));
  }
  if (spec.contains("active")) {
    const LoadContext::Step step(context, "active");
    bool active = true;
    Codec<bool>::Read(spec["active"], active, context);
    ObjectAccess::SetActiveSelf(object, active);
  }
  if (spec.contains("layer")) {
    const LoadContext::Step step(context, "layer");
    int layer = 0;
    Codec<int>::Read(spec["layer"], layer, context);
    if (layer < 0 || layer > 31) context.Fail("A layer is a number from 0 to 31.");
    object.SetLayer(layer);
  }
  if (spec.contains("position")) {
    const LoadContext::Step step(context, "position");
    Vec3 position{0};
    // Two numbers set z to 0, even where a template's copy had another z: [3, 4] becomes (3, 4,
    // 0).
    if (spec["position"].is_array() && spec["position"].size() == 2) {
      Vec2 flat;
      Codec<Vec2>::Read(spec["position"], flat, context);
      position = Vec3(flat, 0);
    } else {
      Codec<Vec3>::Read(spec["position"], position, context);
    }
    object.SetLocalPosition(position);
  }
  if (spec.contains("rotation")) {
    const LoadContext::Step step(context, "rotation");
    Quat rotation;
    Codec<Quat>::Read(spec["rotation"], rotation, context);
    object.SetLocalRotation(rotation);
  }
  if (spec.contains("scale")) {
    const LoadContext::Step step(context, "scale");
    Vec3 scale{1};
    // One number scales all axes, so 2 becomes (2, 2, 2). Two numbers leave z at 1, so [2, 3]
    // becomes (2, 3, 1).
    if (spec["scale"].is_number()) {
      scale = Vec3(spec["scale"].get<float>());
    } else if (spec["scale"].is_array() && spec["scale"].size() == 2) {
      Vec2 flat;
      Codec<Vec2>::Read(spec["scale"], flat, context);
      scale = Vec3(flat, 1);
    } else {
      Codec<Vec3>::Read(spec["scale"], scale, context);
    }
    object.SetLocalScale(scale);
  }
}

std::unique_ptr<Object> BuildObject(const Json& spec, LoadContext& context);

void AddChildren(Object& object, const Json& children, LoadContext& context) {
  if (!children.is_array()) context.Fail("Expected a list of objects.");
  for (size_t index = 0; index < children.size(); ++index) {
    const LoadContext::Step step(context, std::to_string(index));
    // A child is built whole, with its own overrides applied, before it joins its parent. Its
    // override paths are therefore looked up from the child itself.
    ObjectAccess::AddChild(object, BuildObject(children[index], context));
  }
}

void ApplyPatch(Object& object, const Json& patch, LoadContext& context) {
  if (!patch.is_object()) context.Fail("Expected an object of changes.");
  // The member names are checked before the first change is made.
  for (const auto& [key, value] : patch.items()) {
    if (!patchKeys.contains(key)) context.Fail("A change has no member \"" + key + "\".");
  }
  ReadPlace(object, patch, context);
  // Changes come before "add", so a type named here is looked up among the components the object
  // had before this patch.
  if (patch.contains("components")) {
    const LoadContext::Step step(context, "components");
    if (!patch["components"].is_object()) context.Fail("Expected an object of component types and their fields.");
    for (const auto& [name, fields] : patch["components"].items()) {
      const LoadContext::Step inner(context, name);
      const TypeInfo* type = Types::Find(name);
      if (!type) context.Fail("There is no component type \"" + name + "\".");
      // A component matches when self gives a pointer for it. ReadFields then writes through that
      // same conversion.
      Component* component = Detail::ComponentOf(object, [&](Component& each) { return type->self(each) != nullptr; });
      if (!component) context.Fail(object.Path() + " has no " + type->shortName + ".");
      ReadFields(*type, *component, fields, context);
    }
  }
  if (patch.contains("add")) {
    const LoadContext::Step step(context, "add");
    if (!patch["add"].is_array()) context.Fail("Expected a list of components.");
    for (size_t index = 0; index < patch["add"].size(); ++index) {
      const LoadContext::Step inner(context, std::to_string(index));
      AddComponent(object, patch["add"][index], context);
    }
  }
  if (patch.contains("children")) {
    const LoadContext::Step step(context, "children");
    AddChildren(object, patch["children"], context);
  }
}

// Applies a spec in a fixed order: the template's copy or a new object, its place, components,
// children, overrides, and last the id. Later steps rely on earlier ones, so an override path can
// reach both the template's children and those the spec adds.
std::unique_ptr<Object> BuildObject(const Json& spec, LoadContext& context) {
  if (!spec.is_object()) context.Fail("Expected an object, found " + Detail::JsonKind(spec) + ".");
  for (const auto& [key, value] : spec.items()) {
    if (!objectKeys.contains(key)) context.Fail("An object has no member \"" + key + "\".");
  }
  // Both words do the same here. If a spec has both, "template" is the one that is read.
  const char* base = spec.contains("template") ? "template" : spec.contains("extends") ? "extends" : nullptr;
  std::unique_ptr<Object> object;
  if (base) {
    const LoadContext::Step step(context, base);
    std::string key;
    Codec<std::string>::Read(spec[base], key, context);
    if (!Templates::Exists(key)) context.Fail("There is no template \"" + key + "\".");
    // Such a template is already in the cache, so Load would return it without complaint. Example:
    // a reference in A loads B, and B has a child that extends A; A's references are still being
    // set, so the copy is refused.
    if (std::ranges::find(Cache().resolving, key) != Cache().resolving.end()) {
      context.Fail("\"" + key + "\" refers to this template, which cannot contain a copy of it.");
    }
    object = Loader::Copy(Templates::Load(key));
  } else {
    object = ObjectAccess::New("Object");
  }
  ReadPlace(*object, spec, context);
  if (spec.contains("components")) {
    const LoadContext::Step step(context, "components");
    if (!spec["components"].is_array()) context.Fail("Expected a list of components.");
    for (size_t index = 0; index < spec["components"].size(); ++index) {
      const LoadContext::Step inner(context, std::to_string(index));
      AddComponent(*object, spec["components"][index], context);
    }
  }
  if (spec.contains("children")) {
    const LoadContext::Step step(context, "children");
    AddChildren(*object, spec["children"], context);
  }
  if (spec.contains("override")) {
    const LoadContext::Step step(context, "override");
    if (!spec["override"].is_object()) context.Fail("Expected an object of paths and their changes.");
    for (const auto& [path, patch] : spec["override"].items()) {
      const LoadContext::Step inner(context, path);
      // An empty path means the object itself. Other paths are looked up from it.
      Object* target = path.empty() ? object.get() : object->Find(path);
      if (!target) context.Fail("There is no object at \"" + path + "\".");
      ApplyPatch(*target, patch, context);
    }
  }
  if (spec.contains("id")) {
    const LoadContext::Step step(context, "id");
    std::string id;
    Codec<std::string>::Read(spec["id"], id, context);
    // The id goes to the context of the file being read. Ids inside a template went to the context
    // that Load made for it, so they do not pass to this file along with the copy.
    context.AddId(std::move(id), *object);
  }
  return object;
}

/// Copies the structure first, so that every reference can then find its copy.
std::unique_ptr<Object> CopyStructure(const Object& original, CloneMap& map,
                                      std::vector<std::pair<const Component*, Component*>>& components) {
  std::unique_ptr<Object> copy = ObjectAccess::New(original.Name());
  ObjectAccess::SetActiveSelf(*copy, original.IsActiveSelf());
  copy->SetLayer(original.Layer());
  copy->SetLocalPosition(original.LocalPosition());
  copy->SetLocalRotation(original.LocalRotation());
  copy->SetLocalScale(original.LocalScale());
  // Each original is paired with its copy, for the objects here and the components below.
  // Loader::Copy hands the finished map to the fields.
  map.Add(original, *copy);
  for (const auto& owned : original.Components()) {
    const Component* component = owned.get();
    // The type is looked up by the component's dynamic type, so that a derived component is not
    // copied as its base.
    const TypeInfo* type = Types::Of(typeid(*component));
    if (!type || !type->create) {
      throw InvalidOperation(Format("{0} cannot be copied: its type is not registered.", component->ToString()));
    }
    Component& made = ObjectAccess::Attach(*copy, type->create());
    ObjectAccess::SetEnabledSilently(made, component->IsEnabled());
    map.Add(*component, made);
    // The pairs are kept for the second pass, because a field may refer to a part of the tree that
    // has no copy yet.
    components.emplace_back(component, &made);
  }
  for (const auto& child : original.Children())
    ObjectAccess::AddChild(*copy, CopyStructure(*child, map, components));
  return copy;
}

/// How many holders each part of a tree has, in a fixed order of its parts.
void CountHolders(const Object& object, std::vector<long>& counts) {
  // The object comes first, then its components, then its children in depth. A tree and its copy
  // give lists that match index by index, which ReleaseUnused needs.
  counts.push_back(object.GetLifetime().use_count());
  for (const auto& component : object.Components())
    counts.push_back(component->GetLifetime().use_count());
  for (int index = 0; index < object.ChildCount(); ++index)
    CountHolders(object.Child(index), counts);
}

std::vector<long> Holders(const Object& object) {
  std::vector<long> counts;
  CountHolders(object, counts);
  return counts;
}

} // namespace

// Works in two passes: CopyStructure makes the parts and the map, then the fields are copied. If a
// component's type is not registered the first pass throws, and the partial copy is freed with its
// owner.
std::unique_ptr<Object> Loader::Copy(const Object& original) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> components;
  std::unique_ptr<Object> copy = CopyStructure(original, map, components);
  for (const auto& [from, to] : components) {
    // Dereferenced without a check because CopyStructure has already thrown for a type it could
    // not find.
    const TypeInfo& type = *Types::Of(typeid(*from));
    for (const FieldInfo& field : type.fields)
      field.copy(type.self(const_cast<Component&>(*from)), type.self(*to), map);
  }
  return copy;
}

// A missing file is an error here, and the word in what tells the kind in the message. Parse
// errors are thrown again with the file's name in front.
Json Loader::ReadFile(const std::string& key, const std::string& what) {
  const std::string file = key + ".json";
  const auto text = Resources::LoadText(key);
  if (!text) throw FormatError(Format("There is no {0} \"{1}\".", what, key));
  try {
    return ParseJson(*text, JsonComments::Allowed);
  } catch (const FormatError& error) {
    throw FormatError(Format("{0}: {1}", file, error.what()));
  }
}

// Unlike ReadFile, takes a missing file as a normal result and returns nothing. A file that is
// there but does not parse still fails, through the caller's context.
std::optional<Json> Loader::ReadIfThere(std::string_view key, LoadContext& context) {
  const auto text = Resources::LoadText(key);
  if (!text) return std::nullopt;
  try {
    return ParseJson(*text, JsonComments::Allowed);
  } catch (const FormatError& error) {
    context.Fail(error.what());
  }
}

void Loader::BuildScene(const Json& file, Scene& scene, LoadContext& context) {
  if (!file.is_object()) context.Fail("A scene is an object with a list of \"objects\".");
  for (const auto& [key, value] : file.items()) {
    if (key != "objects") context.Fail("A scene has no member \"" + key + "\".");
  }
  const LoadContext::Step step(context, "objects");
  // A scene without "objects" is valid and adds nothing.
  const Json& objects = file.value("objects", Json::array());
  if (!objects.is_array()) context.Fail("Expected a list of objects.");
  for (size_t index = 0; index < objects.size(); ++index) {
    const LoadContext::Step inner(context, std::to_string(index));
    // Roots join the scene one by one, so if a later one fails, the earlier ones are already in
    // it.
    ObjectAccess::AddRoot(scene, BuildObject(objects[index], context));
  }
  // Run once after the last root, so that a reference in the first object can name an id from the
  // last.
  context.RunDeferred();
}

bool Templates::Exists(std::string_view key) {
  return Cache().loaded.contains(key) || Resources::Find(key, {".json"}).has_value();
}

// Returns the cached template or builds it, in two stages: the tree first, then its references.
// The result stays owned by the cache, so it is valid until ReleaseUnused or Clear drops it.
Object& Templates::Load(const std::string& key) {
  TemplateCache& cache = Cache();
  if (const auto found = cache.loaded.find(key); found != cache.loaded.end()) return *found->second;
  // If A holds a copy of B and B one of A, the second request for A finds the list A, B, and the
  // message says A contains itself through A > B.
  if (std::ranges::find(cache.loading, key) != cache.loading.end()) {
    throw FormatError(
        Format("{0}.json: the template contains itself, through {1}.", key, Text::Join(cache.loading, " > ")));
  }
  const Json file = Loader::ReadFile(key, "template");
  LoadContext context(key + ".json");
  std::unique_ptr<Object> root;
  {
    cache.loading.push_back(key);
    // Pops on failure too. A key left behind would make the next load of this template look like a
    // cycle.
    const ScopeExit built([&] { cache.loading.pop_back(); });
    root = BuildObject(file, context);
  }

  // Its references may lead back to it, directly or through the templates they load, so it is found from here on.
  Object& made = *cache.loaded.emplace(key, std::move(root)).first->second;
  // Marks where this load begins in the list. Say A's references load B and then C, giving A, B,
  // C. If C fails, it starts at 2 and removes only itself; when the error reaches A, which starts
  // at 0, A and B go as well.
  const size_t begun = cache.sinceOutermost.size();
  cache.sinceOutermost.push_back(key);
  cache.resolving.push_back(key);
  try {
    context.RunDeferred();
  } catch (...) {
    // This covers the template itself and those loaded while its references were being set, since
    // they may point at it.
    for (size_t index = begun; index < cache.sinceOutermost.size(); ++index)
      cache.loaded.erase(cache.sinceOutermost[index]);
    cache.sinceOutermost.resize(begun);
    cache.resolving.pop_back();
    throw;
  }
  cache.resolving.pop_back();
  // An inner load that succeeds stays listed, because an outer one can still fail and must then
  // remove it. Only the outermost may forget the names.
  if (cache.resolving.empty()) cache.sinceOutermost.clear();
  return made;
}

// Compares addresses, so only the root of a cached template has a key. A part inside it or an
// instantiated copy gives nothing.
std::optional<std::string> Templates::KeyOf(const Object& root) {
  for (const auto& [key, loaded] : Cache().loaded) {
    if (loaded.get() == &root) return key;
  }
  return std::nullopt;
}

// Drops the templates that nothing outside the cache holds, directly or through another template.
// It works from use counts alone: it copies each template, sees how the counts differ, and marks
// from there. The cache changes only in the last step, so a copy that throws leaves it as it was.
void Templates::ReleaseUnused() {
  auto& loaded = Cache().loaded;
  std::vector<const Object*> templates;
  templates.reserve(loaded.size());
  for (const auto& [key, root] : loaded)
    templates.push_back(root.get());
  const size_t count = templates.size();

  // A fresh copy of a template points at its own parts' copies, and at other templates as the template does: so the
  // copy tells a template's holders apart into itself, other templates, and the outside.
  std::vector<std::vector<long>> outside(count);
  for (size_t index = 0; index < count; ++index)
    outside[index] = Holders(*templates[index]);
  // The counts without any copy alive. The outside counts are reduced below, so they cannot serve
  // as this baseline.
  const std::vector<std::vector<long>> before = outside;
  std::vector<std::vector<bool>> refersTo(count, std::vector<bool>(count));
  for (size_t index = 0; index < count; ++index) {
    const std::unique_ptr<Object> copy = Loader::Copy(*templates[index]);
    const std::vector<long> own = Holders(*copy);
    // What the copy's part counts comes from itself and its own tree, and the original has the
    // same. With 4 holders on the original and 3 on the copy, 1 is left for other templates or the
    // outside.
    for (size_t part = 0; part < own.size(); ++part)
      outside[index][part] -= own[part];
    for (size_t other = 0; other < count; ++other) {
      if (other == index) continue;
      const std::vector<long> now = Holders(*templates[other]);
      for (size_t part = 0; part < now.size(); ++part) {
        // A rise while the copy lives shows references this template holds too. If a part of the
        // other goes from 3 to 4, one of its 3 holders is this template, so 1 is taken off its
        // outside count. The copy ends with each round, which brings the counts back to the
        // baseline.
        const long added = now[part] - before[other][part];
        if (added <= 0) continue;
        refersTo[index][other] = true;
        outside[other][part] -= added;
      }
    }
  }

  // Kept: what the outside holds, and whatever a kept template points at.
  std::vector<bool> kept(count);
  std::vector<size_t> reached;
  for (size_t index = 0; index < count; ++index) {
    if (std::ranges::any_of(outside[index], [](long holders) { return holders > 0; })) {
      kept[index] = true;
      reached.push_back(index);
    }
  }
  // Spreads from the held templates along their references. Two templates that hold only each
  // other are never reached, so both are released despite their counts.
  while (!reached.empty()) {
    const size_t index = reached.back();
    reached.pop_back();
    for (size_t other = 0; other < count; ++other) {
      if (refersTo[index][other] && !kept[other]) {
        kept[other] = true;
        reached.push_back(other);
      }
    }
  }
  std::set<const Object*> released;
  for (size_t index = 0; index < count; ++index) {
    if (!kept[index]) released.insert(templates[index]);
  }
  std::erase_if(loaded, [&](const auto& entry) { return released.contains(entry.second.get()); });
}

// Asks no holder counts, unlike ReleaseUnused: a template goes even if it is in use, and
// references that Load returned are no longer valid.
void Templates::Clear() {
  Cache().loaded.clear();
}

// Puts a copy under the parent, or without one at the root of the active scene, creating a scene
// named "Untitled" if there is none.
Ref<Object> Instantiate(const Object& original, Object* parent) {
  std::unique_ptr<Object> copy = Loader::Copy(original);
  // Taken before the move below, which leaves the owner empty.
  Object& made = *copy;
  if (parent) {
    ObjectAccess::AddChild(*parent, std::move(copy));
    ObjectAccess::SetScene(made, parent->GetScene());
  } else {
    Scene* scene = Scenes::Active();
    if (!scene) scene = &Scenes::Create("Untitled");
    ObjectAccess::AddRoot(*scene, std::move(copy));
  }
  // Comes last, when the copy has its fields and its place in a scene, because activation is what
  // may start callbacks.
  ObjectAccess::Activate(made);
  return &made;
}

} // namespace Engine
