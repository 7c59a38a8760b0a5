/*
 * Runs the file helpers against real files in the fixture's temporary folder, from whole-file
 * reads and atomic replacement to appending, cleanup, copying and listing, while the FileNames
 * tests work on strings alone. A failure is usually checked twice, by the return value and by a
 * log line that names the path. The log is shared, so it is cleared before a failing step where an
 * older line could satisfy the check. The atomic write hook, the file size limit and the signal
 * handler also outlive a single call and have to be put back before later writes.
 */
#include "engine/io/file_util.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "io_test_support.h"

namespace engine {
namespace {

using FileUtil = testing_io::TempFolderTest;

// Lists files and folders through std::filesystem and not through ListFiles, which hides the
// writer's temporary files and so could not prove that none are left. The names are sorted because
// directory_iterator gives them in no fixed order.
std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileUtil, WriteThenReadRoundTripsEveryByteAndReplacesTheOldFile) {
    std::string path = Path("data.bin");
    std::vector<uint8_t> bytes(70000);
    // The factor 131 is odd, so each run of 256 bytes takes on all 256 values: 7, 138, 13 and so
    // on. A read or write that treats some byte specially would show up.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 131 + 7);
    bytes[10] = 0;  // embedded NUL
    ASSERT_TRUE(WriteAllBytes(path, bytes));
    EXPECT_EQ(ReadAllBytes(path), bytes);

    // The new text is far shorter than the 70000 bytes before it, so any leftover tail of the old
    // file would break the comparison and the size of 6 + 7 = 13 bytes.
    ASSERT_TRUE(WriteAllText(path, "short\nline=2\n"));
    EXPECT_EQ(ReadAllText(path), "short\nline=2\n");
    EXPECT_EQ(FileSize(path), 13u);
    // Only the target is left in the folder: no temporary files.
    EXPECT_EQ(NamesIn(root), (std::vector<std::string>{"data.bin", "media", "persistent", "temporary"}));
}

TEST_F(FileUtil, ReplaceKeepsTheExistingFilesPermissions) {
    std::string path = Path("mode.txt");
    ASSERT_TRUE(WriteAllText(path, "a"));
    // The mode is changed between the two writes. The second one goes through a new temporary
    // file, so it has to carry 0640 over to it.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteAllText(path, "b"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask strips the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileUtil, AWriteCutShortAtEitherStageLeavesThePreviousContent) {
    std::string path = Path("keep.txt");
    ASSERT_TRUE(WriteAllText(path, "previous"));
    for (AtomicWriteStage stage : {AtomicWriteStage::DataWritten, AtomicWriteStage::BeforeRename}) {
        std::string tempSeen;
        // Returning false stops the write at that stage, and true lets it go on. In the
        // BeforeRename pass the DataWritten call therefore returns true, and the write gets as far
        // as the later stage.
        SetAtomicWriteHookForTests([&](AtomicWriteStage s, const std::string& temp) {
            tempSeen = temp;
            return s != stage;
        });
        Log::Clear();
        EXPECT_FALSE(WriteAllText(path, "new content that never lands"));
        EXPECT_TRUE(Log::Contains(path));
        EXPECT_EQ(ReadAllText(path), "previous");
        // The half-done temporary file stays (as after a crash) but is never listed.
        EXPECT_TRUE(Exists(tempSeen));
        EXPECT_TRUE(IsAtomicWriteTempName(FileName(tempSeen)));
        EXPECT_EQ(DirectoryName(tempSeen), root);
        // The listing leaves out the temporary file and also the fixture's own folders, so only
        // the target remains.
        EXPECT_EQ(ListFiles(root), (std::vector<std::string>{path}));
    }
    // The installed hook still refers to tempSeen and stage of the finished loop, so it has to go
    // before the next write calls it.
    SetAtomicWriteHookForTests({});
    EXPECT_TRUE(WriteAllText(path, "later"));
    EXPECT_EQ(ReadAllText(path), "later");
}

TEST_F(FileUtil, FailuresReturnEmptyAndNameTheFile) {
    std::string missing = Path("nope/file.txt");
    EXPECT_EQ(ReadAllBytes(missing), std::nullopt);
    EXPECT_TRUE(Log::Contains(missing));

    Log::Clear();
    EXPECT_FALSE(WriteAllText(missing, "x"));  // folder does not exist
    EXPECT_TRUE(Log::Contains(missing));

    Log::Clear();
    EXPECT_EQ(ReadAllText(root), std::nullopt);  // a folder is not a file
    EXPECT_TRUE(Log::Contains(root));

    Log::Clear();
    // The target name belongs to a folder, which the write must neither replace nor remove.
    EXPECT_FALSE(WriteAllText(Paths::Combine(root, "persistent"), "x"));  // a folder is in the way
    EXPECT_TRUE(Log::Contains("persistent"));
    EXPECT_TRUE(DirectoryExists(Paths::Combine(root, "persistent")));
}

TEST_F(FileUtil, OnlyRegularFilesWithinTheLimitAreReadAndNothingBlocks) {
    std::string zero = Path("zero.bin");
    // The link leads to a device that never reaches an end, so a reader that loops until end of
    // file would not return. The FIFO below has no writer, and a plain blocking open for reading
    // would wait forever.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    std::string fifo = Path("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string sparse = Path("sparse.png");
    ASSERT_TRUE(WriteAllText(sparse, "x"));
    // Extends the file to 3 GiB as a hole, without writing that much data. The cast comes before
    // the shift because 3 << 30 does not fit in a 32-bit int.
    ASSERT_EQ(::truncate(sparse.c_str(), off_t(3) << 30), 0);
    std::string small = Path("small.txt");
    ASSERT_TRUE(WriteAllText(small, "0123456789"));
    struct Case {
        std::string path;
        uint64_t limit;
        const char* reason;
    };
    for (const Case& c : {Case{zero, kDefaultReadLimit, "not a regular file"}, Case{fifo, 1 << 20, "not a regular file"},
                          Case{sparse, kDefaultReadLimit, "more than the"}, Case{small, 9, "10 bytes, more than the 9"}}) {
        Log::Clear();
        EXPECT_EQ(ReadAllBytes(c.path, c.limit), std::nullopt) << c.path;
        EXPECT_TRUE(Log::Contains(c.path)) << c.path;
        EXPECT_TRUE(Log::Contains(c.reason)) << c.path;
    }
    // The limit is inclusive: 10 bytes pass with a limit of 10 and were refused above with 9.
    EXPECT_EQ(ReadAllText(small, 10).value_or(""), "0123456789");
    EXPECT_FALSE(CopyFile(fifo, Path("copy.png")));
}

TEST_F(FileUtil, AnAppendCutShortByAFullDiskLeavesOnlyWholeLines) {
    std::string log = Path("events.jsonl");
    ASSERT_TRUE(AppendLine(log, "{\"a\":1}"));
    const std::string before = ReadAllText(log).value_or("");
    ASSERT_EQ(before, "{\"a\":1}\n");
    // The file may grow by 5 more bytes only: the next line's write is cut short, as on a
    // disk that fills up in the middle of it.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error that AppendLine can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The first line takes 8 bytes, so the file may reach 13. Only the soft limit is lowered; the
    // hard one stays, so the old value can be restored without privileges.
    small.rlim_cur = before.size() + 5;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit applies to the whole process and
    // would also hit other files written meanwhile. Limit and handler are restored first.
    bool appended = AppendLine(log, "{\"b\":\"a line longer than the room left\"}");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(appended);
    // The bytes that did fit are taken back, so the file is 8 bytes long again and the next append
    // starts on a line of its own.
    EXPECT_EQ(ReadAllText(log).value_or(""), before);
    ASSERT_TRUE(AppendLine(log, "{\"c\":3}"));
    EXPECT_EQ(ReadAllText(log).value_or(""), before + "{\"c\":3}\n");
}

TEST_F(FileUtil, ACutLastLineIsDroppedAndWholeLinesStay) {
    struct Case {
        std::string text, kept;
    };
    // Long lines put the last line feed 10000 bytes before the end, so the search for it has to
    // reach far back.
    const std::string longLine(10000, 'x');
    for (const Case& c : {Case{"a\nb\n{\"cut", "a\nb\n"}, Case{"a\n", "a\n"}, Case{"no line feed", ""},
                          Case{"", ""}, Case{"a\n" + longLine, "a\n"}, Case{longLine + "\n" + longLine, longLine + "\n"}}) {
        std::string path = Path("cut.jsonl");
        ASSERT_TRUE(WriteAllText(path, c.text));
        // The call also succeeds when there is nothing to cut, as with "a\n" and the empty file.
        // Text without any line feed counts as one cut line and is dropped whole.
        EXPECT_TRUE(DropCutLastLine(path));
        // The fallback "?" keeps a failed read apart from a file that is rightly empty.
        EXPECT_EQ(ReadAllText(path).value_or("?"), c.kept) << c.text.substr(0, 20);
    }
    EXPECT_TRUE(DropCutLastLine(Path("missing.jsonl")));
}

TEST(FileNames, NamesOverTheLimitAreShortenedWithAStableHash) {
    EXPECT_EQ(FileNameWithinLimit("cat", ".combo"), "cat.combo");
    // 249 bytes plus the 6 of ".combo" make 255, which is kept as it is. One byte more and the
    // name is shortened.
    const std::string fits(249, 'a');
    EXPECT_EQ(FileNameWithinLimit(fits, ".combo"), fits + ".combo");
    // The two names differ only in their last byte, which the shortening cuts away, so only the
    // hash can keep them apart.
    const std::string longA = std::string(250, 'a'), longB = std::string(249, 'a') + "b";
    const std::string a = FileNameWithinLimit(longA, ".combo"), b = FileNameWithinLimit(longB, ".combo");
    EXPECT_LE(a.size(), kMaxFileNameBytes);
    EXPECT_EQ(a, FileNameWithinLimit(longA, ".combo"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(a.size() - 6), ".combo");
    EXPECT_EQ(a.substr(0, 200), longA.substr(0, 200));
    // A name of three-byte characters is cut between characters, never inside one.
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "\xe7\x8c\xab";
    const std::string w = FileNameWithinLimit(wide, ".dat");
    EXPECT_LE(w.size(), kMaxFileNameBytes);
    // The '~' stands right after the kept part, so its offset is the number of bytes kept. A
    // multiple of 3 means that no character was split.
    EXPECT_EQ(w.find('~') % 3, 0u);
}

TEST_F(FileUtil, StaleTemporariesOfTheWriterAreRemovedAndNothingElse) {
    ASSERT_TRUE(CreateDirectory(Path(".pad")));
    // Creates a file and, if asked, sets its access and modification times back by an hour. Age
    // matters because the cleanup spares recent temporaries.
    auto make = [&](const std::string& relative, bool old) {
        std::string path = Path(relative);
        EXPECT_TRUE(WriteAllText(path, "x")) << relative;
        if (old) {
            struct timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            EXPECT_EQ(::utimes(path.c_str(), times), 0);
        }
        return path;
    };
    // The pattern is a dot, the target's name, ".kilntmp.", a number, a dot and a number, with
    // nothing after it. This file lies at the top and the next one in a subfolder, so the cleanup
    // has to descend.
    const std::string staleTop = make(".desktop_host.json.kilntmp.4242.0", true);
    const std::string staleDeep = make(".pad/.cat.dat.kilntmp.17.3", true);
    const std::string fresh = make(".pad/.dog.dat.kilntmp.17.4", false);  // a write in progress
    // These are all an hour old, so only their names protect them.
    const std::vector<std::string> kept = {
        make(".pad/cat.dat", true),                  // the writer's target
        make(".pad/.cat.dat.kilntmp.", true),        // not the exact pattern
        make(".pad/.cat.dat.kilntmp.x.1", true),
        make(".pad/cat.dat.kilntmp.1.2", true),      // no leading dot
        make(".pad/.notes.kilntmp.1.2.txt", true),
    };
    EXPECT_EQ(RemoveStaleAtomicWriteTemps(root), 2);
    EXPECT_FALSE(Exists(staleTop));
    EXPECT_FALSE(Exists(staleDeep));
    EXPECT_TRUE(Exists(fresh));
    for (const std::string& k : kept) EXPECT_TRUE(Exists(k)) << k;
    EXPECT_TRUE(Log::Contains(staleDeep));
}

TEST_F(FileUtil, FoldersAreCreatedRecursivelyAndDeletedWithTheirContent) {
    std::string deep = Path("a/b/c");
    EXPECT_FALSE(DirectoryExists(deep));
    ASSERT_TRUE(CreateDirectory(deep));
    EXPECT_TRUE(CreateDirectory(deep));  // already there
    ASSERT_TRUE(WriteAllText(Paths::Combine(deep, "f.txt"), "x"));
    EXPECT_FALSE(CreateDirectory(Paths::Combine(deep, "f.txt")));  // a file is in the way
    EXPECT_FALSE(DeleteFile(deep));                                  // not a file
    // The folder still holds b/c/f.txt, so the deletion has to work from the inside out.
    EXPECT_TRUE(DeleteDirectory(Path("a")));
    EXPECT_FALSE(DirectoryExists(Path("a")));

    std::string f = Path("gone.txt");
    ASSERT_TRUE(WriteAllText(f, "x"));
    EXPECT_TRUE(DeleteFile(f));
    EXPECT_FALSE(Exists(f));
    EXPECT_TRUE(DeleteFile(f));  // deleting a missing file is not an error
}

TEST_F(FileUtil, CopyReplacesTheTarget) {
    std::string from = Path("video.mp4"), to = Path("media/video.mp4");
    std::vector<uint8_t> bytes(200000, 0xAB);
    ASSERT_TRUE(WriteAllBytes(from, bytes));
    ASSERT_TRUE(WriteAllText(to, "old"));
    ASSERT_TRUE(CopyFile(from, to));
    EXPECT_EQ(ReadAllBytes(to), bytes);
    // A copy whose source is missing must fail before it touches the target, which keeps its
    // 200000 bytes.
    EXPECT_FALSE(CopyFile(Path("missing.mp4"), to));
    EXPECT_EQ(ReadAllBytes(to), bytes);
}

TEST_F(FileUtil, ListFilesFiltersByExtensionWithoutCaseAndSortsByName) {
    std::string dir = Path("Model");
    ASSERT_TRUE(CreateDirectory(dir));
    for (const char* name : {"b.vox", "a.VOX", "c.png", "novox", ".hidden.vox"}) ASSERT_TRUE(WriteAllText(Paths::Combine(dir, name), "x"));
    ASSERT_TRUE(CreateDirectory(Paths::Combine(dir, "sub.vox")));  // folders are not files

    auto full = [&](std::vector<std::string> names) {
        for (auto& n : names) n = Paths::Combine(dir, n);
        return names;
    };
    EXPECT_EQ(ListFiles(dir, ".vox"), full({".hidden.vox", "a.VOX", "b.vox"}));
    // The extension may be given with or without its dot. "novox" stays out in both cases, because
    // the match is on the real extension and not on the end of the name.
    EXPECT_EQ(ListFiles(dir, "vox"), full({".hidden.vox", "a.VOX", "b.vox"}));
    // Names are ordered by bytes, and '.' comes before the letters.
    EXPECT_EQ(ListFiles(dir), full({".hidden.vox", "a.VOX", "b.vox", "c.png", "novox"}));
    EXPECT_TRUE(ListFiles(Path("absent")).empty());
}

TEST(FileNames, SplitByTheLastSlashAndDot) {
    struct Case {
        const char* path;
        const char* name;
        const char* stem;
        const char* ext;
        const char* dir;
    };
    // Only a dot inside the last path part starts an extension, so "/p.d/noext" has none, and a
    // leading dot as in ".pad" belongs to the stem. The folder of "/top" is "/", not empty, and a
    // trailing slash leaves an empty name.
    const Case cases[] = {
        {"a/b/cat.vox", "cat.vox", "cat", ".vox", "a/b"},
        {"cat.vox", "cat.vox", "cat", ".vox", ""},
        {"/p/flower.tar.png", "flower.tar.png", "flower.tar", ".png", "/p"},
        {"/p/.pad", ".pad", ".pad", "", "/p"},
        {"/p.d/noext", "noext", "noext", "", "/p.d"},
        {"/top", "top", "top", "", "/"},
        {"dir/", "", "", "", "dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileName(c.path), c.name);
        EXPECT_EQ(FileNameWithoutExtension(c.path), c.stem);
        EXPECT_EQ(Extension(c.path), c.ext);
        EXPECT_EQ(DirectoryName(c.path), c.dir);
    }
}

}  // namespace
}  // namespace engine
