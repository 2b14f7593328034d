/*
 * Gathers catalogue hash files into one entry per file name, filled by `InspectResource` and read
 * back by the two queries.
 */
#include "services/content/dlc_operation_context.h"

#include "engine/core/text.h"

namespace Quillbrook::DLC::Operations {

std::vector<std::shared_ptr<DLCCatalogInfo>> DLCOperationContext::CatalogInfos() const {
  std::vector<std::shared_ptr<DLCCatalogInfo>> infos;
  infos.reserve(_catalogsMap.size());
  for (const auto& [name, info] : _catalogsMap)
    infos.push_back(info);
  return infos;
}

bool DLCOperationContext::AreUpdatesAvailable() const {
  return std::ranges::any_of(_catalogsMap, [](const auto& entry) { return entry.second->IsUpdateAvailable; });
}

void DLCOperationContext::InspectResource(const std::string& location) {
  std::smatch match;
  if (!std::regex_search(location, match, _catalogRegEx)) return;
  // The key is only the matched text, without the path before it, so `web/catalog_1.hash` and
  // `cache/catalog_1.hash` share one entry.
  const auto info = GetOrCreateInfo(match.str());
  if (Engine::Text::ToLower(location.substr(0, 4)) == "http") {
    info->remoteAddress = location;
  } else {
    info->localAddress = location;
  }
}

std::shared_ptr<DLCCatalogInfo> DLCOperationContext::GetOrCreateInfo(const std::string& fileName) {
  // Indexing inserts an empty pointer for a new name, which the check below fills.
  auto& info = _catalogsMap[fileName];
  if (!info) {
    info = std::make_shared<DLCCatalogInfo>();
    info->FileName = fileName;
  }
  return info;
}

} // namespace Quillbrook::DLC::Operations
