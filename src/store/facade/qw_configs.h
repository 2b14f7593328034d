#pragma once

#include "engine/core/event.h"
#include "store/facade/qw_config_option.h"

#include <optional>
#include <string>
#include <string_view>

namespace Quillbrook::Core::Quaywright {

/// What the game-state store serves and where it keeps things, set by the start-up step before the store is made
/// and locked while it lives; and the player's two user ids, which change while it runs.
class QWConfigs {
public:
  using Text = std::optional<std::string>;

  /// The backend application; part of every model row's key.
  static inline QWConfigOption<Text> AppId;
  /// The store module version that the backend runs; empty text runs the store offline.
  static inline QWConfigOption<Text> Version;
  /// The module root of the JavaScript game logic.
  static inline QWConfigOption<Text> ModuleRoot{"QWScripts"};
  /// The store's database file, under the data folder.
  static inline QWConfigOption<Text> DBFilePath{"GameState.db"};
  /// The script debugger's port; -1 for none.
  static inline QWConfigOption<int> DebugPort{-1};
  /// Whether the script runtime waits for a debugger to attach.
  static inline QWConfigOption<bool> WaitDebugger{false};

  /// Raised with the new id when the actual id changes, on the thread that changed it.
  static Engine::Event<const Text&>& OnActualUserIdChanged();

  /// Puts the options and ids back to their first values. The handlers of `OnActualUserIdChanged` stay.
  static void Initialize();

  /// The account service's id until a permanent one exists.
  static void SetTemporaryUserId(Text id);
  static Text TemporaryUserId();

  /// The permanent (server) account id.
  static void SetActualUserId(Text id);
  static Text ActualUserId();

  /// The actual id if there is one, else the temporary id. Throws `Engine::InvalidOperation` if neither is set.
  static std::string UserId();
  static bool HasActualUserId();
  /// Both ids are non-empty and differ, so that text under one can be moved to the other.
  static bool CanConvertId();
  /// Whether actions go to the backend.
  static bool UseServer();

  /// The text with every occurrence of the temporary id replaced by the actual id, when the ids can be converted.
  static std::string ConvertToActualUserId(std::string_view text);
  /// The reverse of `ConvertToActualUserId`.
  static std::string ConvertToFallbackUserId(std::string_view text);
};

} // namespace Quillbrook::Core::Quaywright
