// The recorder through the headless harness: what the written MP4 holds (read back with
// Debian's ffprobe and decoded with ffmpeg), its timing under any game frame rate, early
// stops, the completion callback, failures and the encoder queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "engine/video/video_recorder.h"
#include "tests/engine/video/video_test_support.h"

using namespace engine;
using namespace videotest;

namespace {

const Color kPastel{0.8f, 0.9f, 1.0f, 1};
const Color32 kPastel32{204, 230, 255, 255};
const Color kRed{0.9f, 0.2f, 0.1f, 1};
const Color32 kRed32{230, 51, 26, 255};
const Color kYellow{0.95f, 0.85f, 0.2f, 1};
const Color32 kYellow32{242, 217, 51, 255};

// Collects what reaches the completion callback.
struct Completion {
    int calls = 0;
    VideoResult result;
    std::thread::id thread;
    void Attach(VideoRecorder& r) {
        r.onComplete = [this](const VideoResult& res) {
            ++calls;
            result = res;
            thread = std::this_thread::get_id();
        };
    }
};

// Stops, waits for the encoder in real time, then runs the frame that delivers the callback.
void StopAndDeliver(Harness& h, VideoRecorder& r) {
    r.Stop();
    ASSERT_TRUE(r.WaitForEncoder(60.0));
    h.Step();
}

std::string FileText(const std::string& path) {
    auto bytes = ReadAllBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

// The completion video's settings: 480 wide (the height from a 1080 x 1920 screen, 853, goes
// up to even), 30 fps, 5 909 760 bit/s, a key frame every 90 frames; 7 s of game time at the
// harness's 60 fps; a moving cube seen by the main camera and an overlay cube by a second
// camera whose own clear would have hidden the first.
TEST(VideoRecorder, CompletionVideoHoldsItsSettingsTimingAndPicture) {
    Harness h;
    Camera* off = MakeCamera("Switched Off", Color{1, 0, 1, 1});
    off->SetEnabled(false);
    Camera* main = MakeCamera("Main Camera", kPastel);
    main->cullingMask = ~(1 << 5);
    Camera* assistant = MakeCamera("Assistant Camera", Color::green());
    assistant->cullingMask = 1 << 5;
    GameObject* cube = MakeCube({0, 0, 0}, 1, kRed);
    auto* slide = cube->AddComponent<Slide>();
    slide->from = -2;
    slide->speed = 0.5f;
    MakeCube({0, 3, 0}, 1, kYellow)->SetLayer(5);
    h.RunFor(0.5);

    VideoRecorder recorder;
    recorder.settings.width = 480;
    recorder.settings.height = Screen::height() * 480 / Screen::width();
    ASSERT_EQ(recorder.settings.height, 853);
    recorder.settings.frameRate = 30;
    recorder.settings.bitrate = 5909760;
    recorder.settings.keyFrameInterval = 90;
    recorder.settings.path = h.TemporaryPath("videos/done.mp4");
    recorder.AddCamera(off);
    recorder.AddCamera(main);
    recorder.AddCamera(assistant);
    Completion done;
    done.Attach(recorder);

    ASSERT_TRUE(recorder.Start());
    slide->Begin();
    h.RunFor(7.0);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_FALSE(Exists(recorder.settings.path));  // written under a hidden name until finished
    recorder.Stop();
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_TRUE(recorder.WaitForEncoder(60.0));
    EXPECT_EQ(done.calls, 0);  // the callback waits for the next frame
    h.Step();
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.thread, std::this_thread::get_id());
    ASSERT_TRUE(done.result.ok) << done.result.error;
    EXPECT_EQ(done.result.path, recorder.settings.path);
    EXPECT_EQ(done.result.frames, 210);
    EXPECT_NEAR(done.result.duration, 7.0, 1e-9);
    EXPECT_EQ(ListFiles(h.TemporaryPath("videos")), std::vector<std::string>{recorder.settings.path});
    EXPECT_EQ(FileSize(h.TemporaryPath("videos/.done.mp4.kilntmp.mp4")), std::nullopt);
    h.RunFrames(5);
    EXPECT_EQ(done.calls, 1);

    nlohmann::json probe = Probe(done.result.path, {"-count_frames"});
    ASSERT_FALSE(probe.is_null());
    ASSERT_EQ(probe["streams"].size(), 1u);  // video only: no audio stream
    const auto& v = probe["streams"][0];
    EXPECT_EQ(v["codec_type"], "video");
    EXPECT_EQ(v["codec_name"], "h264");
    EXPECT_EQ(v["width"], 480);
    EXPECT_EQ(v["height"], 854);
    EXPECT_EQ(v["pix_fmt"], "yuv420p");
    EXPECT_EQ(v["r_frame_rate"], "30/1");
    EXPECT_EQ(v["avg_frame_rate"], "30/1");
    EXPECT_EQ(v["nb_read_frames"], "210");
    EXPECT_NEAR(ToDouble(v["duration"]), 7.0, 1.0 / 30);
    EXPECT_NEAR(ToDouble(probe["format"]["duration"]), 7.0, 1.0 / 30);
    EXPECT_NE(probe["format"]["format_name"].get<std::string>().find("mp4"), std::string::npos);
    EXPECT_EQ(KeyFrameIndices(done.result.path), (std::vector<int>{0, 90, 180}));

    // The encoder's own record of its settings (x264 keeps it in the stream, bit rate in kbit/s),
    // and the index ahead of the pictures.
    std::string bytes = FileText(done.result.path);
    EXPECT_NE(bytes.find("keyint=90 "), std::string::npos);
    EXPECT_NE(bytes.find("bitrate=5909 "), std::string::npos);
    EXPECT_NE(bytes.find("scenecut=0 "), std::string::npos);
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));

    Decoded d = DecodeAll(done.result.path, 480, 854);
    ASSERT_EQ(d.frames.size(), 210u);
    // 854 pixels show 10 units: 85.4 pixels per unit around the picture's centre (240, 427).
    EXPECT_TRUE(Near(d.At(0, 20, 20), kPastel32));     // the main camera's background, not the others'
    EXPECT_TRUE(Near(d.At(0, 240, 427 - 256), kYellow32));  // the second camera's cube at y = 3
    EXPECT_TRUE(Near(d.At(209, 240, 427 - 256), kYellow32));
    // Frame k shows the cube at game time k / 30 (frame 0: the first frame drawn after Start).
    for (int k : {0, 30, 105, 209}) {
        double t = k == 0 ? 1.0 / 60 : k / 30.0;
        EXPECT_NEAR(MeanX(d, k, kRed32), 240 + (-2 + 0.5 * t) * 85.4, 1.5) << "frame " << k;
    }
}

