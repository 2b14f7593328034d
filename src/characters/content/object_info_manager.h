#pragma once

#include "characters/content/info_table.h"
#include "characters/content/object_info.h"
#include "engine/async/task.h"

#include <string>
#include <string_view>

/// The one registry of the character content: every table's rows by identifier, and characters, outfits and props
/// by name. It is loaded once, from the CSV tables labelled "csvs" or from the JSON text "story_bundle"; a load that
/// fails keeps the tables it filled before the failure, and a later call loads everything again.
class ObjectInfoManager {
public:
  static ObjectInfoManager& Instance();

  /// Loads the CSV tables.
  Engine::Task<> InitializeInfoModels();

  /// Loads the story bundle. A bundle that cannot be loaded is logged and leaves the registry empty.
  Engine::Task<> InitializeFromStoryBundle();

  /// The CSV directory and the file name, joined as a path.
  static std::string AssetAddress(std::string_view fileNameWithExtension);

  /// How long the last completed load took, in milliseconds.
  double loadTime = 0;
  bool infoLoaded = false;

  InfoTable<BehaviorInfo> BehaviorInfos;
  InfoTable<ApparelTypeInfo> ApparelTypeInfos;
  InfoTable<BodyPartInfo> BodyPartInfos;
  InfoTable<ClothingInfo> ClothingInfos;
  InfoTable<ClothingColorInfo> ClothingColorInfos;
  InfoTable<EyebrowsInfo> EyebrowsInfos;
  InfoTable<EyebrowsColorInfo> EyebrowsColorInfos;
  InfoTable<FaceInfo> FaceInfos;
  InfoTable<FaceEyesInfo> FaceEyesInfos;
  InfoTable<FaceEyesColorInfo> FaceEyesColorInfos;
  InfoTable<FaceMouthInfo> FaceMouthInfos;
  InfoTable<FaceMouthColorInfo> FaceMouthColorInfos;
  InfoTable<HairInfo> HairInfos;
  InfoTable<HairColorInfo> HairColorInfos;
  InfoTable<NoseInfo> NoseInfos;
  InfoTable<BodyInfo> BodyInfos;
  InfoTable<BodyColorInfo> BodyColorInfos;
  InfoTable<CharacterInfo> CharacterInfos;
  InfoTable<OutfitInfo> OutfitInfos;
  InfoTable<AnimationInfo> AnimationInfos;

  /// Characters by `name`, outfits by `displayName`, and props (clothing of the apparel type "s4Prop") by
  /// `apparelName`. A repeated name is a warning; the later row wins.
  InfoTable<CharacterInfo> CharacterInfosByName;
  InfoTable<OutfitInfo> OutfitInfosByName;
  InfoTable<ClothingInfo> PropInfosByName;

private:
  template <class RowsOf>
  void Fill(const RowsOf& rowsOf);
};
