#pragma once
// What the video tests share: running Debian's ffprobe and ffmpeg as child processes (argument
// lists, no shell), reading their JSON, decoding a file back to RGB frames, and a small scene.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/render/render.h"

extern char** environ;

namespace videotest {

struct ProgramOutput {
    int exitCode = -1;
    std::string out;
};

// Runs `args[0]` from the PATH with the other arguments; stdout is collected, stderr dropped.
inline ProgramOutput Run(const std::vector<std::string>& args) {
    ProgramOutput result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buf[65536];
        ssize_t n;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) result.out.append(buf, size_t(n));
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(pipeFds[0]);
    return result;
}

// ffprobe's JSON about `path` (streams, format, and what `extra` asks for); null when ffprobe
// cannot read the file.
inline nlohmann::json Probe(const std::string& path, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"ffprobe", "-v", "error", "-of", "json", "-show_streams", "-show_format"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(path);
    ProgramOutput p = Run(args);
    if (p.exitCode != 0) return nullptr;
    return nlohmann::json::parse(p.out, nullptr, false);
}

// Indices (in display order) of the key frames of the first video stream.
inline std::vector<int> KeyFrameIndices(const std::string& path) {
    nlohmann::json j = Probe(path, {"-select_streams", "v:0", "-show_entries", "frame=key_frame"});
    std::vector<int> keys;
    if (j.is_null() || !j.contains("frames")) return keys;
    int i = 0;
    for (const auto& f : j["frames"]) {
        if (f.value("key_frame", 0) == 1) keys.push_back(i);
        ++i;
    }
    return keys;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Every frame of the file decoded by ffmpeg to RGB.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> frames;  // rgb24, top row first
    Rgb At(int frame, int x, int yFromTop) const {
        const uint8_t* p = &frames[size_t(frame)][(size_t(yFromTop) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

inline Decoded DecodeAll(const std::string& path, int width, int height) {
    Decoded d;
    d.width = width;
    d.height = height;
    ProgramOutput p = Run({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (p.exitCode != 0) return d;
    const size_t frameBytes = size_t(width) * size_t(height) * 3;
    for (size_t at = 0; at + frameBytes <= p.out.size(); at += frameBytes)
        d.frames.emplace_back(p.out.begin() + std::ptrdiff_t(at), p.out.begin() + std::ptrdiff_t(at + frameBytes));
    return d;
}

inline bool Near(Rgb a, engine::Color32 b, int tolerance = 14) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Mean x of the pixels of one frame near colour `c` (-1 when none).
inline double MeanX(const Decoded& d, int frame, engine::Color32 c) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            if (Near(d.At(frame, x, y), c, 40)) { sum += x; ++count; }
    return count ? sum / count : -1;
}

inline double ToDouble(const nlohmann::json& v) {
    if (v.is_string()) return std::stod(v.get<std::string>());
    return v.get<double>();
}

inline engine::Camera* MakeCamera(const std::string& name, engine::Color background) {
    auto* go = engine::GameObject::Create(name);
    go->transform().SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->backgroundColor = background;
    return cam;
}

inline engine::GameObject* MakeCube(const engine::Vector3& position, float size, engine::Color color) {
    auto* go = engine::GameObject::Create("Cube");
    go->transform().SetPosition(position);
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::CreateCube(size);
    auto mat = std::make_shared<engine::Material>("Unlit/Color");
    mat->SetColor(color);
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(mat);
    return go;
}

// Moves its object along x at `speed` units per game second from `from`, counting from the
// time `Begin` is called.
class Slide : public engine::Component {
public:
    float from = -3, speed = 1;
    double startTime = 0;
    void Begin() { startTime = engine::Time::time(); Place(); }
    void Update() override { Place(); }
    void Place() {
        float x = from + speed * float(engine::Time::time() - startTime);
        transform().SetPosition({x, 0, 0});
    }
};

}  // namespace videotest
