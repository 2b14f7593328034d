#include "sdk/runtime/credentials/instance_metadata.h"

#include "engine/async/delay.h"
#include "engine/async/pool.h"
#include "engine/core/json.h"
#include "engine/core/text.h"
#include "sdk/runtime/errors/exceptions.h"
#include "sdk/runtime/http/web_response.h"
#include "sdk/runtime/util/logger.h"
#include "sdk/runtime/util/sdk_utils.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace Orvel::Runtime {

namespace Utils = Util::OrvelSDKUtils;

namespace {

constexpr auto MetadataTimeout = std::chrono::seconds(5);

struct MetadataState {
  std::mutex mutex;
  std::optional<std::string> address;
  std::map<std::string, std::string> cache;
  bool useNullToken = false;
};

MetadataState& SharedMetadata() {
  static auto& metadata = *new MetadataState;
  return metadata;
}

std::shared_ptr<Logger> MetadataLog() {
  return Logger::For<HostInstanceMetadata>();
}

int StatusOf(const std::exception_ptr& error) {
  const auto* http = Engine::ErrorAs<HttpErrorResponseException>(error);
  return http && http->Response() ? http->Response()->StatusCode() : 0;
}

void SetNullToken(bool value) {
  auto& metadata = SharedMetadata();
  const std::lock_guard lock(metadata.mutex);
  metadata.useNullToken = value;
}

bool UseNullToken() {
  auto& metadata = SharedMetadata();
  const std::lock_guard lock(metadata.mutex);
  return metadata.useNullToken;
}

std::vector<std::pair<std::string, std::string>> TokenHeaders(const std::optional<std::string>& token) {
  if (!token) return {};
  return {{std::string(HostInstanceMetadata::TokenHeader), *token}};
}

constexpr auto Unauthorized = "The metadata service returned unauthorized for token based secure data flow.";

} // namespace

std::optional<std::string> HostInstanceMetadata::Proxy;

std::string HostInstanceMetadata::ServiceAddress() {
  auto& metadata = SharedMetadata();
  const std::lock_guard lock(metadata.mutex);
  return metadata.address.value_or(std::string(DefaultServiceAddress));
}

void HostInstanceMetadata::SetServiceAddress(std::optional<std::string> address) {
  auto& metadata = SharedMetadata();
  const std::lock_guard lock(metadata.mutex);
  metadata.address = std::move(address);
}

bool HostInstanceMetadata::IsMetadataServiceEnabled() {
  const char* value = std::getenv(std::string(DisableVariable).c_str());
  return !(value && Engine::Text::EqualsIgnoreCase(value, "true"));
}

void HostInstanceMetadata::PauseExponentially(int n) {
  Utils::Sleep(std::chrono::milliseconds(std::max((1 << std::max(n, 0)) * MIN_PAUSE_MS, MIN_PAUSE_MS)));
}

std::optional<std::string> HostInstanceMetadata::FetchApiToken(int tries) {
  for (int attempt = 1; attempt <= tries; ++attempt) {
    if (!IsMetadataServiceEnabled() || UseNullToken()) return std::nullopt;
    try {
      const auto body =
          Utils::ExecuteHttpRequest(TokenAddress(), "PUT", "", MetadataTimeout, Proxy,
                                    {{std::string(TokenLifetimeHeader), std::to_string(DEFAULT_APITOKEN_TTL)}});
      return std::string(Engine::Text::Trim(body));
    } catch (...) {
      const auto error = std::current_exception();
      const int status = StatusOf(error);
      if (status == 404 || status == 405 || status == 403) {
        SetNullToken(true);
        return std::nullopt;
      }
      if (attempt >= tries) {
        if (status == 400) {
          MetadataLog()->Error(error, "Unable to contact the metadata service to obtain a metadata token.");
          throw;
        }
        MetadataLog()->Error(error,
                             "Unable to contact the metadata service to obtain a metadata token. Attempting to access "
                             "the metadata service without a token.");
        SetNullToken(true);
        return std::nullopt;
      }
      PauseExponentially(attempt - 1);
    }
  }
  return std::nullopt;
}

void HostInstanceMetadata::ClearTokenFlag() {
  SetNullToken(false);
}

