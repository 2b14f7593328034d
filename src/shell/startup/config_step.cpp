/*
 * Creates the AppInterface that the other steps look up, picks one of two game configurations for
 * it, and passes that configuration's app id and server version to the backend SDK.
 */
#include "shell/startup/config_step.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "shell/app_interface.h"

void ConfigStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  AppInterface& app = AppInterface::CreateInstance();
  app.GetObject().SetName("AppInterface");
  // The host's --dev asks for the development configuration; a player, who starts without it, sees production.
  const bool development = UseDevelopmentConfig && Engine::Application::IsDevelopment();
  app.Config = development ? DevelopmentGameConfig : ProductionGameConfig;
  // The chosen configuration may be null: the SDK then gets an empty app id and no server version.
  const std::string appId = app.Config ? app.Config->OrvelAppId : std::string();
  if (Engine::Application::ProductName() != "Proofmeadow" && appId == "proofmeadow") {
    // This check just logs; the id still goes to the SDK below.
    Engine::Log::Error("This game still uses the template project's backend app \"proofmeadow\": change OrvelAppId in "
                       "every configuration.");
  }
  Orvel::OrvelConfigs::SetAppId(appId);
  Orvel::OrvelConfigs::SetServerVersion(app.Config ? std::optional(app.Config->OrvelServerVersion) : std::nullopt);
}
