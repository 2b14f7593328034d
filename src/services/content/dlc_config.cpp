/*
 * Builds the configurations that say where downloadable content lives, from parameters or from
 * embedded JSON. An embedded load picks a resource path, parses the text into an info record,
 * checks its platform and hands the record to CreateConfiguration, whose constructors validate it.
 * Absent or unsuitable files give null and a log entry, while missing required values throw. Hosts
 * are fixed at construction, and the bucket-based configurations build their base address on first
 * request and cache it.
 */
#include "services/content/dlc_config.h"

#include "engine/assets/resources.h"
#include "engine/core/enum_names.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/type_name.h"
#include "engine/scene/codec.h"

#include <regex>

namespace Quillbrook::DLC::Config {

namespace {

// Accepts http or https in any letter case, then at least one host character, then an optional
// path, query or fragment. Whitespace anywhere fails, as does a scheme with no host. The pattern
// is static so that it is compiled only once.
bool IsWebAddress(const std::string& url) {
  static const std::regex form(R"(^(https?):\/\/[^\s/?#]+([/?#][^\s]*)?$)", std::regex::icase);
  return std::regex_match(url, form);
}

// The result is always filled when this returns, so callers dereference it unchecked; an exception
// while reading passes through to them. The file argument is only a label for the load context,
// not a path to open.
template <class Info>
std::optional<Info> ParseInfo(const std::string& json, const char* file) {
  Engine::LoadContext context(file);
  Info info;
  Engine::Codec<Info>::Read(Engine::ParseJson(json, Engine::JsonComments::Allowed), info, context);
  return info;
}

/// The record's own host, unless the host's --backend names another.
std::string HostOf(const std::string& configured) {
  return DLCConfigFactory::HostOverride ? *DLCConfigFactory::HostOverride : configured;
}

} // namespace

// Read when a configuration is constructed, so it has to be set before that; later changes do not
// reach existing objects.
std::optional<std::string> DLCConfigFactory::HostOverride;

RemoteDLCConfig::RemoteDLCConfig(const std::string& url) {
  // An empty string would fail the pattern too; the separate test gives it a clearer message.
  if (url.empty()) throw Engine::ArgumentError("url is null or empty");
  if (!IsWebAddress(url)) throw Engine::ArgumentError("url is not a valid URL address");
  _url = url;
}

// Bucket and version are required because both become path segments of the base address. The
// project id is neither checked nor used here.
GoogleCloudStorageDLCConfig::GoogleCloudStorageDLCConfig(const GoogleCloudStorageDLCConfigInfo* info) {
  if (!info) throw Engine::ArgumentError("info cannot be null");
  if (info->BucketName.empty()) throw Engine::ArgumentError("BucketName cannot be null or empty");
  if (info->Version.empty()) throw Engine::ArgumentError("Version cannot be null or empty");
  _stage = info->Stage;
  _bucketName = info->BucketName;
  _version = info->Version;
  _host = HostOf(info->Host);
}

// The parts never change after construction, so the cached address cannot go stale. Bucket "game"
// and version "12" give the host followed by /game/12.
std::optional<std::string> GoogleCloudStorageDLCConfig::FullBaseURI() const {
  if (_cachedURL.empty()) _cachedURL = _host + "/" + _bucketName + "/" + _version;
  return _cachedURL;
}

CloudContentDLCConfig::CloudContentDLCConfig(const CloudContentDLCConfigInfo* info) {
  if (!info) throw Engine::ArgumentError("info object cannot be null");
  if (info->ProjectID.empty()) throw MissingArgumentException("ProjectID is null or empty");
  if (info->BucketID.empty()) throw MissingArgumentException("BucketID is null or empty");
  _stage = info->Stage;
  _projectID = info->ProjectID;
  _bucketID = info->BucketID;
  // An override is a plain address, so the project becomes a path segment after it; otherwise the
  // project id replaces the {project} placeholder inside the configured host.
  _host = DLCConfigFactory::HostOverride ? *DLCConfigFactory::HostOverride + "/" + _projectID
                                         : Engine::Text::Replace(info->Host, "{project}", _projectID);
  // Comes last and may throw: a release or badge without a specifier makes the construction fail.
  UpdateContentMethod(info->TargetMethod, info->TargetSpecifier);
}

// The check precedes the assignments, so a rejected call leaves the old target in force.
void CloudContentDLCConfig::UpdateContentMethod(CloudContentTargetMethod targetMethod,
                                                const std::string& targetSpecifierID) {
  if (targetMethod != CloudContentTargetMethod::Default && targetSpecifierID.empty()) {
    throw MissingArgumentException("targetSpecifierID field is missing for given method " +
                                   Engine::EnumName(targetMethod));
  }
  _targetMethod = targetMethod;
  _methodSpecifierID = targetSpecifierID;
  // The address contains the target, so the cached one must go, or FullBaseURI would keep
  // returning the previous release or badge.
  _cachedURL.clear();
}

// Default gives an empty string rather than no value, unlike the local and plain remote
// configurations. The throw is reached only if the enum holds a value outside its three names.
std::optional<std::string> CloudContentDLCConfig::Version() const {
  switch (_targetMethod) {
  case CloudContentTargetMethod::Default: return std::string();
  case CloudContentTargetMethod::Release:
  case CloudContentTargetMethod::Badge: return _methodSpecifierID;
  }
  throw Engine::InvalidOperation("Invalid target type");
}

// At most one target segment is added: badge "live" on bucket "b" gives
// buckets/b/release_by_badge/live/, a release gives releases/ and its id, and Default goes
// straight on to the entry part. The result ends in an open path parameter, so a content path can
// be appended directly.
std::optional<std::string> CloudContentDLCConfig::FullBaseURI() const {
  if (_cachedURL.empty()) {
    std::string url = _host + "/client_api/v1/buckets/" + _bucketID + "/";
    if (_targetMethod == CloudContentTargetMethod::Badge) url += "release_by_badge/" + _methodSpecifierID + "/";
    if (_targetMethod == CloudContentTargetMethod::Release) url += "releases/" + _methodSpecifierID + "/";
    _cachedURL = url + "entry_by_path/content/?path=";
  }
  return _cachedURL;
}

std::string DLCConstants::GetDefaultGCloudDLCConfigurationFileName(DLCPlatform platform) {
  return Engine::Format("DLC_GCloud_{0}_Default.json", Engine::EnumName(platform));
}

std::string DLCConstants::GetDefaultCloudContentDLCConfigurationFileName(DLCPlatform platform) {
  return Engine::Format("DLC_CloudContent_{0}_Default.json", Engine::EnumName(platform));
}

// The type T selects the branch at compile time, and the variant must hold the matching
// alternative at run time. A local configuration ignores its parameter.
template <class T>
std::shared_ptr<IDLCConfig> DLCConfigFactory::CreateConfiguration(const Parameter& param) const {
  const auto name = Engine::ShortTypeName(typeid(T));
  // Always throws, with two cases told apart: no parameter at all is a missing argument, while one
  // of another type is a wrong argument. A remote configuration given a bucket record, for
  // instance, gets the second.
  const auto needs = [&](const char* type) {
    if (std::holds_alternative<std::monostate>(param)) {
      throw MissingArgumentException(
          Engine::Format("Class type [{0}] needs a {1} as parameter", name, std::string(type)));
    }
    throw Engine::ArgumentError(
        Engine::Format("{0} argument type needs to be {1} for {2}", std::string("param"), std::string(type), name));
  };
  if constexpr (std::is_same_v<T, LocalDLCConfig>) {
    return std::make_shared<LocalDLCConfig>();
  } else if constexpr (std::is_same_v<T, RemoteDLCConfig>) {
    if (const auto* url = std::get_if<std::string>(&param)) return std::make_shared<RemoteDLCConfig>(*url);
    needs("String");
  } else if constexpr (std::is_same_v<T, CloudContentDLCConfig>) {
    if (const auto* info = std::get_if<CloudContentDLCConfigInfo>(&param)) {
      return std::make_shared<CloudContentDLCConfig>(info);
    }
    needs("CloudContentDLCConfigInfo");
  } else if constexpr (std::is_same_v<T, GoogleCloudStorageDLCConfig>) {
    if (const auto* info = std::get_if<GoogleCloudStorageDLCConfigInfo>(&param)) {
      return std::make_shared<GoogleCloudStorageDLCConfig>(info);
    }
    needs("GoogleCloudStorageDLCConfigInfo");
  } else {
    throw Engine::InvalidOperation(
        Engine::Format("Unhandled {0} implementation [{1}]", std::string("IDLCConfig"), name));
  }
  // Not reached, since every branch returns or throws; it only gives the function a return on all
  // paths.
  return nullptr;
}

// The template's body is in this source file, so other files can link only against the
// instantiations listed here. A further configuration type needs a branch above and a line here.
template std::shared_ptr<IDLCConfig> DLCConfigFactory::CreateConfiguration<LocalDLCConfig>(const Parameter&) const;
template std::shared_ptr<IDLCConfig> DLCConfigFactory::CreateConfiguration<RemoteDLCConfig>(const Parameter&) const;
template std::shared_ptr<IDLCConfig>
DLCConfigFactory::CreateConfiguration<CloudContentDLCConfig>(const Parameter&) const;
template std::shared_ptr<IDLCConfig>
DLCConfigFactory::CreateConfiguration<GoogleCloudStorageDLCConfig>(const Parameter&) const;

// Resources are addressed without extension, so stem() drops ".json" from the default file name,
// giving a path such as DLC/DLC_GCloud_Android_Default.
std::shared_ptr<IDLCConfig> DLCConfigFactory::LoadEmbeddedConfiguration(ContentHostServices kind) const {
  std::string path = DLCConstants::ResourceFolder;
  if (kind == ContentHostServices::GoogleCloudStorage) {
    path += "/" + std::filesystem::path(DLCConstants::GetDefaultGCloudDLCConfigurationFileName(DLCPlatform::Android))
                      .stem()
                      .string();
  } else if (kind == ContentHostServices::CloudContentDelivery) {
    path +=
        "/" + std::filesystem::path(DLCConstants::GetDefaultCloudContentDLCConfigurationFileName(DLCPlatform::Android))
                  .stem()
                  .string();
  }
  return LoadEmbeddedConfiguration(path, kind);
}

// The kind decides which parser reads the text, so it must fit the resource. A null return covers
// an absent resource as well as text that the parser turned down; in the second case an error has
// been logged before the warning.
std::shared_ptr<IDLCConfig> DLCConfigFactory::LoadEmbeddedConfiguration(const std::string& resourcePath,
                                                                        ContentHostServices kind) const {
  std::shared_ptr<IDLCConfig> config;
  if (const auto text = Engine::Resources::LoadText(resourcePath)) {
    if (kind == ContentHostServices::GoogleCloudStorage) config = CreateGoogleCloudStorageConfiguration(*text);
    if (kind == ContentHostServices::CloudContentDelivery) config = CreateCloudContentDeliveryConfiguration(*text);
  }
  if (config) {
    Engine::Log::Info("Using Embedded DLC Configuration for service [{0}] from [{1}]", Engine::EnumName(kind),
                      resourcePath);
  } else {
    Engine::Log::Warning("Could not find embedded configuration for service [{0}] with path: [{1}]",
                         Engine::EnumName(kind), resourcePath);
  }
  return config;
}

// Null means empty text or a file for another platform. A record that lacks its bucket or version
// throws instead, from the configuration's constructor.
std::shared_ptr<IDLCConfig> DLCConfigFactory::CreateGoogleCloudStorageConfiguration(const std::string& json) const {
  if (json.empty()) {
    Engine::Log::Error("The JSON content of the configuration is null or empty.");
    return nullptr;
  }
  const auto info = ParseInfo<GoogleCloudStorageDLCConfigInfo>(json, "DLC_GCloud");
  // Tested before construction, so a file for another platform returns null even if its other
  // fields are incomplete.
  if (info->Platform != DLCPlatformUtility::CurrentPlatform) {
    Engine::Log::Error("Configuration for target platform [{0}] does not match current platform [{1}]",
                       Engine::EnumName(info->Platform), Engine::EnumName(DLCPlatformUtility::CurrentPlatform));
    return nullptr;
  }
  return CreateConfiguration<GoogleCloudStorageDLCConfig>(*info);
}

// Follows the same steps for the content-delivery record, where a missing project, bucket or
// required specifier throws MissingArgumentException.
std::shared_ptr<IDLCConfig> DLCConfigFactory::CreateCloudContentDeliveryConfiguration(const std::string& json) const {
  if (json.empty()) {
    Engine::Log::Error("The JSON content of the cloud content delivery configuration is null or empty.");
    return nullptr;
  }
  const auto info = ParseInfo<CloudContentDLCConfigInfo>(json, "DLC_CloudContent");
  if (info->Platform != DLCPlatformUtility::CurrentPlatform) {
    Engine::Log::Error("Configuration for target platform [{0}] does not match current platform [{1}]",
                       Engine::EnumName(info->Platform), Engine::EnumName(DLCPlatformUtility::CurrentPlatform));
    return nullptr;
  }
  return CreateConfiguration<CloudContentDLCConfig>(*info);
}

} // namespace Quillbrook::DLC::Config
