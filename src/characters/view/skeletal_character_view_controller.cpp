/*
 * Turns a character name into a dressed, animated figure on a child object, and takes it apart
 * again. A build runs in order: the character's row, the look, the atlases, the skeleton, then the
 * view. Each build takes a number from `_initializations`; because loading suspends, code after a
 * wait checks that the component still exists and, during a build, that its number is still the
 * latest. Loaded atlases are entered in `_atlasLoads` and stay there until `ReleaseAtlasAsset`
 * hands back their files.
 */
#include "characters/view/skeletal_character_view_controller.h"

#include "characters/avatars/character_information.h"
#include "characters/avatars/character_state_manager.h"
#include "characters/content/object_info_manager.h"
#include "characters/view/resource_manager.h"
#include "characters/view/skeletal_configuration.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/render_component.h"
#include "shell/app_interface.h"

#include <algorithm>

namespace {

// Null when there is no application object; callers then go on without saved looks or actor
// mappings.
CharacterStateManager* StateManager() {
  const AppInterface* app = AppInterface::TryInstance();
  return app ? app->CharacterStateManager.get() : nullptr;
}

} // namespace

void SkeletalCharacterViewController::OnCreate() {
  StartRoutine(InitializeFromScene());
}

Engine::Routine SkeletalCharacterViewController::InitializeFromScene() {
  std::string actorID;
  if (Name && Name->empty()) {
    if (const auto* information = GetComponent<CharacterInformation>()) {
      Name = information->characterID;
      actorID = information->storyScriptActorID;
    }
  }
  if (!actorID.empty()) {
    // A mapped character wins over `characterID`; with no mapping, or an empty one, `characterID`
    // stands.
    if (auto mapped = getCharacterID(actorID); mapped && !mapped->empty()) Name = std::move(*mapped);
  }
  if (!Name || Name->empty()) co_return;
  // Nothing at start-up loads the content registry, so a figure in a scene waits for whoever does.
  co_await Engine::Until{[this] { return ObjectInfoManager::Instance().infoLoaded || _initializations > 0; }};
  if (_initializations == 0) Initialize(*Name);
}

Engine::Task<> SkeletalCharacterViewController::Initialize(std::string name) {
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  // Raising the count makes earlier builds that are still waiting stop at their next check. If one
  // call took 1 and a second raises the count to 2, the first finds 1 != 2 and throws `Cancelled`.
  const int generation = ++_initializations;
  // A repeated name is only logged; the figure is still rebuilt from the start.
  if (skeletalActor && _characterState && _characterState->characterName == name) {
    Engine::Log::Info(Engine::Format("Already Inited ({0})", ToString()));
  }
  // A figure built before is let go of first, with every atlas that it held, and with the prop that it carried: the
  // saved look never holds one.
  ReleaseEverything();
  _propID.reset();

  // The old figure is already gone at this point, so an unknown name leaves the component without
  // a view.
  characterInfo = ObjectInfoManager::Instance().CharacterInfosByName.Find(name);
  if (!characterInfo) {
    Engine::Log::Error("Missing character info for " + name);
    co_return;
  }

  std::optional<SavedCharacterInfo> look;
  // Without a state manager, or without an entry for this name, the look is made from the
  // character's row instead.
  if (CharacterStateManager* states = StateManager()) look = states->getStateForCharacter(name);
  if (!look) look = SavedCharacterInfo(*characterInfo, name);
  _characterState = look;
  BodyType = look->BodyInfo()->bodyType;
  characterBodyResources = std::make_shared<CharacterBodyResources>(*look);

  co_await CreateAtlasAssets(characterBodyResources);
  // `self` is tested first because `Superseded` reads a field, which must not happen once the
  // component has been destroyed during the wait.
  if (!self || Superseded(generation)) throw Engine::Cancelled();
  const auto skeleton = co_await ResourceManager::Instance().GetSkeletonDataAsset(BodyType);
  if (!self || Superseded(generation)) throw Engine::Cancelled();
  if (!skeleton) {
    Engine::Log::Error(Engine::Format("No skeleton for the body type {0} of {1}", BodyType, name));
    // The atlases are loaded by now, so giving up has to hand them back.
    ReleaseEverything();
    co_return;
  }

  SkeletalPaperDollView& view = SkeletalPaperDollView::NewSkeletalPaperDollViewObject(
      std::make_shared<SkeletalDataResource>(skeleton), characterBodyResources->BodyViewResource(), BodyType);
  skeletalActor = Engine::Ref<SkeletalPaperDollView>(&view);
  Engine::Object& object = view.GetObject();
  object.SetParent(&GetObject(), false);
  object.SetLocalScale({1, 1, 1});
  object.SetLocalPosition({0, 0, 0});
  object.AddComponent<Engine::SortingGroup>().SetSortingLayer(name);
  object.SetLayer(GetObject().Layer());
  view._characterViewController = self;
  // The scale was just set to 1, so the remembered direction has to be applied again: with
  // `_lookleft` true, x becomes -1.
  ChangeLookDirection(_lookleft);
  // An exception while dressing is logged and goes no further, so the task still completes and the
  // view stays in place.
  try {
    RedressCharacter();
  } catch (const std::exception&) {
    Engine::Log::Error("Failed to initialize character: " + name);
  }
}

