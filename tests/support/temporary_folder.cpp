/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it on
 * destruction.
 */
#include "support/temporary_folder.h"

#include "engine/core/files.h"
#include "engine/core/random.h"

namespace Testing {

TemporaryFolder::TemporaryFolder()
    : path(std::filesystem::temp_directory_path() / ("larkhaven-test-" + Engine::Random::Uuid())) {
  std::filesystem::create_directory(path);
}

TemporaryFolder::~TemporaryFolder() {
  // Removal errors are dropped, since an exception leaving a destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TemporaryFolder::Write(const std::filesystem::path& name, std::string_view bytes) const {
  Engine::Files::Replace(path / name, bytes);
  return path / name;
}

} // namespace Testing
