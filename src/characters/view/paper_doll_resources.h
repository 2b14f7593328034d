#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ColorInfo;
class QBPaperDollApparelPartResourceCollection;

/// The colour layout of a part atlas.
enum class QBPaperDollAtlasFormat {
  QBPaperDollAtlasFormat_RGB_color = 0,       ///< a colour picture
  QBPaperDollAtlasFormat_Gray_mask = 1,       ///< a grey mask
  QBPaperDollAtlasFormat_Gray_Blend_mask = 2, ///< a grey mask whose solid parts stay untinted
};

/// Names the atlas that a body or a piece is drawn from.
class QBPaperDollAtlasDescriptor {
public:
  virtual ~QBPaperDollAtlasDescriptor() = default;

  /// The atlas text's file name: the proper asset name and ".plist".
  virtual std::string AtlasPlistFilename() const = 0;
  /// The atlas picture's file name: the proper asset name and ".png".
  virtual std::string AtlasFilename() const = 0;
  virtual QBPaperDollAtlasFormat AtlasFormat() const = 0;
  virtual bool IsWebP() const = 0;
};

/// One body part's picture in an atlas.
class QBPaperDollPartResource {
public:
  virtual ~QBPaperDollPartResource() = default;

  /// The file name without its extension, and with "_hd" for a high-resolution atlas: x_head.png gives x_head.
  static std::string CreateAttachmentNameFromPartResourceFilename(std::string_view filename, bool hd);

  std::string ResourceName;
  std::string ResourceFilename;
  std::string AttachmentName;
  std::string HdAttachmentName;

protected:
  QBPaperDollPartResource(std::string resourceName, std::string resourceFilename);
};

class QbPaperDollApparelQbPaperDollPartResource : public QBPaperDollPartResource {
public:
  static std::shared_ptr<QbPaperDollApparelQbPaperDollPartResource> Create(std::string resourceName,
                                                                           std::string resourceFilename);

  QbPaperDollApparelQbPaperDollPartResource(std::string resourceName, std::string resourceFilename)
      : QBPaperDollPartResource(std::move(resourceName), std::move(resourceFilename)) {}
};

class QbPaperDollBodyQbPaperDollPartResource : public QBPaperDollPartResource {
public:
  static std::shared_ptr<QbPaperDollBodyQbPaperDollPartResource> Create(std::string resourceName,
                                                                        std::string resourceFilename,
                                                                        bool requiresApparel,
                                                                        std::vector<std::string> bodyPartsDisconnect);

  QbPaperDollBodyQbPaperDollPartResource(std::string resourceName, std::string resourceFilename, bool requiresApparel,
                                         std::vector<std::string> bodyPartsDisconnect);

  bool RequiresApparel() const { return _requiresApparel; }
  /// The body parts hidden while this one is drawn.
  const std::vector<std::string>& BodyPartsDisconnect() const { return _bodyPartsDisconnect; }

private:
  bool _requiresApparel;
  std::vector<std::string> _bodyPartsDisconnect;
};

/// Body parts by name, in the order they were added.
using PartResources = std::vector<std::pair<std::string, std::shared_ptr<QBPaperDollPartResource>>>;

/// The pictures of one body, feature, hair style or outfit piece: its atlas, the region of each body part, and the
/// colour the whole is tinted in.
class QBPaperDollResourceCollection {
public:
  QBPaperDollResourceCollection(PartResources resources, std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor,
                                std::shared_ptr<const ColorInfo> color);
  /// The piece's atlas and parts, in a map of its own, and no colour.
  explicit QBPaperDollResourceCollection(const QBPaperDollApparelPartResourceCollection& apparel);
  virtual ~QBPaperDollResourceCollection() = default;

  /// "imageFormat3" and "imageFormat2" name the two masks; any other text a colour picture.
  static QBPaperDollAtlasFormat AtlasFormatForString(std::string_view text);

  /// Null when the collection has no part of that name.
  std::shared_ptr<QBPaperDollPartResource> ResourceWithName(std::string_view name) const;

  std::shared_ptr<const QBPaperDollAtlasDescriptor> AtlasDescriptor;
  PartResources Resources;
  std::shared_ptr<const ColorInfo> Color;
};

/// The collection of one apparel piece: hair, a feature, an outfit piece or a prop.
class QBPaperDollApparelPartResourceCollection : public QBPaperDollResourceCollection {
public:
  /// No colour gives white.
  static std::shared_ptr<QBPaperDollApparelPartResourceCollection>
  Create(PartResources resources, std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor, std::string identifier,
         int32_t zOrder, bool consideredApparel, std::shared_ptr<const ColorInfo> color);

  QBPaperDollApparelPartResourceCollection(PartResources resources,
                                           std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor,
                                           std::string identifier, int32_t zOrder, bool consideredApparel,
                                           std::shared_ptr<const ColorInfo> color);

  const std::string& Identifier() const { return _identifier; }
  int32_t ZOrder() const { return _zOrder; }
  bool ConsideredApparel() const { return _consideredApparel; }

  int32_t MaxMipMappingLevel = 0;
  /// The apparel type's name, "s4Prop" for props.
  std::string ApparelType;

private:
  std::string _identifier;
  int32_t _zOrder;
  bool _consideredApparel;
};

/// The collection of a body: every body part.
class QBPaperDollBodyPartResourceCollection : public QBPaperDollResourceCollection {
public:
  /// No colour gives white.
  static std::shared_ptr<QBPaperDollBodyPartResourceCollection>
  Create(PartResources resources, std::shared_ptr<const QBPaperDollAtlasDescriptor> descriptor,
         std::shared_ptr<const ColorInfo> color);

  using QBPaperDollResourceCollection::QBPaperDollResourceCollection;
};