/// Every load's asset in the order started, once all are done. When one fails, the others are handed back and the
/// first failure goes on.
Engine::Task<AtlasAssets>
SkeletalCharacterViewController::CollectAtlases(std::vector<Engine::Task<std::shared_ptr<Skeletal::AtlasAsset>>> loads,
                                                Engine::Ref<SkeletalCharacterViewController> owner) {
  // The wait gets a list of its own, since the tasks in `loads` are asked for their results
  // afterwards.
  std::vector<Engine::AnyTask> all(loads.begin(), loads.end());
  std::exception_ptr failure;
  try {
    co_await Engine::WhenAll(std::move(all));
  } catch (...) {
    failure = std::current_exception();
  }
  AtlasAssets assets;
  for (const auto& load : loads) {
    // Failed loads are skipped here, but after a failure this list is not returned. A returned
    // list therefore has one asset for each load, at the same position.
    if (!load.Failure()) assets.push_back(load.Get());
  }
  if (failure) {
    // The function is static and holds a checked reference, so that it does not touch a component
    // destroyed during the wait.
    if (owner) owner->ReleaseUnused(assets);
    std::rethrow_exception(failure);
  }
  co_return assets;
}

Engine::Task<> SkeletalCharacterViewController::CreateAtlasAssets(std::shared_ptr<CharacterBodyResources> resources) {
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  // Read but not raised: this work belongs to the build that called it, and a different count
  // after the waits means that another `Initialize` has begun.
  const int generation = _initializations;
  resources->AllAtlasImageFileNames(); // For its messages about pieces without an atlas.

  // Face, eyes and nose are tinted in the body's colour. Collections loaded with a null colour
  // fall back to their own.
  const auto bodyColor = resources->BodyViewResource()->Color;
  std::vector<Engine::Task<std::shared_ptr<Skeletal::AtlasAsset>>> loads;
  loads.push_back(CreateRuntimeAtlasAsset(resources->BodyViewResource(), nullptr));
  loads.push_back(CreateRuntimeAtlasAsset(resources->FaceViewResource(), bodyColor));
  loads.push_back(CreateRuntimeAtlasAsset(resources->FaceEyesViewResource(), bodyColor));
  loads.push_back(CreateRuntimeAtlasAsset(resources->FaceMouthViewResource(), nullptr));
  loads.push_back(CreateRuntimeAtlasAsset(resources->NoseViewResource(), bodyColor));
  loads.push_back(CreateRuntimeAtlasAsset(resources->HairViewResource(), nullptr));
  loads.push_back(CreateRuntimeAtlasAsset(resources->EyebrowsViewResource(), nullptr));
  for (const auto& piece : resources->OutfitViewResources())
    loads.push_back(CreateRuntimeAtlasAsset(piece, nullptr));
  AtlasAssets assets = co_await CollectAtlases(std::move(loads), self);
  if (!self) throw Engine::Cancelled();
  // The eye and mouth atlases are loaded a second time in another colour: the pupils in the eye
  // collection's own, the teeth in white. The tint sits in the material made for an asset, so each
  // colour needs a separate asset.
  auto pupils = co_await CreateRuntimeAtlasAsset(resources->FaceEyesViewResource(), nullptr);
  if (!self) throw Engine::Cancelled();
  auto teeth = co_await CreateRuntimeAtlasAsset(resources->FaceMouthViewResource(), ColorInfo::White());
  if (!self) throw Engine::Cancelled();
  if (Superseded(generation)) {
    // A later build let go of everything held then; what this one loaded since goes too.
    ReleaseUnused(assets);
    ReleaseAtlasAsset(pupils);
    ReleaseAtlasAsset(teeth);
    throw Engine::Cancelled();
  }
  // The fields are set only after the last wait and check, so a failed or replaced build does not
  // leave a mixture of old and new atlases.
  _pupilAsset = std::move(pupils);
  _teethAsset = std::move(teeth);
  _atlasAssets = std::move(assets);
}

