/*
 * Reads, writes, lists and deletes files with POSIX calls and std::filesystem. Whole-file writes
 * and copies end in AtomicReplace, and differ only in the function that fills the temporary file's
 * descriptor. Reads and the source side of a copy share OpenRegularForReading, which checks type
 * and size on the open descriptor. Appends change the file in place instead, and DropCutLastLine
 * trims a cut line at its end. The temporary name pattern ties CreateTempBeside to the two name
 * tests that hide or remove leftovers.
 */
#include "engine/io/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTempMarker = ".kilntmp.";

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}
std::function<bool(AtomicWriteStage, const std::string&)>& Hook() {
    static std::function<bool(AtomicWriteStage, const std::string&)> hook;
    return hook;
}

// Calls a copy of the hook after the lock is released, so a hook may itself call
// SetAtomicWriteHookForTests without deadlocking. With no hook set the write goes on.
bool RunHook(AtomicWriteStage stage, const std::string& temp) {
    std::function<bool(AtomicWriteStage, const std::string&)> hook;
    {
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    return !hook || hook(stage, temp);
}

std::string ErrnoText(int err) { return std::strerror(err); }

// One counter per thread, so it needs no lock. Each failing exit of AtomicReplace adds exactly
// one; an exit added there must do the same.
thread_local uint64_t failedWrites = 0;

// When this program started (near enough: when this file's statics were set up).
const struct timespec kProgramStart = [] {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}();

// "." + name + ".kilntmp." + process id + "." + counter, as CreateTempBeside makes them.
bool IsExactTempPattern(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return false;
    // Searches from the right because the target's own name may contain the marker. For
    // ".cat.vox.kilntmp.4321.7" the marker is at 8, the rest is "4321.7", its dot is at 4, and
    // "4321" and "7" both pass the digit test.
    size_t marker = name.rfind(kTempMarker);
    if (marker == std::string_view::npos || marker == 0) return false;
    std::string_view rest = name.substr(marker + kTempMarker.size());
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return false;
    auto digits = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    return digits(rest.substr(0, dot)) && digits(rest.substr(dot + 1));
}

// write may take fewer bytes than asked, so the loop moves on past what was taken. Empty input
// succeeds without a call. On false errno still holds the cause, which callers read at once.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Makes the rename itself durable; failures here do not undo a finished replace.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates a fresh temporary file next to `path`. Returns the descriptor or -1 (errno set).
int CreateTempBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<uint64_t> counter{0};
    std::string dir = DirectoryName(path);
    std::string name = FileName(path);
    // Leading dot 1, name 180, marker 9, process id up to 10, dot 1 and counter up to 20 make at
    // most 221 bytes. Long names cut to the same text still differ by the counter.
    if (name.size() > 180) name.resize(180);  // stay well inside the file name length limit
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempName = "." + name + std::string(kTempMarker) + std::to_string(::getpid()) + "." +
                               std::to_string(counter.fetch_add(1));
        tempPath = dir.empty() ? tempName : (dir == "/" ? "/" + tempName : dir + "/" + tempName);
        // O_EXCL refuses a name that exists, so a leftover from an earlier process with the same
        // id is not overwritten; the next attempt draws a new counter. Other errors end the loop
        // at once.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The atomic replace shared by every write: `produce` fills the descriptor of the temporary
// file and returns an empty string on success or the reason it failed.
bool AtomicReplace(const std::string& path, const std::function<std::string(int fd)>& produce) {
    if (path.empty()) {
        ++failedWrites;
        Log::Warning("file: cannot write a file with an empty path");
        return false;
    }
    std::string temp;
    int fd = CreateTempBeside(path, temp);
    if (fd < 0) {
        ++failedWrites;
        Log::Warning(Format("file: cannot write '{0}': cannot create a temporary file: {1}", path, ErrnoText(errno)));
        return false;
    }
    // The reason is built before this body runs, so close and unlink cannot disturb the errno it
    // came from. fd is captured by reference: the -1 set after the close below prevents a second
    // close of a number another thread may have reused.
    auto fail = [&](const std::string& reason) {
        ++failedWrites;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Log::Warning(Format("file: cannot write '{0}': {1}", path, reason));
        return false;
    };

    // The rename puts a new inode in the old file's place, so the old mode must be copied across.
    // This is done before any content is written, and a failed fchmod does not stop the write.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);

    std::string reason = produce(fd);
    if (!reason.empty()) return fail(reason);

    // This exit bypasses fail, which would unlink the temporary file. The descriptor is closed by
    // hand because the process may well live on after the simulated crash.
    if (!RunHook(AtomicWriteStage::DataWritten, temp)) {
        ++failedWrites;
        ::close(fd);
        Log::Warning(Format("file: write of '{0}' interrupted before flushing", path));
        return false;
    }
    // The flush must precede the rename: otherwise a power loss could leave the target's name on a
    // file whose data never reached the disk.
    if (::fsync(fd) != 0) return fail("flush failed: " + ErrnoText(errno));
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close failed: " + ErrnoText(errno));

    if (!RunHook(AtomicWriteStage::BeforeRename, temp)) {
        ++failedWrites;
        Log::Warning(Format("file: write of '{0}' interrupted before the rename", path));
        return false;
    }
    // rename is atomic only within one file system, which is why the temporary file is made in the
    // target's own folder.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename failed: " + ErrnoText(errno));
    std::string dir = DirectoryName(path);
    SyncDirectory(dir.empty() ? "." : dir);
    return true;
}

size_t LastSlash(std::string_view path) { return path.rfind('/'); }

}  // namespace

