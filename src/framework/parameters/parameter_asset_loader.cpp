/*
 * Reads one parameter resource as text and passes it, with the store to fill, to a data loader,
 * recording in a status how far the load got.
 */
#include "framework/parameters/parameter_asset_loader.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace Quillbrook::Core::Parameters::AssetLoader {

void ResourcesParameterAssetLoader::LoadData(IMutableParameterManager& parameterManager,
                                             ZunderParameters::IParameterDataLoader& parameterDataLoader) {
  // Both pointers are set before the read, so they name the last call's objects even when it
  // fails; the loader does not own them.
  ParameterManager = &parameterManager;
  ParameterDataLoader = &parameterDataLoader;
  _status = ParameterAssetLoaderStatus::Loading;
  const std::string path = ResourceDirectoryPath + "/Parameter";
  std::optional<std::string> bytes = Engine::Resources::LoadText(path);
  if (!bytes) {
    Engine::Log::Error("Load data for IMutableParameterManager, cannot find parameter file {0}", path);
    _status = ParameterAssetLoaderStatus::Failed;
    return;
  }
  parameterDataLoader.LoadData(parameterManager, std::move(*bytes));
  _status = ParameterAssetLoaderStatus::Loaded;
}

std::unique_ptr<IParameterAssetLoader> ParameterAssetLoaderProvider::CreateParameterAssetLoader() {
  return std::make_unique<ResourcesParameterAssetLoader>("GeneratedParameterData");
}

} // namespace Quillbrook::Core::Parameters::AssetLoader
