#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/file.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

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

// The two contents differ in length and in their bytes, so a mixture of old and new cannot pass
// for either.
const ByteString kOld = {'o', 'l', 'd', '!'};
const ByteString kNew = {'N', 'E', 'W', '1', 'N', 'E', 'W', '2'};

// Rewrites name with kNew as two records of four bytes; the result of each step is kept.
struct RewriteResult {
  // A step that was not reached keeps -1, which is neither success nor a DOS number, so a test
  // expecting 0 also fails when an earlier step stopped the sequence.
  int create = -1, first = -1, second = -1, close = -1;
};
// With close set to false the file is left open with both records written, and the caller decides
// whether it is closed, dropped or killed.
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
  // The count is shared because a hook may be copied: the copies must go on counting together. It
  // also lets the lambda, whose captures are const, change the number.
  auto count = std::make_shared<int>(0);
  return [=](FileStep step, const std::string&) {
    if (step != which) return 0;
    // Calls after the nth succeed again, which is what the tests that repeat a failed step depend
    // on. A number of 0 gives a hook that fails nothing.
    return ++*count == n ? number : 0;
  };
}

// Several errno values share one DOS number: a path through a plain file, an overlong name and a
// loop of links all become 3. Zero stays zero, so a success passes through unchanged.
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
  // The open state is checked before the buffer is used, so a null pointer does no harm on an
  // unopened file.
  EXPECT_EQ(file.ReadRecord(nullptr), platform::doserr::kFileNotOpen);
  file.Assign("rec.dat");  // found whatever the case
  ASSERT_EQ(file.Reset(3), 0);
  std::uint8_t record[3];
  EXPECT_EQ(file.ReadRecord(record), 0);
  EXPECT_EQ(file.ReadRecord(record), 0);
  // Seven bytes hold two records of three with one byte over. The end is reported once less than a
  // whole record remains, so Eof is true although RemainingBytes is 1.
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.RemainingBytes(), 1u);
  EXPECT_EQ(file.ReadRecord(record), platform::doserr::kReadPastEnd);
  EXPECT_EQ(file.Close(), 0);
  file.Assign("NONE.DAT");
  EXPECT_EQ(file.Reset(3), platform::doserr::kFileNotFound);
  file.Assign("NODIR/NONE.DAT");
  // A missing directory gives the same number as a missing file, because the system reports ENOENT
  // for both.
  EXPECT_EQ(file.Reset(3), platform::doserr::kFileNotFound);
}

// Each component of a name is found as spelled or else in any case; what is not there at all
// keeps the spelling given.
TEST(DosFile, NamesAreFoundInAnyCaseComponentByComponent) {
  testing::ScratchDir dir("dos_resolve");
  std::filesystem::create_directories("Sub/Deep");
  WriteBytes("Sub/Data.Txt", ByteString{1});
  WriteBytes("Sub/Deep/X.DAT", ByteString{1});
  WriteBytes("UPPER.DAT", ByteString{1});
  // Names apart only in case: the one spelled is the one found.
  WriteBytes("Sub/Twin.txt", ByteString{1});
  WriteBytes("Sub/TWIN.TXT", ByteString{1});
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"UPPER.DAT", "UPPER.DAT"},          {"upper.dat", "UPPER.DAT"},
      {"Sub/Data.Txt", "Sub/Data.Txt"},    {"sub/data.txt", "Sub/Data.Txt"},
      {"Sub/DATA.TXT", "Sub/Data.Txt"},    {"SUB\\DATA.txt", "Sub/Data.Txt"},
      {"sub//data.txt", "Sub/Data.Txt"},   {"Sub/deep/x.dat", "Sub/Deep/X.DAT"},
      {"Sub/missing.txt", "Sub/missing.txt"}, {"sub/missing.txt", "Sub/missing.txt"},
      {"none/data.txt", "none/data.txt"},  {"MISSING.DAT", "MISSING.DAT"},
      {"sub/Twin.txt", "Sub/Twin.txt"},    {"sub/TWIN.TXT", "Sub/TWIN.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ResolvePath(c.name), c.path) << c.name;
  }
}

