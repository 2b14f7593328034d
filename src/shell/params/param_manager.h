#pragma once

#include "engine/assets/addressed.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/scene/object.h"
#include "engine/scene/type.h"
#include "meta/player/currency.h"

#include <map>
#include <string>

/// The currencies' names and icons, read at creation from the assets labelled "params".
class ParamManager : public Engine::Component {
public:
  static void Describe(Engine::Type<ParamManager>&) {}

  /// Adds every `T` on the container and its active descendants, keyed by its text form; a key met twice fails and
  /// ends the fill.
  template <class T>
  static void CreateParamLibrary(const Engine::Object& paramContainer, std::map<std::string, const T*>& paramsByID) {
    for (const T* param : paramContainer.GetComponentsInChildren<T>()) {
      const std::string key = param->ToString();
      if (!paramsByID.emplace(key, param).second) {
        throw Engine::InvalidOperation(Engine::Format("An item with the same key has already been added: {0}", key));
      }
    }
  }

  /// The live manager.
  static inline ParamManager* instance = nullptr;

  std::map<std::string, const Currency*> _currencyParams;

protected:
  void OnCreate() override;
  void OnDestroy() override;

private:
  void allParamsLoaded();

  Engine::Addressed::Handle<Engine::Addressed::TemplateAsset> _params;
};
