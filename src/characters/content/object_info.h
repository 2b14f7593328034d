#pragma once

#include "characters/view/custom_shaders.h"
#include "characters/view/paper_doll_resources.h"
#include "engine/async/task.h"
#include "engine/core/math.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class QBPaperDollApparelPartResourceCollection;
class QBPaperDollBodyPartResourceCollection;
struct ClothingItem;

/// A row of a character content table, keyed by its identifier. Each row class lists its columns once, in `Fields`,
/// for the CSV tables and the story bundle alike. Rows do not change after loading, except for the lists that they
/// split from their texts on first use.
class ObjectInfo : public std::enable_shared_from_this<ObjectInfo> {
public:
  virtual ~ObjectInfo() = default;

  const std::string& Identifier() const { return identifier; }

  /// The files that the row's resource needs; `Engine::InvalidOperation` for a row without files.
  virtual std::vector<std::string> RequiredFiles() const;

  static auto Fields() { return std::make_tuple(std::pair{"identifier", &ObjectInfo::identifier}); }

  std::string identifier;

protected:
  /// The pieces of a "|"-separated text, worked out once.
  static const std::vector<std::string>& SplitOnce(std::optional<std::vector<std::string>>& cache,
                                                   const std::string& text, bool emptyGivesNone);
};

class BehaviorInfo : public ObjectInfo {
public:
  int32_t Loops() const { return loops; }

  static auto Fields() {
    return std::tuple_cat(ObjectInfo::Fields(), std::make_tuple(std::pair{"loops", &BehaviorInfo::loops}));
  }

  int32_t loops = 0;
};

class ApparelTypeInfo : public ObjectInfo {
public:
  /// The body parts that a piece of this type consists of; an empty text gives one empty identifier.
  const std::vector<std::string>& BodyParts() const;
  bool ConsideredApparel() const { return consideredApparel != 0; }

  static auto Fields() {
    return std::tuple_cat(ObjectInfo::Fields(),
                          std::tuple{std::pair{"name", &ApparelTypeInfo::name},
                                     std::pair{"zOrder", &ApparelTypeInfo::zOrder},
                                     std::pair{"bodyParts", &ApparelTypeInfo::bodyParts},
                                     std::pair{"consideredApparel", &ApparelTypeInfo::consideredApparel}});
  }

  std::string name;
  int32_t zOrder = 0;
  std::string bodyParts;
  int32_t consideredApparel = 0;

private:
  mutable std::optional<std::vector<std::string>> bodyPartList;
};

class BodyPartInfo : public ObjectInfo {
public:
  /// The base name followed by the file-name scheme without its two-character placeholder.
  std::string ResourceFilename(std::string_view baseName) const;
  bool RequiresApparel() const { return requiresApparel != 0; }
  /// An empty text gives no names.
  const std::vector<std::string>& BodyPartsDisconnect() const;

  static auto Fields() {
    return std::tuple_cat(ObjectInfo::Fields(),
                          std::tuple{std::pair{"name", &BodyPartInfo::name},
                                     std::pair{"filenameScheme", &BodyPartInfo::filenameScheme},
                                     std::pair{"requiresApparel", &BodyPartInfo::requiresApparel},
                                     std::pair{"bodyPartsDisconnect", &BodyPartInfo::bodyPartsDisconnect}});
  }

  std::string name;
  std::string filenameScheme;
  int32_t requiresApparel = 0;
  std::string bodyPartsDisconnect;

private:
  mutable std::optional<std::vector<std::string>> disconnectList;
};

/// A colour of a piece family: one plain colour, or base, shadow and highlight colours with the input levels of the
/// shadows and the highlights.
class ColorInfo : public ObjectInfo {
public:
  static constexpr std::string_view WhiteColorIdentifier = "white_artificial";

  /// "#" and 3, 4, 6 or 8 hexadecimal digits, or a colour's name; anything else is opaque white.
  static Engine::Color ColorFromString(std::string_view text);

  /// A new plain white row, used wherever a piece has no colour.
  static std::shared_ptr<ColorInfo> White();

  Engine::Color ColorCode() const { return ColorFromString(colorValue); }
  bool IsComplexColor() const { return isComplexColor; }
  bool UseExtendedColors() const { return isComplexColor; }
  Engine::Color BaseColor() const { return ColorFromString(baseColorValue); }
  Engine::Color ShadowColor() const { return ColorFromString(shadowColorValue); }
  Engine::Color HighlightColor() const { return ColorFromString(highlightColorValue); }
  CustomShaders::InputLevelsData ShadowLevels() const { return {shadowColorMin, shadowColorGamma, shadowColorMax}; }
  CustomShaders::InputLevelsData HighlightLevels() const {
    return {highlightColorMin, highlightColorGamma, highlightColorMax};
  }

