/*
 * Calls the info, render and video commands as functions and judges them by exit code, captured
 * text and the files they write. The tests generate their own inputs, either the program's samples
 * or small models and pictures, in one folder that the whole process shares. Stdout and stderr are
 * captured around the calls, and each capture must be fetched before another of the same stream
 * starts. Info answers 2 for a file it refuses, while 1 stands for a bad command line and, in the
 * video command, for a model that can't be opened.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/cli.h"
#include "app/samples.h"
#include "core/vox_writer.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"

namespace {

// The folder is not emptied, so files of earlier tests in this process are still there. Each test
// has to write what it reads, as the two that use "junk.vox" do.
std::string TempDir() {
    std::string dir = "/tmp/kiln-cli-test-" + std::to_string(::getpid());
    engine::CreateDirectory(dir);
    return dir;
}

TEST(Cli, InfoAcceptsSamplesAndRefusesForeignFilesWithAReason) {
    std::string dir = TempDir();
    ASSERT_TRUE(kiln::app::WriteSamples(dir));
    testing::internal::CaptureStdout();
    EXPECT_EQ(kiln::app::RunInfo({engine::Paths::Combine(dir, "many_colours.vox")}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("accepted: yes"), std::string::npos);
    EXPECT_NE(out.find("colours: 72"), std::string::npos);
    // 72 colours are above the 63 the message speaks of, yet the file is accepted: this is a
    // remark, not a refusal.
    EXPECT_NE(out.find("more than 63 colours"), std::string::npos);

    std::string junk = engine::Paths::Combine(dir, "junk.vox");
    ASSERT_TRUE(engine::WriteAllText(junk, "definitely not a model"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(kiln::app::RunInfo({junk}), 2);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("accepted: no ("), std::string::npos) << out;

    testing::internal::CaptureStdout();
    EXPECT_EQ(kiln::app::RunInfo({engine::Paths::Combine(dir, "flower.png")}), 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("accepted: yes (picture)"), std::string::npos) << out;
    EXPECT_NE(out.find("size: 32 x 32 pixels"), std::string::npos) << out;
    // Only the width of 300 is above the limit of 256. The height of 4 is well within it, so one
    // side is enough for a refusal.
    engine::Image wide(300, 4, {0, 0, 0, 255});
    std::string widePath = engine::Paths::Combine(dir, "wide.png");
    ASSERT_TRUE(engine::WriteAllBytes(widePath, engine::EncodePNG(wide)));
    testing::internal::CaptureStdout();
    EXPECT_EQ(kiln::app::RunInfo({widePath}), 2);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("at most 256 pixels"), std::string::npos) << out;

    testing::internal::CaptureStderr();
    EXPECT_EQ(kiln::app::RunInfo({}), 1);
    // The file would be refused with 2, so the 1 shows that the unknown option is what decides.
    EXPECT_EQ(kiln::app::RunInfo({junk, "--bogus"}), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unknown option --bogus"), std::string::npos);
}

TEST(Cli, VideoWaitsForATallModelsRevealAndSaysWhyWhenAModelCannotOpen) {
    // 200 layers: the reveal alone takes more than 15 s of game time.
    std::string dir = TempDir();
    kiln::VoxWriter w(2, 200, 1);
    // One voxel in each layer, alternating between x = 0 and x = 1, which makes the 200 voxels
    // expected in the output.
    for (int y = 0; y < 200; ++y) w.Set(y % 2, y, 0, uint8_t(1 + y % 3));
    const std::string tower = engine::Paths::Combine(dir, "tower.vox");
    ASSERT_TRUE(w.Save(tower));
    const std::string mp4 = engine::Paths::Combine(dir, "tower.mp4");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = kiln::app::RunVideo({tower, "--out", mp4, "--size", "160x284"});
    const std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(rc, 0) << err;
    // A missing file counts as size 0 and fails here too.
    EXPECT_GT(engine::FileSize(mp4).value_or(0), 1000u);
    EXPECT_NE(out.find("200 voxels"), std::string::npos) << out;

    const std::string junk = engine::Paths::Combine(dir, "junk.vox");
    ASSERT_TRUE(engine::WriteAllText(junk, "not a model"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(kiln::app::RunVideo({junk, "--out", mp4}), 1);
    err = testing::internal::GetCapturedStderr();
    // The code alone would not tell which step failed, so the message has to name the file.
    EXPECT_NE(err.find("the game could not open " + junk), std::string::npos) << err;
}

// Renders one model twice, with and without --painted, and tells the pictures apart by counting
// clearly red pixels.
TEST(Cli, RenderDrawsTheModelNumberedOrPainted) {
    std::string dir = TempDir();
    ASSERT_TRUE(kiln::app::WriteSamples(dir));
    std::string model = engine::Paths::Combine(dir, "mushroom.vox");
    std::string numbered = engine::Paths::Combine(dir, "numbered.png"), painted = engine::Paths::Combine(dir, "painted.png");
    testing::internal::CaptureStdout();
    ASSERT_EQ(kiln::app::RunRender({model, "--out", numbered, "--size", "320x480"}), 0);
    ASSERT_EQ(kiln::app::RunRender({model, "--out", painted, "--size", "320x480", "--painted"}), 0);
    testing::internal::GetCapturedStdout();
    auto a = engine::DecodePNG(*engine::ReadAllBytes(numbered));
    auto b = engine::DecodePNG(*engine::ReadAllBytes(painted));
    // Both pictures must have decoded before they are dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width, 320);
    EXPECT_EQ(a->height, 480);
    // the painted mushroom shows its red cap; the numbered one only light, unpainted voxels
    auto reddish = [](const engine::Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                auto c = img.At(x, y);
                // Adds 1 for a pixel with strong red and weak green and blue, so white, grey and
                // pale tints don't count.
                n += c.r > 150 && c.g < 90 && c.b < 90;
            }
        return n;
    };
    // Of the 320 x 480 = 153600 pixels, 500 is about 0.3 percent. The gap down to 50 leaves room
    // for a few stray pixels in the numbered picture.
    EXPECT_GT(reddish(*b), 500);
    EXPECT_LT(reddish(*a), 50);
    testing::internal::CaptureStderr();
    EXPECT_EQ(kiln::app::RunRender({model, "--size", "320x480"}), 1) << "no --out";
    testing::internal::GetCapturedStderr();
}

TEST(Cli, VideoIsTheScenesOwnCompletionVideoAndASuccessLogsNoError) {
    std::string dir = TempDir();
    ASSERT_TRUE(kiln::app::WriteSamples(dir));
    const std::string out = engine::Paths::Combine(dir, "flower.mp4");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = kiln::app::RunVideo({engine::Paths::Combine(dir, "flower.png"), "--out", out, "--size", "270x480"});
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(rc, 0) << err;
    // A zero exit code is not enough, because an error could be logged on the way to a finished
    // video.
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    ASSERT_TRUE(engine::Exists(out));
    // The rendering a player's OK starts: the picture's 193 cells come back over 5 s counted
    // from the first, then 2 s and the 1.2 s end card (one physics step before it all).
    int voxels = 0;
    double seconds = 0;
    // Parsing starts after the first ": ", so whatever stands before it is skipped. The result 2
    // means that both numbers were read.
    ASSERT_EQ(std::sscanf(printed.c_str() + printed.find(": ") + 2, "%d voxels, %lf s", &voxels, &seconds), 2) << printed;
    EXPECT_EQ(voxels, 193);
    // The parts add up to 8.22 s, so the length must lie between 8.215 and 8.32 s. The upper
    // margin of 5 / 50 = 0.1 s is five steps of 0.02 s.
    EXPECT_GE(seconds, 0.02 + 5.0 + 2.0 + 1.2 - 0.005);
    EXPECT_LE(seconds, 0.02 + 5.0 + 2.0 + 1.2 + 5.0 / 50.0);
}

}  // namespace
