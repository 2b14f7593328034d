#pragma once

#include "engine/scene/type.h"
#include "engine/ui/label.h"

/// Shows what the downloadable-content manager had done, and where its content lives, at the moment the view was
/// enabled.
class DLCInfoView : public Engine::Component {
public:
  static void Describe(Engine::Type<DLCInfoView>& type) {
    type.Field("_stateLabel", &DLCInfoView::_stateLabel)
        .Field("_modeLabel", &DLCInfoView::_modeLabel)
        .Field("_versionLabel", &DLCInfoView::_versionLabel)
        .Field("_stageLabel", &DLCInfoView::_stageLabel)
        .Operation("UpdateView", &DLCInfoView::UpdateView);
  }

  void UpdateView();

protected:
  void OnEnable() override { UpdateView(); }

private:
  void UpdateStateView();
  void UpdateModeView();
  void UpdateStageView();
  void UpdateVersionView();

  Engine::Ref<Engine::Label> _stateLabel;
  Engine::Ref<Engine::Label> _modeLabel;
  Engine::Ref<Engine::Label> _versionLabel;
  Engine::Ref<Engine::Label> _stageLabel;
};
