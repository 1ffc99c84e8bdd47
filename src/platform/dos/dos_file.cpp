#include "platform/dos/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <strings.h>
#include <thread>
#include <vector>

#include "platform/dos/fd_io.h"

namespace orb::platform {
namespace {
// DOS editors end a text file with Ctrl+Z; reading stops there.
constexpr char kEndOfTextMark = 0x1A;

// Temporary files: "." + NAME + kTempMarker + six letters or digits (filled in by mkostemp).
constexpr std::string_view kTempMarker = ".orb21-";
constexpr std::size_t kTempRandomChars = 6;
// Long names are cut in the temporary name, so that it stays within the system's name limit.
constexpr std::size_t kMaxTempBaseChars = 200;
// As the kernel's own limit on the links followed in one lookup.
constexpr int kMaxLinkHops = 40;
}  // namespace

int DosErrorFromErrno(int e) {
  switch (e) {
    case 0: return doserr::kNone;
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return doserr::kPathNotFound;
    case EMFILE:
    case ENFILE: return doserr::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY: return doserr::kAccessDenied;
    case EXDEV: return doserr::kRenameAcrossDrives;
    case ENOMEM: return doserr::kInsufficientMemory;
    case EBADF: return doserr::kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return doserr::kDiskFull;
    case EROFS: return doserr::kWriteProtected;
    case EIO: return doserr::kHardwareFailure;
    default: return doserr::kHardwareFailure;
  }
}

namespace {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name ignoring case, or name itself when there is none.
// The entries are read straight into a buffer (what readdir does, without its stat of the
// directory): every name looked for at start that is not there as spelled comes here.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(),
                        O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return name;
  std::string found = name;
  alignas(dirent64) char buffer[32768];
  for (bool searching = true; searching;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
        found = entry->d_name;
        searching = false;
        break;
      }
      at += entry->d_reclen;
    }
  }
  ::close(fd);
  return found;
}

// The directory part of a path, with its final '/', or empty for a bare name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from path to the entry they end at: an entry that is not a link, or a
// name that does not exist (the target of a dangling link). A DOS number when the chain cannot be
// followed (a loop is path not found).
int FollowLinks(const std::string& path, std::string& target) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat st{};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return DosErrorFromErrno(errno);
      target = current;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = current;
      return 0;
    }
    if (hops == kMaxLinkHops) return DosErrorFromErrno(ELOOP);
    std::vector<char> buf(256);
    for (;;) {
      const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
      if (n < 0) return DosErrorFromErrno(errno);
      if (static_cast<std::size_t>(n) < buf.size()) {
        buf.resize(static_cast<std::size_t>(n));
        break;
      }
      buf.resize(buf.size() * 2);
    }
    const std::string link(buf.begin(), buf.end());
    if (link.empty()) return doserr::kFileNotFound;
    // A relative link is taken from the directory that holds it.
    current = link[0] == '/' ? link : DirectoryOf(current) + link;
  }
}

}  // namespace

namespace {

FileStamp StampFromStat(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                      static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

FileStamp StampOfPath(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return StampFromStat(st);
  FileStamp stamp;
  stamp.exists = errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
  return stamp;
}

}  // namespace

FileStamp StampOf(std::string_view dos_name) {
  const std::string path = ResolvePath(dos_name);
  if (path.empty()) return FileStamp{};
  return StampOfPath(path);
}

bool EntryExists(std::string_view dos_name) {
  const std::string path = ResolvePath(dos_name);
  if (path.empty()) return false;
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0) return true;
  // Only the system's own "no such name" means missing; an entry that cannot be looked at (a
  // directory that may not be searched, a loop of links) is there, and reading it says why not.
  return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
}

bool IsTempFileName(std::string_view name) {
  const std::size_t fixed = 1 + kTempMarker.size() + kTempRandomChars;
  if (name.size() <= fixed || name.front() != '.') return false;
  const std::string_view random = name.substr(name.size() - kTempRandomChars);
  for (char c : random) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return name.substr(name.size() - kTempRandomChars - kTempMarker.size(), kTempMarker.size()) ==
         kTempMarker;
}

namespace {

// Removes the stale temporary files of one directory; gives the number removed.
int RemoveStaleTempFilesIn(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  const int dir_fd = ::dirfd(d);
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (dirent* entry = ::readdir(d)) {
    if (!IsTempFileName(entry->d_name)) continue;
    // Never follows a link, never opens anything but a plain file, never waits on a pipe.
    const int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool old = plain && now - st.st_mtime >= kStaleTempAgeSeconds;
    // The lock is held by a save in progress; a killed program's lock went with it.
    if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dir_fd, entry->d_name, 0) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(d);
  return removed;
}

}  // namespace

