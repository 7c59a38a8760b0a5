#pragma once
// Playing the painting scene the way a player does: the host opens a model through its
// messages, the player waits for the model to appear, picks colours on the palette and taps or
// sweeps over voxels with a finger (gestures injected at the voxels' screen points).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/io/player_prefs.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "host/kiln_native_method.h"
#include "painting/achievement_manager.h"
#include "painting/color_toggle.h"
#include "painting/game_controller.h"
#include "painting/like_list_utils.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace kiln::testing {

inline constexpr const char* kPaletteContent = "Canvas/InGame/PaletteBar/Viewport/Content";

// A model made of voxels with colour bytes (colour index + 1) and a palette of plain colours.
struct ModelSpec {
    int sx = 1, sy = 1, sz = 1;
    std::vector<std::array<int, 4>> voxels;  // x, y, z, colour byte
    std::array<engine::Color32, 256> palette{};
    ModelSpec() {
        for (auto& c : palette) c = {200, 200, 200, 255};
    }
};

// A flat model one voxel deep (every voxel can be seen from the front): `rows` top row
// first, each character a colour byte '1'..'9' or '.' for empty.
inline ModelSpec FlatModel(const std::vector<std::string>& rows) {
    ModelSpec m;
    m.sy = int(rows.size());
    m.sx = int(rows[0].size());
    m.sz = 1;
    for (int r = 0; r < m.sy; ++r)
        for (int x = 0; x < m.sx; ++x) {
            const char ch = rows[size_t(r)][size_t(x)];
            if (ch >= '1' && ch <= '9') m.voxels.push_back({x, m.sy - 1 - r, 0, ch - '0'});
        }
    const engine::Color32 colours[9] = {{232, 76, 61, 255},  {52, 152, 219, 255}, {250, 250, 250, 255},
                                        {46, 204, 113, 255}, {241, 196, 15, 255}, {155, 89, 182, 255},
                                        {230, 126, 34, 255}, {52, 73, 94, 255},   {26, 188, 156, 255}};
    for (int i = 0; i < 9; ++i) m.palette[size_t(i)] = colours[i];
    return m;
}

// Analytics that keep the events they are told, each as its kind's prefix followed by its
// name; a kind without a prefix is not kept.
struct RecordingAnalytics : PaintingAnalytics {
    using Prefix = std::optional<std::string>;
    RecordingAnalytics(std::vector<std::string>& events, Prefix model, Prefix plain, Prefix tool)
        : events(events), model(std::move(model)), plain(std::move(plain)), tool(std::move(tool)) {}
    void ModelEvent(const std::string& name) override { Keep(model, name); }
    void TrackEvent(const std::string& name) override { Keep(plain, name); }
    void ToolEvent(const std::string& code) override { Keep(tool, code); }
    void Keep(const Prefix& prefix, const std::string& name) {
        if (prefix) events.push_back(*prefix + name);
    }
    std::vector<std::string>& events;
    Prefix model, plain, tool;
};

class PaintingScene : public ::testing::Test {
public:
    explicit PaintingScene(engine::HarnessOptions options = {}) : h(std::move(options)) {}

protected:
    engine::Harness h;

    // What the game is put together with for this fixture: the whole game, as kiln play has
    // it, but with "Home" as an idle hub: the fixture's player has been through the first run,
    // and a deciding "Home" would send them to the day's gift first. A fixture that leaves a
    // feature out names it (and says why).
    virtual GameFeatures Features() const { return {.sceneFlow = false}; }

    void SetUp() override {
        LikeListUtils::likeList.clear();
        AchievementManager::blocksDic.clear();
        InstallGame(Features());
        // A player who has been through the first-run tutorial.
        engine::PlayerPrefs::SetInt(TutorialManager::kTutorialLevelFinishedKey, 1);
        engine::PlayerPrefs::SetInt(TutorialManager::kCompleteKey, 1);
        engine::PlayerPrefs::SetInt(TutorialManager::kPropertyTutorFinishedKey, 1);
        engine::PlayerPrefs::Save();
        h.host().Answer("getCoinCount", engine::HostValue(120));
        h.LoadScene("Loading");
        ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Home"; }, 2.0));
    }
    void TearDown() override {
        LikeListUtils::likeList.clear();
        AchievementManager::blocksDic.clear();
    }