// Opening a pipe for reading normally blocks until a writer appears. Without a check of the file's
// kind, the first Reset would hang the test instead of failing.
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
  // The new file is a different one from the old, so the mode 0640 must be carried over to it;
  // otherwise a save would change who may read the data.
  EXPECT_EQ(fs::status("CAT.DAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
}

// In each row the DosFile is destroyed without a successful Close. Its destructor has to discard
// the temporary file and must not commit the records written so far.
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
    // The write fault hits the second call, so one record is already in the temporary file when
    // the save fails. The abandoned row passes number 0 and meets no fault.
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

// The fault strikes once, at closing the temporary file or at moving it into place. After either,
// the object must stay open and still own its bytes, so that a user who has made room on the disk
// can save again.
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
    // Only a successful Close ends the open state, so a further call finds nothing to close.
    EXPECT_EQ(file.Close(), platform::doserr::kFileNotOpen);
  }
}

// A failed write must not move the position. If it did, the repeated record would land after a gap
// or a fragment, and the file would not be the eight bytes of kNew.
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

// The two paths fail differently: NODIR does not exist, which is ENOENT and number 2, while PLAIN
// exists but is no directory, which is ENOTDIR and number 3. The same object is used for both, so
// a failed Rewrite leaves it ready for a new name.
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
  // Root passes permission checks, so a read-only directory would not stop it. The user running
  // the tests otherwise needs no change.
  if (::geteuid() != 0) return;
  // The group goes first, because a process that has given up root may no longer change its group.
  // Exit code 99 differs from the expected one, so a failure here shows as such.
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(99);
}

TEST(DosFile, ReadOnlyDirectoryRefusesTheRewriteAndKeepsTheFile) {
  testing::ScratchDir dir("dos_readonly");
  fs::create_directory("ro");
  WriteBytes("ro/CAT.DAT", kOld);
  // Without write permission on the directory no temporary file can be made in it, so the save is
  // refused even if CAT.DAT itself is writable.
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  // The child's exit code carries the result of Rewrite to the parent; this works because the
  // number fits in the eight bits of an exit code. _Exit runs no destructors for the objects of
  // the enclosing test, so the child leaves the scratch directory to the parent.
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
  // Removing a directory's entries needs write permission on it, so this comes back before the
  // scratch directory is cleared.
  fs::permissions("ro", fs::perms::owner_all);
}

TEST(DosFile, TextLinesEndInLfOrCrLf) {
  testing::ScratchDir dir("dos_text");
  dir.WriteFile("T.TXT", "one\r\ntwo\nthree");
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
    dir.WriteFile("Z.TXT", c.bytes);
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

// Kinds of entries that a save must never replace, made in a scratch directory (never a real
// device node).
void MakeSocket(const char* name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // ASSERT returns from this helper only, which is why it must return void; the calling test goes
  // on and notices the missing socket by its own checks.
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure was zeroed and the last byte is left out of the copy, so the path ends in a zero
  // even when the name is cut.
  std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
  // Binding creates the directory entry, and it remains after the descriptor is closed.
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// The temporary files of saves in a directory.
std::vector<std::string> TempNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const std::string& name : DirectoryNames(dir)) {
    // Uses the program's own pattern, so the tests and the clean-up agree on what counts as a
    // temporary file.
    if (platform::IsTempFileName(name)) names.push_back(name);
  }
  return names;
}