std::optional<std::vector<std::string>> HostInstanceMetadata::GetItems(const std::string& path, int tries, bool slurp,
                                                                       std::optional<std::string> token) {
  if (!token) token = FetchApiToken();
  for (;;) {
    if (!IsMetadataServiceEnabled()) return std::nullopt;
    const auto address = path.starts_with(ServiceAddress()) ? path : MetadataRoot() + path;
    try {
      const auto body = Utils::ExecuteHttpRequest(address, "GET", "", MetadataTimeout, Proxy, TokenHeaders(token));
      if (slurp) return std::vector<std::string>{body};
      std::vector<std::string> items;
      auto lines = Engine::Text::Split(body, '\n');
      if (!lines.empty() && Engine::Text::Trim(lines.back()).empty()) lines.pop_back();
      for (const auto& line : lines)
        items.emplace_back(Engine::Text::Trim(line));
      return items;
    } catch (...) {
      const auto error = std::current_exception();
      const int status = StatusOf(error);
      if (status == 404) return std::nullopt;
      if (status == 401) {
        ClearTokenFlag();
        MetadataLog()->Error(error, Unauthorized);
        throw;
      }
      if (tries <= 1) {
        MetadataLog()->Error(error, "Unable to contact the metadata service.");
        return std::nullopt;
      }
      PauseExponentially(DEFAULT_RETRIES - tries);
      --tries;
    }
  }
}

std::optional<std::string> HostInstanceMetadata::GetData(const std::string& path, int tries) {
  const auto items = GetItems(path, tries, true);
  if (!items || items->empty()) return std::nullopt;
  return items->front();
}

std::optional<std::string> HostInstanceMetadata::FetchData(const std::string& path, bool force) {
  auto& metadata = SharedMetadata();
  if (!force) {
    const std::lock_guard lock(metadata.mutex);
    if (const auto found = metadata.cache.find(path); found != metadata.cache.end()) return found->second;
  }
  const auto data = GetData(path);
  if (data) {
    const std::lock_guard lock(metadata.mutex);
    metadata.cache[path] = *data;
  }
  return data;
}

namespace {

template <class Record, class Read>
Record ParseOrFailed(const std::string& body, Read read) {
  try {
    return read(Engine::ParseJson(body));
  } catch (...) {
    Record failed;
    failed.Code = "Failed";
    failed.Message = "Could not parse response from metadata service.";
    return failed;
  }
}

} // namespace

std::optional<HostInstanceMetadata::HostRoleProfileMetadata> HostInstanceMetadata::HostRoleProfileInfo() {
  const auto body = GetData("/role/info");
  if (!body) return std::nullopt;
  return ParseOrFailed<HostRoleProfileMetadata>(*body, URIBasedRefreshingCredentialHelper::ReadSecurityInfo);
}

std::optional<HostInstanceMetadata::RoleCredentials> HostInstanceMetadata::HostRoleCredentials() {
  const auto roles = GetItems("/role/credentials");
  if (!roles) return std::nullopt;
  RoleCredentials credentials;
  for (const auto& role : *roles) {
    if (role.empty()) continue;
    auto& record = credentials.emplace_back(role, std::nullopt).second;
    if (const auto body = GetData("/role/credentials/" + role)) {
      record =
          ParseOrFailed<HostRoleCredentialMetadata>(*body, URIBasedRefreshingCredentialHelper::ReadSecurityCredentials);
    }
  }
  return credentials;
}

std::optional<std::map<std::string, std::string>> HostInstanceMetadata::BlockDeviceMapping() {
  const auto names = GetItems("/disks");
  if (!names) return std::nullopt;
  std::map<std::string, std::string> devices;
  for (const auto& name : *names) {
    if (!name.empty()) devices[name] = GetData("/disks/" + name).value_or("");
  }
  return devices;
}

std::optional<std::vector<HostInstanceMetadata::NetworkInterfaceMetadata>> HostInstanceMetadata::NetworkInterfaces() {
  const auto macs = GetItems("/interfaces/");
  if (!macs) return std::nullopt;
  std::vector<NetworkInterfaceMetadata> interfaces;
  for (auto mac : *macs) {
    if (mac.ends_with('/')) mac.pop_back();
    if (!mac.empty()) interfaces.emplace_back(mac);
  }
  return interfaces;
}

std::shared_ptr<const RegionEndpoint> HostInstanceMetadata::Region() {
  try {
    const auto document = IdentityDocument();
    if (!document) return nullptr;
    const auto json = Engine::ParseJson(*document);
    return RegionEndpoint::GetBySystemName(json.at("region").get<std::string>());
  } catch (...) {
    MetadataLog()->Error(std::current_exception(),
                         "Error attempting to read region from instance metadata identity document");
    return nullptr;
  }
}

void HostInstanceMetadata::Reset() {
  auto& metadata = SharedMetadata();
  const std::lock_guard lock(metadata.mutex);
  metadata.cache.clear();
  metadata.useNullToken = false;
  metadata.address.reset();
}