namespace {

// Paints the background by the recording's time: blue before 1 s, red before 1.5 s, green
// after; remembers the game time of every frame after Begin.
class Phases : public Component {
public:
    Camera* camera = nullptr;
    double start = 0;
    std::vector<double> frameTimes;
    void Begin() {
        start = Time::time();
        frameTimes.clear();
        Paint(0);
    }
    void Update() override {
        double t = double(Time::time()) - start;
        frameTimes.push_back(t);
        Paint(t);
    }
    static Color At(double t) {
        if (t < 1.0 - 1e-4) return Color::blue();
        if (t < 1.5 - 1e-4) return Color::red();
        return Color::green();
    }
    void Paint(double t) { camera->backgroundColor = At(t); }
};

struct TimingCase {
    const char* name;
    std::vector<double> steps;  // frame times, cycled
    double seconds;             // run until this much game time has passed
    int expectedFrames;
};

}  // namespace

// Whatever the game's frame rate, steady or not, a recording of T seconds has round(30 T)
// frames, lasts T, and frame k shows the first frame the game drew at or after k / 30 s.
TEST(VideoRecorder, FramesFollowTheGameClockAtAnyFrameRate) {
    const std::vector<TimingCase> cases = {
        {"60 fps", {1.0 / 60}, 2.0, 60},
        {"30 fps", {1.0 / 30}, 2.0, 60},
        {"10 fps", {0.1}, 2.0, 60},
        {"120 fps", {1.0 / 120}, 1.7, 51},
        {"uneven", {1.0 / 60, 0.05, 1.0 / 45, 0.1, 0.002}, 2.2, 69},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Camera* cam = MakeCamera("Main Camera", Color::blue());
        auto* phases = cam->gameObject().AddComponent<Phases>();
        phases->camera = cam;
        h.RunFor(0.25);
        VideoRecorder recorder({.width = 96, .height = 64, .path = h.TemporaryPath(std::string(c.name) + ".mp4")});
        recorder.AddCamera(cam);
        Completion done;
        done.Attach(recorder);
        ASSERT_TRUE(recorder.Start());
        phases->Begin();
        double elapsed = 0;
        for (size_t i = 0; elapsed < c.seconds - 1e-9; ++i) {
            double dt = c.steps[i % c.steps.size()];
            h.StepSeconds(dt);
            elapsed += dt;
        }
        ASSERT_NEAR(elapsed * 30, c.expectedFrames, 0.5);
        StopAndDeliver(h, recorder);
        ASSERT_EQ(done.calls, 1);
        ASSERT_TRUE(done.result.ok) << done.result.error;
        EXPECT_EQ(done.result.frames, c.expectedFrames);

        nlohmann::json probe = Probe(done.result.path, {"-count_frames"});
        ASSERT_FALSE(probe.is_null());
        EXPECT_EQ(probe["streams"][0]["nb_read_frames"], std::to_string(c.expectedFrames));
        EXPECT_NEAR(ToDouble(probe["format"]["duration"]), elapsed, 1.0 / 30);

        Decoded d = DecodeAll(done.result.path, 96, 64);
        ASSERT_EQ(int(d.frames.size()), c.expectedFrames);
        const std::vector<double>& drawn = phases->frameTimes;
        for (int k = 0; k < c.expectedFrames; ++k) {
            double sample = k / 30.0;
            auto it = std::lower_bound(drawn.begin(), drawn.end(), sample - 1e-4);
            double shownAt = it == drawn.end() ? drawn.back() : *it;
            Color32 want = Color32::From(Phases::At(shownAt));
            ASSERT_TRUE(Near(d.At(k, 48, 32), want)) << "frame " << k << " shows the game at " << shownAt;
        }
    }
}