TEST(DosFile, RewriteWritesThroughSymbolicLinksAndKeepsThem) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links;  // link name, what it points to
    const char* target;  // the file that must receive the bytes
    bool target_exists;
  } cases[] = {
      {"link beside its target", {{"CAT.DAT", "real.dat"}}, "real.dat", true},
      {"link into a shared directory", {{"CAT.DAT", "shared/OBSERVER.DAT"}},
       "shared/OBSERVER.DAT", true},
      {"absolute link", {{"CAT.DAT", "@shared/OBSERVER.DAT"}}, "shared/OBSERVER.DAT", true},
      {"chain of two links, the second relative to its own directory",
       {{"CAT.DAT", "shared/LINK.DAT"}, {"shared/LINK.DAT", "../real.dat"}}, "real.dat", true},
      {"dangling link: the target is made", {{"CAT.DAT", "shared/NEW.DAT"}}, "shared/NEW.DAT",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir("dos_symlink");
    fs::create_directory("shared");
    if (c.target_exists) {
      WriteBytes(c.target, kOld);
      ::chmod(c.target, 0640);
    }
    for (const auto& [link, to] : c.links) {
      // A leading '@' marks an absolute link. The scratch path is not known when the table is
      // written, so it is put in front here and the mark is skipped.
      const std::string points_to =
          to[0] == '@' ? (dir.Path() / (to + 1)).string() : std::string(to);
      fs::create_symlink(points_to, link);
    }
    DosFile file;
    const RewriteResult r = RewriteNew(file, "CAT.DAT");
    ASSERT_EQ(r.close, 0);
    EXPECT_EQ(ReadBytes(c.target), kNew);
    for (const auto& [link, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(link)) << link << " stays a link";
    }
    // The mode checked is that of the file at the end of the chain; a target newly made by the
    // save has no earlier mode to keep.
    if (c.target_exists) {
      EXPECT_EQ(fs::status(c.target).permissions(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    // Both directories are searched, since the temporary file may be beside the link or beside its
    // target.
    EXPECT_TRUE(TempNames(".").empty());
    EXPECT_TRUE(TempNames("shared").empty());
  }
}

// The refusal must come from Rewrite, before records are written, and not as a surprise at Close.
// Most kinds give 5, access denied; the loop of links has no final target and gives 3, as ELOOP
// does.
TEST(DosFile, RewriteRefusesWhatIsNotAPlainFileAndLeavesItAsItWas) {
  struct Case {
    const char* what;
    void (*make)();
    int expected;
    fs::file_type type;  // what CAT.DAT must still be
  } cases[] = {
      {"named pipe", [] { ASSERT_EQ(::mkfifo("CAT.DAT", 0600), 0); }, 5, fs::file_type::fifo},
      {"link to a named pipe",
       [] {
         ASSERT_EQ(::mkfifo("pipe", 0600), 0);
         fs::create_symlink("pipe", "CAT.DAT");
       },
       5, fs::file_type::symlink},
      {"socket", [] { MakeSocket("CAT.DAT"); }, 5, fs::file_type::socket},
      {"directory", [] { fs::create_directory("CAT.DAT"); }, 5, fs::file_type::directory},
      {"link to a directory",
       [] {
         fs::create_directory("d");
         fs::create_symlink("d", "CAT.DAT");
       },
       5, fs::file_type::symlink},
      {"loop of links",
       [] {
         fs::create_symlink("B.DAT", "CAT.DAT");
         fs::create_symlink("CAT.DAT", "B.DAT");
       },
       3, fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir("dos_not_plain");
    c.make();
    // Comparing whole listings also catches a temporary file left by the refused save.
    const std::vector<std::string> before = DirectoryNames(dir.Path());
    DosFile file;
    const RewriteResult r = RewriteNew(file, "CAT.DAT");
    EXPECT_EQ(r.create, c.expected);
    // symlink_status looks at the entry itself, where status would follow the link and report the
    // pipe or directory behind it.
    EXPECT_EQ(fs::symlink_status("CAT.DAT").type(), c.type);
    EXPECT_EQ(DirectoryNames(dir.Path()), before);
  }
}

// The check made by Rewrite is out of date by the time of Close, and a rename would silently
// replace the pipe. The kind of entry therefore has to be looked at again just before the commit,
// and the temporary file removed when the commit is refused.
TEST(DosFile, EntryReplacedByAPipeDuringTheSaveIsNotReplaced) {
  testing::ScratchDir dir("dos_swapped");
  WriteBytes("CAT.DAT", kOld);
  DosFile file;
  const RewriteResult r = RewriteNew(file, "CAT.DAT", /*close=*/false);
  ASSERT_EQ(r.second, 0);
  fs::remove("CAT.DAT");
  ASSERT_EQ(::mkfifo("CAT.DAT", 0600), 0);
  EXPECT_EQ(file.Close(), platform::doserr::kAccessDenied);
  EXPECT_EQ(fs::symlink_status("CAT.DAT").type(), fs::file_type::fifo);
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
}

// Existence concerns the directory entry and not whether it can be opened or leads anywhere: a
// file with mode 0 and a link to nothing both count. Letter case is ignored, as "plain" shows, and
// an empty name is not an entry.
TEST(DosFile, EveryEntryUnderTheNameExists) {
  testing::ScratchDir dir("dos_exists");
  WriteBytes("PLAIN", kOld);
  ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
  fs::create_directory("DIR");
  fs::create_symlink("MISSING", "DANGLING");
  WriteBytes("LOCKED", kOld);
  ::chmod("LOCKED", 0);
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {{"PLAIN", true},    {"plain", true},     {"PIPE", true},
               {"DIR", true},      {"DANGLING", true},  {"LOCKED", true},
               {"MISSING", false}, {"NODIR/X", false},  {"PLAIN/X", false},
               {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::EntryExists(c.name), c.exists);
  }
}

// A name matches when it has a leading dot, a name of at least one character, ".orb21-" and
// exactly six letters or digits up to the end. The clean-up deletes by this pattern, so loosening
// it puts other files within its reach.
TEST(DosFile, TemporaryFilesHaveOnePattern) {
  struct Case {
    const char* name;
    bool temp;
  } cases[] = {
      {".OBJECTS.DAT.orb21-a1B2c3", true},
      {".x.orb21-ZZZZZZ", true},
      {"OBJECTS.DAT.orb21-a1B2c3", false},   // no leading dot
      {".OBJECTS.DAT.orb21-a1B2c", false},   // five random characters
      {".OBJECTS.DAT.orb21-a1B2c3d", false}, // seven
      {".OBJECTS.DAT.orb21-a1B2c3.bak", false},
      {".OBJECTS.DAT.orb21-a1_2c3", false},
      {".OBJECTS.DAT.ORB21-a1B2c3", false},
      {"..orb21-a1B2c3", false},             // no name
      {"OBJECTS.DAT.a1B2c3", false},         // the older pattern is too plain to remove
      {"OBJECTS.DAT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::IsTempFileName(c.name), c.temp);
  }
  // The file a rewrite works in is of that pattern and named after the file it replaces.
  testing::ScratchDir dir("dos_temp_name");
  DosFile file;
  // The file is left open because its temporary file exists only until Close or destruction.
  ASSERT_EQ(RewriteNew(file, "CAT.DAT", /*close=*/false).second, 0);
  const std::vector<std::string> temps = TempNames(dir.Path());
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(temps[0].rfind(".CAT.DAT.orb21-", 0), 0u) << temps[0];
  // CAT.DAT did not exist before and appears at Close, so the temporary file is the sole entry.
  EXPECT_EQ(DirectoryNames(dir.Path()).size(), 1u);
}

// A real write failure (the file-size limit, as a full disk) and a failed commit leave no
// temporary file, whether the save is then abandoned or given up.
TEST(DosFile, FailedSavesLeaveNoTemporaryFile) {
  testing::ScratchDir dir("dos_no_leftover");
  WriteBytes("CAT.DAT", kOld);
  // The limit of 6 bytes lets the first record of four through and stops the second, which would
  // reach 8. SIGXFSZ is ignored because it would otherwise kill the process instead of letting the
  // write fail. The DosFile sits in its own braces so that its destructor removes the temporary
  // file before _Exit, which runs no destructors.
  EXPECT_EXIT(
      {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 6;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(98);
        int second = -1;
        {
          DosFile file;
          second = RewriteNew(file, "CAT.DAT", /*close=*/false).second;
        }
        std::_Exit(second);
      },
      ::testing::ExitedWithCode(platform::doserr::kDiskFull), "");
  EXPECT_EQ(ReadBytes("CAT.DAT"), kOld);
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
  // Unlike FailNth, this hook fails the commit on each attempt, so the retry fails too and the
  // object is destroyed with its records unsaved.
  const FileFaultHook faults = [](FileStep step, const std::string&) {
    return step == FileStep::kCommit ? 101 : 0;
  };
  {
    DosFile file(&faults);
    EXPECT_EQ(RewriteNew(file, "CAT.DAT").close, 101);
    EXPECT_EQ(file.Close(), 101);  // retried, failing again
  }
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
}

void MakeOld(const fs::path& path, int age_seconds) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - age_seconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  // Sets both the access and the modification time. Without AT_SYMLINK_NOFOLLOW, ageing a link
  // would change its target and leave the link young.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A save killed part-way leaves its temporary file; the clean-up removes it, and only it: not a
// save still in progress (its lock is held), not one just begun, not anything else.
TEST(DosFile, StaleTemporaryFilesOfKilledSavesAreRemoved) {
  testing::ScratchDir dir("dos_stale");
  fs::create_directory("shared");
  WriteBytes("CAT.DAT", kOld);
  WriteBytes("shared/REAL.DAT", kOld);
  fs::create_symlink("shared/REAL.DAT", "LINK.DAT");
  // Two saves killed with SIGKILL, one of them through the link.
  for (const char* name : {"CAT.DAT", "LINK.DAT"}) {
    // SIGKILL cannot be caught, so the child's destructors do not run and its temporary file stays
    // behind, while the system releases any lock it held.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DosFile file;
      RewriteNew(file, name, /*close=*/false);
      ::raise(SIGKILL);
      // Reached only if raise fails. It keeps the child from running on into the parent's part of
      // the test, and a normal exit then fails the WIFSIGNALED check.
      std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // The names are taken before the live save begins, so killed[0] is certain to belong to the dead
  // one. The second leftover is in shared because a save through a link works beside the target.
  const std::vector<std::string> killed = TempNames(dir.Path());
  ASSERT_EQ(killed.size(), 1u);
  ASSERT_EQ(TempNames("shared").size(), 1u);
  // A save still in progress in this process, old as the others.
  DosFile live;
  ASSERT_EQ(RewriteNew(live, "CAT.DAT", /*close=*/false).second, 0);
  // Things near the pattern, or of it but no plain file, and a young unlocked one.
  const std::vector<std::string> kept = {".CAT.DAT.orb21-short", "CAT.DAT.orb21-AbCdEf",
                                         ".CAT.DAT.orb21-AbCdEf~", "CAT.DAT.AbCdEf",
                                         ".young.orb21-AbCdEf"};
  for (const std::string& name : kept) WriteBytes(name, kOld);
  fs::create_directory(".dir.orb21-AbCdEf");
  fs::create_symlink("CAT.DAT", ".link.orb21-AbCdEf");
  ASSERT_EQ(::mkfifo(".pipe.orb21-AbCdEf", 0600), 0);
  for (const std::string& name : DirectoryNames(dir.Path())) {
    // The live save's file is made old as well, so its lock alone protects it. The young file has
    // no lock, so its age alone protects it.
    if (name != ".young.orb21-AbCdEf") MakeOld(name, 2 * platform::kStaleTempAgeSeconds);
  }
  for (const std::string& name : DirectoryNames("shared")) {
    MakeOld(fs::path("shared") / name, 2 * platform::kStaleTempAgeSeconds);
  }
  const std::vector<std::string> before = DirectoryNames(dir.Path());
  // The clean-up takes the names of data files and searches where their saves would work,
  // following LINK.DAT into shared. It returns the number removed, here one in each directory.
  EXPECT_EQ(platform::RemoveStaleTempFiles({"CAT.DAT", "LINK.DAT"}), 2);
  std::vector<std::string> expected;
  // Built from the earlier listing, the expectation keeps its order and fails for one deletion too
  // many as well as for one too few.
  for (const std::string& name : before) {
    if (name != killed[0]) expected.push_back(name);
  }
  EXPECT_EQ(DirectoryNames(dir.Path()), expected);
  EXPECT_EQ(DirectoryNames("shared"), std::vector<std::string>{"REAL.DAT"});
  // The save in progress still completes.
  EXPECT_EQ(live.Close(), 0);
  EXPECT_EQ(ReadBytes("CAT.DAT"), kNew);
  // The save through the link was killed before its commit, so the linked file still has its old
  // bytes.
  EXPECT_EQ(ReadBytes("shared/REAL.DAT"), kOld);
}

// A file's stamp is that of the file read, changes with every save by anyone, and is the stamp of
// the file a rewrite put in place.
TEST(DosFile, StampsTellOneStateOfAFileFromAnother) {
  testing::ScratchDir dir("dos_stamps");
  EXPECT_FALSE(platform::StampOf("CAT.DAT").exists);
  WriteBytes("CAT.DAT", kOld);
  const platform::FileStamp first = platform::StampOf("cat.dat");  // any case, as files are found
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(first.size, kOld.size());
  DosFile reader;
  reader.Assign("CAT.DAT");
  ASSERT_EQ(reader.Reset(4), 0);
  EXPECT_EQ(reader.Stamp(), first);
  reader.Close();
  DosFile writer;
  ASSERT_EQ(RewriteNew(writer, "CAT.DAT").close, 0);
  const platform::FileStamp second = platform::StampOf("CAT.DAT");
  EXPECT_NE(second, first);
  EXPECT_EQ(writer.Stamp(), second) << "the stamp of the file the rewrite put in place";
  // Another program's save of the same size is told apart too.
  WriteBytes("other", kNew);
  fs::rename("other", "CAT.DAT");
  EXPECT_NE(platform::StampOf("CAT.DAT"), second);
}

// A rewrite told the stamp the file must still have replaces only that file: one changed (or
// created) since is left as it is, with kChangedOnDisk from Rewrite or from the Close.
TEST(DosFile, RewriteOfARequiredStampLeavesAChangedFileAlone) {
  struct Case {
    const char* what;
    bool exists_first;
    bool change_before_rewrite;  // else between the rewrite and its close
  } cases[] = {
      {"changed before the rewrite", true, true},
      {"changed while it was written", true, false},
      {"created before the rewrite", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir("dos_required");
    if (c.exists_first) WriteBytes("CAT.DAT", kOld);
    const platform::FileStamp read = platform::StampOf("CAT.DAT");
    const ByteString theirs = {'T', 'H', 'E', 'I', 'R', 'S'};
    auto change = [&] {
      WriteBytes("other", theirs);
      fs::rename("other", "CAT.DAT");
    };
    DosFile file;
    file.RequireStamp(read);
    file.Assign("CAT.DAT");
    if (c.change_before_rewrite) {
      change();
      EXPECT_EQ(file.Rewrite(4), platform::doserr::kChangedOnDisk);
    } else {
      ASSERT_EQ(file.Rewrite(4), 0);
      ASSERT_EQ(file.WriteRecord(kNew.data()), 0);
      change();
      EXPECT_EQ(file.Close(), platform::doserr::kChangedOnDisk);
    }
    EXPECT_EQ(ReadBytes("CAT.DAT"), theirs);
    EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"CAT.DAT"});
  }
  // The stamp it was read with: replaced.
  testing::ScratchDir dir("dos_required_same");
  WriteBytes("CAT.DAT", kOld);
  DosFile file;
  file.RequireStamp(platform::StampOf("CAT.DAT"));
  EXPECT_EQ(RewriteNew(file, "CAT.DAT").close, 0);
  EXPECT_EQ(ReadBytes("CAT.DAT"), kNew);
}

// Writers hold an exclusive flock on the file they replace (on its directory while there is
// none) from the rewrite until the new file is in place; a rewrite waits for a lock another
// writer holds.
TEST(DosFile, WritersHoldALockWhileTheyWrite) {
  testing::ScratchDir dir("dos_lock");
  auto locked_by_someone = [](const char* path, int flags = O_RDONLY) {
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
  };
  {
    DosFile file;  // no file yet: the directory is locked
    ASSERT_EQ(RewriteNew(file, "CAT.DAT", /*close=*/false).second, 0);
    EXPECT_TRUE(locked_by_someone(".", O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(file.Close(), 0);
    EXPECT_FALSE(locked_by_someone(".", O_RDONLY | O_DIRECTORY));
  }
  {
    DosFile file;
    ASSERT_EQ(RewriteNew(file, "CAT.DAT", /*close=*/false).second, 0);
    EXPECT_TRUE(locked_by_someone("CAT.DAT"));
    ASSERT_EQ(file.Close(), 0);
    EXPECT_FALSE(locked_by_someone("CAT.DAT")) << "released with the new file in place";
  }
  {
    DosFile file;  // an abandoned rewrite lets go too
    ASSERT_EQ(RewriteNew(file, "CAT.DAT", /*close=*/false).second, 0);
  }
  EXPECT_FALSE(locked_by_someone("CAT.DAT"));
  // Another writer holds the lock for a while: the rewrite waits, then saves.
  const int other = ::open("CAT.DAT", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::atomic<bool> released{false};
  std::thread writer_done([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    released = true;
    ::close(other);
  });
  DosFile file;
  file.Assign("CAT.DAT");
  EXPECT_EQ(file.Rewrite(4), 0);
  EXPECT_TRUE(released) << "the rewrite began only once the other writer was done";
  writer_done.join();
  ASSERT_EQ(file.WriteRecord(kOld.data()), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadBytes("CAT.DAT"), kOld);
}

}  // namespace
}  // namespace orb
