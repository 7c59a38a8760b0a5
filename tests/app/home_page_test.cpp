#include <gtest/gtest.h>

#include "app/desktop_host.h"
#include "app/home_page.h"
#include "app/samples.h"
#include "engine/core/engine.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"
#include "game/install_game.h"

namespace {

TEST(HomePage, ACardOpensItsModelThroughTheHostMessages) {
    engine::Harness h;
    kiln::app::DesktopHost::Settings s;
    s.samplesFolder = h.TemporaryPath("samples");
    s.openSharedFiles = false;
    kiln::app::DesktopHost host(s);
    host.Install();
    kiln::InstallGame({});
    h.LoadScene("Loading");
    kiln::app::HomePage page(host, s.samplesFolder);
    h.RunFor(0.2);

    EXPECT_TRUE(h.Click("DesktopHome/Page/StartOver"));
    ASSERT_TRUE(h.Click("DesktopHome/Page/Gallery/Content/tutorial"));
    ASSERT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, engine::Paths::Combine(s.samplesFolder, "tutorial.vox"));
    EXPECT_FALSE(kiln::KilnNativeMethod::Instance->isTutorialEnabled);
    EXPECT_TRUE(host.state().restartSelected);
    EXPECT_EQ(host.state().selectedName, "tutorial");

    page.ShowToast("Saved");
    h.RunFor(0.1);
    if (const char* dir = std::getenv("KILN_SCREENSHOT_DIR")) h.SaveScreenshot(std::string(dir) + "/home_page.png");
    EXPECT_TRUE(page.root()->transform().Find("Toast")->gameObject().activeSelf());
    h.RunFor(2.1);
    EXPECT_FALSE(page.root()->transform().Find("Toast")->gameObject().activeSelf());
    page.SetVisible(false);
    EXPECT_FALSE(h.Click("DesktopHome/Page/Gallery/Content/tutorial")) << "a hidden page takes no clicks";
}

}  // namespace
