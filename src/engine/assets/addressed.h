#pragma once

#include "engine/async/task.h"
#include "engine/core/ref.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

/// Addressed assets: content found by an address or a label rather than by its path, loaded asynchronously, counted
/// while in use and released when the last user lets go. The catalogue is the content file "AddressedCatalog.json":
///
///     {"groups": [{"folder": "Tables", "address": "{name}", "labels": ["csvs"]},
///                 {"folder": "Characters", "address": "Characters/{path}"},
///                 {"file": "Story/Bundle.txt", "address": "story_bundle"}]}
///
/// where "{name}" is a file's name without its extension, "{file}" its name and "{path}" its path inside the folder.
/// Main thread only; loads complete in a later frame.
namespace Engine {
class Object;
}

namespace Engine::Addressed {

enum class AsyncStatus { None, Succeeded, Failed };

/// An object template, as an addressed asset.
struct TemplateAsset {
  Ref<Object> root;
};

/// A text asset.
struct TextAsset {
  std::string name;
  std::string text;
};

/// One entry of the catalogue.
struct Location {
  std::string address;
  /// The content key of the file, and the file itself.
  std::string key;
  std::filesystem::path file;
  std::vector<std::string> labels;
};

namespace Detail {

struct HandleState {
  std::type_index type = typeid(void);
  std::vector<std::string> addresses;
  std::vector<std::shared_ptr<const void>> results;
  AsyncStatus status = AsyncStatus::None;
  std::string error;
  bool released = false;
  std::vector<std::function<void()>> continuations;
};

std::shared_ptr<HandleState> Start(std::type_index type, std::vector<std::string> addresses, std::string failure);
void Release(const std::shared_ptr<HandleState>& state);
void WhenDone(const std::shared_ptr<HandleState>& state, std::function<void()> continuation);

} // namespace Detail

/// A load in progress or done. Copies share it; `Release` lets go of what it loaded.
template <class T>
class Handle {
public:
  Handle() = default;
  explicit Handle(std::shared_ptr<Detail::HandleState> state) : state(std::move(state)) {}

  bool IsValid() const { return state && !state->released; }
  bool IsDone() const { return state && state->status != AsyncStatus::None; }
  AsyncStatus Status() const { return state ? state->status : AsyncStatus::Failed; }
  const std::string& Error() const {
    static const std::string empty = "The handle was never given a load.";
    return state ? state->error : empty;
  }

  /// The first asset; null until the load has succeeded.
  std::shared_ptr<const T> Result() const {
    return IsDone() && !state->results.empty() ? std::static_pointer_cast<const T>(state->results.front()) : nullptr;
  }

  /// Every asset, for a load by label, in the catalogue's order.
  std::vector<std::shared_ptr<const T>> Results() const {
    std::vector<std::shared_ptr<const T>> all;
    if (IsDone()) {
      for (const auto& result : state->results)
        all.push_back(std::static_pointer_cast<const T>(result));
    }
    return all;
  }

  /// Called once done, at once if done already.
  void WhenDone(std::function<void()> continuation) const { Detail::WhenDone(state, std::move(continuation)); }

  /// Done with the asset, or fails with `IoError` naming what went wrong.
  Task<std::shared_ptr<const T>> GetTask() const {
    TaskSource<std::shared_ptr<const T>> source;
    WhenDone([source, copy = *this] {
      if (copy.Status() == AsyncStatus::Succeeded) {
        source.SetResult(copy.Result());
      } else {
        source.SetFailure(std::make_exception_ptr(IoError(copy.Error())));
      }
    });
    return source.GetTask();
  }

  void Release() const {
    if (state) Detail::Release(state);
  }

  const std::shared_ptr<Detail::HandleState>& State() const { return state; }

private:
  std::shared_ptr<Detail::HandleState> state;
};

/// Reads the catalogue again from the mounted content.
void LoadCatalog();

/// Changes each address before it is looked up, as downloadable content does with its placeholder.
void SetAddressTransform(std::function<std::string(const std::string&)> transform);

/// Entries from outside the content folder, such as downloaded content, under a name of their source. They come
/// before the catalogue's own entries of the same address; an empty list removes the source.
void SetExtraLocations(const std::string& source, std::vector<Location> locations);

/// The catalogue's entries of an address, or of a label.
std::vector<Location> Locate(const std::string& addressOrLabel);

/// How to read one type of asset from its file. The engine knows text, textures, sprites and templates; other
/// folders add theirs.
void AddLoader(std::type_index type, std::function<std::shared_ptr<const void>(const Location&)> loader);

template <class T>
void AddLoader(std::function<std::shared_ptr<const T>(const Location&)> loader) {
  AddLoader(typeid(T), [loader = std::move(loader)](const Location& location) -> std::shared_ptr<const void> {
    return loader(location);
  });
}

/// Loads the asset at an address.
template <class T>
Handle<T> LoadAsset(const std::string& address) {
  return Handle<T>(Detail::Start(typeid(T), {address}, {}));
}

/// Loads every asset that carries a label.
template <class T>
Handle<T> LoadAssets(const std::string& label) {
  std::vector<std::string> addresses;
  for (const Location& location : Locate(label))
    addresses.push_back(location.address);
  std::string failure = addresses.empty() ? "No asset carries the label \"" + label + "\"." : "";
  return Handle<T>(Detail::Start(typeid(T), std::move(addresses), std::move(failure)));
}

/// How many assets are loaded and held, and how many holds each has in all.
size_t LoadedAssetCount();

/// Forgets every loaded asset and the catalogue, for a new run.
void Reset();

} // namespace Engine::Addressed
