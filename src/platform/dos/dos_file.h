// Files as DOS and the run-time library gave them to the program: every step reports a DOS error
// number (0 = done). Names may use '\' or '/'; a component not found as spelled is looked up
// case-insensitively in its directory. A rewrite is a safe save: the records go to a temporary
// file in the same directory, which Close() flushes and renames over the old file; a rewrite that
// fails or is abandoned leaves the old file whole. The bytes of a rewrite are also kept in memory
// until it is committed, so a Close that fails can be repeated without losing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
}  // namespace doserr

int DosErrorFromErrno(int errno_value);

// The host path a DOS-style name refers to.
std::string ResolvePath(std::string_view dos_name);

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
  int ReadRecord(std::uint8_t* record);  // 100 when no whole record is left
  int WriteRecord(const std::uint8_t* record);
  bool Eof() const;  // no whole record left to read
  std::uint64_t RemainingBytes() const;  // bytes not yet read (a partial record at the end)

  // Text files: lines end in LF or CR LF; ReadLine keeps at most max_chars of each line.
  int ResetText();
  int ReadLine(std::string& line, std::size_t max_chars = 255);
  bool EofText() const;
  int RewriteText();
  int WriteText(std::string_view text);

  // Ends reading, or commits a rewrite. A failed commit leaves the old file whole and the
  // rewrite pending: calling Close again repeats the commit with the same bytes.
  int Close();
  bool IsOpen() const { return fd_ >= 0 || commit_pending_; }

 private:
  int Fault(FileStep step) const;
  int OpenForReading();
  int OpenForWriting();
  int FillBuffer() const;
  int CreateTemp();
  int Commit();
  void DiscardTemp();
  void Abandon();

  const FileFaultHook* faults_ = nullptr;
  std::string name_;
  std::string path_;
  std::string temp_path_;
  bool assigned_ = false;
  bool writing_ = false;
  bool commit_pending_ = false;  // a Close failed; the bytes wait in written_
  std::string written_;          // the bytes of the rewrite so far
  int fd_ = -1;
  std::size_t record_size_ = 128;
  std::uint64_t size_bytes_ = 0;
  std::uint64_t position_bytes_ = 0;
  // Text reading buffer.
  mutable std::string buffer_;
  mutable std::size_t buffer_pos_ = 0;
  mutable bool at_end_ = false;
};

}  // namespace orb::platform
