#pragma once

#include "characters/view/character_body_resources.h"
#include "characters/view/custom_shaders.h"
#include "characters/view/skeletal_resources.h"
#include "engine/async/task.h"
#include "engine/core/math.h"
#include "platform/skeletal/skeleton_animation.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SkeletalCharacterViewController;

using AtlasAssets = std::vector<std::shared_ptr<Skeletal::AtlasAsset>>;

/// What a story asks of a figure on screen: where its body parts are, and which way it faces.
class NarrataActorProtocol {
public:
  virtual ~NarrataActorProtocol() = default;

  virtual Engine::Rect FaceRect() = 0;
  virtual Engine::Rect RectForBodyPart(const std::string& name) = 0;
  virtual Engine::Rect RectForBodyPartIncludeNearMatch(const std::string& name, bool includeNearMatch) = 0;
  virtual void SetFlipX(bool value) = 0;
};

/// One paper-doll figure. The skeleton animates and draws it; this decides what every slot shows. It writes the
/// regions and colours of the character's part collections into its own copy of the default skin, so that figures
/// of one body type share their skeleton while each wears its own parts. The owning character view loads the atlases
/// and keeps the list of them, which this view edits as pieces come and go.
class SkeletalPaperDollView : public Skeletal::SkeletonAnimation, public NarrataActorProtocol {
public:
  static void Describe(Engine::Type<SkeletalPaperDollView>& type) { type.Extends<Skeletal::SkeletonAnimation>(); }

  /// A new object at the root of the active scene, carrying a new view for the skeleton, with its own skin copy.
  static SkeletalPaperDollView&
  NewSkeletalPaperDollViewObject(std::shared_ptr<const SkeletalDataResource> skeletalDataResource,
                                 std::shared_ptr<QBPaperDollBodyPartResourceCollection> bodyResource,
                                 std::string bodyType);

  /// The full build: every slot anew from the look's collections.
  void ReplaceAllApparelPartResourceCollectionsSet(const CharacterBodyResources& resources);
  void CreateCustomSkinWithCharacterBodyResources(const CharacterBodyResources& resources);

  /// Replaces every outfit piece. New atlas assets join the controller's list; without them, the atlases of pieces
  /// that stay on are kept.
  void ChangeOutfit(const ApparelCollections& clothes, const std::optional<AtlasAssets>& newAtlasAssets);
  /// Takes off the pieces with the listed identifiers and puts on the added ones.
  void ModifyOutfit(const std::optional<ApparelCollections>& added, const std::optional<AtlasAssets>& newAtlasAssets,
                    const std::optional<std::vector<std::string>>& removeClothing);

  /// Swap one feature for another collection, loading its atlas; nothing when it is the one shown.
  Engine::Task<> changeEyes(ApparelCollection collection);
  Engine::Task<> changeMouth(ApparelCollection collection);
  Engine::Task<> changeBrows(ApparelCollection collection);
  Engine::Task<> changeFace(ApparelCollection collection);
  Engine::Task<> changeHair(ApparelCollection collection);
  Engine::Task<> changeNose(ApparelCollection collection);
  Engine::Task<std::shared_ptr<SkeletalAtlasResource>> changeFeature(ApparelCollection old,
                                                                     ApparelCollection collection,
                                                                     std::shared_ptr<SkeletalAtlasResource> oldAtlas,
                                                                     std::shared_ptr<const ColorInfo> color);

  /// Eye whites white, pupils from the pupil atlas in the eye colour, teeth from the white teeth atlas.
  void RectifyColors();
  void RectifyScleraColor();
  void RectifyPupilsColor();
  void RectifyTeethColor();

  /// Hides the body parts that the drawn body parts disconnect.
  void RemoveAlternateBodyParts();
  bool NeedAttachFlatFeet();
  void AttachFlatFeetIfNecessary();
  void AttachHighFeetIfNecessary();
  /// `RemoveAlternateBodyParts`, then the flat feet where the normal ones have a setup attachment, else the high ones.
  void RemoveAlternateBodyPartsAndAttachFeet();

  Engine::Rect FaceRect() override;
  Engine::Rect RectForBodyPart(const std::string& name) override;
  Engine::Rect RectForBodyPartIncludeNearMatch(const std::string& name, bool includeNearMatch) override;
  void SetFlipX(bool value) override;
  void RenderFlip();

