#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quillbrook::Core::UserID {

/// The kind of login id by which an account is reached. The numbers are those of the identity files.
enum class LoginType { None = 0, HashRandom = 1, HashIDFA = 2, HashIDFV = 3, Email = 4, SocialLogin = 5 };

/// The player's backend account as the device remembers it, in "userid.json"; "userid_pending.json" holds an account
/// that a login found and that the next start adopts. The session token is sealed by the platform's key store in
/// both files. Only the account service writes them.
struct UserIDData {
  static constexpr std::string_view UserIDFile = "userid.json";
  static constexpr std::string_view PendingUserIDFile = "userid_pending.json";

  /// A SHA-1 hex of a device identifier, a random SHA-1 hex, or the lower-cased, trimmed e-mail address.
  std::string LoginId;
  ::Quillbrook::Core::UserID::LoginType LoginType = ::Quillbrook::Core::UserID::LoginType::None;
  /// The backend's account id; empty before an account exists.
  std::string UserID;
  /// Empty when there is no session.
  std::string Token;
  /// "temp_user_id-" and a random SHA-1 hex: stands for the player before an account exists.
  std::string TemporaryID;

  bool HasValidIdentity() const;
  bool HasValidSession() const;
  bool IsAccountLinked() const;

  static std::filesystem::path UserIDDirectory();
  static std::filesystem::path UserIDDataPath();
  static std::filesystem::path PendingUserIDDataPath();

  /// Nothing when there is no file. A file that cannot be read as an identity is moved aside and counts as none; a
  /// token that cannot be opened reads as empty, so that the account logs in again.
  static std::optional<UserIDData> Load(const std::filesystem::path& path);
  static std::optional<UserIDData> LoadFromLocalStorage();
  static std::optional<UserIDData> LoadPendingFromLocalStorage();

  /// Replace the file, owner-only. Throw `Engine::IoError` when it cannot be written.
  static void WriteToLocalStorage(const UserIDData& userIDData);
  /// Without a record, deletes the pending file.
  static void WritePendingToLocalStorage(const std::optional<UserIDData>& userIDData);
  /// Deletes the folder with both files.
  static void DeleteFromLocalStorage();

  /// The file's text, with the token sealed.
  std::string Serialize() const;

  bool operator==(const UserIDData&) const = default;
};

} // namespace Quillbrook::Core::UserID
