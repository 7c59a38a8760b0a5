// The MP4 writer on its own: settings it refuses, odd sizes, repeated pictures, and a target
// that is only ever replaced by a finished file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/io/file_util.h"
#include "engine/video/mp4_encoder.h"
#include "tests/engine/video/video_test_support.h"

using namespace engine;
using namespace videotest;

namespace {

// Drives the encoder directly, with no recorder or game loop, inside a fresh folder for each test.
// Results are checked through the encoder's own return values and counters, and finished files are
// then probed and decoded as well. Listing the folder, hidden entries included, shows whether a
// temporary file was left behind. The folder is deleted by its destructor, so tests declare it
// before their encoders, which are then destroyed first.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiln-mp4-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable, null-terminated
        // copy of the pattern.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path = mkdtemp(buf.data());
    }
    ~TempFolder() { DeleteDirectory(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Every entry of the folder, hidden ones included.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
        // directory_iterator promises no order; sorting lets callers compare against a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Both sides are already even, and a row of RGBA pixels takes 64 * 4 = 256 bytes.
VideoSettings Small(const std::string& path) { return {.width = 64, .height = 48, .path = path}; }

}  // namespace

TEST(Mp4Encoder, RefusesSettingsItCannotEncode) {
    TempFolder dir;
    struct Case { const char* name; VideoSettings settings; };
    // Each case spoils one setting and keeps the others usable, so a refusal can be pinned on that
    // setting.
    const std::vector<Case> cases = {
        {"no path", Small("")},
        {"no width", {.width = 0, .height = 48, .path = dir / "a.mp4"}},
        {"no frame rate", {.width = 64, .height = 48, .frameRate = 0, .path = dir / "a.mp4"}},
        {"no bit rate", {.width = 64, .height = 48, .bitrate = 0, .path = dir / "a.mp4"}},
        {"no key-frame interval", {.width = 64, .height = 48, .keyFrameInterval = 0, .path = dir / "a.mp4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new encoder for each case keeps an earlier error from passing as this one's.
        Mp4Encoder enc;
        EXPECT_FALSE(enc.Open(c.settings));
        EXPECT_FALSE(enc.error().empty());
        EXPECT_FALSE(enc.isOpen());
    }
    // A refused Open must not create even an empty or temporary file.
    EXPECT_TRUE(dir.Entries().empty());
}

// 101 x 57 becomes 102 x 58; one picture written with repeat 5 is five frames.
TEST(Mp4Encoder, OddSidesGoUpToEvenAndRepeatsAreFrames) {
    TempFolder dir;
    Mp4Encoder enc;
    ASSERT_TRUE(enc.Open({.width = 101, .height = 57, .frameRate = 25, .path = dir / "odd.mp4"})) << enc.error();
    ASSERT_EQ(enc.width(), 102);
    ASSERT_EQ(enc.height(), 58);
    // Pictures are made at the rounded size, not the requested 101 x 57, giving a stride of 102 *
    // 4 = 408 bytes.
    Image red(102, 58, Color32{230, 40, 30, 255});
    Image green(102, 58, Color32{40, 200, 60, 255});
    ASSERT_TRUE(enc.WriteFrame(red.rgba.data(), red.width * 4, 5));
    ASSERT_TRUE(enc.WriteFrame(green.rgba.data(), green.width * 4));
    EXPECT_EQ(enc.framesWritten(), 6);
    ASSERT_TRUE(enc.Finish()) << enc.error();
    nlohmann::json probe = Probe(dir / "odd.mp4", {"-count_frames"});
    ASSERT_FALSE(probe.is_null());
    EXPECT_EQ(probe["streams"][0]["width"], 102);
    EXPECT_EQ(probe["streams"][0]["height"], 58);
    EXPECT_EQ(probe["streams"][0]["r_frame_rate"], "25/1");
    EXPECT_EQ(probe["streams"][0]["nb_read_frames"], "6");
    EXPECT_NEAR(ToDouble(probe["format"]["duration"]), 6.0 / 25, 1e-6);
    Decoded d = DecodeAll(dir / "odd.mp4", 102, 58);
    ASSERT_EQ(d.frames.size(), 6u);
    // Red fills frames 0 to 4 and green is frame 5, so these two samples sit on either side of the
    // change. Near allows for the colour shift of lossy encoding.
    EXPECT_TRUE(Near(d.At(4, 50, 29), Color32{230, 40, 30, 255}));
    EXPECT_TRUE(Near(d.At(5, 50, 29), Color32{40, 200, 60, 255}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"odd.mp4"});
}

// An existing file keeps its bytes until a new video is finished over it; an abandoned or
// empty video leaves it alone and leaves no temporary file.
TEST(Mp4Encoder, TheTargetIsReplacedOnlyByAFinishedVideo) {
    TempFolder dir;
    const std::string target = dir / "clip.mp4";
    ASSERT_TRUE(WriteAllText(target, "older"));
    Image grey(64, 48, Color32{128, 128, 128, 255});
    {
        // Leaving this scope without Finish makes the destructor discard the three frames; the
        // target is checked both before and after that.
        Mp4Encoder abandoned;
        ASSERT_TRUE(abandoned.Open(Small(target)));
        ASSERT_TRUE(abandoned.WriteFrame(grey.rgba.data(), 64 * 4, 3));
        EXPECT_EQ(ReadAllText(target), "older");
    }
    EXPECT_EQ(ReadAllText(target), "older");
    {
        Mp4Encoder empty;
        ASSERT_TRUE(empty.Open(Small(target)));
        // With no frame written, Finish has to fail and give an error.
        EXPECT_FALSE(empty.Finish());
        EXPECT_FALSE(empty.error().empty());
    }
    EXPECT_EQ(ReadAllText(target), "older");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"clip.mp4"});
    Mp4Encoder enc;
    ASSERT_TRUE(enc.Open(Small(target)));
    ASSERT_TRUE(enc.WriteFrame(grey.rgba.data(), 64 * 4, 2));
    EXPECT_FALSE(enc.WriteFrame(grey.rgba.data(), 10));  // a stride shorter than a row
    // The refused write ends the whole video, including the two good frames before it, so the same
    // encoder must be opened again.
    EXPECT_FALSE(enc.isOpen());
    EXPECT_EQ(ReadAllText(target), "older");
    ASSERT_TRUE(enc.Open(Small(target)));
    ASSERT_TRUE(enc.WriteFrame(grey.rgba.data(), 64 * 4, 2));
    ASSERT_TRUE(enc.Finish());
    // The count is 2, not 4: nothing from the failed attempt carries over into the reopened video.
    EXPECT_EQ(Probe(target, {"-count_frames"})["streams"][0]["nb_read_frames"], "2");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"clip.mp4"});
}
