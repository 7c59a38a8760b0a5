/*
 * Builds a complete world for a test and plays it one frame at a time. Start wires the parts in
 * dependency order: data folders, runtime, platform, recording host, then gestures. The stepping,
 * clicking and gesture methods funnel into StepSeconds, so events, frame hooks, clock, world and
 * present keep one order whoever drives the frame. The platform that was current before is
 * remembered and put back by the destructor, which also removes the data folder when the harness
 * made it.
 */
#include "engine/testing/harness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/render/graphics.h"
#include "engine/ui/ui_testing.h"

namespace engine {

namespace fs = std::filesystem;

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    if (!options_.root.empty()) {
        std::error_code ec;
        fs::create_directories(options_.root, ec);
        root_ = options_.root;
    } else {
        MakeTemporaryRoot();
    }
    Start();
}

void Harness::MakeTemporaryRoot() {
    std::string pattern = (fs::temp_directory_path() / "kiln-harness-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy rather than the string itself.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (char* made = mkdtemp(buf.data())) root_ = made;
    else root_ = pattern.substr(0, pattern.size() - 6) + std::to_string(std::rand());
    ownsRoot_ = true;
}

void Harness::Start() {
    Log::Clear();
    // Has to precede the platform, whose folder roots are read from Paths a few lines below.
    Paths::ResetForTests(root_);
    runtime_ = std::make_unique<Runtime>(&clock_);
    platform_ = std::make_unique<HeadlessPlatform>(
        clock_, FolderRoots{Paths::PersistentDataPath(), Paths::TemporaryCachePath(), Paths::ExternalMediaRoots()}, options_.dpi);
    previousPlatform_ = Platform::Current();
    Platform::SetCurrent(platform_.get());
    platform_->OpenWindow({.width = options_.screenWidth, .height = options_.screenHeight});
    Application::SetSystemLanguage(options_.language);
    // Scene tests draw only when they look at a frame.
    Graphics::Get().renderEveryFrame = false;
    host_ = std::make_unique<RecordingHost>();
    host_->Install();
    gestures_ = std::make_unique<GestureDriver>([this](float s) { StepSeconds(s); }, float(options_.framesPerSecond));
}

// The runtime goes first, while platform, host and data folder still exist for anything its
// teardown calls. The previous platform comes back only if ours is still current, so one installed
// later is not displaced.
Harness::~Harness() {
    gestures_.reset();
    runtime_.reset();
    if (Platform::Current() == platform_.get()) Platform::SetCurrent(previousPlatform_);
    platform_.reset();
    host_.reset();
    PlayerPrefs::ReloadForTests();
    if (ownsRoot_ && !std::getenv("KILN_KEEP_TEST_FILES")) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

void Harness::LoadScene(const std::string& name) {
    SceneManager::LoadScene(name);
    Step();
}

// Queued system events and hooks act before the clock moves, so the Tick that follows already sees
// their effects. A close request is remembered but does not stop the frame.
void Harness::StepSeconds(double seconds) {
    if (!platform_->PumpEvents()) closeRequested_ = true;
    for (auto& hook : frameHooks_) hook();
    clock_.Advance(seconds);
    runtime_->Tick(seconds);
    platform_->Present();
}

void Harness::Step() { StepSeconds(1.0 / std::max(1, options_.framesPerSecond)); }

void Harness::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Harness::RunFor(double seconds) { RunFor(seconds, options_.framesPerSecond); }

void Harness::RunFor(double seconds, int fps) {
    fps = std::max(1, fps);
    // Part frames round up: 0.05 s at 30 fps is 1.5, so 2 frames. The small subtraction keeps a
    // product that rounding left just above 120 from costing a 121st frame.
    int frames = int(std::ceil(seconds * fps - 1e-6));
    for (int i = 0; i < frames; ++i) StepSeconds(1.0 / fps);
}

bool Harness::RunUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    double dt = 1.0 / std::max(1, options_.framesPerSecond);
    // The condition is tested before each frame, so one that already holds costs no time. A
    // timeout of 0 still plays one frame before the last test.
    for (double t = 0; t <= timeoutSeconds + 1e-9; t += dt) {
        if (condition()) return true;
        StepSeconds(dt);
    }
    return condition();
}

bool Harness::Click(const std::string& path) {
    return UiTesting::Click(path, [this](float s) { StepSeconds(s); }, 1.0f / float(std::max(1, options_.framesPerSecond)));
}

bool Harness::SetToggle(const std::string& path, bool on) {
    return UiTesting::SetToggle(path, on, [this](float s) { StepSeconds(s); }, 1.0f / float(std::max(1, options_.framesPerSecond)));
}

Image Harness::Screenshot() { return Graphics::Get().CaptureFrame(); }

bool Harness::SaveScreenshot(const std::string& path) {
    Image frame = Screenshot();
    if (frame.empty()) return false;
    auto png = EncodePNG(frame);
    return !png.empty() && WriteAllBytes(path, png);
}

std::string Harness::PersistentPath(const std::string& relative) const {
    return Paths::Combine(Paths::PersistentDataPath(), relative);
}

std::string Harness::TemporaryPath(const std::string& relative) const {
    return Paths::Combine(Paths::TemporaryCachePath(), relative);
}

std::vector<std::string> Harness::FilesWritten() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The error_code overloads do not throw; a failed walk ends here and the files found so
        // far are returned.
        if (ec) break;
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), root_, ec).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
