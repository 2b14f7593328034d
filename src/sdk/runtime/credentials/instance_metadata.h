#pragma once

#include "sdk/runtime/config/region_endpoint.h"
#include "sdk/runtime/credentials/refreshing_credentials.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel::Runtime {

/// The host's instance-metadata service: plain HTTP on a link-local address, read with a session token when the
/// service gives one. Values read once are kept for the process. Nothing reaches it unless a caller asks.
class HostInstanceMetadata {
public:
  static constexpr std::string_view DefaultServiceAddress = "http://169.254.77.1";
  static constexpr std::string_view VERSION_ROOT = "/v1";
  static constexpr std::string_view DisableVariable = "Orvel_HOST_METADATA_DISABLED";
  static constexpr std::string_view TokenHeader = "x-orvel-metadata-token";
  static constexpr std::string_view TokenLifetimeHeader = "x-orvel-metadata-token-ttl";
  static constexpr int DEFAULT_RETRIES = 3;
  static constexpr int MIN_PAUSE_MS = 250;
  static constexpr int MAX_RETRIES = 3;
  static constexpr int DEFAULT_APITOKEN_TTL = 21600;

  /// The service's base address, a setting; tests point it at a server of their own.
  static std::string ServiceAddress();
  static void SetServiceAddress(std::optional<std::string> address);
  static std::string MetadataRoot() { return ServiceAddress() + "/v1/host"; }
  static std::string UserDataRoot() { return ServiceAddress() + "/v1/setup-data"; }
  static std::string DynamicDataRoot() { return ServiceAddress() + "/v1/live"; }
  static std::string TokenAddress() { return ServiceAddress() + "/v1/token"; }

  static std::optional<std::string> Proxy;

  /// Off when the disable variable reads "true", in any case.
  static bool IsMetadataServiceEnabled();

  /// A token, or nothing to read without one.
  static std::optional<std::string> FetchApiToken(int tries = DEFAULT_RETRIES);
  static void ClearTokenFlag();

  /// The lines of an item (or its whole body), nothing when it is missing, the service is off or unreachable.
  static std::optional<std::vector<std::string>> GetItems(const std::string& path, int tries = DEFAULT_RETRIES,
                                                          bool slurp = false,
                                                          std::optional<std::string> token = std::nullopt);
  static std::optional<std::string> GetData(const std::string& path, int tries = DEFAULT_RETRIES);
  /// Read once, then kept, unless forced.
  static std::optional<std::string> FetchData(const std::string& path, bool force = false);

  static std::optional<std::string> ImageId() { return FetchData("/image-id"); }
  static std::optional<std::string> LaunchIndex() { return FetchData("/launch-index"); }
  static std::optional<std::string> ManifestPath() { return FetchData("/image-manifest"); }
  static std::optional<std::vector<std::string>> AncestorImageIds() { return GetItems("/ancestor-images"); }
  static std::optional<std::string> Hostname() { return FetchData("/hostname"); }
  static std::optional<std::string> InstanceAction() { return FetchData("/instance-action"); }
  static std::optional<std::string> InstanceId() { return FetchData("/instance-id"); }
  static std::optional<std::string> InstanceType() { return FetchData("/instance-type"); }
  static std::optional<std::string> KernelId() { return GetData("/kernel-id"); }
  static std::optional<std::string> LocalHostname() { return FetchData("/local-hostname"); }
  static std::optional<std::string> MacAddress() { return FetchData("/mac"); }
  static std::optional<std::string> PrivateIpAddress() { return FetchData("/local-ipv4"); }
  static std::optional<std::string> AvailabilityZone() { return FetchData("/zone"); }
  static std::optional<std::vector<std::string>> ProductCodes() { return GetItems("/product-codes"); }
  static std::optional<std::string> PublicKey() { return FetchData("/public-key"); }
  static std::optional<std::string> RamdiskId() { return FetchData("/ramdisk-id"); }
  static std::optional<std::string> ReservationId() { return FetchData("/reservation-id"); }
  static std::optional<std::vector<std::string>> SecurityGroups() { return GetItems("/security-groups"); }
  static std::optional<std::string> InstanceMonitoring() { return GetData("/monitoring"); }
  static std::optional<std::string> UserData() { return GetData(UserDataRoot()); }
  static std::optional<std::string> IdentityDocument() { return GetData(DynamicDataRoot() + "/identity/document"); }
  static std::optional<std::string> IdentitySignature() { return GetData(DynamicDataRoot() + "/identity/signature"); }
  static std::optional<std::string> IdentityPkcs7() { return GetData(DynamicDataRoot() + "/identity/pkcs7"); }