    // ---- models ----
    std::string WriteModel(const std::string& name, const ModelSpec& model) {
        VoxWriter w(model.sx, model.sy, model.sz);
        for (const auto& v : model.voxels) w.Set(v[0], v[1], v[2], uint8_t(v[3]));
        w.SetPalette(model.palette);
        const std::string path = h.root() + "/models/" + name + ".vox";
        engine::CreateDirectory(h.root() + "/models");
        EXPECT_TRUE(w.Save(path)) << path;
        return path;
    }

    // ---- the host ----
    static std::string Record(const std::string& path, const std::string& name = "model", int forSale = 0) {
        return "7," + name + "," + std::to_string(forSale) + ",0,Ann,,3,animals," + path;
    }
    // The host opens a model: record, no tutorial, the painting scene. Returns when the model
    // is loaded (false when the scene did not load it).
    bool OpenModel(const std::string& path, int forSale = 0) {
        engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "SetSelectedVoxelInfo", Record(path, "model", forSale));
        engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "DisableTutorial", "");
        engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "EntryMainScene", "");
        return h.RunUntil([] { return GameController::instance && GameController::instance->voxfileLoaded; }, 3.0);
    }
    // Opens the model and waits until taps paint.
    bool OpenAndWait(const std::string& path, int forSale = 0) {
        if (!OpenModel(path, forSale)) return false;
        return h.RunUntil([] { return GameController::instance->enableTapping; }, 10.0);
    }
    GameController& gc() { return *GameController::instance; }

    // ---- what the player sees ----
    engine::GameObject* Voxel(int x, int y, int z) {
        engine::GameObject* root = gc().modelRoot.get();
        if (!root) return nullptr;
        engine::Transform* t = root->transform().FindChild(MVImporter::VoxelName(x, y, z));
        return t ? &t->gameObject() : nullptr;
    }
    std::vector<MVVoxel> VoxelsOfColor(int colorIndex) {
        std::vector<MVVoxel> out;
        for (engine::Transform* t : gc().modelRoot->transform().children())
            if (auto* v = t->gameObject().GetComponent<MVVoxModelVoxel>(); v && v->voxel.colorIndex == colorIndex)
                out.push_back(v->voxel);
        return out;
    }
    // The screen point at which a ray from the main camera hits this voxel first and no
    // interface widget covers it; none when no such point is found.
    std::optional<engine::Vector2> ScreenPointOf(MVVoxel v) {
        engine::GameObject* go = Voxel(v.x, v.y, v.z);
        engine::Camera* cam = gc().mainCamera.get();
        if (!go || !cam) return std::nullopt;
        const engine::Vector3 offsets[7] = {{0, 0, 0},     {0, 0, -0.45f}, {0, 0.45f, 0}, {0.45f, 0, 0},
                                            {-0.45f, 0, 0}, {0, 0, 0.45f},  {0, -0.45f, 0}};
        for (const engine::Vector3& o : offsets) {
            const engine::Vector3 world = go->transform().TransformPoint(o * 0.9f);
            const engine::Vector3 s = cam->WorldToScreenPoint(world);
            const engine::Vector2 p{s.x, s.y};
            if (p.x < 1 || p.y < 1 || p.x > float(h.options().screenWidth - 1) || p.y > float(h.options().screenHeight - 1))
                continue;
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(cam->ScreenPointToRay({p.x, p.y, 0}), hit, 1000, 512)) continue;
            if (hit.gameObject() != go) continue;
            if (!engine::UiTesting::PathAt(p).empty()) continue;
            return p;
        }
        return std::nullopt;
    }
    // A tap with a finger at the voxel. False when the voxel could not be reached.
    bool TapVoxel(MVVoxel v) {
        std::optional<engine::Vector2> p = ScreenPointOf(v);
        if (!p) return false;
        h.gestures().Tap(*p);
        return true;
    }
    // Two fingers spread apart (positive) or pinched together (negative) by `cm` centimetres at
    // the screen's centre, then the camera settles.
    void PinchZoom(float cm) {
        const float pixels = cm * h.options().dpi / 2.54f;
        const engine::Vector2 centre{float(h.options().screenWidth) * 0.5f, float(h.options().screenHeight) * 0.5f};
        const float start = 400.0f;
        h.gestures().Pinch(centre, start, start + pixels, 0.4f);
        Settle(1.0);
    }
    // Lets the camera settle (after a zoom or a reset).
    void Settle(double seconds = 1.5) { h.RunFor(seconds); }

    std::string TogglePath(int colorIndex) const { return std::string(kPaletteContent) + "/" + std::to_string(colorIndex); }
    ColorToggle* Toggle(int colorIndex) {
        engine::GameObject* go = engine::UiTesting::Find(TogglePath(colorIndex));
        return go ? go->GetComponent<ColorToggle>() : nullptr;
    }
    // The player taps the palette toggle of this colour index.
    bool SelectColor(int colorIndex) { return h.SetToggle(TogglePath(colorIndex), true); }
    bool Shown(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        return go && go->activeInHierarchy();
    }

    // ---- files ----
    std::string Pad(const std::string& name) const { return h.PersistentPath(".pad/" + name); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        engine::CreateDirectory(engine::DirectoryName(path));
        ASSERT_TRUE(engine::WriteAllText(path, text)) << path;
    }
    // Saves the current frame under the test output folder (KILN_SCREENSHOT_DIR, else the
    // build's working folder) and returns the path; "" (and a test failure) when no frame could
    // be drawn or the frame is blank (one flat colour, as a black window is). Each path in
    // `drawn` names an interface object that must show on the frame (see DrawnAt).
    std::string Screenshot(const std::string& name, const std::vector<std::string>& drawn = {}) {
        const engine::Image img = h.Screenshot();
        if (img.empty()) {
            ADD_FAILURE() << name << ": no frame could be drawn";
            return "";
        }
        if (DistinctColours(img) < 16) {
            ADD_FAILURE() << name << ": the frame is blank";
            return "";
        }
        for (const std::string& path : drawn) EXPECT_TRUE(DrawnAt(img, path)) << name << ": " << path << " is not on the frame";
        const char* dir = std::getenv("KILN_SCREENSHOT_DIR");
        const std::string folder = dir ? dir : "screenshots";
        engine::CreateDirectory(folder);
        const std::string path = folder + "/" + name + ".png";
        return engine::WriteAllBytes(path, engine::EncodePNG(img)) ? path : "";
    }
    // Colours on a grid of samples over the frame.
    static size_t DistinctColours(const engine::Image& img) {
        std::set<uint32_t> colours;
        for (int y = 0; y < img.height; y += 9)
            for (int x = 0; x < img.width; x += 9) {
                const engine::Color32 c = img.At(x, y);
                colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return colours.size();
    }
    // The interface object at `path` is active and its rectangle on the frame shows more than
    // the background right around it: some samples inside differ from the colour sampled just
    // outside its corners.
    static bool DrawnAt(const engine::Image& img, const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        if (!go || !go->activeInHierarchy()) return false;
        const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
        auto sample = [&](float sx, float sy) -> std::optional<engine::Color32> {
            const int x = int(sx), y = img.height - 1 - int(sy);
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) return std::nullopt;
            return img.At(x, y);
        };
        std::vector<engine::Color32> around;
        for (auto p : {engine::Vector2{r.xMin() - 4, r.yMin() - 4}, engine::Vector2{r.xMax() + 4, r.yMin() - 4},
                       engine::Vector2{r.xMin() - 4, r.yMax() + 4}, engine::Vector2{r.xMax() + 4, r.yMax() + 4}})
            if (auto c = sample(p.x, p.y)) around.push_back(*c);
        if (around.empty()) around.push_back(img.At(0, 0));
        int differ = 0, total = 0;
        for (int j = 1; j < 12; ++j)
            for (int i = 1; i < 12; ++i) {
                auto c = sample(r.x + r.width * float(i) / 12.0f, r.y + r.height * float(j) / 12.0f);
                if (!c) continue;
                ++total;
                bool unlike = true;
                for (const engine::Color32& a : around)
                    if (std::abs(c->r - a.r) + std::abs(c->g - a.g) + std::abs(c->b - a.b) <= 24) unlike = false;
                if (unlike) ++differ;
            }
        return total > 0 && differ * 50 >= total;  // at least 2 %
    }
};

}  // namespace kiln::testing
