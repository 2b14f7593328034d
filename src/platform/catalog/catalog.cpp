#include "platform/catalog/catalog.h"

#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/core/application.h"
#include "engine/core/errors.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/web/web.h"
#include "platform/catalog/catalog_entries.h"

#include <openssl/sha.h>

#include <algorithm>
#include <optional>

namespace Platform::Catalog {

namespace {

constexpr const char* extraSource = "content-updates";

struct Registry {
  std::function<std::string(const std::string&)> transform;
  std::optional<std::filesystem::path> cacheFolder;
  std::vector<RemoteCatalog> remotes;
  std::vector<Engine::Addressed::Location> installed;
  /// The folders of the downloads in use, laid over the content; and those that the content was last mounted with.
  std::vector<std::filesystem::path> installedFolders, mountedFolders;
  bool loaded = false;
};

Registry& TheRegistry() {
  static auto& registry = *new Registry;
  return registry;
}

std::string Resolve(const std::string& location) {
  const auto& transform = TheRegistry().transform;
  return transform ? transform(location) : location;
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  for (const unsigned char byte : digest)
    hex += fmt::format("{:02x}", byte);
  return hex;
}

/// The last part of a location, when it is a plain file name.
std::optional<std::string> FileName(const std::string& location) {
  const auto name = location.substr(location.find_last_of("/=") + 1);
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) return std::nullopt;
  return name;
}

std::filesystem::path InstalledPath(const std::string& id) {
  return CacheFolder() / (id + ".installed.json");
}

std::optional<std::filesystem::path> LocalHashPath(const RemoteCatalog& remote) {
  const auto name = FileName(remote.hash);
  if (!name) return std::nullopt;
  return CacheFolder() / *name;
}

/// The text member `name` of a catalogue file's object, "" when it is absent. Throws `FormatError` naming `file` when
/// the file holds no object or the member holds no text: the files come from the disk and the content host.
std::string TextMember(const Engine::Json& json, const char* name, const std::string& file) {
  if (!json.is_object()) throw Engine::FormatError(Engine::Format("{0} holds no object.", file));
  const auto found = json.find(name);
  if (found == json.end()) return {};
  if (!found->is_string()) throw Engine::FormatError(Engine::Format("{0}: \"{1}\" holds no text.", file, name));
  return found->get<std::string>();
}

/// The digest that a hash file holds, whatever its letter case and the white space around it.
std::string Digest(std::string_view text) {
  return Engine::Text::ToLower(Engine::Text::Trim(text));
}

std::string LocalHash(const RemoteCatalog& remote) {
  const auto path = LocalHashPath(remote);
  if (!path) return {};
  try {
    return Digest(Engine::Files::Read(*path).value_or(""));
  } catch (const Engine::IoError&) {
    return {};
  }
}

/// Makes the installed catalogues' entries the addressed assets' extra ones, and lays their folders over the content,
/// so that what loads by key (templates, pictures, scenes) finds the downloaded files as well.
void Publish() {
  auto& registry = TheRegistry();
  Engine::Addressed::SetExtraLocations(extraSource, registry.installed);
  std::vector<std::filesystem::path> folders;
  for (const auto& folder : Engine::Resources::Folders()) {
    if (std::ranges::find(registry.mountedFolders, folder) == registry.mountedFolders.end()) folders.push_back(folder);
  }
  folders.insert(folders.end(), registry.installedFolders.begin(), registry.installedFolders.end());
  if (folders != Engine::Resources::Folders()) Engine::Resources::Mount(folders);
  registry.mountedFolders = registry.installedFolders;
}

/// A catalogue as last downloaded: its entries and the folder that holds their files.
struct Download {
  std::vector<Engine::Addressed::Location> locations;
  std::filesystem::path folder;
};

/// The catalogue as last downloaded, when it is whole and matches its hash file.
std::optional<Download> Installed(const RemoteCatalog& remote) {
  Download download;
  try {
    const auto path = InstalledPath(remote.id);
    const auto text = Engine::Files::Read(path);
    if (!text) return std::nullopt;
    const auto installed = Engine::ParseJson(*text);
    const auto hash = TextMember(installed, "hash", path.string());
    const auto folder = TextMember(installed, "folder", path.string());
    if (hash.empty() || hash != LocalHash(remote) || !IsSafeFile(folder)) {
      // The next check for updates finds the catalogue again and downloads it whole.
      Engine::Log::Warning(
          "The downloaded catalogue {0} in {1} does not match its hash file {2}, so it is left unused.", remote.id,
          path, LocalHashPath(remote).value_or("(none)"));
      return std::nullopt;
    }
    download.folder = CacheFolder() / folder;
    for (const auto& entry : ReadEntries(installed, remote.id)) {
      const auto file = download.folder / entry.file;
      if (!std::filesystem::is_regular_file(file)) return std::nullopt;
      // The key that the file has where it lies over the content.
      const auto key =
          (std::filesystem::path(entry.file).parent_path() / std::filesystem::path(entry.file).stem()).generic_string();
      download.locations.push_back({entry.address, key, file, entry.labels});
    }
  } catch (const std::exception& error) {
    Engine::Log::Warning("The downloaded catalogue {0} in {1} cannot be used: {2}", remote.id, InstalledPath(remote.id),
                         std::string(error.what()));
    return std::nullopt;
  }
  return download;
}

/// Takes the downloads that are whole into use.
void InstallAll() {
  auto& registry = TheRegistry();
  registry.installed.clear();
  registry.installedFolders.clear();
  for (const auto& remote : registry.remotes) {
    if (auto download = Installed(remote)) {
      registry.installed.insert(registry.installed.end(), download->locations.begin(), download->locations.end());
      registry.installedFolders.push_back(std::move(download->folder));
    }
  }
  Publish();
}

std::vector<RemoteCatalog> ReadRemotes() {
  std::vector<RemoteCatalog> remotes;
  const auto text = Engine::Resources::LoadText("DLC/RemoteCatalogs");
  if (!text) return remotes;
  constexpr const char* file = "DLC/RemoteCatalogs.json";
  const auto json = Engine::ParseJson(*text, Engine::JsonComments::Allowed);
  if (!json.is_object()) throw Engine::FormatError(Engine::Format("{0} holds no object.", file));
  const auto catalogs = json.find("catalogs");
  if (catalogs == json.end()) return remotes;
  if (!catalogs->is_array()) throw Engine::FormatError(Engine::Format("{0}: \"catalogs\" is not a list.", file));
  for (const auto& item : *catalogs) {
    RemoteCatalog remote{TextMember(item, "id", file), TextMember(item, "catalog", file),
                         TextMember(item, "hash", file)};
    if (remote.id.empty() || !IsSafeFile(remote.id) || remote.catalog.empty() || remote.hash.empty()) {
      throw Engine::FormatError(
          Engine::Format("{0}: each catalogue needs an \"id\", a \"catalog\" and a \"hash\".", file));
    }
    remotes.push_back(std::move(remote));
  }
  return remotes;
}

/// Fetches a location's text; throws `IoError` with what went wrong.
Engine::Task<std::string> Fetch(std::string url) {
  const Engine::Web::Response response = co_await Engine::Web::Get(url, std::chrono::seconds(30));
  if (!response.Succeeded()) throw Engine::IoError(response.error);
  co_return response.body;
}

Engine::Task<> Check(Operation<std::vector<std::string>> operation) {
  std::vector<std::string> updated;
  try {
    for (const auto& remote : TheRegistry().remotes) {
      const auto remoteHash = Digest(co_await Fetch(Resolve(remote.hash)));
      if (!remoteHash.empty() && remoteHash != LocalHash(remote)) updated.push_back(remote.id);
    }
  } catch (const std::exception& error) {
    operation.Fail(error.what());
    co_return;
  }
  operation.Succeed(std::move(updated));
}

/// Downloads one catalogue and its files into a folder of their own, and uses them once all are there and whole.
/// Gives the folder of the download that it replaces, which is still in use until the new one is published.
Engine::Task<std::optional<std::filesystem::path>> Fetched(RemoteCatalog remote) {
  const auto hashFile = co_await Fetch(Resolve(remote.hash));
  const auto hash = Digest(hashFile);
  const auto location = Resolve(remote.catalog);
  const auto text = co_await Fetch(location);
  if (Sha256Hex(text) != hash) {
    throw Engine::FormatError(Engine::Format("The catalogue {0} does not match its hash.", remote.id));
  }
  auto catalog = Engine::ParseJson(text);
  const auto entries = ReadEntries(catalog, remote.id);
  const auto name = FileName(remote.catalog).value_or("");
  const auto base = location.ends_with(name) ? location.substr(0, location.size() - name.size()) : location + "/";
  const auto staging = CacheFolder() / (".staging-" + remote.id);
  std::filesystem::remove_all(staging);
  for (const auto& entry : entries) {
    const auto bytes = co_await Fetch(base + entry.file);
    if (Sha256Hex(bytes) != entry.sha256) {
      std::filesystem::remove_all(staging);
      throw Engine::FormatError(
          Engine::Format("The file {0} of the catalogue {1} does not match its hash.", entry.file, remote.id));
    }
    Engine::Files::Replace(staging / entry.file, bytes);
  }
  std::filesystem::create_directories(staging);
  const auto folder = remote.id + "-" + hash.substr(0, 16);
  std::optional<std::string> previous;
  if (const auto old = Engine::Files::Read(InstalledPath(remote.id))) {
    try {
      previous = TextMember(Engine::ParseJson(*old), "folder", InstalledPath(remote.id).string());
    } catch (const Engine::FormatError&) {
    }
  }
  std::filesystem::remove_all(CacheFolder() / folder);
  std::filesystem::rename(staging, CacheFolder() / folder);
  catalog["hash"] = hash;
  catalog["folder"] = folder;
  Engine::Files::Replace(InstalledPath(remote.id), Engine::WriteJson(catalog));
  // The hash goes last: an update cut short before it is found again by the next check. It is kept as the host wrote
  // it, since the content manager compares the two hash files' texts as they are.
  if (const auto path = LocalHashPath(remote)) Engine::Files::Replace(*path, hashFile);
  if (previous && *previous != folder && IsSafeFile(*previous)) co_return CacheFolder() / *previous;
  co_return std::nullopt;
}

Engine::Task<> Update(std::vector<std::string> ids, Operation<std::vector<std::string>> operation) {
  std::vector<std::string> updated;
  std::vector<std::filesystem::path> replaced;
  std::optional<std::string> failure;
  try {
    for (const auto& id : ids) {
      const auto& remotes = TheRegistry().remotes;
      const auto remote = std::ranges::find(remotes, id, &RemoteCatalog::id);
      if (remote == remotes.end()) throw Engine::ArgumentError(Engine::Format("There is no catalogue {0}.", id));
      if (auto old = co_await Fetched(*remote)) replaced.push_back(std::move(*old));
      updated.push_back(id);
    }
  } catch (const std::exception& error) {
    failure = error.what();
  }
  // What came whole is used, and only then are the downloads that it replaced let go.
  if (!updated.empty()) InstallAll();
  for (const auto& folder : replaced) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  if (failure) {
    operation.Fail(*failure);
  } else {
    operation.Succeed(std::move(updated));
  }
}

} // namespace