int RemoveStaleTempFiles(const std::vector<std::string>& dos_names) {
  std::vector<std::string> dirs;
  auto add = [&](const std::string& dir) {
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  };
  for (const std::string& name : dos_names) {
    const std::string path = ResolvePath(name);
    add(DirectoryOf(path));
    std::string target;
    if (FollowLinks(path, target) == 0) add(DirectoryOf(target));
  }
  int removed = 0;
  for (const std::string& dir : dirs) removed += RemoveStaleTempFilesIn(dir);
  return removed;
}

int ProbeDirectory(std::string_view dos_directory) {
  // The directory part of the probe's own resolved name, so that a directory spelled in
  // another case is found as files under it are.
  const std::string dir = DirectoryOf(ResolvePath(std::string(dos_directory) + "pathtest"));
  std::string pattern = dir + ".pathtest" + std::string(kTempMarker) +
                        std::string(kTempRandomChars, 'X');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    // Creating a file names a missing directory "no such file"; DOS calls it path not found.
    return errno == ENOENT ? doserr::kPathNotFound : DosErrorFromErrno(errno);
  }
  ::close(fd);
  ::unlink(pattern.c_str());
  return 0;
}

std::string ResolvePath(std::string_view dos_name) {
  std::string name(dos_name);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.empty() || Exists(name)) return name;
  // Walk the components, matching each one case-insensitively where it is not found as spelled.
  std::string result;
  std::size_t start = 0;
  if (name[0] == '/') {
    result = "/";
    start = 1;
  }
  // While every component so far was found as spelled, the last one taken as spelled is the
  // whole name, already known to be missing.
  bool as_spelled = true;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    const std::string part = name.substr(start, slash - start);
    if (!part.empty()) {
      std::string candidate = result + part;
      const bool whole_name = as_spelled && slash == name.size();
      if (whole_name || !Exists(candidate)) {
        std::string dir = result;
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        const std::string match = MatchInDirectory(dir, part);
        as_spelled = as_spelled && match == part;
        candidate = result + match;
      }
      result = candidate;
      if (slash < name.size()) result += '/';
    } else if (slash < name.size() && !result.empty() && result.back() != '/') {
      result += '/';
    }
    start = slash + 1;
  }
  return result;
}

DosFile::~DosFile() { Abandon(); }

void DosFile::DiscardTemp() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

void DosFile::Unlock() {
  if (lock_fd_ >= 0) ::close(lock_fd_);  // closing the descriptor releases its lock
  lock_fd_ = -1;
}

void DosFile::Abandon() {
  if (writing_) {
    DiscardTemp();
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  Unlock();
  writing_ = false;
  commit_pending_ = false;
  written_.clear();
}

int DosFile::Fault(FileStep step) const {
  if (faults_ && *faults_) return (*faults_)(step, path_);
  return 0;
}

int DosFile::Assign(std::string_view name) {
  name_ = std::string(name);
  path_ = ResolvePath(name_);
  assigned_ = true;
  return 0;
}

int DosFile::OpenForReading() {
  if (!assigned_) return doserr::kFileNotAssigned;
  Abandon();  // an unfinished rewrite is given up, the old file stays
  if (int f = Fault(FileStep::kOpen)) return f;
  // Non-blocking, so that a pipe or device under the name cannot stall the open; only plain
  // files are read.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return doserr::kAccessDenied;
  }
  fd_ = fd;
  writing_ = false;
  stamp_ = StampFromStat(st);
  size_bytes_ = static_cast<std::uint64_t>(st.st_size);
  position_bytes_ = 0;
  buffer_.clear();
  buffer_pos_ = 0;
  at_end_ = false;
  return 0;
}

// The file a rewrite replaces: the name itself, or the end of its chain of symbolic links. Only
// a plain file (or no file yet) may be replaced.
int DosFile::ResolveTarget() {
  std::string target;
  if (int e = FollowLinks(path_, target)) return e;
  if (target.empty() || target.back() == '/') return doserr::kFileNotFound;
  struct stat st{};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return doserr::kAccessDenied;
  target_path_ = target;
  return 0;
}

