#include "services/accounts/user_id_data.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "platform/device/key_store.h"

namespace Quillbrook::Core::UserID {

namespace {

namespace KeyStore = Platform::Device::KeyStore;

constexpr std::string_view directoryName = "com.quillbrook.core";

std::string TextMember(const Engine::Json& json, const char* name) {
  const auto found = json.find(name);
  if (found == json.end() || found->is_null()) return {};
  return found->get<std::string>();
}

UserIDData Parse(std::string_view text) {
  const Engine::Json json = Engine::ParseJson(text);
  if (!json.is_object()) throw Engine::FormatError("An identity is to be a JSON object.");
  UserIDData data;
  data.LoginId = TextMember(json, "LoginId");
  const auto type = json.find("LoginType");
  if (type != json.end()) data.LoginType = LoginType(type->get<int32_t>());
  data.UserID = TextMember(json, "UserID");
  data.Token = TextMember(json, "Token");
  data.TemporaryID = TextMember(json, "TemporaryID");
  return data;
}

} // namespace

bool UserIDData::HasValidIdentity() const {
  return LoginType != LoginType::None && !LoginId.empty();
}

bool UserIDData::HasValidSession() const {
  return !UserID.empty() && !Token.empty();
}

bool UserIDData::IsAccountLinked() const {
  return LoginType == LoginType::Email || LoginType == LoginType::SocialLogin;
}

std::filesystem::path UserIDData::UserIDDirectory() {
  return Engine::Application::DataPath() / directoryName;
}

std::filesystem::path UserIDData::UserIDDataPath() {
  return UserIDDirectory() / UserIDFile;
}

std::filesystem::path UserIDData::PendingUserIDDataPath() {
  return UserIDDirectory() / PendingUserIDFile;
}

std::optional<UserIDData> UserIDData::Load(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = Engine::Files::Read(path);
  } catch (const Engine::IoError& error) {
    Engine::Log::Error("The account identity cannot be read, so it counts as none: {0}", std::string(error.what()));
    return std::nullopt;
  }
  if (!text) return std::nullopt;

  UserIDData data;
  try {
    data = Parse(*text);
  } catch (const std::exception& error) {
    // The message of a JSON error never quotes the text, which holds the token.
    Engine::Log::Warning("The account identity in {0} cannot be read; it is set aside as {1}: {2}", path,
                         Engine::Files::MoveAside(path), std::string(error.what()));
    return std::nullopt;
  }
  if (KeyStore::IsSealed(data.Token)) {
    std::optional<std::string> token = KeyStore::Open(data.Token);
    if (!token) Engine::Log::Warning("The session token in {0} cannot be opened; the account logs in again.", path);
    data.Token = token.value_or("");
  }
  return data;
}

std::optional<UserIDData> UserIDData::LoadFromLocalStorage() {
  return Load(UserIDDataPath());
}

std::optional<UserIDData> UserIDData::LoadPendingFromLocalStorage() {
  return Load(PendingUserIDDataPath());
}

std::string UserIDData::Serialize() const {
  return Engine::WriteJson(Engine::Json{
      {"LoginId", LoginId},
      {"LoginType", int32_t(LoginType)},
      {"UserID", UserID},
      {"Token", Token.empty() ? std::string() : KeyStore::Seal(Token)},
      {"TemporaryID", TemporaryID},
  });
}

void UserIDData::WriteToLocalStorage(const UserIDData& userIDData) {
  Engine::Files::Replace(UserIDDataPath(), userIDData.Serialize(), Engine::Files::Access::OwnerOnly);
}

void UserIDData::WritePendingToLocalStorage(const std::optional<UserIDData>& userIDData) {
  if (userIDData) {
    Engine::Files::Replace(PendingUserIDDataPath(), userIDData->Serialize(), Engine::Files::Access::OwnerOnly);
  } else {
    std::error_code ignored;
    std::filesystem::remove(PendingUserIDDataPath(), ignored);
  }
}

void UserIDData::DeleteFromLocalStorage() {
  std::error_code ignored;
  std::filesystem::remove_all(UserIDDirectory(), ignored);
}

} // namespace Quillbrook::Core::UserID
