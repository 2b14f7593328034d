/*
 * Loads assets by address and counts who uses them. `Start` makes a shared state and posts
 * `Complete` to the main thread, which maps each address through the transform, takes the asset
 * from `held` or finds its location and runs the loader of its type, then wakes the continuations.
 * `Release` gives back the holds that a successful load took, and the last one drops the entry.
 * The catalogue is read when first needed and kept until it is reset. All of this shares one
 * registry without a lock.
 */
#include "engine/assets/addressed.h"

#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/loader.h"

#include <map>
#include <unordered_map>

namespace Engine::Addressed {

namespace {

// An asset with the number of successful loads that have not released it. Holds go down only
// through `Release` or `Reset`; dropping a handle does not lower them.
struct Held {
  std::shared_ptr<const void> asset;
  int holds = 0;
};

struct Registry {
  // Empty means not read yet; an empty list means read, with nothing usable found.
  std::optional<std::vector<Location>> catalog;
  std::map<std::string, std::vector<Location>> extra;
  std::function<std::string(const std::string&)> transform;
  std::unordered_map<std::type_index, std::function<std::shared_ptr<const void>(const Location&)>> loaders;
  // The type is part of the key, so one address loaded as two types has two entries with separate
  // counts.
  std::map<std::pair<std::type_index, std::string>, Held> held;
};

Registry& TheRegistry() {
  static auto& registry = *new Registry;
  return registry;
}

// For Characters/Hero/Face.png in the folder "Characters", the name is "Face", the file "Face.png"
// and the path "Hero/Face.png", so "Characters/{path}" gives "Characters/Hero/Face.png".
std::string Fill(std::string pattern, const std::string& name, const std::string& file, const std::string& path) {
  pattern = Text::Replace(pattern, "{name}", name);
  pattern = Text::Replace(pattern, "{file}", file);
  return Text::Replace(pattern, "{path}", path);
}

std::vector<std::string> Labels(const Json& group) {
  std::vector<std::string> labels;
  for (const Json& label : group.value("labels", Json::array())) {
    if (!label.is_string()) throw FormatError("AddressedCatalog.json: a label is a text.");
    labels.push_back(label.get<std::string>());
  }
  return labels;
}

std::vector<Location> ReadCatalog() {
  std::vector<Location> entries;
  const auto text = Resources::LoadText("AddressedCatalog");
  // Content without a catalogue is valid and simply has no entries.
  if (!text) return entries;
  const Json catalog = ParseJson(*text, JsonComments::Allowed);
  for (const Json& group : catalog.value("groups", Json::array())) {
    if (!group.is_object() || !group.contains("address") || !group["address"].is_string()) {
      throw FormatError("AddressedCatalog.json: each group needs an \"address\".");
    }
    const std::string address = group["address"].get<std::string>();
    const std::vector<std::string> labels = Labels(group);
    if (group.contains("folder")) {
      const std::string folder = group["folder"].get<std::string>();
      for (const auto& [key, file] : Resources::FilesUnder(folder)) {
        // Keys carry no extension, so it is put back here. The 1 skips the slash:
        // "Characters/Hero/Face" loses 11 characters and leaves "Hero/Face".
        const std::string inside = key.substr(folder.size() + 1) + file.extension().string();
        entries.push_back({Fill(address, file.stem().string(), file.filename().string(), inside), key, file, labels});
      }
    } else if (group.contains("file")) {
      const std::filesystem::path name = group["file"].get<std::string>();
      // Splits the name as mounting does: "Story/Bundle.txt" is looked up as the key
      // "Story/Bundle" with the extension ".txt".
      const std::string key = (name.parent_path() / name.stem()).generic_string();
      const auto file = Resources::Find(key, {name.extension().string()});
      if (!file) throw FormatError(Format("AddressedCatalog.json: there is no file {0}.", name.generic_string()));
      entries.push_back({address, key, *file, labels});
    } else {
      throw FormatError("AddressedCatalog.json: a group names a \"folder\" or a \"file\".");
    }
  }
  return entries;
}

const std::vector<Location>& BuiltCatalog() {
  Registry& registry = TheRegistry();
  if (!registry.catalog) {
    try {
      registry.catalog = ReadCatalog();
    } catch (const std::exception& error) {
      Log::Error("The catalogue of addressed assets cannot be used: {0}", std::string(error.what()));
      // Stores an empty list, so that a broken catalogue is reported once and not parsed again on
      // each lookup. `LoadCatalog` or `Reset` allows another try.
      registry.catalog.emplace();
    }
  }
  return *registry.catalog;
}

/// The extra entries first, then the built ones.
std::vector<Location> Catalog() {
  // The order matters: `Complete` takes the first entry that matches, so an extra location hides a
  // built one of the same address. Sources follow each other in the order of their names.
  std::vector<Location> all;
  for (const auto& [source, locations] : TheRegistry().extra)
    all.insert(all.end(), locations.begin(), locations.end());
  const auto& built = BuiltCatalog();
  all.insert(all.end(), built.begin(), built.end());
  return all;
}

// Set the status before calling this: a continuation may look at it, and one that calls `WhenDone`
// again would otherwise be queued instead of run. The list is taken out first, so additions cannot
// disturb the loop.
void Finish(Detail::HandleState& state) {
  for (const auto& continuation : std::exchange(state.continuations, {}))
    Log::Guarded(continuation);
}

void Complete(const std::shared_ptr<Detail::HandleState>& state) {
  Registry& registry = TheRegistry();
  // Released before its turn came: it has taken no holds, so there is nothing to give back.
  if (state->released) return;
  if (!state->error.empty()) {
    state->status = AsyncStatus::Failed;
    Finish(*state);
    return;
  }
  const auto loader = registry.loaders.find(state->type);
  // Assets are collected here and entered in `held` only after all of them have loaded, so a
  // failure on the third address leaves no holds for the first two.
  std::vector<std::pair<std::string, std::shared_ptr<const void>>> loaded;
  try {
    if (loader == registry.loaders.end()) throw InvalidOperation("No loader reads assets of this type.");
    for (const std::string& given : state->addresses) {
      const std::string address = registry.transform ? registry.transform(given) : given;
      // An asset in use is shared without a look at the catalogue, so a changed catalogue does not
      // affect it until its last hold is gone.
      const auto cached = registry.held.find({state->type, address});
      if (cached != registry.held.end()) {
        loaded.emplace_back(address, cached->second.asset);
        continue;
      }
      const auto catalog = Catalog();
      const auto location =
          std::ranges::find_if(catalog, [&](const Location& each) { return each.address == address; });
      if (location == catalog.end()) throw IoError(Format("There is no asset at the address \"{0}\".", address));
      auto asset = loader->second(*location);
      if (!asset) throw IoError(Format("The asset at \"{0}\" cannot be read.", address));
      loaded.emplace_back(address, std::move(asset));
    }
  } catch (const std::exception& error) {
    state->error = error.what();
    state->status = AsyncStatus::Failed;
    Finish(*state);
    return;
  }
  // The given addresses are replaced by the transformed ones, so `Release` finds the right entries
  // even if the transform has changed since.
  state->addresses.clear();
  for (auto& [address, asset] : loaded) {
    Held& held = registry.held[{state->type, address}];
    held.asset = asset;
    // Two loads of one address bring this to 2, and the entry goes with the second release.
    ++held.holds;
    state->addresses.push_back(address);
    state->results.push_back(std::move(asset));
  }
  state->status = AsyncStatus::Succeeded;
  Finish(*state);
}

// Returns a value only so that a static in `Start` can run it once.
bool AddDefaultLoaders() {
  AddLoader<TextAsset>([](const Location& location) {
    const auto text = Files::Read(location.file);
    return text ? std::make_shared<const TextAsset>(TextAsset{location.file.stem().string(), *text}) : nullptr;
  });
  AddLoader<Texture>([](const Location& location) { return Texture::Load(location.key); });
  AddLoader<TemplateAsset>([](const Location& location) {
    return std::make_shared<const TemplateAsset>(TemplateAsset{&Templates::Load(location.key)});
  });
  AddLoader<Sprite>([](const Location& location) { return Sprite::Load(location.key); });
  return true;
}

} // namespace

namespace Detail {

std::shared_ptr<HandleState> Start(std::type_index type, std::vector<std::string> addresses, std::string failure) {
  static const bool defaults = AddDefaultLoaders();
  (void)defaults;
  auto state = std::make_shared<HandleState>();
  state->type = type;
  state->addresses = std::move(addresses);
  state->error = std::move(failure);
  // Even a failure known beforehand is posted, so the caller has its handle and can add
  // continuations before completion. The lambda keeps the state alive if the handles are dropped.
  MainThread::Post([state] { Complete(state); });
  return state;
}

void Release(const std::shared_ptr<HandleState>& state) {
  // Copies of a handle share this flag. Without it, a second release would take away a hold that
  // belongs to another load.
  if (state->released) return;
  state->released = true;
  // A pending load is stopped by the flag alone, and a failed one took no holds.
  if (state->status != AsyncStatus::Succeeded) return;
  Registry& registry = TheRegistry();
  for (const std::string& address : state->addresses) {
    const auto held = registry.held.find({state->type, address});
    // The entry may be gone already, after `Reset`.
    if (held != registry.held.end() && --held->second.holds <= 0) registry.held.erase(held);
  }
  state->results.clear();
}

void WhenDone(const std::shared_ptr<HandleState>& state, std::function<void()> continuation) {
  // A handle without a state counts as failed, so its continuation runs at once, inside this call,
  // as it does for a finished load.
  if (!state || state->status != AsyncStatus::None) {
    continuation();
  } else {
    state->continuations.push_back(std::move(continuation));
  }
}

} // namespace Detail

// Reads at once, so that errors are logged here and not at the first lookup. Extra locations and
// held assets stay.
void LoadCatalog() {
  TheRegistry().catalog.reset();
  BuiltCatalog();
}

void SetExtraLocations(const std::string& source, std::vector<Location> locations) {
  Registry& registry = TheRegistry();
  if (locations.empty()) {
    registry.extra.erase(source);
  } else {
    // Replaces the whole list of this source; nothing is merged.
    registry.extra[source] = std::move(locations);
  }
}

void SetAddressTransform(std::function<std::string(const std::string&)> transform) {
  TheRegistry().transform = std::move(transform);
}

std::vector<Location> Locate(const std::string& addressOrLabel) {
  const Registry& registry = TheRegistry();
  const std::string address = registry.transform ? registry.transform(addressOrLabel) : addressOrLabel;
  std::vector<Location> found;
  for (const Location& location : Catalog()) {
    // Addresses are compared after the transform, labels as given. An entry that matches both ways
    // is listed once.
    if (location.address == address || std::ranges::find(location.labels, addressOrLabel) != location.labels.end()) {
      found.push_back(location);
    }
  }
  return found;
}

// A later loader for the same type replaces the earlier one.
void AddLoader(std::type_index type, std::function<std::shared_ptr<const void>(const Location&)> loader) {
  TheRegistry().loaders[type] = std::move(loader);
}

// Counts pairs of type and address, not holds: an asset held by two loads counts once.
size_t LoadedAssetCount() {
  return TheRegistry().held.size();
}

// Loaders are kept on purpose of the static in `Start`, which adds the default ones only once per
// process.
void Reset() {
  Registry& registry = TheRegistry();
  registry.held.clear();
  registry.catalog.reset();
  registry.extra.clear();
  registry.transform = nullptr;
}

} // namespace Engine::Addressed
