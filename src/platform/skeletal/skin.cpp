/*
 * Keeps attachments in a vector for their order and a map from key to vector index for lookup. The
 * indices stay valid because entries are replaced in place or appended, never removed.
 */
#include "platform/skeletal/skin.h"

namespace Skeletal {

void Skin::Set(SkinKey key, std::shared_ptr<Attachment> attachment) {
  if (const auto found = positions.find(key); found != positions.end()) {
    entries[found->second].attachment = std::move(attachment);
    return;
  }
  // The size before the push is the new entry's index. The key is copied here, before the next
  // line moves it away.
  positions.emplace(key, entries.size());
  entries.push_back({std::move(key), std::move(attachment)});
}

std::shared_ptr<Attachment> Skin::Get(const SkinKey& key) const {
  const auto found = positions.find(key);
  return found == positions.end() ? nullptr : entries[found->second].attachment;
}

std::optional<std::string> Skin::FirstAttachmentName(int slotIndex) const {
  for (const Entry& entry : entries) {
    if (entry.key.slotIndex == slotIndex) return entry.key.name;
  }
  return std::nullopt;
}

std::shared_ptr<Skin> Skin::Copy(std::string copyName) const {
  auto copy = std::make_shared<Skin>(std::move(copyName));
  for (const Entry& entry : entries) {
    copy->Set(entry.key, entry.attachment ? entry.attachment->Copy() : nullptr);
  }
  return copy;
}

} // namespace Skeletal
