#pragma once

#include "engine/core/errors.h"
#include "engine/scene/type.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Quillbrook::DLC {

enum class DLCMode { Local = 0, Remote = 1 };
enum class DLCStage { Development = 0, Staging = 1, Production = 2 };
enum class DLCPlatform { Android = 0, iOS = 1 };
enum class ContentHostServices { CloudContentDelivery = 0, GoogleCloudStorage = 1 };
enum class CloudContentTargetMethod { Default = 0, Release = 1, Badge = 2 };

struct DLCPlatformUtility {
  static constexpr DLCPlatform CurrentPlatform = DLCPlatform::Android;
};

/// Where remote content lives.
class IDLCConfig {
public:
  virtual ~IDLCConfig() = default;
  virtual DLCMode Mode() const = 0;
  virtual DLCStage Stage() const = 0;
  virtual std::optional<std::string> Version() const = 0;
  virtual std::optional<std::string> FullBaseURI() const = 0;
};

} // namespace Quillbrook::DLC

namespace Quillbrook::DLC::Config {

/// A configuration lacks a value that it needs.
struct MissingArgumentException : Engine::Error {
  using Error::Error;
};

/// The settings that every embedded configuration shares.
struct BaseServiceConfigInfo {
  std::string ProjectID;
  DLCStage Stage = DLCStage::Development;
  DLCPlatform Platform = DLCPlatform::Android;
};

struct CloudContentDLCConfigInfo : BaseServiceConfigInfo {
  static void Describe(Engine::Fields<CloudContentDLCConfigInfo>& fields) {
    using Self = CloudContentDLCConfigInfo;
    fields.Field("ProjectID", static_cast<std::string Self::*>(&Self::ProjectID))
        .Field("Stage", static_cast<DLCStage Self::*>(&Self::Stage))
        .Field("Platform", static_cast<DLCPlatform Self::*>(&Self::Platform))
        .Field("BucketID", &CloudContentDLCConfigInfo::BucketID)
        .Field("TargetMethod", &CloudContentDLCConfigInfo::TargetMethod)
        .Field("TargetSpecifier", &CloudContentDLCConfigInfo::TargetSpecifier)
        .Field("Host", &CloudContentDLCConfigInfo::Host);
  }

  std::string BucketID;
  CloudContentTargetMethod TargetMethod = CloudContentTargetMethod::Default;
  std::string TargetSpecifier;
  /// The content-delivery service's client host; `--backend` puts the local backend here.
  std::string Host = "https://{project}.content.orvel.test";
};

struct GoogleCloudStorageDLCConfigInfo : BaseServiceConfigInfo {
  static void Describe(Engine::Fields<GoogleCloudStorageDLCConfigInfo>& fields) {
    using Self = GoogleCloudStorageDLCConfigInfo;
    fields.Field("ProjectID", static_cast<std::string Self::*>(&Self::ProjectID))
        .Field("Stage", static_cast<DLCStage Self::*>(&Self::Stage))
        .Field("Platform", static_cast<DLCPlatform Self::*>(&Self::Platform))
        .Field("BucketName", &GoogleCloudStorageDLCConfigInfo::BucketName)
        .Field("Version", &GoogleCloudStorageDLCConfigInfo::Version)
        .Field("Host", &GoogleCloudStorageDLCConfigInfo::Host);
  }

  std::string BucketName;
  std::string Version;
  /// The storage service's public endpoint; `--backend` puts the local backend here.
  std::string Host = "https://storage.orvel.test";
};

/// Content from the application's own files only.
class LocalDLCConfig : public IDLCConfig {
public:
  DLCMode Mode() const override { return DLCMode::Local; }
  DLCStage Stage() const override { return DLCStage::Development; }
  std::optional<std::string> Version() const override { return std::nullopt; }
  std::optional<std::string> FullBaseURI() const override { return std::nullopt; }
};

/// Remote content at an address of HTTP or HTTPS.
class RemoteDLCConfig : public IDLCConfig {
public:
  explicit RemoteDLCConfig(const std::string& url);
  DLCMode Mode() const override { return DLCMode::Remote; }
  DLCStage Stage() const override { return DLCStage::Development; }
  std::optional<std::string> Version() const override { return std::nullopt; }
  std::optional<std::string> FullBaseURI() const override { return _url; }

private:
  std::string _url;
};

/// Remote content in a bucket of the storage service, one folder a version.
class GoogleCloudStorageDLCConfig : public IDLCConfig {
public:
  explicit GoogleCloudStorageDLCConfig(const GoogleCloudStorageDLCConfigInfo* info);
  DLCMode Mode() const override { return DLCMode::Remote; }
  DLCStage Stage() const override { return _stage; }
  std::optional<std::string> Version() const override { return _version; }
  std::optional<std::string> FullBaseURI() const override;

private:
  DLCStage _stage;
  std::string _bucketName;
  std::string _version;
  std::string _host;
  mutable std::string _cachedURL;
};

/// Remote content of the content-delivery service: a bucket's latest content, a release, or a badged release.
class CloudContentDLCConfig : public IDLCConfig {
public:
  explicit CloudContentDLCConfig(const CloudContentDLCConfigInfo* info);
  DLCMode Mode() const override { return DLCMode::Remote; }
  DLCStage Stage() const override { return _stage; }
  std::optional<std::string> Version() const override;
  std::optional<std::string> FullBaseURI() const override;

  void UpdateContentMethod(CloudContentTargetMethod targetMethod, const std::string& targetSpecifierID);

private:
  std::string _projectID;
  std::string _bucketID;
  CloudContentTargetMethod _targetMethod = CloudContentTargetMethod::Default;
  std::string _methodSpecifierID;
  std::string _host;
  mutable std::string _cachedURL;
  DLCStage _stage;
};

struct DLCConstants {
  static std::string GetDefaultGCloudDLCConfigurationFileName(DLCPlatform platform);
  static std::string GetDefaultCloudContentDLCConfigurationFileName(DLCPlatform platform);
  static constexpr const char* ResourceFolder = "DLC";
};

/// Makes configurations, from parameters or from the JSON files embedded in the content folder "DLC".
class DLCConfigFactory {
public:
  using Parameter =
      std::variant<std::monostate, std::string, CloudContentDLCConfigInfo, GoogleCloudStorageDLCConfigInfo>;

  /// T is one of the four configurations; a remote one needs its own kind of parameter.
  template <class T>
  std::shared_ptr<IDLCConfig> CreateConfiguration(const Parameter& param = {}) const;

  std::shared_ptr<IDLCConfig> LoadEmbeddedConfiguration(ContentHostServices kind) const;
  std::shared_ptr<IDLCConfig> LoadEmbeddedConfiguration(const std::string& resourcePath,
                                                        ContentHostServices kind) const;
  std::shared_ptr<IDLCConfig> CreateGoogleCloudStorageConfiguration(const std::string& json) const;
  std::shared_ptr<IDLCConfig> CreateCloudContentDeliveryConfiguration(const std::string& json) const;

  /// The address that replaces the default host of every embedded configuration, as the host's --backend gives it.
  static std::optional<std::string> HostOverride;
};

} // namespace Quillbrook::DLC::Config
