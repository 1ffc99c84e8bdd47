#include "platform/dos/file_placement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/fd_io.h"

namespace orb::platform {

namespace {

// The temporary-file pattern of saves: "." + the target's name + ".orb21-" + six random
// characters, the name cut so that the whole stays within a directory entry's length.
constexpr std::string_view kTempMarker = ".orb21-";
constexpr std::size_t kMaxTempBaseChars = 200;

std::string DirectoryPrefix(std::string_view directory) {
  if (directory.empty()) return {};
  std::string prefix(directory);
  if (prefix.back() != '/') prefix += '/';
  return prefix;
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }


enum class Placed { kNot, kNew, kExchanged, kReplaced };

struct Placing {
  std::string target;
  std::string temp;
  int fd = -1;
  Placed placed = Placed::kNot;
};

// Puts the target back as it was before its rename, as far as that can be done.
void Undo(Placing& p) {
  switch (p.placed) {
    case Placed::kExchanged:
      // The old file stands at the temporary name: swap it back.
      (void)::renameat2(AT_FDCWD, p.temp.c_str(), AT_FDCWD, p.target.c_str(), RENAME_EXCHANGE);
      break;
    case Placed::kNew:
      (void)::unlink(p.target.c_str());
      break;
    case Placed::kReplaced:  // a file system without exchange: the old file is gone already
    case Placed::kNot:
      break;
  }
  p.placed = Placed::kNot;
}

// Renames the temporary file over its target: swapped with an entry that stands there (so it
// can be swapped back), or moved to a name that is free.
int Commit(Placing& p) {
  struct stat st {};
  const bool exists = ::lstat(p.target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  const unsigned flags = exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, p.temp.c_str(), AT_FDCWD, p.target.c_str(), flags) == 0) {
    p.placed = exists ? Placed::kExchanged : Placed::kNew;
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that knows neither flag: the plain rename, which also never follows a link.
  if (::rename(p.temp.c_str(), p.target.c_str()) != 0) return errno;
  p.placed = exists ? Placed::kReplaced : Placed::kNew;
  return 0;
}

void Finish(std::vector<Placing>& placings) {
  for (Placing& p : placings) {
    // A temporary name still in use holds either a file never placed or the replaced old one.
    if (!p.temp.empty() && p.placed != Placed::kNew && p.placed != Placed::kReplaced) {
      (void)::unlink(p.temp.c_str());
    }
    if (p.fd >= 0) ::close(p.fd);
    p.fd = -1;
  }
}

}  // namespace

std::string FailureCause(int errno_value) {
  switch (errno_value) {
    case ENOSPC:
    case EDQUOT:
      return "disk full";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case ENAMETOOLONG:
      return "name too long";
    case EISDIR:
      return "a directory is in the way";
    case ENOENT:
      return "no such directory";
    case ENOTDIR:
      return "not a directory";
    case EFBIG:
      return "file too large";
    default:
      break;
  }
  std::string text = std::strerror(errno_value);
  if (!text.empty()) text[0] = Fold(text[0]);
  return text;
}

bool HasEntryIgnoringCase(std::string_view directory, std::string_view name) {
  const std::string prefix = DirectoryPrefix(directory);
  struct stat st {};
  if (::lstat((prefix + std::string(name)).c_str(), &st) == 0) return true;
  DIR* d = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (!d) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view other = entry->d_name;
    if (other.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < name.size(); ++i) same = Fold(other[i]) == Fold(name[i]);
    if (same) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

bool PlaceFiles(std::string_view directory, const std::vector<FileToPlace>& files,
                std::string& reason) {
  const std::string prefix = DirectoryPrefix(directory);
  std::vector<Placing> placings;
  placings.reserve(files.size());
  auto fail = [&](const std::string& target, int error) {
    for (auto it = placings.rbegin(); it != placings.rend(); ++it) Undo(*it);
    Finish(placings);
    reason = "cannot write " + target + ": " + FailureCause(error);
    return false;
  };

  // Every file written whole beside its target before any target changes.
  for (const FileToPlace& file : files) {
    const std::string target = prefix + file.name;
    if (!IsPlainName(file.name)) return fail(target, EINVAL);
    if ((file.mode & ~kMaxPlacedMode) != 0) {
      char mode[16];
      std::snprintf(mode, sizeof mode, "%o", file.mode);
      Finish(placings);
      reason = "refused " + target + ": its mode " + mode + " asks for more than 755";
      return false;
    }
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return fail(target, EISDIR);
    } else if (errno != ENOENT) {
      return fail(target, errno);
    }
    std::string base = file.name.substr(0, kMaxTempBaseChars);
    std::string pattern = prefix + "." + base + std::string(kTempMarker) + "XXXXXX";
    // mkostemp creates the file new (O_CREAT | O_EXCL): a link planted at the name is never
    // followed, an existing file never opened.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fail(target, errno);
    placings.push_back({target, pattern, fd, Placed::kNot});
    // Held while the placement runs: the stale-file clean-up leaves a locked file alone.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    if (!WriteAll(fd, file.content) || ::fchmod(fd, file.mode) != 0 || ::fsync(fd) != 0) {
      return fail(target, errno);
    }
  }

  for (Placing& p : placings) {
    if (const int error = Commit(p)) return fail(p.target, error);
  }
  Finish(placings);
  const int dir_fd = ::open(prefix.empty() ? "." : prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    (void)::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

}  // namespace orb::platform
