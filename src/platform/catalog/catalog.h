#pragma once

#include "engine/assets/addressed.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The asset package's remote side: catalogues of content published on a content host beside the ones built into the
/// game. Content file "DLC/RemoteCatalogs.json" names them:
///
///     {"catalogs": [{"id": "larkhaven", "catalog": "DLC_PLACEHOLDER/catalog_larkhaven.json",
///                    "hash": "DLC_PLACEHOLDER/catalog_larkhaven.hash"}]}
///
/// A remote catalogue is JSON, {"entries": [{"address": "...", "file": "art/banner.txt", "sha256": "...",
/// "labels": [...]}]}, with its files beside it; its hash file holds the SHA-256 of the catalogue in hex. An update
/// is checked against those hashes, stays inside the cache folder and replaces nothing until it is whole; then its
/// entries come before the built ones, and its files lie over the built content of the same path, so that templates,
/// pictures and scenes load from the download. No file may stand where the game keeps its scripts, its configuration
/// or these catalogues. Every location, of an asset, a catalogue or a hash file, passes the location transform first.
/// Main thread only; operations complete in a later frame.
namespace Platform::Catalog {

using Engine::Addressed::AsyncStatus;

/// An operation of the package: done once, with a status, an error and a result.
template <class T>
class Operation {
public:
  bool IsDone() const { return state->status != AsyncStatus::None; }
  AsyncStatus Status() const { return state->status; }
  const std::string& Error() const { return state->error; }
  const T& Result() const { return state->result; }

  /// Called once done, at once if done already.
  void WhenDone(std::function<void()> continuation) const {
    if (IsDone()) {
      continuation();
    } else {
      state->continuations.push_back(std::move(continuation));
    }
  }

  void Succeed(T result) const { Finish(AsyncStatus::Succeeded, {}, std::move(result)); }
  void Fail(std::string error) const { Finish(AsyncStatus::Failed, std::move(error), T{}); }

private:
  struct State {
    AsyncStatus status = AsyncStatus::None;
    std::string error;
    T result{};
    std::vector<std::function<void()>> continuations;
  };

  void Finish(AsyncStatus status, std::string error, T result) const {
    if (IsDone()) return;
    state->status = status;
    state->error = std::move(error);
    state->result = std::move(result);
    for (auto& continuation : std::exchange(state->continuations, {}))
      continuation();
  }

  std::shared_ptr<State> state = std::make_shared<State>();
};

/// A remote catalogue as the content names it.
struct RemoteCatalog {
  std::string id;
  std::string catalog;
  std::string hash;
};

/// Where downloaded catalogues, hash files and content are kept; the data folder's "cache/content-updates" unless set.
void SetCacheFolder(std::filesystem::path folder);
std::filesystem::path CacheFolder();

/// Rewrites every location before it is used; also installed as the addressed assets' address transform.
void SetLocationTransform(std::function<std::string(const std::string&)> transform);

/// Whether a catalogue has been loaded by `Initialize`.
bool HasLoadedCatalogs();

/// Loads the built catalogue and the remote catalogues as last downloaded, with no network.
Operation<bool> Initialize();

/// The ids of the remote catalogues whose hash on the host differs from the one last downloaded. Fails when a host
/// cannot be reached.
Operation<std::vector<std::string>> CheckForCatalogUpdates();

/// Downloads the given catalogues and their content, and uses them; gives the ids updated.
Operation<std::vector<std::string>> UpdateCatalogs(std::vector<std::string> ids);

/// The remote catalogues that the content names.
std::vector<RemoteCatalog> RemoteCatalogs();

/// Forgets everything, for a new run.
void Reset();

} // namespace Platform::Catalog
