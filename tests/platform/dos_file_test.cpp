#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/scratch_dir.h"
#include "platform/dos/dos_file.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using platform::DosFile;
using platform::FileFaultHook;
using platform::FileStep;
using testing::ByteString;
using testing::DirectoryNames;
using testing::ReadBytes;
using testing::WriteBytes;

const ByteString kOld = {'o', 'l', 'd', '!'};
const ByteString kNew = {'N', 'E', 'W', '1', 'N', 'E', 'W', '2'};

// Rewrites name with kNew as two records of four bytes; the result of each step is kept.
struct RewriteResult {
  int create = -1, first = -1, second = -1, close = -1;
};
RewriteResult RewriteNew(DosFile& file, const std::string& name, bool close = true) {
  RewriteResult r;
  file.Assign(name);
  r.create = file.Rewrite(4);
  if (r.create == 0) r.first = file.WriteRecord(kNew.data());
  if (r.first == 0) r.second = file.WriteRecord(kNew.data() + 4);
  if (r.second == 0 && close) r.close = file.Close();
  return r;
}

// Fails the nth call of one step with a DOS number.
FileFaultHook FailNth(FileStep which, int n, int number) {
  auto count = std::make_shared<int>(0);
  return [=](FileStep step, const std::string&) {
    if (step != which) return 0;
    return ++*count == n ? number : 0;
  };
}

TEST(DosFile, ErrnoValuesBecomeDosNumbers) {
  struct Case {
    int errno_value;
    int dos;
  } cases[] = {{0, 0},         {ENOENT, 2},      {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},
               {EMFILE, 4},    {EACCES, 5},      {EPERM, 5},   {EISDIR, 5},       {EBADF, 6},
               {ENOMEM, 8},    {EXDEV, 17},      {ENOSPC, 101}, {EDQUOT, 101},    {EROFS, 150},
               {EIO, 162}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errno_value);
    EXPECT_EQ(platform::DosErrorFromErrno(c.errno_value), c.dos);
  }
}

TEST(DosFile, ReadsWholeRecordsAndReportsReadPastEnd) {
  testing::ScratchDir dir("dos_read");
  WriteBytes("REC.DAT", ByteString{1, 2, 3, 4, 5, 6, 7});
  DosFile file;
  EXPECT_EQ(file.ReadRecord(nullptr), platform::doserr::kFileNotOpen);
  file.Assign("rec.dat");  // found whatever the case
  ASSERT_EQ(file.Reset(3), 0);
  std::uint8_t record[3];
  EXPECT_EQ(file.ReadRecord(record), 0);
  EXPECT_EQ(file.ReadRecord(record), 0);
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.RemainingBytes(), 1u);
  EXPECT_EQ(file.ReadRecord(record), platform::doserr::kReadPastEnd);
  EXPECT_EQ(file.Close(), 0);
  file.Assign("NONE.DAT");
  EXPECT_EQ(file.Reset(3), platform::doserr::kFileNotFound);
  file.Assign("NODIR/NONE.DAT");
  EXPECT_EQ(file.Reset(3), platform::doserr::kFileNotFound);
}

TEST(DosFile, OnlyPlainFilesAreOpenedSoAPipeCannotStallTheOpen) {
  testing::ScratchDir dir("dos_fifo");
  ASSERT_EQ(::mkfifo("PIPE.DAT", 0600), 0);
  fs::create_directory("DIR.DAT");
  DosFile file;
  file.Assign("PIPE.DAT");
  EXPECT_EQ(file.Reset(89), platform::doserr::kAccessDenied);
  file.Assign("DIR.DAT");
  EXPECT_EQ(file.Reset(89), platform::doserr::kAccessDenied);
}

