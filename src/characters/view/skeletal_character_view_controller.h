#pragma once

#include "characters/content/object_info.h"
#include "characters/content/saved_character_info.h"
#include "characters/view/character_body_resources.h"
#include "characters/view/skeletal_paper_doll_view.h"
#include "engine/assets/addressed.h"
#include "engine/async/task.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/type.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// One character on screen: from a character's name to a drawn, animated paper-doll figure. It finds the character's
/// row, takes the saved look (or the default one), loads and tints one atlas for each part collection, loads the body
/// type's skeleton and dresses a paper-doll view on a child object. Then it plays behaviours, turns the figure, and
/// changes what it wears. It owns the view and every atlas that it loaded, and hands them back when destroyed.
class SkeletalCharacterViewController : public Engine::Component {
public:
  static constexpr std::string_view IDLE_ANIMATION = "idle";

  static void Describe(Engine::Type<SkeletalCharacterViewController>& type) {
    type.Field("Name", &SkeletalCharacterViewController::Name)
        .Operation("SetVisible", &SkeletalCharacterViewController::SetVisible)
        .Operation("HideDoll", &SkeletalCharacterViewController::HideDoll)
        .Operation("ShowDoll", &SkeletalCharacterViewController::ShowDoll);
  }

  /// Builds the figure; a second call builds it anew, after letting go of the first.
  Engine::Task<> Initialize(std::string name);
  Engine::Task<> CreateAtlasAssets(std::shared_ptr<CharacterBodyResources> resources);
  /// One atlas of a collection, tinted with the colour, or with the collection's own when none is given.
  Engine::Task<std::shared_ptr<Skeletal::AtlasAsset>>
  CreateRuntimeAtlasAsset(std::shared_ptr<QBPaperDollResourceCollection> collection,
                          std::shared_ptr<const ColorInfo> color);
  /// Dresses the view anew from the look's collections; nothing without a view.
  void RedressCharacter();

  /// Plays "a_<body type>_<id>"; without a view it only notes the behaviour.
  void Behave(const std::string& behaviorID, bool loop);
  /// `Behave`, and a completion that is cancelled when no such animation plays.
  void BehaveAsync(const std::string& behaviorID, bool loop);
  Engine::Task<bool> BehaveTask() const { return _tcs.GetTask(); }
  void AnimationStateOnEnd(const Skeletal::TrackEntry& entry);
  void QueueBehavior(const std::string& behaviorID);
  /// Poses the figure at a fraction of an animation.
  void AnimateToFrame(const std::string& name, bool loop, float progress);
  std::string AnimationIdentifier(const std::string& behaviorID) const;

  void ChangeLookDirection(bool lookLeft);
  void SetVisible(bool visible);
  void HideDoll();
  void ShowDoll();
  void RectifyColors();
  SkeletalPaperDollView* GetActor() const { return skeletalActor ? &*skeletalActor : nullptr; }
  /// The character that plays the story actor, as the character-state manager maps it.
  static std::optional<std::string> getCharacterID(const std::string& storyScriptActorID);
  /// Whether both files of the animation row are in the catalogue, with a warning when one is not.
  static Engine::Task<bool> AnimationAndSkeletonFilesExistFor(std::shared_ptr<const AnimationInfo> info);

  static Engine::Vec3 Vector3FromColor(Engine::Color color) { return CustomShaders::Vector3FromColor(color); }
  static Engine::Vec3 Vector3FromLevelsDescriptor(const CustomShaders::InputLevelsData& levels) {
    return CustomShaders::Vector3FromLevelsDescriptor(levels);
  }

  // Look changes.
  Engine::Task<> ChangeOutfit(std::string outfitName);
  Engine::Task<> UpdateOutfit();
  Engine::Task<> modifyOutfit(std::optional<std::vector<ClothingItem>> addedClothes,
                              std::optional<std::vector<std::string>> removeClothing);
  Engine::Task<> ModifyOutfit(std::optional<ApparelCollections> added,
                              std::optional<std::vector<std::string>> removeClothing);
  Engine::Task<> AddProp(std::string propName);
  Engine::Task<> RemoveProp();
  Engine::Task<> RestoreDefaults();
  Engine::Task<> changeHair(std::pair<std::shared_ptr<const HairInfo>, std::shared_ptr<const HairColorInfo>> hair,
                            bool persist);
  Engine::Task<>
  changeEyes(std::pair<std::shared_ptr<const FaceEyesInfo>, std::shared_ptr<const FaceEyesColorInfo>> eyes);
  Engine::Task<>
  changeMouth(std::pair<std::shared_ptr<const FaceMouthInfo>, std::shared_ptr<const FaceMouthColorInfo>> mouth);
  Engine::Task<>
  changeBrows(std::pair<std::shared_ptr<const EyebrowsInfo>, std::shared_ptr<const EyebrowsColorInfo>> brows);
  Engine::Task<> changeFace(std::shared_ptr<const FaceInfo> face);
  Engine::Task<> changeNose(std::shared_ptr<const NoseInfo> nose);

  /// Hands back the files that the asset was made from, and destroys it with its materials.
  void ReleaseAtlasAsset(const std::shared_ptr<Skeletal::AtlasAsset>& asset);

  const std::optional<std::string>& PropID() const { return _propID; }
  const std::optional<SavedCharacterInfo>& CharacterState() const { return _characterState; }

  /// None until set: an unset name does not look for `CharacterInformation`, an empty one does.
  std::optional<std::string> Name;
  std::string currentAnimationId;
  std::shared_ptr<CharacterBodyResources> characterBodyResources;
  Engine::Ref<SkeletalPaperDollView> skeletalActor;
  std::shared_ptr<const CharacterInfo> characterInfo;
  std::string BodyType;
  AtlasAssets _atlasAssets;
  std::shared_ptr<Skeletal::AtlasAsset> _pupilAsset;
  std::shared_ptr<Skeletal::AtlasAsset> _teethAsset;

protected:
  void OnCreate() override;
  void OnDestroy() override;

private:
  /// The two files of one atlas, held until it is released.
  struct AtlasLoads {
    std::shared_ptr<Skeletal::AtlasAsset> asset;
    Engine::Addressed::Handle<Engine::Addressed::TextAsset> text;
    Engine::Addressed::Handle<Engine::Texture> texture;
  };

  /// Finds the name, waits for the content registry when it is still loading, and builds the figure, unless somebody
  /// asked for that meanwhile.
  Engine::Routine InitializeFromScene();
  /// Whether a later `Initialize` replaced the one that began as `generation`.
  bool Superseded(int generation) const { return generation != _initializations; }
  /// Loads an atlas for each piece, all at once, in their order.
  Engine::Task<AtlasAssets> LoadPieces(ApparelCollections pieces);
  /// Every load's asset in the order started, once all are done. When one fails, the others are handed back and the
  /// first failure goes on.
  static Engine::Task<AtlasAssets>
  CollectAtlases(std::vector<Engine::Task<std::shared_ptr<Skeletal::AtlasAsset>>> loads,
                 Engine::Ref<SkeletalCharacterViewController> owner);
  /// Hands back the new assets that the view did not take.
  void ReleaseUnused(const AtlasAssets& assets);
  /// Lets go of the view and of every atlas.
  void ReleaseEverything();
  void ResetPose();

  int _initializations = 0;
  bool _lookleft = false;
  std::string _behaviorID{IDLE_ANIMATION};
  std::optional<std::string> _propID;
  Engine::TaskSource<bool> _tcs;
  std::optional<SavedCharacterInfo> _characterState;
  std::map<const Skeletal::AtlasAsset*, AtlasLoads> _atlasLoads;
};
