/*
 * Builds a complete set of CSV tables in memory, writes them to a temporary folder and loads them
 * into the process-wide ObjectInfoManager. The constructor resets that shared registry and fills
 * the tables map; a test may then edit or erase entries, which reach the disk only through Mount.
 * Tests that need filled tables call Load, while tests about loading itself call Mount and start
 * the load on their own. After a later change to the map, Mount has to run again.
 */
#pragma once

#include "characters/content/object_info_manager.h"
#include "engine/assets/resources.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

/// A small set of character tables in a content folder of its own, and an empty registry.
class ContentFixture : public testing::Test {
protected:
  // Names, then types, for nine fields, so a row needs eight commas. In
  // "vest,,top,Vest,,,vest_t,," both assetName columns are empty and trimmedAssetName is vest_t.
  static constexpr const char* apparelColumns =
      "identifier,imageFormat,apparelType,apparelName,assetName,assetNameWebp,"
      "trimmedAssetName,trimmedAssetNameWebp,supportedColors\n"
      "string,string,string,string,string,string,string,string,string\n";
  // Thirteen fields. A simple colour such as red leaves the base, highlight and shadow texts empty
  // but still writes its six zeros.
  static constexpr const char* colorColumns =
      "identifier,displayName,colorValue,isComplexColor,baseColorValue,highlightColorValue,shadowColorValue,"
      "highlightColorMax,highlightColorMin,highlightColorGamma,shadowColorMax,shadowColorMin,shadowColorGamma\n"
      "string,string,string,bool,string,string,string,int,int,float,int,int,float\n";

