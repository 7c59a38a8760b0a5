// The promotion configuration on arbitrary text: a JSON object with a text "clickUrl" sets
// the share panel's link, anything else leaves the fallback address. Never a crash.
#include "engine/core/game_object.h"
#include "engine/io/json.h"
#include "engine/testing/harness.h"
#include "fuzz_support.h"
#include "shell/ui_controller.h"

using namespace kiln;
using kiln::fuzz::Check;

namespace {
// Ended by an exit handler registered after the statics it touches were made, so it goes
// before them.
engine::Harness* harness = nullptr;
UIController* ui = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    harness = new engine::Harness();
    std::atexit([] { delete harness; });
    ui = engine::GameObject::Create("UIController")->AddComponent<UIController>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    const std::string body(fuzz::Text(data, size));
    ui->ApplyPromotionConfig(true, body);
    auto json = engine::JsonUtility::Parse(body);
    const bool linked = json && json->is_object() && json->contains("clickUrl") && (*json)["clickUrl"].is_string();
    if (linked) Check(ui->ADlinkUrl == (*json)["clickUrl"].get<std::string>());
    else Check(ui->ADlinkUrl == UIController::settings().promotionFallbackUrl);
    ui->ApplyPromotionConfig(false, body);
    Check(ui->ADlinkUrl == UIController::settings().promotionFallbackUrl);
    return 0;
}