// Stops right after Start (before anything was drawn), after one game frame and after a few:
// each leaves a file ffprobe opens, with at least one frame. The picture hook's stamp (top
// left) is in every picture.
TEST(VideoRecorder, EarlyStopsLeavePlayableFiles) {
    struct Case { const char* name; int gameFrames; int expectedFrames; };
    for (Case c : {Case{"no frame drawn", 0, 1}, Case{"one game frame", 1, 1}, Case{"a fifth of a second", 12, 6}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        Camera* cam = MakeCamera("Main Camera", kPastel);
        MakeCube({0, 0, 0}, 2, kRed);
        h.Step();
        VideoRecorder recorder({.width = 480, .height = 854, .path = h.TemporaryPath("early.mp4")});
        recorder.AddCamera(cam);
        recorder.onPicture = [](Image& picture) {
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) picture.Set(x, y, Color32{20, 20, 220, 255});
        };
        Completion done;
        done.Attach(recorder);
        ASSERT_TRUE(recorder.Start());
        h.RunFrames(c.gameFrames);
        StopAndDeliver(h, recorder);
        ASSERT_EQ(done.calls, 1);
        ASSERT_TRUE(done.result.ok) << done.result.error;
        nlohmann::json probe = Probe(done.result.path, {"-count_frames"});
        ASSERT_FALSE(probe.is_null());
        EXPECT_EQ(probe["streams"][0]["codec_name"], "h264");
        EXPECT_EQ(probe["streams"][0]["nb_read_frames"], std::to_string(c.expectedFrames));
        Decoded d = DecodeAll(done.result.path, 480, 854);
        ASSERT_EQ(int(d.frames.size()), c.expectedFrames);
        for (int k = 0; k < c.expectedFrames; ++k) {
            EXPECT_TRUE(Near(d.At(k, 240, 427), kRed32));
            EXPECT_TRUE(Near(d.At(k, 100, 100), kPastel32));
            EXPECT_TRUE(Near(d.At(k, 12, 12), Color32{20, 20, 220, 255}));
        }
    }
}

