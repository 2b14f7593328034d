#include "engine/core/files.h"
#include "engine/core/text.h"
#include "routes.h"

namespace Backend {

namespace {

/// The content host: files under "storage" in the data folder, by their path. No path leads out of that folder.
Engine::Json ServeFile(Context& context, Call& call) {
  const auto parts = Engine::Text::Split(call.match, '/');
  const bool safe = !call.match.empty() && std::ranges::none_of(parts, [](const std::string& part) {
    return part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos;
  });
  if (!safe) throw ServiceError(400, "BadRequestException", "That is not a path of the content host.");
  const auto file = context.events.parent_path() / "storage" / call.match;
  const auto bytes = std::filesystem::is_regular_file(file) ? Engine::Files::Read(file) : std::nullopt;
  if (!bytes) throw ServiceError(404, "NotFoundException", "There is no such file.");
  return *bytes;
}

} // namespace

std::vector<Route> StorageRoutes() {
  return {{"GET", R"(/storage/(.+))", false, ServeFile, "text/plain; charset=utf-8"}};
}

} // namespace Backend
