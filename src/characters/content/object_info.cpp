/*
 * Turns content rows, whose fields are plain texts and numbers, into the colours, file names and
 * part collections that a paper doll is drawn from. Rows refer to one another by identifier, and
 * the lookups go through the shared `ObjectInfoManager`, so its tables must be filled before a
 * collection is built. An outfit resolves its clothing and colour rows, and a clothing row then
 * resolves its apparel type and that type's body parts. Lists are kept as "|"-separated texts and
 * split on first use into a cache inside the row.
 */
#include "characters/content/object_info.h"

#include "characters/content/object_info_manager.h"
#include "characters/content/saved_character_info.h"
#include "characters/view/paper_doll_resources.h"
#include "characters/view/resource_manager.h"
#include "characters/view/skeletal_configuration.h"
#include "engine/assets/addressed.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/render/texture.h"

std::vector<std::string> ObjectInfo::RequiredFiles() const {
  throw Engine::InvalidOperation(Engine::Format("The row {0} names no files", identifier));
}

// Once the cache is filled the text is not read again, so a later change to it goes unnoticed. The
// returned reference points into the row's own cache and is valid only while the row lives.
const std::vector<std::string>& ObjectInfo::SplitOnce(std::optional<std::vector<std::string>>& cache,
                                                      const std::string& text, bool emptyGivesNone) {
  if (!cache) cache = emptyGivesNone && text.empty() ? std::vector<std::string>{} : Engine::Text::Split(text, '|');
  return *cache;
}

const std::vector<std::string>& ApparelTypeInfo::BodyParts() const {
  return SplitOnce(bodyPartList, bodyParts, false);
}

std::string BodyPartInfo::ResourceFilename(std::string_view baseName) const {
  return std::string(baseName) + (filenameScheme.size() > 2 ? filenameScheme.substr(2) : std::string());
}

const std::vector<std::string>& BodyPartInfo::BodyPartsDisconnect() const {
  return SplitOnce(disconnectList, bodyPartsDisconnect, true);
}

