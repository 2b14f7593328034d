/*
 * Copies the content manager's state, mode, stage and version into four labels when the view is
 * enabled or UpdateView is called, with no refresh in between. UpdateView checks that a manager
 * exists, and the four private updaters rely on that, as they fetch it again and use it untested.
 */
#include "debug/overlays/dlc_info_view.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "services/content/dlc_manager.h"
#include "shell/app_interface.h"

namespace {

using namespace Quillbrook::DLC;

// The result is null both when there is no application interface and when it has no content
// manager.
std::shared_ptr<IDLCManager> Manager() {
  const AppInterface* services = AppInterface::TryInstance();
  return services ? services->DLCManager : nullptr;
}

void SetText(const Engine::Ref<Engine::Label>& label, std::string text) {
  if (label) label->text = std::move(text);
}

/// The flags that are set, by name and comma-separated, or "None".
std::string StateText(DLCManagerState state) {
  std::string text;
  for (const DLCManagerState flag : {DLCManagerState::Configured, DLCManagerState::Initialized,
                                     DLCManagerState::UpdatesAvailable, DLCManagerState::UpToDate}) {
    // The separator goes in only after a first name, so two set flags read as "Configured,
    // UpToDate".
    if (HasFlag(state, flag)) text += (text.empty() ? "" : ", ") + Engine::EnumName(flag);
  }
  return text.empty() ? Engine::EnumName(DLCManagerState::None) : text;
}

} // namespace

void DLCInfoView::UpdateView() {
  if (!Manager()) {
    Engine::Log::Warning("DLC Manager not present");
    return;
  }
  UpdateStateView();
  UpdateModeView();
  UpdateStageView();
  UpdateVersionView();
}

void DLCInfoView::UpdateStateView() {
  SetText(_stateLabel, Engine::Format("{0}", StateText(Manager()->CurrentState())));
}

// A manager that has no configuration yet shows empty labels for it.
void DLCInfoView::UpdateModeView() {
  const auto config = Manager()->CurrentConfig();
  SetText(_modeLabel, config ? Engine::Format("{0}", config->Mode()) : std::string());
}

void DLCInfoView::UpdateStageView() {
  const auto config = Manager()->CurrentConfig();
  SetText(_stageLabel, config ? Engine::Format("{0}", config->Stage()) : std::string());
}

void DLCInfoView::UpdateVersionView() {
  const auto config = Manager()->CurrentConfig();
  // A missing configuration and a configuration without a version both give an empty label.
  SetText(_versionLabel, config ? config->Version().value_or("") : std::string());
}