  using HostRoleProfileMetadata = URIBasedRefreshingCredentialHelper::SecurityInfo;
  using HostRoleCredentialMetadata = URIBasedRefreshingCredentialHelper::SecurityCredentials;
  static std::optional<HostRoleProfileMetadata> HostRoleProfileInfo();
  /// Each role in the order the service lists them, with its credentials, or none when its record is missing.
  using RoleCredentials = std::vector<std::pair<std::string, std::optional<HostRoleCredentialMetadata>>>;
  /// Nothing when the roles cannot be listed.
  static std::optional<RoleCredentials> HostRoleCredentials();
  static std::optional<std::map<std::string, std::string>> BlockDeviceMapping();

  /// One network interface, read under "/interfaces/MAC/".
  class NetworkInterfaceMetadata {
  public:
    explicit NetworkInterfaceMetadata(std::string macAddress)
        : MacAddress(std::move(macAddress)), path("/interfaces/" + MacAddress + "/") {}
    std::optional<std::string> Item(std::string_view name) const { return GetData(path + std::string(name)); }
    std::optional<std::vector<std::string>> Items(std::string_view name) const {
      return GetItems(path + std::string(name));
    }
    std::optional<std::string> OwnerId() const { return Item("owner-id"); }
    std::optional<std::string> Profile() const { return Item("profile"); }
    std::optional<std::string> LocalHostname() const { return Item("local-hostname"); }
    std::optional<std::string> PublicHostname() const { return Item("public-hostname"); }
    std::optional<std::string> SubnetId() const { return Item("subnet-id"); }
    std::optional<std::string> SubnetIpv4CidrBlock() const { return Item("subnet-ipv4-cidr-block"); }
    std::optional<std::string> NetworkId() const { return Item("network-id"); }
    std::optional<std::vector<std::string>> LocalIpv4s() const { return Items("local-ipv4s"); }
    std::optional<std::vector<std::string>> PublicIpv4s() const { return Items("public-ipv4s"); }
    std::optional<std::vector<std::string>> SecurityGroups() const { return Items("security-groups"); }
    std::optional<std::vector<std::string>> SecurityGroupIds() const { return Items("security-group-ids"); }
    std::optional<std::vector<std::string>> GetIpV4Association(const std::string& publicAddress) const {
      return GetItems(path + "ipv4-associations/" + publicAddress);
    }
    const std::string MacAddress;

  private:
    std::string path;
  };
  static std::optional<std::vector<NetworkInterfaceMetadata>> NetworkInterfaces();

  /// The "region" of the identity document, or null.
  static std::shared_ptr<const RegionEndpoint> Region();

  /// Forgets the cache and the token flag; for tests.
  static void Reset();

private:
  static void PauseExponentially(int n);
};

/// Credentials of the host's role, read from the instance-metadata service with a fresh token each time. Refreshed
/// 15 minutes before they expire, and at least every hour and a quarter.
class InstanceProfileOrvelCredentials : public URIBasedRefreshingCredentialHelper {
public:
  static constexpr std::string_view RolesPath = "/v1/host/role/credentials/";
  static constexpr std::string_view InfoPath = "/v1/host/role/info";
  static constexpr std::string_view RoleSeparator = "<br/>";

  /// Without a role, the first that the service lists.
  explicit InstanceProfileOrvelCredentials(std::optional<std::string> role = std::nullopt,
                                           std::optional<std::string> proxy = std::nullopt);

  static std::vector<std::string> GetAvailableRoles(const std::optional<std::string>& proxy = std::nullopt);
  static std::string GetFirstRole(const std::optional<std::string>& proxy = std::nullopt);

  const std::string Role;

protected:
  std::optional<CredentialsRefreshState> GenerateNewCredentials() override;

private:
  CredentialsRefreshState GetRefreshState(const std::optional<std::string>& token);

  std::optional<CredentialsRefreshState> currentRefreshState;
  std::optional<std::string> proxy;
};

/// One shared provider of the host's role credentials, renewed in the background every 2 minutes.
class DefaultInstanceProfileOrvelCredentials : public OrvelCredentials {
public:
  static constexpr std::chrono::minutes RefreshRate{2};

  /// Throws `OrvelServiceException` "Unable to retrieve credentials." when the service is off.
  static std::shared_ptr<DefaultInstanceProfileOrvelCredentials> Instance();
  /// Disposes the shared instance, if there is one.
  static void DisposeInstance();

  ~DefaultInstanceProfileOrvelCredentials() override;

  std::optional<ImmutableCredentials> GetCredentials() override;
  Engine::Task<ImmutableCredentials> GetCredentialsAsync();
  void Dispose();

  struct State;
  DefaultInstanceProfileOrvelCredentials();

private:
  std::shared_ptr<State> state;
};

} // namespace Orvel::Runtime