namespace {

constexpr std::pair<std::string_view, std::string_view> colorNames[] = {
    {"red", "#FF0000"},       {"cyan", "#00FFFF"},   {"blue", "#0000FF"},    {"darkblue", "#0000A0"},
    {"lightblue", "#ADD8E6"}, {"purple", "#800080"}, {"yellow", "#FFFF00"},  {"lime", "#00FF00"},
    {"fuchsia", "#FF00FF"},   {"white", "#FFFFFF"},  {"silver", "#C0C0C0"},  {"grey", "#808080"},
    {"gray", "#808080"},      {"black", "#000000"},  {"orange", "#FFA500"},  {"brown", "#A52A2A"},
    {"maroon", "#800000"},    {"green", "#008000"},  {"olive", "#808000"},   {"navy", "#000080"},
    {"teal", "#008080"},      {"aqua", "#00FFFF"},   {"magenta", "#FF00FF"},
};

// Names are tried first, in any letter case, then the "#" forms. No value means that the text is
// neither, which leaves the choice of a default to the caller.
std::optional<Engine::Color> ParseHtmlColor(std::string_view text) {
  for (const auto& [name, value] : colorNames) {
    if (Engine::Text::EqualsIgnoreCase(text, name)) return Engine::Color::Parse(value);
  }
  if (!text.starts_with('#')) return std::nullopt;
  const auto digits = text.substr(1);
  // `isxdigit` is undefined for negative values, hence the cast. A lone "#" passes this test, as
  // it has no digits to fail, and is turned down by the length checks below.
  if (!std::ranges::all_of(digits, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  // The short forms repeat each digit: "#F80" becomes "#FF8800", and "#F80C" becomes "#FF8800CC".
  if (digits.size() == 3 || digits.size() == 4) {
    std::string doubled = "#";
    for (const char digit : digits)
      doubled.append(2, digit);
    return Engine::Color::Parse(doubled);
  }
  if (digits.size() == 6 || digits.size() == 8) return Engine::Color::Parse(text);
  return std::nullopt;
}

} // namespace

Engine::Color ColorInfo::ColorFromString(std::string_view text) {
  return ParseHtmlColor(text).value_or(Engine::Colors::white);
}

std::shared_ptr<ColorInfo> ColorInfo::White() {
  auto white = std::make_shared<ColorInfo>();
  white->identifier = std::string(WhiteColorIdentifier);
  white->displayName = std::string(WhiteColorIdentifier);
  // Without a "#" this text is not a recognised form, so `ColorFromString` reaches white through
  // its default; the row's colour depends on that default staying white.
  white->colorValue = "FFFFFF";
  return white;
}

const std::string& PaperDollAtlasInfo::GetAssetName() const {
  return assetName.empty() ? trimmedAssetName : assetName;
}

// The suffix goes before the extension, so with retina dolls on, "hair" leads to "hair_hd.zip",
// "hair_hd.png" and "hair_hd.plist".
std::string PaperDollAtlasInfo::GetProperAssetName() const {
  return NarrataUtils::UseRetinaDolls() ? GetAssetName() + "_hd" : GetAssetName();
}

std::vector<std::string> PaperDollAtlasInfo::RequiredFiles() const {
  return {GetProperAssetName() + ".zip"};
}

QBPaperDollAtlasFormat PaperDollAtlasInfo::AtlasFormat() const {
  return QBPaperDollResourceCollection::AtlasFormatForString(imageFormat);
}

const std::vector<std::string>& ApparelInfo::SupportedColors() const {
  return SplitOnce(supportedColorList, supportedColors, true);
}

// The row must be owned by a `shared_ptr`, because the collection is handed shared ownership of it
// and `shared_from_this` throws otherwise. Parts keep the order of the type's list.
std::shared_ptr<QBPaperDollApparelPartResourceCollection>
ApparelInfo::CreateApparelResource(std::shared_ptr<const ColorInfo> colorInfo) const {
  if (!colorInfo) colorInfo = ColorInfo::White();
  const ObjectInfoManager& registry = ObjectInfoManager::Instance();
  const auto type = registry.ApparelTypeInfos.Find(apparelType);
  if (!type) {
    // `ApparelResourcesFromClothingInfos` does not catch this, so one unknown type ends the
    // building of a whole outfit, whereas a missing piece is just skipped.
    throw Engine::ArgumentError(
        Engine::Format("The apparel type {0} of {1} is not in the registry", apparelType, identifier));
  }

  PartResources resources;
  for (const std::string& partIdentifier : type->BodyParts()) {
    const auto part = registry.BodyPartInfos.Find(partIdentifier);
    if (!part) {
      Engine::Log::Error(Engine::Format("Missing body part {0}", partIdentifier));
      continue;
    }
    // Part names build on the plain asset name, without the "_hd" that the atlas file names can
    // carry.
    resources.emplace_back(part->name, QbPaperDollApparelQbPaperDollPartResource::Create(
                                           part->name, part->ResourceFilename(GetAssetName())));
  }

  auto collection = QBPaperDollApparelPartResourceCollection::Create(
      std::move(resources), std::static_pointer_cast<const ApparelInfo>(shared_from_this()), identifier, type->zOrder,
      type->ConsideredApparel(), std::move(colorInfo));
  collection->MaxMipMappingLevel = 1;
  // This is the type row's name, not the identifier that `apparelType` holds.
  collection->ApparelType = type->name;
  return collection;
}

// Unlike a piece of apparel, a body has no part list of its own and takes the whole table. A null
// colour is passed on as it is. The row must be owned by a `shared_ptr` here too.
std::shared_ptr<QBPaperDollBodyPartResourceCollection>
BodyInfo::CreateBodyResourceWithColorInfo(std::shared_ptr<const ColorInfo> colorInfo) const {
  PartResources resources;
  for (const auto& [key, part] : ObjectInfoManager::Instance().BodyPartInfos) {
    resources.emplace_back(part->name, QbPaperDollBodyQbPaperDollPartResource::Create(
                                           part->name, part->ResourceFilename(GetAssetName()), part->RequiresApparel(),
                                           part->BodyPartsDisconnect()));
  }
  return QBPaperDollBodyPartResourceCollection::Create(
      std::move(resources), std::static_pointer_cast<const BodyInfo>(shared_from_this()), std::move(colorInfo));
}

const std::vector<std::string>& OutfitInfo::ClothingIdentifiers() const {
  return SplitOnce(clothingList, clothingIdentifiers, false);
}

const std::vector<std::string>& OutfitInfo::ClothingColorIdentifiers() const {
  return SplitOnce(colorList, clothingColorIdentifiers, false);
}

// The piece list sets the length: pieces "a|b" with colours "red" give a in red and b with an
// empty colour, and surplus colours are ignored.
std::vector<ClothingItem> OutfitInfo::clothes() const {
  const auto& pieces = ClothingIdentifiers();
  const auto& colors = ClothingColorIdentifiers();
  std::vector<ClothingItem> items;
  items.reserve(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    items.emplace_back(pieces[i], i < colors.size() ? colors[i] : std::string());
  }
  return items;
}

std::vector<std::shared_ptr<QBPaperDollApparelPartResourceCollection>>
OutfitInfo::ApparelResourcesFromClothingInfos() const {
  const ObjectInfoManager& registry = ObjectInfoManager::Instance();
  std::vector<std::shared_ptr<QBPaperDollApparelPartResourceCollection>> collections;
  for (const ClothingItem& item : clothes()) {
    const auto piece = registry.ClothingInfos.Find(item.ClothingID);
    if (!piece) {
      Engine::Log::Error(Engine::Format("Missing clothing info {0} in outfit {1}.", item.ClothingID, identifier));
      continue;
    }
    // White is set afresh for each piece, so an empty or unknown colour identifier leaves it in
    // place and no colour carries over from the piece before.
    std::shared_ptr<const ColorInfo> color = ColorInfo::White();
    if (!item.ClothingColorID.empty()) {
      if (auto found = registry.ClothingColorInfos.Find(item.ClothingColorID)) {
        color = std::move(found);
      } else {
        Engine::Log::Error(Engine::Format("Missing clothing color info {0} in outfit {1}. Setting default color.",
                                          item.ClothingColorID, identifier));
      }
    }
    collections.push_back(piece->CreateApparelResource(std::move(color)));
  }
  return collections;
}

// The collections are built just to learn the atlas names, so an unknown apparel type fails the
// preload as well.
Engine::Task<> OutfitInfo::PreloadAssets() const {
  // The row stays alive while its loads run.
  const auto self = shared_from_this();
  for (const auto& collection : ApparelResourcesFromClothingInfos()) {
    const std::string file = collection->AtlasDescriptor->AtlasFilename();
    co_await Engine::Addressed::LoadAsset<Engine::Texture>(ResourceManager::AssetAddressForSkeletalAssetFile(file))
        .GetTask();
    // The text's name is derived from the picture's: "hair_hd.png" gives "hair_hd.plist". This
    // load starts after the picture's has finished.
    co_await Engine::Addressed::LoadAsset<Engine::Addressed::TextAsset>(
        ResourceManager::AssetAddressForSkeletalAssetFile(NarrataUtils::StringByDeletingPathExtension(file) + ".plist"))
        .GetTask();
  }
}

// The match is case-sensitive: "idle_rear" counts, "idle_Rear" does not.
bool AnimationInfo::IsRearAnimation() const {
  return identifier.ends_with("rear");
}

std::vector<std::string> AnimationInfo::RequiredFiles() const {
  return {Filename() + ".json", SkeletonFilename() + ".json"};
}