  void SetColorForSlot(const ColorInfo& color, const std::string& slotName,
                       const QBPaperDollAtlasDescriptor* descriptor);
  void SetRendererRegionsForResource(const std::shared_ptr<QBPaperDollResourceCollection>& collection,
                                     const SkeletalAtlasResource& atlas, const std::shared_ptr<const ColorInfo>& color);
  /// False when the atlas has no such region, or one of at most 1 x 1 pixel.
  bool SetRendererRegionForAttachment(Skeletal::Attachment& attachment, const Skeletal::Atlas& atlas,
                                      const QBPaperDollAtlasDescriptor* descriptor, const ColorInfo* color,
                                      const std::string& regionName);
  void SetBody(const std::shared_ptr<QBPaperDollBodyPartResourceCollection>& collection,
               const std::shared_ptr<SkeletalAtlasResource>& atlas);
  void SetApparel(const ApparelCollection& collection, const std::shared_ptr<SkeletalAtlasResource>& atlas,
                  const std::shared_ptr<const ColorInfo>& color);
  /// The atlas of the controller's list that the collection is drawn from; logs and throws when it is not there.
  std::shared_ptr<SkeletalAtlasResource>
  CreateAtlasFromApparel(const std::shared_ptr<QBPaperDollResourceCollection>& collection);
  /// The asset named exactly so, else the first whose name contains the name.
  static std::shared_ptr<Skeletal::AtlasAsset> FindAtlasAssetWithName(std::string_view name, const AtlasAssets& assets);
  void cleanupOldResource(const std::shared_ptr<QBPaperDollResourceCollection>& old,
                          const std::shared_ptr<Skeletal::AtlasAsset>& oldAsset);
  void CleanUpPreviousRenderersOldResource(const std::shared_ptr<QBPaperDollResourceCollection>& old);
  /// Hands the asset's files back and destroys it and its materials.
  void CleanUpAtlasAsset(const std::shared_ptr<Skeletal::AtlasAsset>& asset);
  void Dispose();

  /// The slot of that name, else the one of that name followed by "Rear"; null for neither.
  Skeletal::Slot* SlotForBodyPart(const std::string& name);

  std::shared_ptr<const CustomShaders::SkeletalShaderProgramData>
  PopulateCustomShaderDescriptor(const QBPaperDollAtlasDescriptor* descriptor, const ColorInfo& color,
                                 const Skeletal::AtlasRegion* region, bool isMesh);
  std::shared_ptr<const CustomShaders::SkeletalShaderProgramData>
  PopulateCustomShaderDescriptor1(const Skeletal::AtlasRegion* region, bool isMesh);

  const std::shared_ptr<Skeletal::Skin>& CustomSkin() const { return _customSkin; }
  const std::shared_ptr<const SkeletalDataResource>& DataResource() const { return skeletalDataResource; }
  const ApparelCollections& ClothesResource() const { return _clothesResource; }

  bool XFlip = false;
  std::shared_ptr<QBPaperDollBodyPartResourceCollection> BodyPartResourceCollection;
  std::vector<ApparelCollection> ApparelPartResourceCollection;
  std::string BodyType;
  std::vector<std::shared_ptr<Skeletal::Atlas>> AtlasesInUse;
  std::vector<std::string> DisconnectedBodyParts;

  Engine::Ref<SkeletalCharacterViewController> _characterViewController;

private:
  void MakeSkinCopy();
  void SetAttachmentForSlot(const std::string& slotName);
  /// The skin back on the skeleton, the setup pose, the disconnections and the feet; then the mesh at once.
  void Refresh();
  /// Removes the piece's asset from the controller's list and destroys it.
  void DestroyPieceAsset(const QBPaperDollResourceCollection& piece);
  AtlasAssets& ControllerAtlasAssets();
  /// The body's colour, which the face, nose and the eyes' atlas share; none before the first build.
  std::shared_ptr<const ColorInfo> BodyColor() const;

  std::shared_ptr<QBPaperDollBodyPartResourceCollection> _bodyResource;
  ApparelCollection _eyesResource, _mouthResource, _browsResource, _faceResource, _hairResource, _noseResource;
  std::shared_ptr<SkeletalAtlasResource> _bodyAtlas, _eyesAtlas, _mouthAtlas, _browsAtlas, _faceAtlas, _hairAtlas,
      _noseAtlas;
  ApparelCollections _clothesResource;
  std::vector<std::shared_ptr<SkeletalAtlasResource>> _clothesAtlasesInUse;
  std::shared_ptr<Skeletal::Skin> _customSkin;
  std::shared_ptr<const SkeletalDataResource> skeletalDataResource;
  std::map<Skeletal::SkinKey, std::shared_ptr<QBPaperDollResourceCollection>> _resourceCollectionForAttachment;
  bool _hasCharacterBeenCreated = false;
};

/// Pure helpers of the paper-doll view.
namespace SkeletalPaperDollViewHelpers {

/// The box around the (x, y) pairs among the first `count` values.
Engine::Rect FindBoundingBoxForVerticesAndCount(const std::vector<float>& values, size_t count);
/// The two-digit number that ends a skin entry's name, 0 for one ending in "L" or "R", else -1 with an error.
int IndexFromSkinEntryName(std::string_view name);
int GetIndexValueFromXY(int x, int y);
int GetIndexFor(std::string_view attachment, const std::vector<std::string>& attachmentNames);
/// The text before the first digit.
std::string InferredSlotNameFromSlot(std::string_view slotName);

} // namespace SkeletalPaperDollViewHelpers
