#pragma once

#include "engine/core/ref.h"
#include "engine/scene/type.h"
#include "framework/steps/singleton.h"

#include <memory>

// The services are only declared here; each is defined in its own folder.
class GameConfig;
class ATTManager;
class SKAdNetworkManager;
class DataLoggingManager;
class AppMenuManager;
class LoadingScreenManager;
class InventoryManager;
class PlayerProfileManager;
class CharacterStateManager;
class GameManager;
class ParamManager;
class PlayerTaskManager;
class StoryPlayer;
class TimeServiceManager;
class DiagnosticManager;
class LocationManager;
class QB_TutorialManager;
class InputManager;
class AvatarManager;
class SaveStateManager;
namespace Quillbrook::Util {
class NotificationsManager;
} // namespace Quillbrook::Util
namespace Quillbrook::Core::AsyncConfig {
class AsyncConfigService;
} // namespace Quillbrook::Core::AsyncConfig
namespace Quillbrook::Core::UserID {
class UserIDService;
} // namespace Quillbrook::Core::UserID
namespace Quillbrook::Localization {
class ILocalizationManager;
} // namespace Quillbrook::Localization
namespace Quillbrook::Core::Parameters {
class IParameterManager;
} // namespace Quillbrook::Core::Parameters
namespace Quillbrook::DLC {
class IDLCManager;
} // namespace Quillbrook::DLC
namespace Quillbrook::Core::Quaywright {
class DataManager;
} // namespace Quillbrook::Core::Quaywright

/// The service locator: one member per service, written by the start-up steps and read by every part of the game.
/// Services that are components live on objects under this one; plain services are owned by their member.
class AppInterface : public Quillbrook::Util::Singleton<AppInterface> {
public:
  static void Describe(Engine::Type<AppInterface>&) {}

  std::shared_ptr<const GameConfig> Config;
  Engine::Ref<::ATTManager> ATTManager;
  Engine::Ref<Quillbrook::Util::NotificationsManager> NotificationsManager;
  std::shared_ptr<Quillbrook::Core::AsyncConfig::AsyncConfigService> AsyncConfigService;
  Engine::Ref<::SKAdNetworkManager> SKAdNetworkManager;
  std::shared_ptr<Quillbrook::Core::UserID::UserIDService> UserIDService;
  std::shared_ptr<Quillbrook::Localization::ILocalizationManager> LocalizationManager;
  std::shared_ptr<::DataLoggingManager> DataLoggingManager;
  std::shared_ptr<Quillbrook::Core::Parameters::IParameterManager> ParameterManager;
  std::shared_ptr<Quillbrook::DLC::IDLCManager> DLCManager;
  Engine::Ref<::AppMenuManager> AppMenuManager;
  Engine::Ref<::LoadingScreenManager> LoadingScreenManager;
  std::shared_ptr<Quillbrook::Core::Quaywright::DataManager> DataManager;
  std::shared_ptr<::InventoryManager> InventoryManager;
  std::shared_ptr<::PlayerProfileManager> PlayerProfileManager;
  std::shared_ptr<::CharacterStateManager> CharacterStateManager;
  Engine::Ref<::GameManager> GameManager;
  Engine::Ref<::ParamManager> ParamManager;
  Engine::Ref<::PlayerTaskManager> PlayerTaskManager;
  Engine::Ref<::StoryPlayer> StoryPlayer;
  Engine::Ref<::TimeServiceManager> TimeServiceManager;
  Engine::Ref<::DiagnosticManager> DiagnosticManager;
  Engine::Ref<::LocationManager> LocationManager;
  Engine::Ref<QB_TutorialManager> TutorialManager;
  Engine::Ref<::InputManager> InputManager;
  Engine::Ref<AvatarManager> avatarManager;
  Engine::Ref<::SaveStateManager> SaveStateManager;
};
