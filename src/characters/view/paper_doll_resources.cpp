/*
 * Builds the picture parts of a paper-doll figure and the collections that group them. A part
 * works out its attachment names once, from its picture's file name, and a collection joins named
 * parts with the atlas they are drawn from and a colour. The Create functions of the two concrete
 * collections put white in place of a missing colour; the constructors keep whatever they are
 * given. Parts, descriptors and colours are held by shared pointers, so several collections can
 * use the same ones.
 */
#include "characters/view/paper_doll_resources.h"

#include "characters/content/object_info.h"

// The names are derived from the member, since the parameter has been moved from by then. They are
// not worked out again, so changing ResourceFilename later would leave them behind.
QBPaperDollPartResource::QBPaperDollPartResource(std::string resourceName, std::string resourceFilename)
    : ResourceName(std::move(resourceName)), ResourceFilename(std::move(resourceFilename)) {
  AttachmentName = CreateAttachmentNameFromPartResourceFilename(ResourceFilename, false);
  HdAttachmentName = CreateAttachmentNameFromPartResourceFilename(ResourceFilename, true);
}

// Cuts at the last dot only: "arm.left.png" gives "arm.left", or "arm.left_hd" for hd. A name
// without a dot is kept whole, and any folder in front of the name stays.
std::string QBPaperDollPartResource::CreateAttachmentNameFromPartResourceFilename(std::string_view filename, bool hd) {
  const auto dot = filename.rfind('.');
  std::string name(dot == std::string_view::npos ? filename : filename.substr(0, dot));
  return hd ? name + "_hd" : name;
}

std::shared_ptr<QbPaperDollApparelQbPaperDollPartResource>
QbPaperDollApparelQbPaperDollPartResource::Create(std::string resourceName, std::string resourceFilename) {
  return std::make_shared<QbPaperDollApparelQbPaperDollPartResource>(std::move(resourceName),
                                                                     std::move(resourceFilename));
}

// The base class takes the two names and derives the attachment names; the apparel flag and the
// list of body parts are stored as given.
QbPaperDollBodyQbPaperDollPartResource::QbPaperDollBodyQbPaperDollPartResource(
    std::string resourceName, std::string resourceFilename, bool requiresApparel,
    std::vector<std::string> bodyPartsDisconnect)
    : QBPaperDollPartResource(std::move(resourceName), std::move(resourceFilename)), _requiresApparel(requiresApparel),
      _bodyPartsDisconnect(std::move(bodyPartsDisconnect)) {}

std::shared_ptr<QbPaperDollBodyQbPaperDollPartResource>
QbPaperDollBodyQbPaperDollPartResource::Create(std::string resourceName, std::string resourceFilename,
                                               bool requiresApparel, std::vector<std::string> bodyPartsDisconnect) {
  return std::make_shared<QbPaperDollBodyQbPaperDollPartResource>(std::move(resourceName), std::move(resourceFilename),
                                                                  requiresApparel, std::move(bodyPartsDisconnect));
}

// The colour may be null here, so code that reads a collection's colour has to allow for that, as
// TintMaterial does.
QBPaperDollResourceCollection::QBPaperDollResourceCollection(
    PartResources resources, std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor,
    std::shared_ptr<const ColorInfo> color)
    : AtlasDescriptor(std::move(descriptor)), Resources(std::move(resources)), Color(std::move(color)) {}

// Keeps the apparel's atlas and parts but not its colour, identifier or z order. The part list is
// copied while the parts themselves are shared, so a change to a part shows in both collections.
QBPaperDollResourceCollection::QBPaperDollResourceCollection(const QBPaperDollApparelPartResourceCollection& apparel)
    : AtlasDescriptor(apparel.AtlasDescriptor), Resources(apparel.Resources) {}

// The match is exact and case-sensitive. Any other text, an empty one included, counts as full
// colour, and TintMaterial then picks the simple path. "imageFormat3" also turns on the
// solid-colour mask there.
QBPaperDollAtlasFormat QBPaperDollResourceCollection::AtlasFormatForString(std::string_view text) {
  if (text == "imageFormat3") return QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_Blend_mask;
  if (text == "imageFormat2") return QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_Gray_mask;
  return QBPaperDollAtlasFormat::QBPaperDollAtlasFormat_RGB_color;
}

// Searches the parts in order and returns the first match. Callers must be ready for null when no
// part has the name.
std::shared_ptr<QBPaperDollPartResource> QBPaperDollResourceCollection::ResourceWithName(std::string_view name) const {
  for (const auto& [partName, part] : Resources) {
    if (partName == name) return part;
  }
  return nullptr;
}

// Called directly, this keeps a null colour; Create is the way to get the white default.
QBPaperDollApparelPartResourceCollection::QBPaperDollApparelPartResourceCollection(
    PartResources resources, std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor, std::string identifier,
    int32_t zOrder, bool consideredApparel, std::shared_ptr<const ColorInfo> color)
    : QBPaperDollResourceCollection(std::move(resources), std::move(descriptor), std::move(color)),
      _identifier(std::move(identifier)), _zOrder(zOrder), _consideredApparel(consideredApparel) {}

// The colour is tested before it is moved, and white is fetched only when it is null, so a given
// colour passes through unchanged.
std::shared_ptr<QBPaperDollApparelPartResourceCollection> QBPaperDollApparelPartResourceCollection::Create(
    PartResources resources, std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor, std::string identifier,
    int32_t zOrder, bool consideredApparel, std::shared_ptr<const ColorInfo> color) {
  return std::make_shared<QBPaperDollApparelPartResourceCollection>(std::move(resources), std::move(descriptor),
                                                                    std::move(identifier), zOrder, consideredApparel,
                                                                    color ? std::move(color) : ColorInfo::White());
}

// Follows the same colour rule as apparel, but takes no identifier or z order.
std::shared_ptr<QBPaperDollBodyPartResourceCollection>
QBPaperDollBodyPartResourceCollection::Create(PartResources resources,
                                              std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor,
                                              std::shared_ptr<const ColorInfo> color) {
  return std::make_shared<QBPaperDollBodyPartResourceCollection>(std::move(resources), std::move(descriptor),
                                                                 color ? std::move(color) : ColorInfo::White());
}