TEST(DosFile, RewriteReplacesTheFileOnlyWhenClosed) {
  testing::ScratchDir dir("dos_rewrite");
  WriteBytes("CAT.DAT", kOld);
  ::chmod("CAT.DAT", 0640);
  {
    DosFile file;
    const RewriteResult r = RewriteNew(file, "CAT.DAT", /*close=*/false);
    EXPECT_EQ(r.second, 0);
    EXPECT_EQ(ReadBytes("CAT.DAT"), kOld);  // still the old file until the close
    EXPECT_EQ(file.Close(), 0);
  }
  EXPECT_EQ(ReadBytes("CAT.DAT"), kNew);
  EXPECT_EQ(fs::status("CAT.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
}

TEST(DosFile, AbandonedOrFailedRewriteLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    FileStep step;
    int number;
  } cases[] = {
      {"abandoned without a close", FileStep::kOpen, 0},
      {"second write fails (disk full)", FileStep::kWrite, 101},
      {"create fails (write protected)", FileStep::kCreate, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir("dos_abandon");
    WriteBytes("CAT.DAT", kOld);
    const FileFaultHook faults = FailNth(c.step, c.step == FileStep::kWrite ? 2 : 1, c.number);
    {
      DosFile file(&faults);
      const RewriteResult r = RewriteNew(file, "CAT.DAT", /*close=*/false);
      if (c.step == FileStep::kCreate) {
        EXPECT_EQ(r.create, c.number);
      } else if (c.step == FileStep::kWrite) {
        EXPECT_EQ(r.second, c.number);
      }
    }  // the file object goes without a successful close
    EXPECT_EQ(ReadBytes("CAT.DAT"), kOld);
    EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
  }
}

TEST(DosFile, FailedCloseCanBeRepeatedWithoutLosingTheRecords) {
  for (FileStep step : {FileStep::kClose, FileStep::kCommit}) {
    SCOPED_TRACE(step == FileStep::kClose ? "close" : "commit");
    testing::ScratchDir dir("dos_close_retry");
    WriteBytes("CAT.DAT", kOld);
    const FileFaultHook faults = FailNth(step, 1, 101);
    DosFile file(&faults);
    const RewriteResult r = RewriteNew(file, "CAT.DAT");
    EXPECT_EQ(r.close, 101);
    EXPECT_EQ(ReadBytes("CAT.DAT"), kOld);
    // A failed commit has removed its temporary file; the bytes wait in memory.
    if (step == FileStep::kCommit) {
      EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
    }
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Close(), 0);  // the same call again commits the same bytes
    EXPECT_EQ(ReadBytes("CAT.DAT"), kNew);
    EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
    EXPECT_EQ(file.Close(), platform::doserr::kFileNotOpen);
  }
}

TEST(DosFile, FailedWriteCanBeRepeatedForTheSameRecord) {
  testing::ScratchDir dir("dos_write_retry");
  const FileFaultHook faults = FailNth(FileStep::kWrite, 2, 101);
  DosFile file(&faults);
  file.Assign("CAT.DAT");
  ASSERT_EQ(file.Rewrite(4), 0);
  EXPECT_EQ(file.WriteRecord(kNew.data()), 0);
  EXPECT_EQ(file.WriteRecord(kNew.data() + 4), 101);
  EXPECT_EQ(file.WriteRecord(kNew.data() + 4), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadBytes("CAT.DAT"), kNew);
}

TEST(DosFile, NewFileInAMissingDirectoryIsPathOrFileNotFound) {
  testing::ScratchDir dir("dos_missing_dir");
  DosFile file;
  const RewriteResult r = RewriteNew(file, "NODIR/CAT.DAT");
  EXPECT_EQ(r.create, platform::doserr::kFileNotFound);
  WriteBytes("PLAIN", kOld);
  const RewriteResult under_file = RewriteNew(file, "PLAIN/CAT.DAT");
  EXPECT_EQ(under_file.create, platform::doserr::kPathNotFound);
}

// A directory the program may not write to, as an unprivileged user: run in a child process
// that gives up root when the tests run as root.
void BecomeUnprivileged() {
  if (::geteuid() != 0) return;
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(99);
}

TEST(DosFile, ReadOnlyDirectoryRefusesTheRewriteAndKeepsTheFile) {
  testing::ScratchDir dir("dos_readonly");
  fs::create_directory("ro");
  WriteBytes("ro/CAT.DAT", kOld);
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  EXPECT_EXIT(
      {
        BecomeUnprivileged();
        DosFile file;
        const RewriteResult r = RewriteNew(file, "ro/CAT.DAT");
        std::_Exit(r.create);
      },
      ::testing::ExitedWithCode(platform::doserr::kAccessDenied), "");
  EXPECT_EQ(ReadBytes("ro/CAT.DAT"), kOld);
  EXPECT_EQ(DirectoryNames("ro"), std::vector<std::string>{"CAT.DAT"});
  fs::permissions("ro", fs::perms::owner_all);
}

TEST(DosFile, TextLinesEndInLfOrCrLf) {
  testing::ScratchDir dir("dos_text");
  DosFile out;
  out.Assign("T.TXT");
  ASSERT_EQ(out.RewriteText(), 0);
  EXPECT_EQ(out.WriteText("one\r\ntwo\nthree"), 0);
  ASSERT_EQ(out.Close(), 0);
  DosFile in;
  in.Assign("T.TXT");
  ASSERT_EQ(in.ResetText(), 0);
  std::vector<std::string> lines;
  while (!in.EofText()) {
    std::string line;
    ASSERT_EQ(in.ReadLine(line, 4), 0);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "thre"}));
}

TEST(DosFile, TextEndsAtCtrlZ) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"A\r\nB\r\n\x1A", {"A", "B"}},
      {"A\r\nB\x1AJUNK\r\nMORE\r\n", {"A", "B"}},
      {"\x1A", {}},
  };
  for (const Case& c : cases) {
    testing::ScratchDir dir("dos_ctrl_z");
    DosFile out;
    out.Assign("Z.TXT");
    ASSERT_EQ(out.RewriteText(), 0);
    ASSERT_EQ(out.WriteText(c.bytes), 0);
    ASSERT_EQ(out.Close(), 0);
    DosFile in;
    in.Assign("Z.TXT");
    ASSERT_EQ(in.ResetText(), 0);
    std::vector<std::string> lines;
    while (!in.EofText()) {
      std::string line;
      ASSERT_EQ(in.ReadLine(line), 0);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

}  // namespace
}  // namespace orb