// One recording at a time; after its callback the same recorder records again, into its
// default file in the temporary cache folder when no path is set.
TEST(VideoRecorder, RecordsAgainAfterItsCallbackAndPicksAPathWhenNoneIsGiven) {
    Harness h;
    Camera* cam = MakeCamera("Main Camera", kPastel);
    VideoRecorder recorder({.width = 64, .height = 64, .path = h.TemporaryPath("first.mp4")});
    recorder.AddCamera(cam);
    Completion done;
    done.Attach(recorder);
    ASSERT_TRUE(recorder.Start());
    EXPECT_FALSE(recorder.Start());
    h.RunFor(0.5);
    recorder.Stop();
    EXPECT_TRUE(recorder.isFinishing());
    EXPECT_FALSE(recorder.Start());  // still being written
    ASSERT_TRUE(recorder.WaitForEncoder(60));
    h.Step();
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.result.path, h.TemporaryPath("first.mp4"));

    recorder.settings.path.clear();
    ASSERT_TRUE(recorder.Start());
    h.RunFor(1.0);
    StopAndDeliver(h, recorder);
    ASSERT_EQ(done.calls, 2);
    ASSERT_TRUE(done.result.ok) << done.result.error;
    EXPECT_EQ(DirectoryName(done.result.path), Paths::TemporaryCachePath());
    EXPECT_EQ(Extension(done.result.path), ".mp4");
    EXPECT_EQ(done.result.frames, 30);
    EXPECT_TRUE(Exists(h.TemporaryPath("first.mp4")));
    EXPECT_EQ(Probe(done.result.path)["streams"][0]["codec_name"], "h264");
}

// A file that cannot be written ends the recording with an error through the callback (on
// the main thread, without waiting for Stop); nothing is left behind and the recorder works
// again afterwards.
TEST(VideoRecorder, UnwritableOutputReportsAnErrorThroughTheCallback) {
    Harness h;
    Camera* cam = MakeCamera("Main Camera", kPastel);
    ASSERT_TRUE(WriteAllText(h.TemporaryPath("not-a-folder"), "x"));
    VideoRecorder recorder({.width = 64, .height = 64, .path = h.TemporaryPath("not-a-folder/video.mp4")});
    recorder.AddCamera(cam);
    Completion done;
    done.Attach(recorder);
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(recorder.WaitForEncoder(60));
    h.Step();
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.thread, std::this_thread::get_id());
    EXPECT_FALSE(done.result.ok);
    EXPECT_TRUE(done.result.path.empty());
    EXPECT_FALSE(done.result.error.empty());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(h.LogContains("VideoRecorder:"));
    recorder.Stop();  // harmless now
    h.RunFor(0.5);
    EXPECT_EQ(done.calls, 1);

    recorder.settings.path = h.TemporaryPath("fine.mp4");
    ASSERT_TRUE(recorder.Start());
    h.RunFor(0.5);
    StopAndDeliver(h, recorder);
    ASSERT_EQ(done.calls, 2);
    EXPECT_TRUE(done.result.ok) << done.result.error;
    EXPECT_EQ(done.result.frames, 15);
}