int DosFile::CreateTemp() {
  // The temporary file lies beside the target, so the final rename is atomic.
  const std::string dir = DirectoryOf(target_path_);
  std::string base = target_path_.substr(dir.size());
  if (base.size() > kMaxTempBaseChars) base.resize(kMaxTempBaseChars);
  const std::string pattern =
      dir + "." + base + std::string(kTempMarker) + std::string(kTempRandomChars, 'X');
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  // Held until the file is renamed or removed: tells a later run this save is alive. A file
  // system without locks still saves.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  // Keep the owner (where allowed) and permissions of the file being replaced; a new file gets
  // the usual ones.
  struct stat st{};
  if (::stat(target_path_.c_str(), &st) == 0) {
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not allowed to give the file away: it stays the program's, with the old permissions.
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) {
      // A file system without permissions: the file is still saved.
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) {
      // As above.
    }
  }
  fd_ = fd;
  temp_path_ = buf.data();
  return 0;
}

// Takes the writers' lock on the file the rewrite replaces, or on its directory while there is
// no such file, waiting up to kLockWaitMs for another writer to finish. What cannot be opened or
// locked here (a file system without locks) is saved without the lock.
int DosFile::LockTarget() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
  for (;;) {
    bool on_directory = false;
    int fd = ::open(target_path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
      const std::string dir = DirectoryOf(target_path_);
      fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      on_directory = true;
    }
    if (fd < 0) return 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only when it is on what stands under the name now: another writer may
      // have renamed its file over the one just opened, or created the file.
      struct stat held{}, now{};
      const bool there = ::lstat(target_path_.c_str(), &now) == 0;
      const bool same = on_directory ? !there
                                     : there && ::fstat(fd, &held) == 0 &&
                                           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
      if (same) {
        lock_fd_ = fd;
        return 0;
      }
      ::close(fd);
    } else {
      const int e = errno;
      ::close(fd);
      if (e != EWOULDBLOCK) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (std::chrono::steady_clock::now() >= deadline) return doserr::kAccessDenied;
  }
}

int DosFile::CheckRequiredStamp() const {
  if (!has_required_) return 0;
  return StampOfPath(target_path_) == required_ ? 0 : doserr::kChangedOnDisk;
}

int DosFile::OpenForWriting() {
  if (!assigned_) return doserr::kFileNotAssigned;
  Abandon();  // an unfinished rewrite is given up, never committed half-written
  stamp_ = FileStamp{};
  if (int f = Fault(FileStep::kCreate)) return f;
  if (int e = ResolveTarget()) return e;
  if (int e = LockTarget()) return e;
  if (int e = CheckRequiredStamp()) {
    Unlock();
    return e;
  }
  if (int e = CreateTemp()) {
    Unlock();
    return e;
  }
  writing_ = true;
  size_bytes_ = 0;
  position_bytes_ = 0;
  return 0;
}

int DosFile::Reset(std::size_t record_size) {
  record_size_ = record_size == 0 ? 1 : record_size;
  return OpenForReading();
}

int DosFile::Rewrite(std::size_t record_size) {
  record_size_ = record_size == 0 ? 1 : record_size;
  return OpenForWriting();
}

bool DosFile::Eof() const {
  if (fd_ < 0) return true;
  return size_bytes_ - position_bytes_ < record_size_;
}

std::uint64_t DosFile::RemainingBytes() const {
  if (fd_ < 0 || writing_) return 0;
  return size_bytes_ - position_bytes_;
}

int DosFile::ReadRecord(std::uint8_t* record) {
  if (fd_ < 0) return doserr::kFileNotOpen;
  if (writing_) return doserr::kNotOpenForInput;
  if (int f = Fault(FileStep::kRead)) return f;
  if (Eof()) return doserr::kReadPastEnd;
  std::size_t done = 0;
  while (done < record_size_) {
    const ssize_t n = RetryInterrupted([&] {
      return ::pread(fd_, record + done, record_size_ - done,
                     static_cast<off_t>(position_bytes_ + done));
    });
    if (n < 0) return DosErrorFromErrno(errno);
    if (n == 0) return doserr::kReadPastEnd;
    done += static_cast<std::size_t>(n);
  }
  position_bytes_ += record_size_;
  return 0;
}

int DosFile::WriteRecord(const std::uint8_t* record) {
  if (fd_ < 0) return doserr::kFileNotOpen;
  if (!writing_) return doserr::kNotOpenForOutput;
  if (int f = Fault(FileStep::kWrite)) return f;
  if (!WriteAll(fd_, record, record_size_)) {
    const int error = errno;
    // The record is written whole or not at all, so a retry rewrites the same record.
    (void)::ftruncate(fd_, static_cast<off_t>(position_bytes_));
    (void)::lseek(fd_, static_cast<off_t>(position_bytes_), SEEK_SET);
    return DosErrorFromErrno(error);
  }
  written_.append(reinterpret_cast<const char*>(record), record_size_);
  position_bytes_ += record_size_;
  size_bytes_ = position_bytes_;
  return 0;
}

