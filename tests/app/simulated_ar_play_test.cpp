// `kiln play --simulated-ar`: the program's switch that gives the painting scene the simulated
// AR engine (and makes the desktop host offer the preview).
#include <gtest/gtest.h>

#include <algorithm>

#include "app/cli.h"
#include "app/samples.h"
#include "engine/ar/simulated_ar_engine.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "painting/main_scene.h"

namespace {

using engine::ar::SimulatedAREngine;
using engine::ar::SimulatedRoom;

TEST(SimulatedARPlay, TheSwitchOffersTheARButtonAndTheRoomShowsBehindThePlacedModel) {
    engine::Harness files;
    ASSERT_TRUE(kiln::app::WriteSamples(files.TemporaryPath("samples")));
    const std::string model = files.TemporaryPath("samples/mushroom.vox");
    ASSERT_TRUE(engine::Exists(model)) << model;
    // Where the table's middle and a spot of the wall show to the simulated phone, and what the
    // camera sees at that spot (an engine of its own, looking from the same place).
    SimulatedAREngine room;
    room.SetDisplayGeometry(1080, 1920);
    ASSERT_EQ(room.Start({}), engine::ar::StartResult::Started);
    room.Update(1.0f / 60);
    const engine::Vector2 table = *room.WorldToScreen(SimulatedRoom::TableCenter());
    const engine::Vector2 wall = *room.WorldToScreen({1.0f, 1.0f, SimulatedRoom::kFrontWall});
    auto* image = dynamic_cast<engine::Texture2D*>(room.CameraTexture().get());
    ASSERT_NE(image, nullptr);
    const engine::Color32 wallColour = engine::Color32::From(image->GetPixelBilinear(wall.x / 1080, wall.y / 1920));

    // Paths first: the verb's own harness changes where the data folders lie while it runs.
    const std::string simulatedOut = files.TemporaryPath("simulated"), plainOut = files.TemporaryPath("plain");
    const std::string folder = files.TemporaryPath();
    std::string lastError;
    auto session = [&](const std::string& name, bool simulated) {
        const std::string script = folder + "/" + name + ".txt";
        const std::string tap = "tap " + std::to_string(int(table.x)) + " " + std::to_string(int(1920 - table.y));
        EXPECT_TRUE(engine::WriteAllText(script, "open " + model + "\nwait-until-paintable 30\nclick Canvas/InGame/CameraButtons/AR\n"
                                                 "wait 2\n" + tap + "\nwait 0.5\nscreenshot placed.png\n"));
        std::vector<std::string> args{"--headless", "--script", script, "--out", simulated ? simulatedOut : plainOut};
        if (simulated) args.push_back("--simulated-ar");
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int rc = kiln::app::RunPlay(args);
        testing::internal::GetCapturedStdout();
        lastError = testing::internal::GetCapturedStderr();
        return rc;
    };
    EXPECT_NE(session("plain", false), 0) << "without the switch the desktop has no AR button to click";
    EXPECT_NE(lastError.find("line 3 (click)"), std::string::npos) << lastError;
    ASSERT_EQ(session("simulated", true), 0);
    auto shot = engine::LoadImageFile(simulatedOut + "/placed.png");
    ASSERT_TRUE(shot.has_value());
    const engine::Color32 seen = shot->At(int(wall.x), shot->height - 1 - int(wall.y));
    const int d = std::max({std::abs(int(seen.r) - int(wallColour.r)), std::abs(int(seen.g) - int(wallColour.g)),
                            std::abs(int(seen.b) - int(wallColour.b))});
    EXPECT_LE(d, 24) << "the room's wall shows behind the scene";
    // The model stands where the table's middle was tapped: just above it is the model, not the table.
    const engine::Color32 above = shot->At(int(table.x), shot->height - 1 - int(table.y) - 60);
    const engine::Color32 wood = engine::Color32::From(image->GetPixelBilinear(table.x / 1080, (table.y + 60) / 1920));
    EXPECT_GT(std::max({std::abs(int(above.r) - int(wood.r)), std::abs(int(above.g) - int(wood.g)), std::abs(int(above.b) - int(wood.b))}),
              40);
}

}  // namespace