namespace {

// Each picture carries its number k (red: 40 + 20 times its ones, green: the same for its tens)
// and is drawn for frame k + 1 (the first fills frames 0 and 1). Checks that every frame shows
// that picture or one before it, never a later one, in order, and counts the frames whose
// picture stood in for a dropped one.
void CountStandIns(const Decoded& d, int& replaced) {
    replaced = 0;
    int previous = -1;
    for (int k = 0; k < int(d.frames.size()); ++k) {
        Rgb c = d.At(k, 240, 427);
        const int shown = int(std::lround((c.r - 40) / 20.0)) + 10 * int(std::lround((c.g - 40) / 20.0));
        const int drawnFor = std::max(0, k - 1);
        ASSERT_LE(shown, drawnFor) << "frame " << k;
        ASSERT_GE(shown, previous) << "frame " << k;
        if (shown != drawnFor) ++replaced;
        previous = shown;
    }
}

}  // namespace

// The main thread hands pictures over faster than the encoder takes them (no camera: each
// picture is only painted with its number in red and green). Waiting for the encoder keeps
// every picture; dropping keeps the timing, the picture before a dropped one filling its
// frames, and the file says exactly how many were dropped.
TEST(VideoRecorder, AFullQueueWaitsByDefaultAndDropsOnlyWhenAskedWithTheTimingKept) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropping" : "waiting");
        Harness h;
        VideoRecorder recorder({.width = 480, .height = 854, .path = h.TemporaryPath("queue.mp4")});
        recorder.queueCapacity = 1;
        recorder.dropFramesWhenBehind = drop;
        int painted = 0;
        recorder.onPicture = [&](Image& picture) {
            const Color32 code{uint8_t(40 + 20 * (painted % 10)), uint8_t(40 + 20 * (painted / 10)), 128, 255};
            for (size_t i = 0; i < picture.rgba.size(); i += 4) std::copy(&code.r, &code.r + 4, &picture.rgba[i]);
            ++painted;
        };
        Completion done;
        done.Attach(recorder);
        ASSERT_TRUE(recorder.Start());
        h.RunFor(3.0, 30);
        StopAndDeliver(h, recorder);
        ASSERT_EQ(done.calls, 1);
        ASSERT_TRUE(done.result.ok) << done.result.error;
        EXPECT_EQ(done.result.frames, 90);
        // Pictures are drawn at 1/30 s, 2/30 s, ... 3 s of the recording; the first fills frames
        // 0 and 1 (both due by then), picture k - 1 frame k, and the last one is past the end.
        EXPECT_EQ(painted, 90);

        Decoded d = DecodeAll(done.result.path, 480, 854);
        ASSERT_EQ(d.frames.size(), 90u);
        int replaced = 0;
        ASSERT_NO_FATAL_FAILURE(CountStandIns(d, replaced));
        EXPECT_EQ(replaced, recorder.framesDropped());
        if (!drop) {
            EXPECT_EQ(recorder.framesDropped(), 0);
        }
        RecordProperty(drop ? "dropped" : "waited_dropped", recorder.framesDropped());
    }
}