InstanceProfileOrvelCredentials::InstanceProfileOrvelCredentials(std::optional<std::string> role,
                                                                 std::optional<std::string> proxy)
    : Role([&] {
        if (!role) return GetFirstRole(proxy);
        if (Engine::Text::Trim(*role).empty()) {
          throw Engine::ArgumentError("The argument 'role' must contain a valid role name.");
        }
        return *role;
      }()),
      proxy(std::move(proxy)) {
  logger = Logger::For<InstanceProfileOrvelCredentials>();
  SetPreemptExpiryTime(std::chrono::minutes(15));
}

std::vector<std::string> InstanceProfileOrvelCredentials::GetAvailableRoles(const std::optional<std::string>& proxy) {
  const auto token = HostInstanceMetadata::FetchApiToken();
  std::string body;
  try {
    body = GetContents(HostInstanceMetadata::ServiceAddress() + std::string(RolesPath), proxy, TokenHeaders(token));
  } catch (...) {
    if (StatusOf(std::current_exception()) == 401) {
      HostInstanceMetadata::ClearTokenFlag();
      MetadataLog()->Error(std::current_exception(), Unauthorized);
    }
    throw;
  }
  std::vector<std::string> roles;
  size_t start = 0;
  while (start <= body.size()) {
    auto end = body.find(RoleSeparator, start);
    if (end == std::string::npos) end = body.size();
    if (const auto role = Engine::Text::Trim(std::string_view(body).substr(start, end - start)); !role.empty()) {
      roles.emplace_back(role);
    }
    start = end + RoleSeparator.size();
  }
  return roles;
}

std::string InstanceProfileOrvelCredentials::GetFirstRole(const std::optional<std::string>& proxy) {
  const auto roles = GetAvailableRoles(proxy);
  if (roles.empty()) throw Engine::InvalidOperation("No roles found");
  return roles.front();
}

RefreshingOrvelCredentials::CredentialsRefreshState
InstanceProfileOrvelCredentials::GetRefreshState(const std::optional<std::string>& token) {
  if (!HostInstanceMetadata::IsMetadataServiceEnabled()) {
    throw OrvelServiceException("Unable to retrieve credentials.");
  }
  const auto base = HostInstanceMetadata::ServiceAddress();
  const auto info =
      ReadSecurityInfo(Engine::ParseJson(GetContents(base + std::string(InfoPath), proxy, TokenHeaders(token))));
  if (!info.Message.value_or("").empty()) {
    throw OrvelServiceException("Unable to retrieve credentials. Message = \"" + *info.Message + "\".");
  }
  if (!HostInstanceMetadata::IsMetadataServiceEnabled()) {
    throw OrvelServiceException("Unable to retrieve credentials.");
  }
  const auto credentials = ReadSecurityCredentials(
      Engine::ParseJson(GetContents(base + std::string(RolesPath) + Role, proxy, TokenHeaders(token))));
  return {ImmutableCredentials(credentials.AccessKeyId.value_or(""), credentials.SecretAccessKey.value_or(""),
                               credentials.Token),
          credentials.Expiration.value_or(Engine::Clock::TimePoint::max())};
}

std::optional<RefreshingOrvelCredentials::CredentialsRefreshState>
InstanceProfileOrvelCredentials::GenerateNewCredentials() {
  const auto token = HostInstanceMetadata::FetchApiToken();
  try {
    currentRefreshState = GetRefreshState(token);
  } catch (...) {
    const auto error = std::current_exception();
    if (StatusOf(error) == 401) {
      logger->Error(error, Unauthorized);
      throw;
    }
    logger->InfoFormat("Error getting credentials from Instance Profile service: {0}", Engine::ErrorMessage(error));
  }
  if (!currentRefreshState) {
    try {
      currentRefreshState = GetRefreshState(token);
    } catch (...) {
      if (StatusOf(std::current_exception()) == 401) logger->Error(std::current_exception(), Unauthorized);
      throw;
    }
  }
  auto early = *currentRefreshState;
  early.Expiration =
      std::min(Utils::CorrectedUtcNow() + std::chrono::hours(1) + std::chrono::minutes(15), early.Expiration);
  return early;
}

struct DefaultInstanceProfileOrvelCredentials::State {
  std::mutex mutex;
  std::optional<ImmutableCredentials> lastRetrievedCredentials;
  std::shared_ptr<Logger> logger = Logger::For<DefaultInstanceProfileOrvelCredentials>();
  std::stop_source stop;
  bool disposed = false;

  bool Disposed() {
    const std::lock_guard lock(mutex);
    return disposed;
  }
};