Engine::Task<std::shared_ptr<Skeletal::AtlasAsset>>
SkeletalCharacterViewController::CreateRuntimeAtlasAsset(std::shared_ptr<QBPaperDollResourceCollection> collection,
                                                         std::shared_ptr<const ColorInfo> color) {
  const Engine::Ref<SkeletalCharacterViewController> self(this);
  // The error travels through the task, so a single collection without an atlas fails the whole
  // group of loads that it belongs to.
  if (!collection || !collection->AtlasDescriptor) throw Engine::ArgumentError("A part collection names no atlas");
  const auto descriptor = collection->AtlasDescriptor;
  const std::string file = descriptor->AtlasFilename();
  if (!color) color = collection->Color;
  // For a picture named body.png the base is body: the text is then looked for as body.plist, and
  // the asset is named body.
  const std::string base = NarrataUtils::StringByDeletingPathExtension(file);

  // Both handles are declared outside the `try`, so that the `catch` can release the pair even
  // when only one load failed.
  AtlasLoads loads{
      .text = Engine::Addressed::LoadAsset<Engine::Addressed::TextAsset>(
          ResourceManager::AssetAddressForSkeletalAssetFile(base + ".plist")),
      .texture = Engine::Addressed::LoadAsset<Engine::Texture>(ResourceManager::AssetAddressForSkeletalAssetFile(file)),
  };
  std::shared_ptr<Skeletal::AtlasAsset> asset;
  try {
    co_await Engine::WhenAll({loads.text.GetTask(), loads.texture.GetTask()});
    // A load that ends after the figure went is handed straight back.
    if (!self) throw Engine::Cancelled();
    auto material = CustomShaders::TintMaterial(color.get(), descriptor.get());
    material->texture = loads.texture.Result();
    asset = Skeletal::AtlasAsset::Create(base, loads.text.Result()->text,
                                         {Skeletal::PageMaterial{loads.texture.Result(), std::move(material)}});
  } catch (...) {
    // No entry in `_atlasLoads` exists yet, so nothing else would release these handles. That is
    // why every exception is caught here, `Cancelled` included.
    loads.text.Release();
    loads.texture.Release();
    throw;
  }
  // The entry shares ownership of the asset, so the address used as its key cannot be taken by
  // another asset while the entry exists.
  _atlasLoads[asset.get()] = {.asset = asset, .text = loads.text, .texture = loads.texture};
  co_return asset;
}

