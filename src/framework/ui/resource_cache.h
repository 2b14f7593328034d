/*
 * Describes a cache that loads templates by path and counts on its users to report each instance
 * made from them. The usual order is to load or look up a resource, make an instance, register it,
 * and deregister it when it goes. ClearUnusedResources then releases the paths with no instance
 * left.
 */
#pragma once

#include "engine/core/errors.h"
#include "engine/scene/object.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Quillbrook::UI {

/// A resource path that loads nothing.
struct BadResourcePathException : Engine::Error {
  using Engine::Error::Error;
};

class ILoadedResource {
public:
  virtual ~ILoadedResource() = default;
  virtual Engine::Ref<Engine::Object> Resource() const = 0;
};

/// Templates loaded by resource path, with the live instances made from each.
class IResourceCache {
public:
  virtual ~IResourceCache() = default;
  virtual bool IsResourceLoaded(const std::string& resourcePath) const = 0;
  // Returns an entry that is already loaded and does not load one; ask IsResourceLoaded first.
  virtual ILoadedResource& Item(const std::string& resourcePath) = 0;
  virtual ILoadedResource& LoadResource(const std::string& resourcePath) = 0;
  virtual bool IsInstanceRegistered(const Engine::Object& instance) const = 0;
  virtual void RegisterInstance(const std::string& resourcePath, Engine::Object& instance) = 0;
  // Call this before destroying an instance; otherwise the entry keeps a null reference until the
  // next clearing, which logs a warning.
  virtual void DeregisterInstance(const Engine::Object& instance) = 0;
  virtual void ClearUnusedResources() = 0;
};

class LoadedResource : public ILoadedResource {
public:
  LoadedResource(std::string resourcePath, Engine::Ref<Engine::Object> resource)
      : ResourcePath(std::move(resourcePath)), Resource_(std::move(resource)) {}

  Engine::Ref<Engine::Object> Resource() const override { return Resource_; }
  void Clear();
  /// The instances that have been destroyed, or none.
  std::optional<std::vector<Engine::Ref<Engine::Object>>> IdentifyNullReferences() const;

  std::string ResourcePath;
  Engine::Ref<Engine::Object> Resource_;
  // While this holds a live instance, clearing keeps the entry.
  std::set<Engine::Ref<Engine::Object>> Instances;
};

/// The cache that every menu stack of the process shares, unless one is given its own.
class ResourceCache : public IResourceCache {
public:
  static ResourceCache& DefaultInstance();

  bool IsResourceLoaded(const std::string& resourcePath) const override;
  ILoadedResource& Item(const std::string& resourcePath) override;
  ILoadedResource& LoadResource(const std::string& resourcePath) override;
  bool IsInstanceRegistered(const Engine::Object& instance) const override;
  void RegisterInstance(const std::string& resourcePath, Engine::Object& instance) override;
  void DeregisterInstance(const Engine::Object& instance) override;
  void ClearUnusedResources() override;

private:
  void Forget();

  // Entries sit behind unique_ptr, so their addresses hold while other paths come and go, as
  // _instanceIndex needs.
  std::map<std::string, std::unique_ptr<LoadedResource>> _loadedResources;
  // Non-owning: a pointer here must be removed no later than its entry in _loadedResources.
  std::map<Engine::Ref<Engine::Object>, LoadedResource*> _instanceIndex;
};

} // namespace Quillbrook::UI