  ContentFixture() {
    // The registry outlives each test, so rows and a set infoLoaded would carry over, and with
    // that flag set InitializeInfoModels does not load again.
    ObjectInfoManager::Instance() = {};
    // Some references lead nowhere and tests rely on that: lost names the type cape, broken lists
    // bp_tail, o_odd lists cloak and pink, and c_ned wears o_gone. Row order counts too, since the
    // later of two rows named Mara or Umbrella wins.
    tables = {
        {"Behavior", "identifier,loops\nstring,int\nidle,0\n"},
        {"ApparelType", "identifier,name,zOrder,bodyParts,consideredApparel\nstring,string,int,string,int\n"
                        "hair,s4Hair,5,bp_hair,1\ntop,s4Top,3,bp_torso|bp_armL,1\ns4Prop,s4Prop,9,bp_prop,0\n"
                        "face,s4Face,4,bp_head,0\nbare,s4Bare,0,,0\nbroken,s4Broken,0,bp_hair|bp_tail,0\n"},
        {"BodyPart", "identifier,name,filenameScheme,requiresApparel,bodyPartsDisconnect\n"
                     "string,string,string,int,string\n"
                     "bp_head,head,xx_head.png,0,\nbp_hair,hair,xx_hair.png,0,\nbp_torso,torso,xx_torso.png,0,\n"
                     "bp_armL,armL,xx_armL.png,1,handL|footL\nbp_prop,prop,xx_prop.png,0,\n"},
        {"Clothing", std::string(apparelColumns) + "shirt,imageFormat2,top,Shirt,shirt_a,,,,red|blue\n"
                                                   "vest,,top,Vest,,,vest_t,,\numbrella,,s4Prop,Umbrella,umbrella,,,,\n"
                                                   "parasol,,S4Prop,Parasol,parasol,,,,\n"
                                                   "umbrella2,,s4Prop,Umbrella,umbrella2,,,,\n"
                                                   "nameless,,bare,Nameless,,,,,\nodd,,broken,Odd,odd,,,,\n"
                                                   "lost,,cape,Lost,lost,,,,\n"},
        {"ClothingColor", std::string(colorColumns) +
                              "red,Red,#F4564E,false,,,,0,0,0,0,0,0\n"
                              "blue,Blue,#3D83F0,true,#3D83F0,#8DBDFF,#2558BD,300,200,1.2,80,10,1.5\n"},
        {"Eyebrows", std::string(apparelColumns) + "brows1,,face,Brows,brows1,,,,\n"},
        {"EyebrowsColor", std::string(colorColumns) + "bc1,Brown,#85532F,false,,,,0,0,0,0,0,0\n"},
        {"Face", std::string(apparelColumns) + "face1,,face,Face,face1,,,,\n"},
        {"FaceEyes", std::string(apparelColumns) + "eyes1,,face,Eyes,eyes1,,,,\n"},
        {"FaceEyesColor", std::string(colorColumns) + "ec1,Sea,#38BCD0,false,,,,0,0,0,0,0,0\n"},
        {"FaceMouth", std::string(apparelColumns) + "mouth1,,face,Mouth,mouth1,,,,\n"},
        {"FaceMouthColor", std::string(colorColumns) + "mc1,Coral,#F4564E,false,,,,0,0,0,0,0,0\n"},
        {"Hair", std::string(apparelColumns) + "hair1,imageFormat3,hair,Bob,hair1,,,,\n"},
        {"HairColor", std::string(colorColumns) + "hc1,Timber,#BC8049,false,,,,0,0,0,0,0,0\n"},
        {"Nose", std::string(apparelColumns) + "nose1,,face,Nose,nose1,,,,\n"},
        {"Body", "identifier,bodyType,imageFormat,trimmedAssetName,trimmedAssetNameWebp,assetNameWebp,assetName\n"
                 "string,string,string,string,string,string,string\nbody_f,4fGeneric,imageFormat3,,,,body_f\n"},
        {"BodyColor", std::string(colorColumns) + "skin1,Warm,#E3B27A,true,#E3B27A,#FFC183,#85532F,255,180,1,90,0,1\n"},
        {"Character", "identifier,displayName,outfit,bodyType,hairType,faceType,eyebrowsType,faceEyesType,"
                      "faceMouthType,noseType,name,bodyColor,hairColor,faceEyesColor,faceMouthColor,eyebrowsColor,"
                      "noseColor,faceColor\n"
                      "string,string,string,string,string,string,string,string,string,string,string,string,string,"
                      "string,string,string,string,string\n"
                      "c_mara,Mara,o_day,body_f,hair1,face1,brows1,eyes1,mouth1,nose1,Mara,skin1,hc1,ec1,mc1,bc1,"
                      "skin2,skin3\n"
                      "c_mara2,Mara again,o_day,body_f,hair1,face1,brows1,eyes1,mouth1,nose1,Mara,skin1,hc1,ec1,mc1,"
                      "bc1,skin1,skin1\n"
                      "c_ned,Ned,o_gone,body_f,hair1,face1,brows1,eyes1,mouth1,nose1,Ned,,,,,,,\n"},
        {"Outfit", "identifier,displayName,clothingIdentifiers,clothingColorIdentifiers\nstring,string,string,string\n"
                   "o_day,Day,shirt|vest,blue\no_odd,Odd,shirt|cloak|vest,pink||\n"},
        {"Animation", "identifier,filename_36053,skeletonFilename_36053\nstring,string,string\n"
                      "a_idle,anim_idle,skel_f\na_idle_rear,anim_idle_rear,skel_f_rear\n"},
    };
  }

  /// Writes the tables and the settings, and mounts them as the content.
  void Mount() const {
    // The CSV directory matches the path the tables are written to below, which is also the prefix
    // expected from AssetAddress.
    folder.Write("SkeletalSettings.json", R"({"portalDownloadDirectory": "PortalDownload",
        "skeletalCsvDirectory": "Characters/CSVs", "skeletalCharacterAssetsDirectory": "Characters/Assets"})");
    // Only writes, never deletes: a table erased from the map after an earlier Mount still has its
    // file. A test for a missing table has to erase it before the first Mount.
    for (const auto& [name, text] : tables)
      folder.Write("Characters/CSVs/" + name + ".csv", text);
    Engine::Resources::Mount({folder.Path()});
  }

  /// Mounts the tables and loads them.
  void Load() {
    Mount();
    ObjectInfoManager::Instance().InitializeInfoModels().Get();
    // Takes away the warnings these tables cause by themselves, such as the one for the repeated
    // name Mara, so a test that looks at the log later finds its own.
    log.Take(Engine::Log::Level::Warning);
  }

  // A reference, not a copy. Resets assign to the same object, so this stays valid and shows the
  // new contents.
  ObjectInfoManager& registry = ObjectInfoManager::Instance();
  std::map<std::string, std::string> tables;
  Testing::TemporaryFolder folder;
  Testing::LogCapture log;
};