void SkeletalCharacterViewController::ReleaseAtlasAsset(const std::shared_ptr<Skeletal::AtlasAsset>& asset) {
  if (!asset) return;
  // An asset without an entry has no files to hand back, but is still stripped of its materials
  // and destroyed.
  if (const auto found = _atlasLoads.find(asset.get()); found != _atlasLoads.end()) {
    found->second.text.Release();
    found->second.texture.Release();
    _atlasLoads.erase(found);
  }
  for (auto& material : asset->materials) {
    // The material goes with the asset; its picture is handed back above.
    material.material = nullptr;
    material.texture = nullptr;
  }
  asset->Destroy();
}

void SkeletalCharacterViewController::ReleaseEverything() {
  if (skeletalActor) {
    // The slot materials are cleared and the view is destroyed before the atlases that it draws
    // with are taken apart.
    skeletalActor->CustomSlotMaterials().clear();
    Engine::Destroy(&skeletalActor->GetObject());
  }
  skeletalActor = {};
  while (!_atlasLoads.empty()) {
    // The copy is needed: `ReleaseAtlasAsset` takes a reference and erases the entry, so a
    // reference into the map would dangle halfway through. Each pass removes one entry, which ends
    // the loop.
    ReleaseAtlasAsset(std::shared_ptr<Skeletal::AtlasAsset>(_atlasLoads.begin()->second.asset));
  }
  _atlasAssets.clear();
  _pupilAsset = nullptr;
  _teethAsset = nullptr;
  // `Behave` resets the pose only when this is not empty, so a newly built view starts its first
  // animation without a reset.
  currentAnimationId.clear();
}

void SkeletalCharacterViewController::OnDestroy() {
  ReleaseEverything();
}

// Needs a view: `Behave` calls it only after checking for one.
void SkeletalCharacterViewController::ResetPose() {
  skeletalActor->GetSkeleton().SetToSetupPose();
  skeletalActor->RemoveAlternateBodyPartsAndAttachFeet();
}

void SkeletalCharacterViewController::RedressCharacter() {
  if (!skeletalActor || !characterBodyResources) return;
  skeletalActor->ReplaceAllApparelPartResourceCollectionsSet(*characterBodyResources);
  // Only the slots return to the setup pose here, while `ResetPose` resets the whole skeleton. In
  // both, alternate body parts are removed after the reset.
  skeletalActor->GetSkeleton().SetSlotsToSetupPose();
  skeletalActor->RemoveAlternateBodyPartsAndAttachFeet();
  skeletalActor->RebuildMeshNow();
}

std::string SkeletalCharacterViewController::AnimationIdentifier(const std::string& behaviorID) const {
  // Body type 4fGeneric and behaviour idle give a_4fGeneric_idle.
  return "a_" + BodyType + "_" + behaviorID;
}

void SkeletalCharacterViewController::Behave(const std::string& behaviorID, bool loop) {
  // This undoes an earlier `SetVisible(false)` but not `HideDoll`, which switches off the child
  // object instead.
  SetVisible(true);
  if (!skeletalActor) {
    _behaviorID = behaviorID;
    return;
  }
  // Clears what the previous animation left in the pose before the next one starts.
  if (!currentAnimationId.empty()) ResetPose();
  currentAnimationId = AnimationIdentifier(behaviorID);
  skeletalActor->loop = loop;
  skeletalActor->PlayAnimation(currentAnimationId, loop);
}

void SkeletalCharacterViewController::BehaveAsync(const std::string& behaviorID, bool loop) {
  // Each call gets a new source, so `BehaveTask` must be asked after this call to obtain its
  // completion.
  _tcs = Engine::TaskSource<bool>();
  Behave(behaviorID, loop);
  // The task completes as soon as an animation is current, without waiting for it to play to its
  // end.
  if (skeletalActor && skeletalActor->GetAnimationState().Current()) {
    _tcs.SetResult(true);
    return;
  }
  Engine::Log::Warning("Animation for behaviorID " + behaviorID + "does not exist");
  _tcs.SetCancelled();
}

void SkeletalCharacterViewController::AnimationStateOnEnd(const Skeletal::TrackEntry&) {
  _tcs.SetResult(true);
}

