/*
 * Keeps each loaded template beside the set of instances made from it, and drops the template once
 * that set is empty. Two maps work together: one owns the entries by path, the other leads from an
 * instance back to its entry. Loading must come before registering, and both maps have to change
 * together because the second holds plain pointers into the first.
 */
#include "framework/ui/resource_cache.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"

namespace Quillbrook::UI {

void LoadedResource::Clear() {
  ResourcePath.clear();
  Resource_ = nullptr;
  Instances.clear();
}

// Returns copies of the references, so the caller can erase from Instances while walking the
// result. No destroyed instance gives nullopt, not an empty list.
std::optional<std::vector<Engine::Ref<Engine::Object>>> LoadedResource::IdentifyNullReferences() const {
  std::vector<Engine::Ref<Engine::Object>> destroyed;
  for (const auto& instance : Instances) {
    if (!instance) destroyed.push_back(instance);
  }
  if (destroyed.empty()) return std::nullopt;
  return destroyed;
}

ResourceCache& ResourceCache::DefaultInstance() {
  static ResourceCache& cache = []() -> ResourceCache& {
    // The cache is allocated and not deleted, so the reference captured by the reset handler stays
    // valid for the whole process. The static initializer runs once, which also adds the handler
    // once.
    auto& made = *new ResourceCache;
    // A reset of the loop ends every template: the shared cache forgets them at the same time, or the next run would
    // be handed templates that are gone.
    Engine::Loop::Resetting.Add([&made] { made.Forget(); });
    return made;
  }();
  return cache;
}

void ResourceCache::Forget() {
  // The index goes first, since its pointers lead into the entries that the next line frees.
  _instanceIndex.clear();
  _loadedResources.clear();
}

bool ResourceCache::IsResourceLoaded(const std::string& resourcePath) const {
  return _loadedResources.contains(resourcePath);
}

ILoadedResource& ResourceCache::Item(const std::string& resourcePath) {
  return *_loadedResources.at(resourcePath);
}

ILoadedResource& ResourceCache::LoadResource(const std::string& resourcePath) {
  if (!Engine::Templates::Exists(resourcePath)) {
    throw BadResourcePathException("Could not load any resources at given path: " + resourcePath);
  }
  // Replacing an existing entry would free the one that _instanceIndex still points to, so a
  // second load throws instead.
  if (_loadedResources.contains(resourcePath)) {
    throw Engine::InvalidOperation(Engine::Format("{0} is loaded already.", resourcePath));
  }
  Engine::Object& resource = Engine::Templates::Load(resourcePath);
  auto& loaded = _loadedResources[resourcePath] = std::make_unique<LoadedResource>(resourcePath, &resource);
  return *loaded;
}

bool ResourceCache::IsInstanceRegistered(const Engine::Object& instance) const {
  return _instanceIndex.contains(const_cast<Engine::Object*>(&instance));
}

void ResourceCache::RegisterInstance(const std::string& resourcePath, Engine::Object& instance) {
  // The path must be loaded: at() throws for an unknown one before either map is touched.
  LoadedResource& loaded = *_loadedResources.at(resourcePath);
  _instanceIndex[&instance] = &loaded;
  loaded.Instances.insert(&instance);
}

void ResourceCache::DeregisterInstance(const Engine::Object& instance) {
  const Engine::Ref<Engine::Object> key(const_cast<Engine::Object*>(&instance));
  const auto found = _instanceIndex.find(key);
  // An instance that was not registered is ignored, so callers need not ask first.
  if (found == _instanceIndex.end()) return;
  found->second->Instances.erase(key);
  _instanceIndex.erase(found);
}

void ResourceCache::ClearUnusedResources() {
  std::vector<std::string> released;
  // Paths are gathered here and erased after the loop, because erasing an entry during the walk
  // would invalidate the iterator in use. An entry with two instances, both destroyed, is emptied
  // below and released in the same call; with one still alive it stays.
  for (auto& [path, loaded] : _loadedResources) {
    if (loaded->Instances.empty()) {
      released.push_back(path);
      continue;
    }
    const auto destroyed = loaded->IdentifyNullReferences();
    if (!destroyed) continue;
    Engine::Log::Warning(
        "Null references where found when clearing unused resources. Make sure to deregister an instance before "
        "destroy them by calling MenuManager.RemoveMenu(menu, destroy=true)");
    for (const auto& instance : *destroyed) {
      _instanceIndex.erase(instance);
      loaded->Instances.erase(instance);
    }
    if (loaded->Instances.empty()) released.push_back(path);
  }
  for (const std::string& path : released) {
    _loadedResources.at(path)->Clear();
    _loadedResources.erase(path);
  }
}

} // namespace Quillbrook::UI
