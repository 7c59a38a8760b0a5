// Tool stocks that grow through the painting scene's coins (AddBomb, AddBucket, AddHint): the
// stock is stored, the tool's badge is refreshed (kept hidden) and the host's analytics hear the
// bomb and bucket inventories.
#include "scene_tools_support.h"

#include "economy/coin_manager.h"
#include "economy/cross_scene_data_manager.h"

namespace kiln::testing {
namespace {

TEST_F(ToolScene, AddingToAToolStockRefreshesItsBadgeAndReportsTheInventory) {
    OpenAndZoom(WriteModel("flag", FlatModel({"1122", "1552", "1122"})));
    engine::PlayerPrefs::SetInt(CrossSceneDataManager::kBombRestCountKey, 1);
    engine::PlayerPrefs::SetInt(CrossSceneDataManager::kBucketRestCountKey, 4);
    engine::PlayerPrefs::SetInt(CrossSceneDataManager::kHintRestCountKey, 0);
    struct Case {
        const char* name;
        void (CoinManager::*add)(int);
        int num;
        std::string_view key;
        engine::Ref<engine::GameObject> ToolController::*badge;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"bomb", &CoinManager::AddBomb, 2, CrossSceneDataManager::kBombRestCountKey, &ToolController::bombBadgeView, {R"({"bomb_inventory":3})"}},
        {"bucket", &CoinManager::AddBucket, 3, CrossSceneDataManager::kBucketRestCountKey, &ToolController::bucketBadgeView,
         {R"({"bucket_inventory":7})"}},
        {"hint", &CoinManager::AddHint, 5, CrossSceneDataManager::kHintRestCountKey, &ToolController::hintBadgeView, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* badge = (tools().*c.badge).get();
        ASSERT_NE(badge, nullptr);
        badge->SetActive(true);  // shown, so that the refresh can be seen hiding it
        h.host().ClearCalls();
        (CoinManager::Instance->*c.add)(c.num);
        EXPECT_EQ(UserProperties(), c.reported);
        EXPECT_FALSE(badge->activeSelf()) << "the badge was refreshed";
    }
    // The stocks are stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CrossSceneDataManager::kBombRestCountKey, 0), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CrossSceneDataManager::kBucketRestCountKey, 0), 7);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CrossSceneDataManager::kHintRestCountKey, 0), 5);
}

}  // namespace
}  // namespace kiln::testing