void SetAtomicWriteHookForTests(std::function<bool(AtomicWriteStage, const std::string&)> hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

namespace {

// Opens `path` for reading when it is a regular file of at most `maxBytes`; -1 (logged) else.
// The open does not block on a FIFO and does not make a terminal the controlling one.
int OpenRegularForReading(const std::string& path, uint64_t maxBytes, std::string_view what, struct stat& st) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        std::string line = Format("file: cannot {0} '{1}': {2}", what, path, ErrnoText(err));
        if (err == ENOENT) Log::Info(line);
        else Log::Warning(line);
        return -1;
    }
    std::string refusal;
    // The checks use the descriptor, not the path, so they describe the very file that will be
    // read even if the path is replaced meanwhile. A folder needs its own test because opening one
    // read-only succeeds.
    if (::fstat(fd, &st) != 0) refusal = ErrnoText(errno);
    else if (S_ISDIR(st.st_mode)) refusal = "it is a folder";
    else if (!S_ISREG(st.st_mode)) refusal = "it is not a regular file";
    else if (uint64_t(st.st_size) > maxBytes)
        refusal = Format("it is {0} bytes, more than the {1} a file of its kind may hold", uint64_t(st.st_size), maxBytes);
    // O_NONBLOCK was needed only for the open; it is cleared so that callers get ordinary reads.
    if (refusal.empty()) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    Log::Warning(Format("file: cannot {0} '{1}': {2}", what, path, refusal));
    return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path, uint64_t maxBytes) {
    struct stat st {};
    int fd = OpenRegularForReading(path, maxBytes, "read", st);
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (st.st_size > 0) bytes.reserve(size_t(st.st_size));
    uint8_t buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            Log::Warning(Format("file: cannot read '{0}': {1}", path, ErrnoText(err)));
            return std::nullopt;
        }
        if (n == 0) break;
        // With a limit of 100000, a first block of 65536 fits; a second of 40000 would make
        // 105536, so the whole read fails and nothing partial is returned. Exactly 100000 bytes
        // pass.
        if (bytes.size() + size_t(n) > maxBytes) {  // the file grew while it was read
            ::close(fd);
            Log::Warning(Format("file: cannot read '{0}': it grew past the {1} bytes a file of its kind may hold", path,
                                maxBytes));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> ReadAllText(const std::string& path, uint64_t maxBytes) {
    auto bytes = ReadAllBytes(path, maxBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
    return AtomicReplace(path, [&](int fd) -> std::string {
        if (!WriteFully(fd, bytes.data(), bytes.size())) return ErrnoText(errno);
        return {};
    });
}

bool WriteAllText(const std::string& path, std::string_view text) {
    return WriteAllBytes(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool CopyFile(const std::string& from, const std::string& to) {
    struct stat st {};
    // The source is opened before the replace starts, so a missing or refused source leaves no
    // temporary file. UINT64_MAX lifts the size limit, as only one 64 KiB block is in memory at a
    // time.
    int in = OpenRegularForReading(from, UINT64_MAX, "copy", st);
    if (in < 0) return false;
    bool ok = AtomicReplace(to, [&](int out) -> std::string {
        uint8_t buffer[1 << 16];
        for (;;) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                return "cannot read '" + from + "': " + ErrnoText(errno);
            }
            if (n == 0) return {};
            if (!WriteFully(out, buffer, size_t(n))) return ErrnoText(errno);
        }
    });
    ::close(in);
    return ok;
}

uint64_t FailedWriteCount() { return failedWrites; }

bool AppendLine(const std::string& path, std::string_view line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        Log::Warning(Format("file: cannot append to '{0}': {1}", path, ErrnoText(errno)));
        return false;
    }
    // Line and line feed are joined first so that one write on the O_APPEND descriptor carries
    // both; two writes could let another appender's text fall between them.
    std::string whole(line);
    whole += '\n';
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const off_t before = regular ? st.st_size : 0;
    ssize_t n;
    do {
        n = ::write(fd, whole.data(), whole.size());
    } while (n < 0 && errno == EINTR);
    bool ok = n == ssize_t(whole.size());
    if (!ok) {
        // A short write sets no errno, so a full disk is assumed. The value is saved now because
        // ftruncate may overwrite errno.
        int err = n < 0 ? errno : ENOSPC;
        // Take back the part that was written: the file keeps its whole lines only.
        if (n > 0 && regular && ::ftruncate(fd, before) != 0)
            Log::Warning(Format("file: '{0}' keeps part of a line: {1}", path, ErrnoText(errno)));
        Log::Warning(Format("file: cannot append to '{0}': {1}", path, ErrnoText(err)));
    }
    ::close(fd);
    return ok;
}

bool DropCutLastLine(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Walk back from the end to the last line feed, a block at a time.
    off_t end = st.st_size;
    // The length to keep. It stays 0 when the file has no line feed, so a file holding just one
    // cut line is emptied.
    off_t keep = 0;
    char buffer[4096];
    bool found = false;
    while (end > 0 && !found) {
        // In a 10000-byte file whose last line feed is at 5000, the first block covers 5904 to
        // 9999 and has none. The next starts at 1808 and finds it at index 3192, so keep becomes
        // 5001 and 4999 bytes are cut.
        off_t start = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        ssize_t n = ::pread(fd, buffer, size_t(end - start), start);
        if (n <= 0) break;
        for (ssize_t i = n - 1; i >= 0; --i)
            if (buffer[i] == '\n') {
                keep = start + i + 1;
                found = true;
                break;
            }
        end = start;
    }
    bool ok = true;
    if (keep != st.st_size) {
        ok = ::ftruncate(fd, keep) == 0;
        Log::Warning(Format("file: '{0}' ended in a cut line of {1} bytes; {2}", path, st.st_size - keep,
                            ok ? "it was dropped" : "it could not be dropped: " + ErrnoText(errno)));
    }
    ::close(fd);
    return ok;
}

std::string FileNameWithinLimit(std::string_view stem, std::string_view extension) {
    if (stem.size() + extension.size() <= kMaxFileNameBytes) return std::string(stem) + std::string(extension);
    uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
    // unsigned char matters: where char is signed, bytes from 0x80 up would be sign-extended and
    // give a different hash, hence different file names.
    for (unsigned char c : stem) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char tail[18];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(h));
    // The 17 is the tail without its terminating zero. A 300-byte stem with ".vox" leaves 255 - 4
    // - 17 = 234 bytes of stem, fewer if that would split a character. The extension is never cut.
    size_t room = extension.size() + 17 < kMaxFileNameBytes ? kMaxFileNameBytes - extension.size() - 17 : 0;
    if (room > stem.size()) room = stem.size();
    // Do not cut a UTF-8 sequence in two: back up over continuation bytes.
    while (room > 0 && room < stem.size() && (static_cast<unsigned char>(stem[room]) & 0xC0) == 0x80) --room;
    return std::string(stem.substr(0, room)) + tail + std::string(extension);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return uint64_t(st.st_size);
}

