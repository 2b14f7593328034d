#pragma once

#include "engine/core/json.h"
#include "engine/scene/object.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class LoadContext;
class Scene;

/// Templates: object trees kept apart from every scene, loaded once from "<key>" in the content, and copied into
/// scenes by `Instantiate`. Their components get no callbacks.
namespace Templates {

bool Exists(std::string_view key);

/// The root of the template. Throws `FormatError`, naming the file and the place, for one that cannot be loaded.
Object& Load(const std::string& key);

/// The key of a loaded template's root, or nothing for any other object.
std::optional<std::string> KeyOf(const Object& root);

/// Forgets loaded templates that no live reference points at any more, as on low memory.
void ReleaseUnused();
void Clear();

} // namespace Templates

/// A copy of an object's tree, with references inside the tree following the copy, under `parent` or at the root of
/// the active scene. The copy's components get `OnCreate` and `OnEnable` before this returns.
Ref<Object> Instantiate(const Object& original, Object* parent = nullptr);

/// The same for the object of a component; returns the copy's counterpart of the component.
template <class T>
  requires std::is_base_of_v<Component, T>
T& Instantiate(const T& component, Object* parent = nullptr) {
  const Object& original = component.GetObject();
  const auto& components = original.Components();
  size_t index = 0;
  while (components[index].get() != &component)
    ++index;
  Ref<Object> copy = Instantiate(original, parent);
  return static_cast<T&>(*copy->Components()[index]);
}

namespace Loader {

/// Builds the objects of a scene file into `scene`, which is not loaded yet. Throws `FormatError`.
void BuildScene(const Json& file, Scene& scene, LoadContext& context);

/// A copy of a tree with no scene and no callbacks.
std::unique_ptr<Object> Copy(const Object& original);

/// Reads a commented JSON content file, or throws `FormatError` naming it.
Json ReadFile(const std::string& key, const std::string& what);

} // namespace Loader

} // namespace Engine
