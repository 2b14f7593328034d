#pragma once

#include "engine/core/math.h"

#include <string>
#include <string_view>

/// Where the character content lives, as the engine resource "SkeletalSettings" (a JSON object) gives it.
struct SkeletalSettings {
  static constexpr std::string_view SKELETAL_CUSTOM_SETTINGS_ASSETNAME = "SkeletalSettings.asset";
  /// The content folder that holds the settings: its root.
  static constexpr std::string_view SKELETAL_CUSTOM_SETTINGS_PATH = "";
  static constexpr std::string_view DEFAULT_PORTAL_DOWNLOAD_DIRECTORY = "Assets/PortalDownload";
  static constexpr std::string_view SAMPLE_DEFAULT_CSV = "Assets/com.quillbrook.skeletal/SampleAssets/CSVs";
  static constexpr std::string_view SAMPLE_DEFAULT_CHAR_ASSETS =
      "Assets/com.quillbrook.skeletal/SampleAssets/SkeletalCharacters";

  std::string portalDownloadDirectory;
  std::string skeletalCsvDirectory;
  std::string skeletalCharacterAssetsDirectory;

  const std::string& PortalDownloadDirectory() const { return portalDownloadDirectory; }
  const std::string& SkeletalCsvDirectory() const { return skeletalCsvDirectory; }
  const std::string& SkeletalCharacterAssetsDirectory() const { return skeletalCharacterAssetsDirectory; }

  static SkeletalSettings CreateDefaultSettings();
};

/// The settings, read from their resource on first use and kept. Without the resource no character address can be
/// formed: the first read throws `Engine::InvalidOperation`, and so does every read until the resource is there.
namespace SkeletalConfiguration {

const std::string& PortalDownloadDirectory();
const std::string& SkeletalCsvDirectory();
const std::string& SkeletalCharacterAssetsDirectory();

} // namespace SkeletalConfiguration

/// Small helpers of the paper-doll figures.
namespace NarrataUtils {

/// Every paper-doll atlas is high resolution.
inline bool UseRetinaDolls() {
  return true;
}

/// The path up to its last ".", wherever that is; the whole path when it has none.
std::string StringByDeletingPathExtension(std::string_view path);

/// The same rectangle with a size that is not negative.
Engine::Rect NormalizeBoundingBox(Engine::Rect rect);

/// The directory and the name joined with one "/"; the name alone when the directory is empty or the name rooted.
std::string JoinPath(std::string_view directory, std::string_view name);

} // namespace NarrataUtils
