// Files as DOS and the run-time library gave them to the program: every step reports a DOS error
// number (0 = done). Names may use '\' or '/'; a component not found as spelled is looked up
// case-insensitively in its directory. A rewrite is a safe save: the records go to a temporary
// file beside the file being replaced, which Close() flushes and renames over it; a rewrite that
// fails or is abandoned leaves the old file whole and removes its temporary file. The bytes of a
// rewrite are also kept in memory until it is committed, so a Close that fails can be repeated
// without losing them.
//
// A rewrite replaces only a plain file: a name that is a symbolic link is written through to the
// file it points to (the link stays, the temporary file goes beside the target), and a directory,
// pipe, socket or device under the name is refused with access denied. The replacement keeps the
// permissions (and, where the process may, the owner) of the file it replaces.
//
// Temporary files are named ".NAME.orb21-XXXXXX" (NAME the file being replaced, XXXXXX six
// letters or digits) and hold an advisory lock (flock) for as long as their rewrite lives, so a
// later run can tell the leftover of a killed save from the save of a running program.
//
// Files are shared with other programs (orbtool, from cron too, and other runs of ORB21). A
// rewrite holds an advisory lock (flock, exclusive) on the file it replaces, or on its directory
// while there is no file yet, from Rewrite until the new file is in place or the rewrite is
// given up, so two writers never interleave. Readers need no lock: a file is only ever replaced
// whole by a rename. A rewrite may be told the stamp the file must still have (RequireStamp): a
// file changed since is then not replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orb::platform {

namespace doserr {
inline constexpr int kNone = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kRenameAcrossDrives = 17;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotAssigned = 102;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;
inline constexpr int kWriteProtected = 150;
inline constexpr int kHardwareFailure = 162;
// Not a DOS number: a rewrite told to replace only an unchanged file found it changed.
inline constexpr int kChangedOnDisk = 1000;
}  // namespace doserr

int DosErrorFromErrno(int errno_value);

// The host path a DOS-style name refers to.
std::string ResolvePath(std::string_view dos_name);

// True when the name has a directory entry of any kind: a plain file, but also a directory,
// pipe, device or a symbolic link, even one whose target is missing. Files that exist but cannot
// be read are then reported by opening them, never taken as missing.
bool EntryExists(std::string_view dos_name);

// What tells one state of a file on disk from another: a save renames a new file over the old
// one (a new inode), and any other change moves the size or the modification time.
struct FileStamp {
  bool exists = false;  // false: nothing stands under the name
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of what the name stands for now (symbolic links followed). An entry that cannot be
// looked at still exists, with a stamp of zeros.
FileStamp StampOf(std::string_view dos_name);

// How long a rewrite waits for the lock another writer holds before it gives up with
// kAccessDenied (the file is in use); writers hold it only for the moment of a save.
inline constexpr int kLockWaitMs = 10000;

// True for a name of exactly the temporary-file pattern above.
bool IsTempFileName(std::string_view file_name);

// Whether a file can be made in a directory (empty: the current one), as a path is tested
// before it is kept: a probe file of the temporary-file pattern (".pathtest.orb21-XXXXXX", so
// no file of the user's is touched) is created there and removed at once. Gives 0 when it was
// made, kPathNotFound when the directory, or one on the way to it, is missing or not a
// directory, otherwise the DOS number of the failed create. Leaves no file behind.
int ProbeDirectory(std::string_view dos_directory);

// A temporary file older than this whose lock no process holds is the leftover of a save that
// was killed; younger ones may still be in the few instants between their creation and lock.
inline constexpr int kStaleTempAgeSeconds = 60;

// Removes the leftover temporary files in the directories the given names are saved to: the
// directory of each name and, for a symbolic link, the directory of its target. Only plain files
// of exactly the pattern, unlocked and older than kStaleTempAgeSeconds, are removed. Gives the
// number removed; never reports an error.
int RemoveStaleTempFiles(const std::vector<std::string>& dos_names);

// Fault injection for tests: a hook that may fail a step with a DOS number before it runs.
// kCommit fails a rewrite's Close after its temporary file is written and flushed, just before
// it would be renamed over the old file (as a failing flush or rename does).
enum class FileStep { kOpen, kCreate, kRead, kWrite, kClose, kCommit };
using FileFaultHook = std::function<int(FileStep step, const std::string& path)>;

class DosFile {
 public:
  explicit DosFile(const FileFaultHook* faults = nullptr) : faults_(faults) {}
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // an unfinished rewrite is abandoned: the old file stays as it was

  int Assign(std::string_view name);
  const std::string& Name() const { return name_; }

  // Record files.
  int Reset(std::size_t record_size);
  int Rewrite(std::size_t record_size);
  // The next rewrite replaces the file only while it has this stamp (exists false: only while
  // there is no file); otherwise Rewrite, or the Close that would commit, gives kChangedOnDisk.
  void RequireStamp(const FileStamp& stamp) {
    required_ = stamp;
    has_required_ = true;
  }
  // Of a file open for reading: the file as opened. After a committed rewrite: the file put in
  // place. Otherwise a stamp of a missing file.
  const FileStamp& Stamp() const { return stamp_; }
  int ReadRecord(std::uint8_t* record);  // 100 when no whole record is left
  int WriteRecord(const std::uint8_t* record);
  bool Eof() const;  // no whole record left to read
  std::uint64_t RemainingBytes() const;  // bytes not yet read (a partial record at the end)

  // Text files: lines end in LF or CR LF; ReadLine keeps at most max_chars of each line.
  int ResetText();
  int ReadLine(std::string& line, std::size_t max_chars = 255);
  bool EofText() const;

  // Ends reading, or commits a rewrite. A failed commit leaves the old file whole and the
  // rewrite pending: calling Close again repeats the commit with the same bytes.
  int Close();
  bool IsOpen() const { return fd_ >= 0 || commit_pending_; }

 private:
  int Fault(FileStep step) const;
  int OpenForReading();
  int OpenForWriting();
  int FillBuffer() const;
  int ResolveTarget();
  int CreateTemp();
  int LockTarget();
  void Unlock();
  int CheckRequiredStamp() const;
  int Commit();
  void DiscardTemp();
  void Abandon();

  const FileFaultHook* faults_ = nullptr;
  std::string name_;
  std::string path_;
  std::string target_path_;  // of a rewrite: path_ with its symbolic links followed
  std::string temp_path_;
  bool assigned_ = false;
  bool writing_ = false;
  bool commit_pending_ = false;  // a Close failed; the bytes wait in written_
  std::string written_;          // the bytes of the rewrite so far
  int fd_ = -1;
  int lock_fd_ = -1;             // of a rewrite: the file (or directory) locked while it lives
  FileStamp stamp_;
  FileStamp required_;
  bool has_required_ = false;
  std::size_t record_size_ = 128;
  std::uint64_t size_bytes_ = 0;
  std::uint64_t position_bytes_ = 0;
  // Text reading buffer.
  mutable std::string buffer_;
  mutable std::size_t buffer_pos_ = 0;
  mutable bool at_end_ = false;
};

}  // namespace orb::platform
