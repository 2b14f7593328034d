#pragma once

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Quillbrook::DLC::Operations {

/// What the update check knows of one catalogue's hash files.
class IDLCCatalogInfo {
public:
  virtual ~IDLCCatalogInfo() = default;
  virtual std::string RemoteAddress() const = 0;
  virtual std::string LocalAddress() const = 0;
  virtual std::string RemoteHash() const = 0;
  virtual void ClearContent() = 0;
  virtual bool ValidateHashes() const = 0;
};

class DLCCatalogInfo : public IDLCCatalogInfo {
public:
  std::string RemoteAddress() const override { return remoteAddress; }
  std::string LocalAddress() const override { return localAddress; }
  std::string RemoteHash() const override { return remoteHash; }

  void ClearContent() override {
    remoteHash.clear();
    localHash.clear();
    IsUpdateAvailable = false;
  }

  bool ValidateHashes() const override { return !remoteHash.empty() && !localHash.empty() && remoteHash == localHash; }

  std::string FileName;
  std::string remoteAddress;
  std::string localAddress;
  std::string remoteHash;
  std::string localHash;
  bool IsUpdateAvailable = false;
};

class IDLCOperationContext {
public:
  virtual ~IDLCOperationContext() = default;
  virtual std::vector<std::shared_ptr<DLCCatalogInfo>> CatalogInfos() const = 0;
  virtual bool AreUpdatesAvailable() const = 0;
};

/// The catalogue hash files that the manager's address rewrite has seen, by file name, for the manager's whole life.
class DLCOperationContext : public IDLCOperationContext {
public:
  static constexpr const char* CatalogRegExString = "catalog.*\\.hash";

  std::vector<std::shared_ptr<DLCCatalogInfo>> CatalogInfos() const override;
  bool AreUpdatesAvailable() const override;

  /// Records a location that names a catalogue hash file: as its remote address when it is a web address, else as
  /// its local one.
  void InspectResource(const std::string& location);

  std::shared_ptr<DLCCatalogInfo> GetOrCreateInfo(const std::string& fileName);

private:
  std::regex _catalogRegEx{CatalogRegExString, std::regex::icase};
  std::map<std::string, std::shared_ptr<DLCCatalogInfo>> _catalogsMap;
};

} // namespace Quillbrook::DLC::Operations
