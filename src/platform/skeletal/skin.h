#pragma once

#include "platform/skeletal/attachments.h"

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Skeletal {

/// Names one attachment of a skin: the slot's index and the attachment's name.
struct SkinKey {
  int slotIndex = -1;
  std::string name;

  auto operator<=>(const SkinKey&) const = default;
};

/// Attachments by slot and name, in the order in which they were added.
class Skin {
public:
  struct Entry {
    SkinKey key;
    std::shared_ptr<Attachment> attachment;
  };

  explicit Skin(std::string name) : name(std::move(name)) {}

  const std::string& Name() const { return name; }

  /// Adds the attachment, or replaces the one under the same key in its place.
  void Set(SkinKey key, std::shared_ptr<Attachment> attachment);

  /// Null when the skin has none under the key.
  std::shared_ptr<Attachment> Get(const SkinKey& key) const;
  std::shared_ptr<Attachment> Get(int slotIndex, const std::string& attachmentName) const {
    return Get(SkinKey{slotIndex, attachmentName});
  }

  /// The name of the first attachment that the skin holds for the slot.
  std::optional<std::string> FirstAttachmentName(int slotIndex) const;

  const std::vector<Entry>& Entries() const { return entries; }

  /// A new skin holding a deep copy of every attachment under the same keys.
  std::shared_ptr<Skin> Copy(std::string copyName) const;

private:
  std::string name;
  std::vector<Entry> entries;
  std::map<SkinKey, size_t> positions;
};

} // namespace Skeletal