  static auto Fields() {
    return std::tuple_cat(ObjectInfo::Fields(),
                          std::tuple{std::pair{"displayName", &ColorInfo::displayName},
                                     std::pair{"colorValue", &ColorInfo::colorValue},
                                     std::pair{"isComplexColor", &ColorInfo::isComplexColor},
                                     std::pair{"baseColorValue", &ColorInfo::baseColorValue},
                                     std::pair{"highlightColorValue", &ColorInfo::highlightColorValue},
                                     std::pair{"shadowColorValue", &ColorInfo::shadowColorValue},
                                     std::pair{"highlightColorMax", &ColorInfo::highlightColorMax},
                                     std::pair{"highlightColorMin", &ColorInfo::highlightColorMin},
                                     std::pair{"highlightColorGamma", &ColorInfo::highlightColorGamma},
                                     std::pair{"shadowColorMax", &ColorInfo::shadowColorMax},
                                     std::pair{"shadowColorMin", &ColorInfo::shadowColorMin},
                                     std::pair{"shadowColorGamma", &ColorInfo::shadowColorGamma}});
  }

  std::string displayName;
  std::string colorValue;
  bool isComplexColor = false;
  std::string baseColorValue;
  std::string highlightColorValue;
  std::string shadowColorValue;
  int32_t highlightColorMax = 0;
  int32_t highlightColorMin = 0;
  float highlightColorGamma = 0;
  int32_t shadowColorMax = 0;
  int32_t shadowColorMin = 0;
  float shadowColorGamma = 0;
};

class BodyColorInfo : public ColorInfo {};
class ClothingColorInfo : public ColorInfo {};
class EyebrowsColorInfo : public ColorInfo {};
class FaceEyesColorInfo : public ColorInfo {};
class FaceMouthColorInfo : public ColorInfo {};
class HairColorInfo : public ColorInfo {};

/// A row whose parts are drawn from one paper-doll atlas: the atlas's names and its image format.
class PaperDollAtlasInfo : public ObjectInfo, public QBPaperDollAtlasDescriptor {
public:
  /// `assetName`, or `trimmedAssetName` when it is empty.
  const std::string& GetAssetName() const;
  /// The asset name with "_hd", as every paper-doll atlas is high resolution.
  std::string GetProperAssetName() const;

  std::vector<std::string> RequiredFiles() const override;
  std::string AtlasPlistFilename() const override { return GetProperAssetName() + ".plist"; }
  std::string AtlasFilename() const override { return GetProperAssetName() + ".png"; }
  QBPaperDollAtlasFormat AtlasFormat() const override;
  bool IsWebP() const override { return false; }

  static auto Fields() {
    return std::tuple_cat(ObjectInfo::Fields(),
                          std::tuple{std::pair{"imageFormat", &PaperDollAtlasInfo::imageFormat},
                                     std::pair{"assetName", &PaperDollAtlasInfo::assetName},
                                     std::pair{"assetNameWebp", &PaperDollAtlasInfo::assetNameWebp},
                                     std::pair{"trimmedAssetName", &PaperDollAtlasInfo::trimmedAssetName},
                                     std::pair{"trimmedAssetNameWebp", &PaperDollAtlasInfo::trimmedAssetNameWebp}});
  }

  std::string imageFormat;
  std::string assetName;
  std::string assetNameWebp;
  std::string trimmedAssetName;
  std::string trimmedAssetNameWebp;
};

/// A piece that a figure wears: hair, a facial feature, or clothing.
class ApparelInfo : public PaperDollAtlasInfo {
public:
  /// The colours that the piece can take.
  const std::vector<std::string>& SupportedColors() const;

  /// The piece's parts, from its apparel type, in the colour (white when none is given). A missing apparel type
  /// throws `Engine::ArgumentError`; a missing body part is logged and left out.
  std::shared_ptr<QBPaperDollApparelPartResourceCollection>
  CreateApparelResource(std::shared_ptr<const ColorInfo> colorInfo) const;

  static auto Fields() {
    return std::tuple_cat(PaperDollAtlasInfo::Fields(),
                          std::tuple{std::pair{"apparelType", &ApparelInfo::apparelType},
                                     std::pair{"apparelName", &ApparelInfo::apparelName},
                                     std::pair{"supportedColors", &ApparelInfo::supportedColors}});
  }

  std::string apparelType;
  std::string apparelName;
  std::string supportedColors;

private:
  mutable std::optional<std::vector<std::string>> supportedColorList;
};

class ClothingInfo : public ApparelInfo {};
class EyebrowsInfo : public ApparelInfo {};
class FaceInfo : public ApparelInfo {};
class FaceEyesInfo : public ApparelInfo {};
class FaceMouthInfo : public ApparelInfo {};
class HairInfo : public ApparelInfo {};
class NoseInfo : public ApparelInfo {};

