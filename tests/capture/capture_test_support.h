#pragma once
// The painting scene with the capture subsystem joined, and the means to look into what it
// wrote: decoded pictures, and what Debian's ffprobe reads from a video.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_controller.h"
#include "capture/video_capture_manager.h"
#include "engine/core/time.h"
#include "engine/io/image_codec.h"
#include "tests/painting/scene_test_support.h"

namespace kiln::testing {

// A copy of a file the game wrote, kept in KILN_SCREENSHOT_DIR when that is set (to look at).
inline void KeepFile(const std::string& path, const std::string& name) {
    if (const char* dir = std::getenv("KILN_SCREENSHOT_DIR")) {
        engine::CreateDirectory(dir);
        engine::CopyFile(path, std::string(dir) + "/" + name);
    }
}

class CaptureScene : public PaintingScene {
protected:
    void SetUp() override {
        PaintingScene::SetUp();
        CaptureController::clockSeconds = nullptr;
    }
    void TearDown() override {
        VideoCaptureManager::videoCaptureCompleteHandler = nullptr;
        CaptureController::clockSeconds = nullptr;
        PaintingScene::TearDown();
    }

    // A 4 x 3 flat model of three colours (12 voxels).
    std::string WriteFlag() {
        return WriteModel("flag", FlatModel({
                                      "1122",
                                      "1552",
                                      "1122",
                                  }));
    }
    static std::optional<engine::Image> Picture(const std::string& path) { return engine::LoadImageFile(path); }
    static void Keep(const std::string& path, const std::string& name) { KeepFile(path, name); }
};

// Frames pass until the share panel is up (gameState 2) or `wallSeconds` of real time are
// over: the encoder finishes the completion video on its own thread, in wall time.
inline bool StepUntilSharePanel(engine::Harness& h, double wallSeconds = 120) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < until) {
        GameController* gc = GameController::instance;
        if (gc && gc->gameState == GameController::kSharePanelShown) return true;
        h.Step();
        if (gc && gc->gameState == GameController::kCompletionRendering && engine::Time::time() > 60)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The output of a command (stdout), or nothing when it could not run or failed.
inline std::optional<std::string> Run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

inline std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// ffprobe's streams and format of a file, as JSON.
inline std::optional<nlohmann::json> Probe(const std::string& path) {
    auto out = Run("ffprobe -v error -show_streams -show_format -of json " + Quoted(path));
    if (!out) return std::nullopt;
    return nlohmann::json::parse(*out, nullptr, false);
}

// The key-frame flag of every video frame, in order.
inline std::vector<bool> KeyFrames(const std::string& path) {
    std::vector<bool> keys;
    auto out = Run("ffprobe -v error -select_streams v:0 -show_entries frame=key_frame -of csv=p=0 " + Quoted(path));
    if (!out) return keys;
    size_t start = 0;
    while (start < out->size()) {
        size_t end = out->find('\n', start);
        if (end == std::string::npos) end = out->size();
        const std::string line = out->substr(start, end - start);
        if (!line.empty()) keys.push_back(line[0] == '1');
        start = end + 1;
    }
    return keys;
}

// One frame of a video (by index) as a picture, decoded by ffmpeg.
inline std::optional<engine::Image> VideoFrame(const std::string& video, int index, const std::string& png) {
    const std::string cmd = "ffmpeg -v error -y -i " + Quoted(video) + " -vf " + Quoted("select=eq(n\\," + std::to_string(index) + ")") +
                            " -frames:v 1 " + Quoted(png);
    if (!Run(cmd)) return std::nullopt;
    return engine::LoadImageFile(png);
}

inline int Distance(engine::Color32 a, engine::Color32 b) {
    return std::max({std::abs(int(a.r) - int(b.r)), std::abs(int(a.g) - int(b.g)), std::abs(int(a.b) - int(b.b))});
}

}  // namespace kiln::testing
