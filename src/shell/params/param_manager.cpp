/*
 * Publishes the live manager, loads the "params" assets and, once they arrive, indexes the
 * currencies of those whose root bears the expected name.
 */
#include "shell/params/param_manager.h"

#include "engine/core/log.h"

void ParamManager::OnCreate() {
  instance = this;
  _currencyParams.clear();
  _params = Engine::Addressed::LoadAssets<Engine::Addressed::TemplateAsset>("params");
  // The load can outlive the component, so the callback checks its reference before using it.
  _params.WhenDone([self = Engine::Ref<ParamManager>(this)] {
    if (self) self->allParamsLoaded();
  });
}

void ParamManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  _params.Release();
}

void ParamManager::allParamsLoaded() {
  if (_params.Status() != Engine::Addressed::AsyncStatus::Succeeded) {
    Engine::Log::Error("The currency parameters could not be loaded: {0}", _params.Error());
    return;
  }
  for (const auto& asset : _params.Results()) {
    if (asset->root && asset->root->Name() == Currency::ParamFilename)
      CreateParamLibrary(*asset->root, _currencyParams);
  }
}
