#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// Loaded assets by key, kept for as long as someone holds them. Main thread only.
template <class A>
class AssetCache {
public:
  /// The asset of `key`: the one already loaded, or what `load` makes of it, which may be null and is then not kept.
  std::shared_ptr<const A> Get(std::string_view key, const std::function<std::shared_ptr<const A>()>& load) {
    if (const auto found = loaded.find(key); found != loaded.end()) {
      if (auto asset = found->second.lock()) return asset;
    }
    auto asset = load();
    if (asset) loaded[std::string(key)] = asset;
    return asset;
  }

private:
  std::map<std::string, std::weak_ptr<const A>, std::less<>> loaded;
};

} // namespace Engine