bool CreateDirectory(const std::string& path) {
    if (path.empty()) {
        Log::Warning("file: cannot create a folder with an empty path");
        return false;
    }
    if (DirectoryExists(path)) return true;
    std::error_code ec;
    // ec does not decide the result: if another process creates the folder at the same moment, the
    // second look finds it and the call succeeds. ec only supplies the text for the log.
    fs::create_directories(path, ec);
    if (DirectoryExists(path)) return true;
    Log::Warning(Format("file: cannot create folder '{0}': {1}", path, ec ? ec.message() : "a file is in the way"));
    return false;
}

bool DeleteFile(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder is removed like a file and its target
    // stays.
    if (::lstat(path.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) {
        Log::Warning(Format("file: cannot delete '{0}': it is a folder", path));
        return false;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        Log::Warning(Format("file: cannot delete '{0}': {1}", path, ErrnoText(errno)));
        return false;
    }
    return true;
}

bool DeleteDirectory(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec || DirectoryExists(path)) {
        Log::Warning(Format("file: cannot delete folder '{0}': {1}", path, ec ? ec.message() : "still present"));
        return false;
    }
    return true;
}

std::vector<std::string> ListFiles(const std::string& dir, std::string_view extension) {
    std::vector<std::string> files;
    std::string wanted(extension);
    if (!wanted.empty() && wanted.front() != '.') wanted.insert(wanted.begin(), '.');
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    wanted = lower(wanted);

    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        Log::Warning(Format("file: cannot list folder '{0}': {1}", dir, ec.message()));
        return files;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            Log::Warning(Format("file: listing folder '{0}' stopped: {1}", dir, ec.message()));
            break;
        }
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (IsAtomicWriteTempName(name)) continue;
        if (!wanted.empty() && lower(Extension(name)) != wanted) continue;
        files.push_back((dir.empty() || dir.back() == '/') ? dir + name : dir + "/" + name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string FileName(std::string_view path) {
    size_t slash = LastSlash(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Only the last path part is searched, so "a.b/cat" gives an empty string. "cat.tar.gz" gives
// ".gz". This result appended to FileNameWithoutExtension gives FileName again.
std::string Extension(std::string_view path) {
    std::string name = FileName(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot);
}

std::string FileNameWithoutExtension(std::string_view path) {
    std::string name = FileName(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

// "/cat.vox" gives "/", "a//cat.vox" gives "a", and "a/b/" gives "a/b". A bare name gives an empty
// string, which AtomicReplace has to turn into "." before it can open the folder.
std::string DirectoryName(std::string_view path) {
    size_t slash = LastSlash(path);
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    std::string_view dir = path.substr(0, slash);
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    return std::string(dir);
}

int RemoveStaleAtomicWriteTemps(const std::string& folder, int depth) {
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string path = it->path().string();
        struct stat st {};
        // lstat does not follow links, so the walk cannot leave the tree or loop through a link to
        // a parent folder.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // A depth of 0 looks only at the folder itself; 2 also reaches its subfolders and the
            // folders inside those.
            if (depth > 0) removed += RemoveStaleAtomicWriteTemps(path, depth - 1);
            continue;
        }
        if (!S_ISREG(st.st_mode) || !IsExactTempPattern(it->path().filename().string())) continue;
        const bool older = st.st_mtim.tv_sec < kProgramStart.tv_sec ||
                           (st.st_mtim.tv_sec == kProgramStart.tv_sec && st.st_mtim.tv_nsec < kProgramStart.tv_nsec);
        if (!older) continue;
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            Log::Info(Format("file: removed '{0}', left by an interrupted write", path));
        }
    }
    return removed;
}

// Looser than IsExactTempPattern: ".notes.kilntmp.old" matches here and is hidden by ListFiles,
// yet RemoveStaleAtomicWriteTemps keeps it because "old" is not two numbers joined by a dot.
bool IsAtomicWriteTempName(std::string_view fileName) {
    return !fileName.empty() && fileName.front() == '.' && fileName.find(kTempMarker) != std::string_view::npos;
}

}  // namespace engine
