#include "characters/view/skeletal_configuration.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"
#include "engine/core/json.h"

#include <filesystem>
#include <mutex>
#include <optional>

SkeletalSettings SkeletalSettings::CreateDefaultSettings() {
  return {std::string(DEFAULT_PORTAL_DOWNLOAD_DIRECTORY), std::string(SAMPLE_DEFAULT_CSV),
          std::string(SAMPLE_DEFAULT_CHAR_ASSETS)};
}

namespace SkeletalConfiguration {

namespace {

const SkeletalSettings& Settings() {
  static std::optional<SkeletalSettings> settings;
  if (settings) return *settings;

  const auto resource = NarrataUtils::JoinPath(
      SkeletalSettings::SKELETAL_CUSTOM_SETTINGS_PATH,
      std::filesystem::path(SkeletalSettings::SKELETAL_CUSTOM_SETTINGS_ASSETNAME).stem().string());
  const auto text = Engine::Resources::LoadText(resource);
  if (!text) throw Engine::InvalidOperation(Engine::Format("The character settings resource {0} is missing", resource));
  try {
    const Engine::Json json = Engine::ParseJson(*text, Engine::JsonComments::Allowed);
    settings = SkeletalSettings{json.value("portalDownloadDirectory", ""), json.value("skeletalCsvDirectory", ""),
                                json.value("skeletalCharacterAssetsDirectory", "")};
  } catch (const Engine::Json::exception& error) {
    throw Engine::FormatError(Engine::Format("The character settings resource {0}: {1}", resource, error.what()));
  }
  return *settings;
}

} // namespace

const std::string& PortalDownloadDirectory() {
  return Settings().portalDownloadDirectory;
}

const std::string& SkeletalCsvDirectory() {
  return Settings().skeletalCsvDirectory;
}

const std::string& SkeletalCharacterAssetsDirectory() {
  return Settings().skeletalCharacterAssetsDirectory;
}

} // namespace SkeletalConfiguration

namespace NarrataUtils {

std::string StringByDeletingPathExtension(std::string_view path) {
  const auto dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

Engine::Rect NormalizeBoundingBox(Engine::Rect rect) {
  if (rect.size.x < 0) {
    rect.min.x += rect.size.x;
    rect.size.x = -rect.size.x;
  }
  if (rect.size.y < 0) {
    rect.min.y += rect.size.y;
    rect.size.y = -rect.size.y;
  }
  return rect;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  if (directory.empty() || name.starts_with('/')) return std::string(name);
  if (directory.ends_with('/')) return std::string(directory) + std::string(name);
  return std::string(directory) + "/" + std::string(name);
}

} // namespace NarrataUtils
