#pragma once

#include "platform/skeletal/skeleton_data.h"

#include <memory>
#include <string>
#include <string_view>

namespace Skeletal {

/// A skeleton as content: its JSON text, read into skeleton data on first use and shared from then on.
class SkeletonDataAsset {
public:
  SkeletonDataAsset(std::string name, std::string json) : name(std::move(name)), json(std::move(json)) {}

  /// The asset of a content key ("<key>.json"); null if there is none.
  static std::shared_ptr<SkeletonDataAsset> Load(std::string_view key);

  const std::string& Name() const { return name; }

  /// Null when the text is not a skeleton; the error is logged unless `quiet`, and reading is not tried again.
  std::shared_ptr<const SkeletonData> GetSkeletonData(bool quiet = false) const;

private:
  std::string name;
  std::string json;
  mutable std::shared_ptr<const SkeletonData> data;
  mutable std::string failure;
};

} // namespace Skeletal