// A recorder destroyed while recording finishes its file with what it has (no callback: its
// owner is gone); one that outlives its runtime does the same when the runtime ends.
TEST(VideoRecorder, DestroyedOrOrphanedMidRecordingItStillFinishesItsFile) {
    std::string kept;
    {
        Harness h;
        Camera* cam = MakeCamera("Main Camera", kPastel);
        auto recorder = std::make_unique<VideoRecorder>(VideoSettings{.width = 64, .height = 64,
                                                                      .path = h.TemporaryPath("destroyed.mp4")});
        recorder->AddCamera(cam);
        int calls = 0;
        recorder->onComplete = [&](const VideoResult&) { ++calls; };
        ASSERT_TRUE(recorder->Start());
        h.RunFor(1.0);
        recorder.reset();
        h.RunFrames(3);
        EXPECT_EQ(calls, 0);
        nlohmann::json probe = Probe(h.TemporaryPath("destroyed.mp4"), {"-count_frames"});
        ASSERT_FALSE(probe.is_null());
        EXPECT_EQ(probe["streams"][0]["nb_read_frames"], "31");  // frames 0..30, drawn by t = 1 s
    }
    {
        VideoRecorder outliving;
        {
            Harness h;
            kept = h.root() + "-orphan.mp4";  // outside the harness folder, which goes with it
            outliving.settings = {.width = 64, .height = 64, .path = kept};
            outliving.AddCamera(MakeCamera("Main Camera", kPastel));
            ASSERT_TRUE(outliving.Start());
            h.RunFor(0.5);
        }
        EXPECT_FALSE(outliving.isRecording());
        EXPECT_FALSE(outliving.isFinishing());
    }
    EXPECT_FALSE(Probe(kept).is_null());
    DeleteFile(kept);
}

// A still stretch (an end card over a moving scene): the first picture drawn after SetStill
// fills every frame until SetStill(false), with the timing and the frame count unchanged and
// the cameras not drawn meanwhile; afterwards every frame shows the scene as it is again.
TEST(VideoRecorder, AStillStretchRepeatsItsFirstPictureAndKeepsTheTiming) {
    Harness h;
    Camera* cam = MakeCamera("Main Camera", kPastel);
    GameObject* cube = MakeCube({0, 0, 0}, 1, kRed);
    auto* slide = cube->AddComponent<Slide>();
    slide->from = -2;
    slide->speed = 1.0f;
    h.Step();
    VideoRecorder recorder({.width = 480, .height = 854, .path = h.TemporaryPath("still.mp4")});
    recorder.AddCamera(cam);
    Completion done;
    done.Attach(recorder);
    ASSERT_TRUE(recorder.Start());
    slide->Begin();
    h.RunFor(1.0);
    const int drawnBefore = recorder.picturesDrawn();
    recorder.SetStill(true);
    EXPECT_TRUE(recorder.isStill());
    h.RunFor(1.0);
    EXPECT_EQ(recorder.picturesDrawn(), drawnBefore + 1) << "one picture for the whole still second";
    recorder.SetStill(false);
    h.RunFor(1.0);
    EXPECT_GT(recorder.picturesDrawn(), drawnBefore + 25);
    StopAndDeliver(h, recorder);
    ASSERT_EQ(done.calls, 1);
    ASSERT_TRUE(done.result.ok) << done.result.error;
    EXPECT_EQ(done.result.frames, 90);

    Decoded d = DecodeAll(done.result.path, 480, 854);
    ASSERT_EQ(d.frames.size(), 90u);
    // The cube moves 1 unit (85.4 pixels) a second: 2.8 pixels a frame.
    auto x = [&](int k) { return MeanX(d, k, kRed32); };
    EXPECT_GT(x(30) - x(20), 20) << "moving before the still stretch";
    const double still = x(31);
    EXPECT_NEAR(still, 240 + (-2 + 1.0 + 1.0 / 60) * 85.4, 2.0) << "the picture drawn first after SetStill";
    for (int k = 31; k <= 59; ++k) ASSERT_NEAR(x(k), still, 0.5) << "frame " << k;
    EXPECT_NEAR(x(62), 240 + (-2 + 62 / 30.0) * 85.4, 2.0) << "the scene as it is once the still stretch ends";
    EXPECT_NEAR(x(89), 240 + (-2 + 89 / 30.0) * 85.4, 2.0);
}

