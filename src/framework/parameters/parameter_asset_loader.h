#pragma once

#include "framework/parameters/parameter_accessors.h"
#include "framework/parameters/parameter_manager.h"

#include <string>

namespace Quillbrook::Core::Parameters::AssetLoader {

enum class ParameterAssetLoaderStatus { NotStarted = 0, Loading = 1, Loaded = 2, Failed = 3 };

/// Finds the bytes of the parameter file and hands them to a data loader.
class IParameterAssetLoader {
public:
  virtual ~IParameterAssetLoader() = default;
  virtual void LoadData(IMutableParameterManager& parameterManager,
                        ZunderParameters::IParameterDataLoader& parameterDataLoader) = 0;
  virtual ParameterAssetLoaderStatus Status() const = 0;
};

/// Reads the resource "Parameter" in a resource folder. A missing resource is an error line and `Failed`; an error of
/// the data loader leaves the status `Loading` and reaches the caller.
class ResourcesParameterAssetLoader : public IParameterAssetLoader {
public:
  explicit ResourcesParameterAssetLoader(std::string resourceDirectoryPath)
      : ResourceDirectoryPath(std::move(resourceDirectoryPath)) {}

  void LoadData(IMutableParameterManager& parameterManager,
                ZunderParameters::IParameterDataLoader& parameterDataLoader) override;
  ParameterAssetLoaderStatus Status() const override { return _status; }

  /// The store and the data loader given to the last `LoadData`.
  IMutableParameterManager* ParameterManager = nullptr;
  ZunderParameters::IParameterDataLoader* ParameterDataLoader = nullptr;
  const std::string ResourceDirectoryPath;

private:
  ParameterAssetLoaderStatus _status = ParameterAssetLoaderStatus::NotStarted;
};

namespace ParameterAssetLoaderProvider {

/// The loader of the game's parameter file, "GeneratedParameterData/Parameter".
std::unique_ptr<IParameterAssetLoader> CreateParameterAssetLoader();

} // namespace ParameterAssetLoaderProvider

} // namespace Quillbrook::Core::Parameters::AssetLoader