int DosFile::ResetText() {
  record_size_ = 1;
  return OpenForReading();
}

int DosFile::FillBuffer() const {
  if (at_end_) return 0;
  char chunk[4096];
  for (;;) {
    const ssize_t n = RetryInterrupted([&] { return ::read(fd_, chunk, sizeof chunk); });
    if (n < 0) return DosErrorFromErrno(errno);
    if (n == 0) {
      at_end_ = true;
      return 0;
    }
    if (buffer_pos_ > 0) {
      buffer_.erase(0, buffer_pos_);
      buffer_pos_ = 0;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return 0;
  }
}

bool DosFile::EofText() const {
  if (fd_ < 0 || writing_) return true;
  if (buffer_pos_ >= buffer_.size() && FillBuffer() != 0) return true;
  if (buffer_pos_ < buffer_.size() && buffer_[buffer_pos_] == kEndOfTextMark) {
    buffer_pos_ = buffer_.size();
    at_end_ = true;
  }
  return buffer_pos_ >= buffer_.size();
}

int DosFile::ReadLine(std::string& line, std::size_t max_chars) {
  line.clear();
  if (fd_ < 0) return doserr::kFileNotOpen;
  if (writing_) return doserr::kNotOpenForInput;
  if (int f = Fault(FileStep::kRead)) return f;
  for (;;) {
    while (buffer_pos_ < buffer_.size()) {
      const char c = buffer_[buffer_pos_++];
      if (c == kEndOfTextMark) {  // what follows a Ctrl+Z is not text
        buffer_pos_ = buffer_.size();
        at_end_ = true;
        break;
      }
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r' && line.size() <= max_chars) line.pop_back();
        if (line.size() > max_chars) line.resize(max_chars);
        return 0;
      }
      // Keep one character beyond the limit so a CR before LF can still be recognised.
      if (line.size() <= max_chars) line.push_back(c);
    }
    if (at_end_) break;
    if (int e = FillBuffer()) return e;
    if (at_end_ && buffer_pos_ >= buffer_.size()) break;
  }
  if (!line.empty() && line.back() == '\r' && line.size() <= max_chars) line.pop_back();
  if (line.size() > max_chars) line.resize(max_chars);
  return 0;
}

namespace {

// Makes a finished rename durable; a directory that cannot be synced is no error.
void SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}


}  // namespace

// Flushes the temporary file and renames it over the target. On any failure the temporary file
// is removed and the rewrite stays pending with its bytes in memory. The file is closed only after
// the rename, so its lock covers the whole save.
int DosFile::Commit() {
  if (commit_pending_) {
    // The previous attempt removed its temporary file: write the bytes out again.
    if (int e = CreateTemp()) return e;
    if (!WriteAll(fd_, written_)) {
      const int e = DosErrorFromErrno(errno);
      DiscardTemp();
      return e;
    }
  }
  commit_pending_ = true;
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    const int e = DosErrorFromErrno(errno);
    DiscardTemp();
    return e;
  }
  if (int f = Fault(FileStep::kCommit)) {
    DiscardTemp();
    return f;
  }
  // Under the lock no writer that takes it can have changed the file; one that does not is
  // still caught here.
  if (int e = CheckRequiredStamp()) {
    DiscardTemp();
    return e;
  }
  struct stat written{};
  const bool stamped = ::fstat(fd_, &written) == 0;
  // What stands at the target may have changed since the rewrite began: still only a plain file
  // is replaced.
  struct stat st{};
  if (::lstat(target_path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    DiscardTemp();
    return doserr::kAccessDenied;
  }
  if (::rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
    const int e = DosErrorFromErrno(errno);
    DiscardTemp();
    return e;
  }
  // The data were flushed before the rename, so the file stands whatever the close says.
  ::close(fd_);
  fd_ = -1;
  temp_path_.clear();
  Unlock();
  stamp_ = stamped ? StampFromStat(written) : StampOfPath(target_path_);
  has_required_ = false;
  SyncDirectoryOf(target_path_);
  commit_pending_ = false;
  writing_ = false;
  written_.clear();
  return 0;
}

int DosFile::Close() {
  if (fd_ < 0 && !commit_pending_) return doserr::kFileNotOpen;
  if (int f = Fault(FileStep::kClose)) return f;
  if (writing_) return Commit();
  ::close(fd_);
  fd_ = -1;
  return 0;
}

}  // namespace orb::platform
