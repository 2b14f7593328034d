/*
 * Pairs the name of each character content table with the registry map that takes its rows, as a
 * compile-time list. The entries differ in type because each carries its own row type, so code
 * goes through them with std::apply or a template and not with an ordinary loop. A tuple keeps its
 * written order, so moving an entry changes when its table loads.
 */
#pragma once

#include "characters/content/object_info_manager.h"

#include <string_view>
#include <tuple>

/// One table of the character content: its name, and the registry's map of its rows.
template <class T>
struct ContentTable {
  // Views a string literal in contentTables, so it stays valid for the whole run.
  std::string_view name;
  // A pointer to member names the map without needing a registry object; with a registry r,
  // r.*rows is the map itself.
  InfoTable<T> ObjectInfoManager::* rows;
};

/// The tables in the order in which they load.
inline constexpr auto contentTables = std::tuple{
    ContentTable<BehaviorInfo>{"Behavior", &ObjectInfoManager::BehaviorInfos},
    ContentTable<ApparelTypeInfo>{"ApparelType", &ObjectInfoManager::ApparelTypeInfos},
    ContentTable<BodyPartInfo>{"BodyPart", &ObjectInfoManager::BodyPartInfos},
    ContentTable<ClothingInfo>{"Clothing", &ObjectInfoManager::ClothingInfos},
    ContentTable<ClothingColorInfo>{"ClothingColor", &ObjectInfoManager::ClothingColorInfos},
    ContentTable<EyebrowsInfo>{"Eyebrows", &ObjectInfoManager::EyebrowsInfos},
    ContentTable<EyebrowsColorInfo>{"EyebrowsColor", &ObjectInfoManager::EyebrowsColorInfos},
    ContentTable<FaceInfo>{"Face", &ObjectInfoManager::FaceInfos},
    ContentTable<FaceEyesInfo>{"FaceEyes", &ObjectInfoManager::FaceEyesInfos},
    ContentTable<FaceEyesColorInfo>{"FaceEyesColor", &ObjectInfoManager::FaceEyesColorInfos},
    ContentTable<FaceMouthInfo>{"FaceMouth", &ObjectInfoManager::FaceMouthInfos},
    ContentTable<FaceMouthColorInfo>{"FaceMouthColor", &ObjectInfoManager::FaceMouthColorInfos},
    ContentTable<HairInfo>{"Hair", &ObjectInfoManager::HairInfos},
    ContentTable<HairColorInfo>{"HairColor", &ObjectInfoManager::HairColorInfos},
    ContentTable<NoseInfo>{"Nose", &ObjectInfoManager::NoseInfos},
    ContentTable<BodyInfo>{"Body", &ObjectInfoManager::BodyInfos},
    ContentTable<BodyColorInfo>{"BodyColor", &ObjectInfoManager::BodyColorInfos},
    ContentTable<CharacterInfo>{"Character", &ObjectInfoManager::CharacterInfos},
    ContentTable<OutfitInfo>{"Outfit", &ObjectInfoManager::OutfitInfos},
    ContentTable<AnimationInfo>{"Animation", &ObjectInfoManager::AnimationInfos},
};