void SetCacheFolder(std::filesystem::path folder) {
  TheRegistry().cacheFolder = std::move(folder);
}

std::filesystem::path CacheFolder() {
  const auto& folder = TheRegistry().cacheFolder;
  return folder ? *folder : Engine::Application::DataPath() / "cache" / "content-updates";
}

void SetLocationTransform(std::function<std::string(const std::string&)> transform) {
  TheRegistry().transform = transform;
  Engine::Addressed::SetAddressTransform(std::move(transform));
}

bool HasLoadedCatalogs() {
  return TheRegistry().loaded;
}

Operation<bool> Initialize() {
  Operation<bool> operation;
  auto& registry = TheRegistry();
  try {
    Engine::Addressed::LoadCatalog();
    registry.remotes = ReadRemotes();
    for (const auto& remote : registry.remotes) {
      // Both hash files are locations too: the transform sees where each one lives.
      Resolve(remote.hash);
      if (const auto local = LocalHashPath(remote)) Resolve(local->string());
    }
    InstallAll();
  } catch (const std::exception& error) {
    // Left unloaded, the package may be initialised again.
    const std::string message = error.what();
    Engine::MainThread::Post([operation, message] { operation.Fail(message); });
    return operation;
  }
  registry.loaded = true;
  Engine::MainThread::Post([operation] { operation.Succeed(true); });
  return operation;
}

Operation<std::vector<std::string>> CheckForCatalogUpdates() {
  Operation<std::vector<std::string>> operation;
  Engine::Task<> checking = Check(operation);
  (void)checking;
  return operation;
}

Operation<std::vector<std::string>> UpdateCatalogs(std::vector<std::string> ids) {
  Operation<std::vector<std::string>> operation;
  Engine::Task<> updating = Update(std::move(ids), operation);
  (void)updating;
  return operation;
}

std::vector<RemoteCatalog> RemoteCatalogs() {
  return TheRegistry().remotes;
}

void Reset() {
  auto& registry = TheRegistry();
  registry.installed.clear();
  registry.installedFolders.clear();
  Publish();
  registry = Registry{};
}

} // namespace Platform::Catalog
