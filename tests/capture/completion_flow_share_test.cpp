// The whole road of a finished model with the real completion flow and the real recorder:
// finish it, take the reward, press OK, the rebuild is recorded, the completion callback brings
// a playable file, the share panel opens, and its Save and Share buttons hand that file on.
#include "completion_capture_support.h"

#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace kiln::testing {
namespace {

TEST_F(CompletionWithCapture, OkRecordsTheRebuildAndTheSharePanelSavesAndSharesIt) {
    Open(flag);
    PaintToTheEnd();
    h.RunFor(7.5);  // the first-completion dialog, its doubling and its button
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
    h.RunFor(4.0);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    // The encoder runs on its own thread: frames pass while the machine writes the file.
    ASSERT_TRUE(StepUntilSharePanel(h)) << "the share panel opens after the recording";
    const std::string video = gc().capturedVideoPath;
    ASSERT_FALSE(video.empty()) << "the completion callback brought the file";
    ASSERT_TRUE(engine::Exists(video));
    EXPECT_GT(engine::ReadAllBytes(video).value_or(std::vector<uint8_t>{}).size(), 1000u);
    EXPECT_EQ(h.host().Count("RenderCompleted"), 1u);

    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Save"));
    const std::string copy = engine::Paths::Combine(h.root(), "media/VoxelVideo/" + engine::FileName(video));
    EXPECT_TRUE(engine::Exists(copy)) << copy;
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Share"));
    ASSERT_EQ(h.host().Count("shareMore"), 1u) << "share method 2 is the system share sheet";
    EXPECT_EQ(h.host().Calls("shareMore")[0].args.back().AsString(), video);
}

}  // namespace
}  // namespace kiln::testing