// The pictures read back by the recorder's own thread are the ones the main thread reads: the
// same moving scene recorded both ways (a picture hook keeps the reading on the main thread)
// decodes to the same frames, in the same order.
TEST(VideoRecorder, PicturesReadOffTheMainThreadAreTheSameFramesInOrder) {
    std::vector<std::vector<uint8_t>> frames[2];
    for (int way = 0; way < 2; ++way) {
        const bool onMain = way == 0;
        SCOPED_TRACE(onMain ? "read on the main thread" : "read by the recorder's thread");
        Harness h;
        Camera* cam = MakeCamera("Main Camera", kPastel);
        GameObject* cube = MakeCube({0, 0, 0}, 1, kRed);
        auto* slide = cube->AddComponent<Slide>();
        slide->from = -2;
        slide->speed = 1.5f;
        MakeCube({0, 3, 0}, 1, kYellow);
        h.Step();
        VideoRecorder recorder({.width = 160, .height = 96, .path = h.TemporaryPath("ways.mp4")});
        recorder.AddCamera(cam);
        if (onMain) recorder.onPicture = [](Image&) {};
        Completion done;
        done.Attach(recorder);
        ASSERT_TRUE(recorder.Start());
        EXPECT_EQ(recorder.readsBackOffMainThread(), !onMain);
        slide->Begin();
        h.RunFor(2.0);
        StopAndDeliver(h, recorder);
        ASSERT_TRUE(done.result.ok) << done.result.error;
        ASSERT_EQ(done.result.frames, 60);
        Decoded d = DecodeAll(done.result.path, 160, 96);
        ASSERT_EQ(d.frames.size(), 60u);
        // The picture the right way up: the yellow cube above the red one.
        EXPECT_TRUE(Near(d.At(59, 80, 48 - 29), kYellow32));  // 9.6 pixels a unit, y = 3
        frames[way] = std::move(d.frames);
    }
    for (size_t k = 0; k < 60; ++k) EXPECT_TRUE(frames[0][k] == frames[1][k]) << "frame " << k;
}

namespace {
// Paints the camera's background with a code for the number of frames drawn so far.
class FrameCode : public Component {
public:
    Camera* camera = nullptr;
    int frame = 0;
    static Color32 Code(int k) { return Color32{uint8_t(40 + 20 * (k % 10)), uint8_t(40 + 20 * (k / 10 % 10)), 128, 255}; }
    void LateUpdate() override {
        camera->backgroundColor = Color(Code(frame).r / 255.0f, Code(frame).g / 255.0f, 0.5f, 1);
        ++frame;
    }
};
}  // namespace

// Read back by the recorder's own thread, a recorder that is behind and may drop skips drawing
// while every target still waits to be read: the frames keep their timing, each shows the
// scene of its own frame or of one before, never a later one, and the file says how many
// pictures stood in for others.
TEST(VideoRecorder, ReadOffTheMainThreadDroppingStillKeepsTheTimingAndTheOrder) {
    Harness h;
    Camera* cam = MakeCamera("Main Camera", kPastel);
    auto* code = cam->gameObject().AddComponent<FrameCode>();
    code->camera = cam;
    VideoRecorder recorder({.width = 480, .height = 854, .path = h.TemporaryPath("drop.mp4")});
    recorder.queueCapacity = 1;
    recorder.dropFramesWhenBehind = true;
    recorder.AddCamera(cam);
    Completion done;
    done.Attach(recorder);
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(recorder.readsBackOffMainThread());
    code->frame = 0;
    h.RunFor(3.0, 30);
    StopAndDeliver(h, recorder);
    ASSERT_TRUE(done.result.ok) << done.result.error;
    EXPECT_EQ(done.result.frames, 90);
    Decoded d = DecodeAll(done.result.path, 480, 854);
    ASSERT_EQ(d.frames.size(), 90u);
    int replaced = 0;
    ASSERT_NO_FATAL_FAILURE(CountStandIns(d, replaced));
    EXPECT_EQ(replaced, recorder.framesDropped());
    RecordProperty("dropped", recorder.framesDropped());
}