void SkeletalCharacterViewController::QueueBehavior(const std::string& behaviorID) {
  if (!skeletalActor) return;
  // Queued to loop, with a delay of 0. `currentAnimationId` keeps naming the animation that
  // `Behave` started last.
  skeletalActor->GetAnimationState().AddAnimation(AnimationIdentifier(behaviorID), true, 0);
}

void SkeletalCharacterViewController::AnimateToFrame(const std::string& name, bool loop, float progress) {
  if (!skeletalActor) return;
  const auto data = skeletalActor->SkeletonDataAssetOf()->GetSkeletonData(true);
  const Skeletal::Animation* animation = data ? data->FindAnimation(AnimationIdentifier(name)) : nullptr;
  if (!animation) {
    Engine::Log::Error("animation not found - " + name);
    return;
  }
  // `progress` is a fraction of the length: 0.25 of a 2 second animation poses the figure at 0.5
  // seconds.
  const float time = animation->Duration() * progress;
  // Clearing the tracks keeps the figure at this pose instead of playing on. The bones are reset
  // so that nothing of the former pose remains in those that the animation does not move.
  skeletalActor->GetAnimationState().ClearTracks();
  Skeletal::Skeleton& skeleton = skeletalActor->GetSkeleton();
  skeleton.SetBonesToSetupPose();
  animation->Apply(skeleton, time, loop);
  skeletalActor->Update(0);
  skeletalActor->RebuildMeshNow();
}

void SkeletalCharacterViewController::ChangeLookDirection(bool lookLeft) {
  // Stored before the check for a view, so a direction chosen early is applied when `Initialize`
  // builds the figure.
  _lookleft = lookLeft;
  if (!skeletalActor) return;
  Engine::Object& object = skeletalActor->GetObject();
  Engine::Vec3 scale = object.LocalScale();
  // Flips only when the sign disagrees with the wanted side, so repeated calls are harmless:
  // looking left turns 1 into -1, and looking left again keeps -1.
  if ((lookLeft && scale.x > 0) || (!lookLeft && scale.x < 0)) {
    scale.x = -scale.x;
    object.SetLocalScale(scale);
  }
}

void SkeletalCharacterViewController::SetVisible(bool visible) {
  GetObject().SetActive(visible);
}

// Leaves the component's own object active. Without a view the request is not remembered for a
// later build.
void SkeletalCharacterViewController::HideDoll() {
  if (skeletalActor) skeletalActor->GetObject().SetActive(false);
}

void SkeletalCharacterViewController::ShowDoll() {
  if (skeletalActor) skeletalActor->GetObject().SetActive(true);
}

void SkeletalCharacterViewController::RectifyColors() {
  if (skeletalActor) skeletalActor->RectifyColors();
}

std::optional<std::string> SkeletalCharacterViewController::getCharacterID(const std::string& storyScriptActorID) {
  CharacterStateManager* states = StateManager();
  return states ? states->getCharacterIDforStoryScriptActorID(storyScriptActorID) : std::nullopt;
}

Engine::Task<bool>
SkeletalCharacterViewController::AnimationAndSkeletonFilesExistFor(std::shared_ptr<const AnimationInfo> info) {
  const std::string animation = ResourceManager::AssetAddressForSkeletalAssetFile(info->filename_36053) + ".json";
  const std::string skeleton =
      ResourceManager::AssetAddressForSkeletalAssetFile(info->skeletonFilename_36053) + ".json";
  // Only the catalogue is asked and neither file is loaded. A missing animation ends the check, so
  // the skeleton is then not looked up. The row must not be null.
  if (Engine::Addressed::Locate(animation).empty()) {
    Engine::Log::Warning("Missing animation file for " + info->identifier + " " + info->filename_36053);
    co_return false;
  }
  if (Engine::Addressed::Locate(skeleton).empty()) {
    Engine::Log::Warning("Missing skeleton file for " + info->skeletonFilename_36053);
    co_return false;
  }
  co_return true;
}
