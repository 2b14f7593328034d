/*
 * Reads and replaces whole files through POSIX calls, turning error codes into `IoError` by way of
 * `Failure`. `Replace` writes a temporary file beside the target and renames it over the target
 * only once its bytes are on the disk. Stamps come from the file's status, so they can be compared
 * without reading any contents.
 */
#include "engine/core/files.h"

#include "engine/core/format.h"
#include "engine/core/scope_exit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace Engine::Files {

namespace {

IoError Failure(std::string_view verb, const std::filesystem::path& path, int code) {
  return IoError(Format("Could not {0} {1}: {2}.", verb, path, std::generic_category().message(code)));
}

/// Returns 0, or the reason for the failure.
int WriteNewFile(const std::filesystem::path& path, std::string_view bytes, Access access) {
  // A file left by a killed run would keep its old permissions.
  unlink(path.c_str());
  // `O_EXCL` makes the open fail if something has taken the name since the unlink, so the file
  // written is always a new one with these permissions.
  const int file =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, access == Access::OwnerOnly ? 0600 : 0644);
  if (file < 0) return errno;

  int code = 0;
  // One call may take only part of the bytes, so the rest is offered again; a call interrupted by
  // a signal is simply repeated.
  while (!bytes.empty() && code == 0) {
    const ssize_t written = write(file, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(written);
    } else if (errno != EINTR) {
      code = errno;
    }
  }
  // On the disk before the rename, or a power cut could leave the new name on an empty file.
  if (code == 0 && fdatasync(file) != 0) code = errno;
  // The file is closed in every case, but an error from closing counts only if nothing failed
  // earlier, so that the first reason is the one reported.
  return close(file) != 0 && code == 0 ? errno : code;
}

} // namespace

std::optional<std::string> Read(const std::filesystem::path& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0 && errno == ENOENT) return std::nullopt;
  if (file < 0) throw Failure("read", path, errno);
  const ScopeExit closeFile([file] { close(file); });

  std::string bytes;
  char buffer[1 << 16];
  // Zero means the end of the file and stops the loop; -1 enters the body, where an interrupted
  // read is retried.
  while (const ssize_t count = read(file, buffer, sizeof buffer)) {
    if (count > 0) {
      bytes.append(buffer, count);
    } else if (errno != EINTR) {
      throw Failure("read", path, errno);
    }
  }
  return bytes;
}

void Replace(const std::filesystem::path& path, std::string_view bytes, Access access) {
  // The temporary name is fixed, so that kills leave no litter; two threads must not share it.
  static std::mutex oneAtATime;
  const std::lock_guard lock(oneAtATime);

  // An error here is not thrown: if the folder is still missing, opening the temporary file fails
  // and gives the reason.
  std::error_code reportedByTheWrite;
  std::filesystem::create_directories(path.parent_path(), reportedByTheWrite);

  const std::filesystem::path temporary = path.string() + ".tmp";
  int code = WriteNewFile(temporary, bytes, access);
  if (code == 0 && rename(temporary.c_str(), path.c_str()) != 0) code = errno;
  if (code != 0) {
    unlink(temporary.c_str());
    throw Failure("write", path, code);
  }
}

std::optional<Stamp> StampOf(const std::filesystem::path& path) {
  struct stat status{};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return Stamp{.device = static_cast<uint64_t>(status.st_dev),
               .inode = static_cast<uint64_t>(status.st_ino),
               .size = static_cast<uint64_t>(status.st_size),
               .changedNanoseconds = int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

Stamp Touch(const std::filesystem::path& path) {
  if (utimensat(AT_FDCWD, path.c_str(), nullptr, 0) != 0) throw Failure("touch", path, errno);
  const auto stamp = StampOf(path);
  // A folder can be touched but has no stamp, and the file may vanish between the two calls; both
  // are reported as a missing file.
  if (!stamp) throw Failure("touch", path, ENOENT);
  return *stamp;
}

std::filesystem::path MoveAside(const std::filesystem::path& path) {
  std::filesystem::path aside = Format("{0}.damaged", path);
  // Renaming would silently replace an existing file, so a free name is sought first: with
  // ".damaged" and ".damaged-2" taken, the result ends in ".damaged-3".
  for (int number = 2; access(aside.c_str(), F_OK) == 0; ++number)
    aside = Format("{0}.damaged-{1}", path, number);
  if (rename(path.c_str(), aside.c_str()) != 0) throw Failure("move aside", path, errno);
  return aside;
}

} // namespace Engine::Files
