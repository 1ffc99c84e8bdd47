// Placing a set of files into one directory all or nothing, as the distribution archives do:
// every file is written to a temporary file beside its target first, and only when every one
// was written whole are they renamed over their targets. A failure on the way leaves the
// directory as it was and names the file and the cause.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orb::platform {

struct FileToPlace {
  std::string name;          // a plain file name in the directory
  std::string_view content;  // the bytes, kept by the caller until the placement ends
  unsigned mode = 0644;      // permission bits of the placed file
};

// The modes a placed file may have: the owner's read, write and execute, the group's and the
// others' read and execute. Anything beyond (set-id bits, sticky, group or other write) is
// refused.
inline constexpr unsigned kMaxPlacedMode = 0755;

// Places the files into the directory (empty: the current one). Temporary files are created
// new (never through a link or over an existing file) under the temporary-file pattern of saves
// (".NAME.orb21-XXXXXX"), so a run that was killed leaves only files the stale-file clean-up
// removes. A link or file standing at a target name is replaced, never followed; a directory
// standing there is a failure. Targets that were replaced are put back when a later rename
// fails. False with reason ("cannot write DIR/NAME: disk full") when nothing was placed.
bool PlaceFiles(std::string_view directory, const std::vector<FileToPlace>& files,
                std::string& reason);

// The cause of a failed file operation as a user reads it: "disk full", "permission denied",
// "read-only file system", "name too long", "a directory is in the way", else the system's text.
std::string FailureCause(int errno_value);

// Whether the directory holds an entry whose name equals name ignoring case (a file, link or
// anything else), as ORB21 finds its files.
bool HasEntryIgnoringCase(std::string_view directory, std::string_view name);

}  // namespace orb::platform