namespace {

struct Shared_ {
  std::mutex mutex;
  std::shared_ptr<DefaultInstanceProfileOrvelCredentials> instance;
};

Shared_& SharedInstance() {
  static auto& shared = *new Shared_;
  return shared;
}

ImmutableCredentials FetchInstanceCredentials() {
  const auto credentials = HostInstanceMetadata::HostRoleCredentials();
  if (!credentials) {
    throw OrvelServiceException("Unable to get the security credentials from the instance metadata service.");
  }
  if (credentials->empty()) {
    throw OrvelServiceException("Unable to get the instance role from the instance metadata service.");
  }
  // The first role the service lists is the host's.
  const auto& [role, record] = credentials->front();
  if (!record || !record->AccessKeyId) {
    throw OrvelServiceException("Unable to get credentials for role \"" + role +
                                "\" from the instance metadata service.");
  }
  return ImmutableCredentials(*record->AccessKeyId, record->SecretAccessKey.value_or(""), record->Token);
}

/// Renews at once, then every two minutes until disposed. The state it uses lives as long as it runs; a renewal
/// that ends after the dispose neither logs nor goes on.
Engine::Task<> Renew(std::shared_ptr<DefaultInstanceProfileOrvelCredentials::State> state) {
  for (;;) {
    std::optional<ImmutableCredentials> fetched;
    std::exception_ptr failure;
    try {
      fetched = FetchInstanceCredentials();
    } catch (...) {
      failure = std::current_exception();
    }
    if (state->Disposed()) co_return;
    {
      const std::lock_guard lock(state->mutex);
      state->lastRetrievedCredentials = fetched;
    }
    if (Engine::ErrorAs<Engine::Cancelled>(failure)) {
      state->logger->Error(failure, "RenewCredentials task canceled");
    } else if (failure) {
      state->logger->Error(failure, "Failed to retrieve credentials from the instance metadata service.");
    }
    try {
      co_await Engine::Delay(DefaultInstanceProfileOrvelCredentials::RefreshRate, state->stop.get_token()).Anywhere();
    } catch (const Engine::Cancelled&) {
      co_return;
    }
    if (state->Disposed()) co_return;
  }
}

} // namespace

DefaultInstanceProfileOrvelCredentials::DefaultInstanceProfileOrvelCredentials() : state(std::make_shared<State>()) {
  Engine::Pool::Post([state = state] { Renew(state); });
}

DefaultInstanceProfileOrvelCredentials::~DefaultInstanceProfileOrvelCredentials() {
  Dispose();
}

std::shared_ptr<DefaultInstanceProfileOrvelCredentials> DefaultInstanceProfileOrvelCredentials::Instance() {
  if (!HostInstanceMetadata::IsMetadataServiceEnabled()) {
    throw OrvelServiceException("Unable to retrieve credentials.");
  }
  auto& shared = SharedInstance();
  const std::lock_guard lock(shared.mutex);
  if (!shared.instance) shared.instance = std::make_shared<DefaultInstanceProfileOrvelCredentials>();
  return shared.instance;
}

void DefaultInstanceProfileOrvelCredentials::DisposeInstance() {
  std::shared_ptr<DefaultInstanceProfileOrvelCredentials> instance;
  {
    auto& shared = SharedInstance();
    const std::lock_guard lock(shared.mutex);
    instance = shared.instance;
  }
  if (instance) instance->Dispose();
}

std::optional<ImmutableCredentials> DefaultInstanceProfileOrvelCredentials::GetCredentials() {
  if (!HostInstanceMetadata::IsMetadataServiceEnabled()) {
    throw OrvelServiceException("Unable to retrieve credentials.");
  }
  {
    const std::lock_guard lock(state->mutex);
    if (state->lastRetrievedCredentials) return state->lastRetrievedCredentials->Copy();
  }
  std::optional<ImmutableCredentials> fetched;
  try {
    fetched = FetchInstanceCredentials();
  } catch (...) {
    throw OrvelServiceException("Failed to retrieve credentials from the instance metadata service.",
                                std::current_exception());
  }
  const std::lock_guard lock(state->mutex);
  state->lastRetrievedCredentials = fetched;
  return fetched;
}

Engine::Task<ImmutableCredentials> DefaultInstanceProfileOrvelCredentials::GetCredentialsAsync() {
  Engine::TaskSource<ImmutableCredentials> source;
  try {
    source.SetResult(*GetCredentials());
  } catch (...) {
    source.SetFailure(std::current_exception());
  }
  return source.GetTask();
}

void DefaultInstanceProfileOrvelCredentials::Dispose() {
  {
    const std::lock_guard lock(state->mutex);
    if (state->disposed) return;
    state->disposed = true;
  }
  state->stop.request_stop();
  auto& shared = SharedInstance();
  const std::lock_guard lock(shared.mutex);
  if (shared.instance.get() == this) shared.instance.reset();
}

} // namespace Orvel::Runtime
