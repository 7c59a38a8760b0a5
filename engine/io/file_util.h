#pragma once
// Whole-file reads and writes, folders and path names.
//
// Nothing here throws: a failure returns false / std::nullopt / an empty list and writes one
// log line naming the file and the reason. Writes replace the file atomically: the bytes go
// to a temporary file in the same folder, are flushed to the disk, and the temporary file is
// then renamed over the target, so a reader (or the next start after a crash) sees either the
// old file or the new one, never a part of either.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The largest file a plain read accepts; readers of a known kind pass their own, tighter limit.
inline constexpr uint64_t kDefaultReadLimit = uint64_t(1) << 30;

// Reads a regular file (or a link to one) whole. Anything else (a device, a FIFO, a socket, a
// folder) is refused without blocking, and so is a file larger than `maxBytes`, before any
// byte is read.
std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path, uint64_t maxBytes = kDefaultReadLimit);
std::optional<std::string> ReadAllText(const std::string& path, uint64_t maxBytes = kDefaultReadLimit);

// Replace `path` atomically. The folder must exist. An existing file keeps its permissions;
// a new one gets 0666 less the umask.
bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);
bool WriteAllText(const std::string& path, std::string_view text);
// Copies a file by atomic replace of `to` (streamed, so large videos are fine).
bool CopyFile(const std::string& from, const std::string& to);

// Appends `line` and a line feed to the file (created when missing) in one write. A write
// cut short (a full disk) is taken back, so the file never ends in part of a line.
bool AppendLine(const std::string& path, std::string_view line);
// Drops a last line that has no line feed (left by a crash in the middle of an append); true
// when the file now ends in a whole line or is missing.
bool DropCutLastLine(const std::string& path);

// Atomic writes that failed on this thread since it started: a caller that must know whether
// a group of saves all succeeded compares the count before and after.
uint64_t FailedWriteCount();

// The longest file name the file systems the game writes to accept, in bytes.
inline constexpr size_t kMaxFileNameBytes = 255;
// `stem` + `extension`, or, when that is longer than kMaxFileNameBytes, the stem cut at a
// character boundary and followed by "~" and 16 hex digits of a hash of the whole stem: the
// same stem always gives the same name, and two stems that share their first 200 bytes still
// get different names.
std::string FileNameWithinLimit(std::string_view stem, std::string_view extension);

bool Exists(const std::string& path);           // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);  // a folder (or a link to one)
std::optional<uint64_t> FileSize(const std::string& path);

// Creates the folder and any missing parents; true when the folder exists afterwards.
bool CreateDirectory(const std::string& path);
// Removes a file; true when no file is there afterwards (a missing file is not an error).
bool DeleteFile(const std::string& path);
// Removes a folder with everything in it; true when it is gone afterwards.
bool DeleteDirectory(const std::string& path);

// Regular files directly in `dir` whose extension matches (".vox" or "vox", compared without
// regard to case; "" lists every file), as full paths sorted by name. Temporary files left by
// an interrupted write are never listed.
std::vector<std::string> ListFiles(const std::string& dir, std::string_view extension = "");

// Path names, by the last '/' and the last '.' of the file name:
// "a/b/cat.vox" -> FileName "cat.vox", FileNameWithoutExtension "cat", Extension ".vox",
// DirectoryName "a/b". A leading dot is part of the name: ".pad" has no extension.
std::string FileName(std::string_view path);
std::string FileNameWithoutExtension(std::string_view path);
std::string Extension(std::string_view path);
std::string DirectoryName(std::string_view path);

// True for the names of the temporary files an atomic write uses.
bool IsAtomicWriteTempName(std::string_view fileName);
// Removes the temporary files an interrupted atomic write left in `folder` and in its
// subfolders (down to `depth` levels): only names of the writer's exact pattern, and only
// files last changed before this program started (a write in progress is never touched).
// Returns how many were removed; each is logged.
int RemoveStaleAtomicWriteTemps(const std::string& folder, int depth = 2);

// Test hook: called at the two moments an atomic write can be cut short by a crash.
// Returning false stops the write right there, as if the process had died: the temporary file
// stays, the target is not touched, and the write reports failure. The hook may also end the
// process itself (death tests). Pass an empty function to remove it.
enum class AtomicWriteStage {
    DataWritten,   // every byte written to the temporary file, nothing flushed yet
    BeforeRename,  // flushed and closed, the rename is next
};
void SetAtomicWriteHookForTests(std::function<bool(AtomicWriteStage, const std::string& tempPath)> hook);

}  // namespace engine