/// A body: its type, which names its skeleton, and the atlas of all its parts.
class BodyInfo : public PaperDollAtlasInfo {
public:
  /// Every body part of the registry, in table order, in the colour (white when none is given).
  std::shared_ptr<QBPaperDollBodyPartResourceCollection>
  CreateBodyResourceWithColorInfo(std::shared_ptr<const ColorInfo> colorInfo) const;

  static auto Fields() {
    return std::tuple_cat(PaperDollAtlasInfo::Fields(), std::make_tuple(std::pair{"bodyType", &BodyInfo::bodyType}));
  }

  std::string bodyType;
};

/// A character: its name, its default outfit and the identifiers of its parts and colours.
class CharacterInfo : public ObjectInfo {
public:
  static auto Fields() {
    return std::tuple_cat(
        ObjectInfo::Fields(),
        std::tuple{
            std::pair{"displayName", &CharacterInfo::displayName}, std::pair{"outfit", &CharacterInfo::outfit},
            std::pair{"bodyType", &CharacterInfo::bodyType}, std::pair{"hairType", &CharacterInfo::hairType},
            std::pair{"faceType", &CharacterInfo::faceType}, std::pair{"eyebrowsType", &CharacterInfo::eyebrowsType},
            std::pair{"faceEyesType", &CharacterInfo::faceEyesType},
            std::pair{"faceMouthType", &CharacterInfo::faceMouthType}, std::pair{"noseType", &CharacterInfo::noseType},
            std::pair{"name", &CharacterInfo::name}, std::pair{"bodyColor", &CharacterInfo::bodyColor},
            std::pair{"hairColor", &CharacterInfo::hairColor},
            std::pair{"faceEyesColor", &CharacterInfo::faceEyesColor},
            std::pair{"faceMouthColor", &CharacterInfo::faceMouthColor},
            std::pair{"eyebrowsColor", &CharacterInfo::eyebrowsColor},
            std::pair{"noseColor", &CharacterInfo::noseColor}, std::pair{"faceColor", &CharacterInfo::faceColor}});
  }

  const std::string& DisplayName() const { return displayName; }
  const std::string& Outfit() const { return outfit; }
  const std::string& Name() const { return name; }

  std::string displayName;
  std::string outfit;
  std::string bodyType;
  std::string hairType;
  std::string faceType;
  std::string eyebrowsType;
  std::string faceEyesType;
  std::string faceMouthType;
  std::string noseType;
  std::string name;
  std::string bodyColor;
  std::string hairColor;
  std::string faceEyesColor;
  std::string faceMouthColor;
  std::string eyebrowsColor;
  std::string noseColor;
  std::string faceColor;
};

/// A named outfit: clothing pieces and, at the same positions, their colours.
class OutfitInfo : public ObjectInfo {
public:
  /// An empty text gives one empty identifier.
  const std::vector<std::string>& ClothingIdentifiers() const;
  /// Element i colours clothing i; an empty element is white.
  const std::vector<std::string>& ClothingColorIdentifiers() const;

  /// One item for each clothing identifier, with the colour at the same position; white past the colour list's end.
  std::vector<ClothingItem> clothes() const;

  /// The pieces' collections; a missing piece is logged and left out, a missing colour is logged and made white.
  std::vector<std::shared_ptr<QBPaperDollApparelPartResourceCollection>> ApparelResourcesFromClothingInfos() const;

  /// Loads each piece's atlas picture and then its atlas text, one after another, and keeps them loaded, so that a
  /// figure that puts the outfit on later finds them ready.
  Engine::Task<> PreloadAssets() const;

  static auto Fields() {
    return std::tuple_cat(ObjectInfo::Fields(),
                          std::tuple{std::pair{"displayName", &OutfitInfo::displayName},
                                     std::pair{"clothingIdentifiers", &OutfitInfo::clothingIdentifiers},
                                     std::pair{"clothingColorIdentifiers", &OutfitInfo::clothingColorIdentifiers}});
  }

  std::string displayName;
  std::string clothingIdentifiers;
  std::string clothingColorIdentifiers;

private:
  mutable std::optional<std::vector<std::string>> clothingList;
  mutable std::optional<std::vector<std::string>> colorList;
};

class AnimationInfo : public ObjectInfo {
public:
  const std::string& Filename() const { return filename_36053; }
  const std::string& SkeletonFilename() const { return skeletonFilename_36053; }
  /// Whether the identifier ends with "rear".
  bool IsRearAnimation() const;

  std::vector<std::string> RequiredFiles() const override;

  static auto Fields() {
    return std::tuple_cat(ObjectInfo::Fields(),
                          std::tuple{std::pair{"filename_36053", &AnimationInfo::filename_36053},
                                     std::pair{"skeletonFilename_36053", &AnimationInfo::skeletonFilename_36053}});
  }

  std::string filename_36053;
  std::string skeletonFilename_36053;
};
