// The painting scene's interface root on its own: the guarded dialog openers and the delayed
// loader, the rating prompt's rules, the island buttons and the one-time island prompt, the
// promotion link and its fetch, the share panel's island button position.
#include <gtest/gtest.h>

#include "economy/paint_complete_repeatly_dialog.h"
#include "engine/core/engine.h"
#include "engine/io/player_prefs.h"
#include "engine/net/web_request.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "host/kiln_native_method.h"
#include "host/scene_flow_state.h"
#include "shell/ui_controller.h"

namespace kiln {
namespace {

constexpr const char* kDialog = "Tests/Dialog";
constexpr const char* kComment = "Tests/Comment";

void RegisterTemplates() {
    using engine::Resources;
    // SetUp calls this for each test, so a path that is already registered is left alone.
    if (!Resources::HasTemplate(kDialog))
        Resources::RegisterTemplate(kDialog, [](engine::Transform* parent) {
            engine::GameObject* go = engine::CreateUiObject("TestDialog", parent);
            // One template serves both the repeat dialog and the tool tutorial, so Dialogs() can
            // count either by the same object name.
            go->AddComponent<PaintCompleteRepeatlyDialog>();
            return go;
        });
    if (!Resources::HasTemplate(kComment))
        Resources::RegisterTemplate(kComment, [](engine::Transform* parent) {
            engine::GameObject* go = engine::CreateUiObject("Comment", parent);
            auto* d = go->AddComponent<CommentDialog>();
            for (const char* name : {"Refuse", "Rate", "Mail"}) {
                engine::GameObject* b = engine::CreateUiObject(name, &go->transform());
                b->AddComponent<engine::UiImage>();
                auto* button = b->AddComponent<engine::Button>();
                // The dialog reaches its buttons through these fields, while Press finds them by
                // object name, so both have to be set up.
                if (std::string(name) == "Refuse") d->refuseButton = button;
                else if (std::string(name) == "Rate") d->rateButton = button;
                else d->mailButton = button;
            }
            return go;
        });
}

class Interface : public ::testing::Test {
protected:
    engine::Harness h;
    UIController* ui = nullptr;
    KilnNativeMethod* native = nullptr;
    // The painting scene as the interface sees it: the fixture's values; camera moves noted.
    struct TestPainting : UIController::PaintingLink {
        explicit TestPainting(Interface& t) : t(t) {}
        int GameState() const override { return t.gameState; }
        void SetRewardType(int type) override { t.rewardType = type; }
        bool Is2DMode() const override { return t.is2D; }
        bool IsARMode() const override { return t.ar; }
        void CompletionDialogClosed() override { ++t.closedDialogs; }
        // Camera moves are dropped unless a test has supplied a list.
        void ZoomInModel() override { if (moves) moves->push_back("zoom in"); }
        void ResetCamera() override { if (moves) moves->push_back("reset"); }
        Interface& t;
        // Points to a vector owned by the test, which has to live as long as camera calls can
        // arrive.
        std::vector<std::string>* moves = nullptr;
    };
    // Not an owner: the controller holds the link through its paintingLink.
    TestPainting* painting = nullptr;
    int gameState = 0;
    // -1 means no opener has set a type, which keeps it apart from the 0 set by the tool tutorial.
    int rewardType = -1;
    bool is2D = false, ar = false;
    int closedDialogs = 0;
    engine::GameObject *paintIsland, *shareIsland, *next, *tutorialCanvas, *bulletin, *tutorialButton, *back, *ok;

    void SetUp() override {
        RegisterTemplates();
        // The scene can be empty, but it must be registered: without an "Island" scene the island
        // buttons stay hidden.
        engine::SceneManager::RegisterScene("Island", [](engine::Scene&) {});
        // A stored rating answer from an earlier test would otherwise block the rating prompt.
        engine::PlayerPrefs::DeleteAll();
        native = KilnNativeMethod::Create();
        // The name "Cat" and the category "animals" come back in the tracked event of the camera
        // test. The category is also the one for which island buttons may show.
        native->itemInfo = *Info::Parse("7,Cat,0,1,Ann,,3,animals,/m/cat.vox");
        engine::GameObject* canvas = engine::CreateUiObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto make = [&](const char* name) { return engine::CreateUiObject(name, &canvas->transform()); };
        paintIsland = make("PaintIsland");
        shareIsland = make("ShareIsland");
        next = make("Next");
        tutorialCanvas = make("IslandTutorial");
        // The bulletin and the tutorial button are children of the tutorial canvas, so they are
        // visible only while it is active, whatever their own state.
        bulletin = engine::CreateUiObject("Bulletin", &tutorialCanvas->transform());
        tutorialButton = engine::CreateUiObject("TutorialButton", &tutorialCanvas->transform());
        tutorialCanvas->SetActive(false);
        back = make("Back");
        ok = make("OK");
        // A distinctive position, so that moving the tutorial button onto this one can be told
        // from leaving it where it was created.
        paintIsland->transform().SetPosition({112, 1320, 0});
        next->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-150, 520});
        // Lives until SetUp returns and so spans adding the controller and filling its fields.
        engine::ConstructionBatch batch;
        ui = canvas->AddComponent<UIController>();
        ui->paintIslandButton = paintIsland;
        ui->shareIslandButton = shareIsland;
        ui->nextModelBtn = next;
        ui->islandTutorialCanvas = tutorialCanvas;
        ui->islandBulletinPanel = bulletin;
        ui->islandTutorialButton = tutorialButton;
        ui->backBtn = back;
        ui->okBtn = ok;
        // Delays the completion dialog; the tool tutorial opens without this wait.
        ui->completionDialogDelay = 0.5f;
        ui->paintCompleteRepeatlyDialogTemplate = engine::Template(kDialog);
        ui->hintTutorialDialogTemplate = engine::Template(kDialog);
        ui->commentDialogTemplate = engine::Template(kComment);
        auto link = std::make_unique<TestPainting>(*this);
        // The raw pointer is taken before the move, since link is null afterwards.
        painting = link.get();
        ui->paintingLink = std::move(link);
    }
    // This flag is static and is raised by confirming the island prompt, so it is lowered here for
    // the next test.
    void TearDown() override { SceneFlowState::islandTutorialEnableState = false; }
    // The dialog's button as the player presses it (its listeners).
    void Press(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        ASSERT_NE(go, nullptr) << path;
        // Invokes the listeners directly, so unlike the harness's Click this does not check that
        // the button can be reached on screen.
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    int Dialogs() {
        int n = 0;
        // Dialogs open at the scene's root, and counting the roots reveals a second one that a
        // search by name would hide.
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (root->name() == "TestDialog") ++n;
        return n;
    }
};

TEST_F(Interface, AGuardedOpenerOpensOneDialogAtATimeAfterItsDelayAndForgetsTheRest) {
    h.Step();
    // Both buttons are hidden first so that their return when the dialog closes can be observed.
    back->SetActive(false);
    ok->SetActive(false);
    EXPECT_TRUE(ui->OpenPaintCompleteRepeatlyDialog(3));
    // The flag goes up as soon as the request is accepted, before the dialog exists. That is what
    // refuses the next two openers during the delay.
    EXPECT_TRUE(ui->isShowDialog);
    EXPECT_FALSE(ui->OpenPaintCompleteRepeatlyDialog(4));  // refused, not queued
    EXPECT_FALSE(ui->ShowHintTutorialDialog());
    // The refused tool tutorial must not have touched the reward type either.
    EXPECT_EQ(rewardType, -1);
    h.RunFor(0.4);
    EXPECT_EQ(Dialogs(), 0);  // the delayed loader waits half a second
    // 0.6 s in total, past the half second delay.
    h.RunFor(0.2);
    ASSERT_EQ(Dialogs(), 1);
    h.RunFor(7.0);  // the repeat dialog closes itself after about 6.8 s
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_FALSE(ui->isShowDialog);
    EXPECT_EQ(closedDialogs, 1);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_TRUE(ok->activeSelf());
    // The tool tutorial opener also needs the painting state.
    gameState = 1;
    // No dialog is open at this point, so the refusal comes from the game state alone, and the
    // flag must stay down.
    EXPECT_FALSE(ui->ShowHintTutorialDialog());
    EXPECT_FALSE(ui->isShowDialog);
    gameState = 0;
    EXPECT_TRUE(ui->ShowHintTutorialDialog());
    EXPECT_EQ(rewardType, 0);
    EXPECT_TRUE(ui->isShowDialog);
    // A tenth of a second is enough here, well short of the 0.5 s completion delay.
    h.RunFor(0.1);
    EXPECT_EQ(Dialogs(), 1);
    // An opener without its template is refused and leaves the flag alone.
    ui->isShowDialog = false;
    // The tool tutorial is still open, so the flag was lowered by hand. Otherwise the guard would
    // refuse the call and the unregistered template would not be tested.
    ui->paintCompleteFirstlyDialogTemplate = engine::Template("Tests/NoSuchDialog");
    EXPECT_FALSE(ui->OpenPaintCompleteFirstlyDialog(10));
    EXPECT_FALSE(ui->isShowDialog);
}

TEST_F(Interface, TheRatingPromptNeedsTheMarketAndIsAnsweredOnceForGood) {
    h.Step();
    auto comments = [] { return engine::GameObject::Find("Comment") != nullptr; };
    // Being refused for lack of a market must not count as an answer, since the prompt is expected
    // to open once the host reports one.
    h.host().Answer("checkPlatformMarket", engine::HostValue(false));
    EXPECT_FALSE(ui->ShowCommentDialog());
    h.RunFor(0.1);
    EXPECT_FALSE(comments());

    h.host().Answer("checkPlatformMarket", engine::HostValue(true));
    EXPECT_TRUE(ui->ShowCommentDialog());
    h.RunFor(0.1);
    ASSERT_TRUE(comments());
    Press("Comment/Rate");
    h.RunFor(0.1);
    EXPECT_FALSE(comments());
    EXPECT_EQ(h.host().Count("jumpPlatformMarket"), 1u);
    ASSERT_EQ(h.host().Count("OpenURL"), 1u);
    // Rating takes both routes, the host's own market jump and the configured store address.
    EXPECT_EQ(h.host().Calls("OpenURL")[0].args, (engine::HostArgs{UIController::settings().appStoreUrl}));
    // Reading the preferences again shows that the answer was saved and not just held in memory.
    engine::PlayerPrefs::ReloadForTests();
    // The key's spelling is part of the stored data; changing it would make players who have
    // answered see the prompt again.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("commetKey"), 1);
    EXPECT_FALSE(ui->ShowCommentDialog());

    // Refusing answers it too.
    engine::PlayerPrefs::SetInt("commetKey", 0);
    EXPECT_TRUE(ui->ShowCommentDialog());
    h.RunFor(0.1);
    Press("Comment/Refuse");
    h.RunFor(0.1);
    EXPECT_FALSE(comments());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("commetKey"), 1);
    // Still 1 from the earlier rating: refusing records the answer without opening the market.
    EXPECT_EQ(h.host().Count("jumpPlatformMarket"), 1u);
    EXPECT_FALSE(ui->ShowCommentDialog());
}

TEST_F(Interface, IslandButtonsHideForPicturesARAndThemesAndThePromptComesOnce) {
    h.Step();
    struct Case {
        std::string category;
        bool is2D, ar;
        bool shown;
    };
    // The button shows only with 2D and AR both off and a category that is not a theme; an empty
    // category counts as ordinary. The objects are kept between rows, so the calls must hide the
    // button after the first row and show it again for the last.
    const Case cases[] = {{"animals", false, false, true},   {"animals", true, false, false}, {"animals", false, true, false},
                          {"summer theme", false, false, false}, {"", false, false, true}};
    // With the prompt not due, type 0 is free to show its own button.
    h.host().Answer("getIsShowIslandNewGuide", engine::HostValue(false));
    for (const Case& c : cases) {
        native->itemInfo.categoryName = c.category;
        is2D = c.is2D;
        ar = c.ar;
        for (int type : {0, 1}) {
            // Type 0 drives the painting panel's button and type 1 the share panel's.
            ui->SetIslandButtonActiveState(type);
            EXPECT_EQ((type == 0 ? paintIsland : shareIsland)->activeSelf(), c.shown) << c.category << " " << type;
        }
    }
    // A theme never triggers the prompt, even when it is due.
    h.host().Answer("getIsShowIslandNewGuide", engine::HostValue(true));
    native->itemInfo.categoryName = "winter theme";
    ui->SetIslandButtonActiveState(0);
    EXPECT_FALSE(tutorialCanvas->activeSelf());
    // The host was not told that the prompt had been shown, so it remains due for the next
    // ordinary picture.
    EXPECT_EQ(h.host().Count("setIsShowIslandNewGuide"), 0u);
    // The share panel's button never prompts.
    native->itemInfo.categoryName = "animals";
    ui->SetIslandButtonActiveState(1);
    EXPECT_TRUE(shareIsland->activeSelf());
    EXPECT_FALSE(tutorialCanvas->activeSelf());
    // Due: the prompt instead of the button, its own button in the button's place, hidden.
    ui->SetIslandButtonActiveState(0);
    EXPECT_FALSE(paintIsland->activeSelf());
    EXPECT_TRUE(tutorialCanvas->activeSelf());
    EXPECT_TRUE(bulletin->activeSelf());
    EXPECT_FALSE(tutorialButton->activeSelf());
    // World positions are compared because the two buttons have different parents.
    EXPECT_EQ(tutorialButton->transform().position(), paintIsland->transform().position());
    ASSERT_EQ(h.host().Count("setIsShowIslandNewGuide"), 1u);
    // The host is told as soon as the prompt appears, before the player confirms, so leaving
    // without confirming does not bring it back.
    EXPECT_EQ(h.host().Calls("setIsShowIslandNewGuide")[0].args, (engine::HostArgs{false}));
    // Confirming swaps the bulletin for the tutorial button and raises the flag that other scenes
    // can read.
    ui->OnIslandTutorialConfirmButtonClick();
    EXPECT_FALSE(bulletin->activeSelf());
    EXPECT_TRUE(tutorialButton->activeSelf());
    EXPECT_TRUE(SceneFlowState::islandTutorialEnableState);
    std::vector<std::string> steps;
    for (const auto& call : h.host().Calls("setThinkTrackEvent")) steps.push_back(call.args[1].AsString());
    // This is the full list of tracked events, so the earlier calls that did not prompt must have
    // sent none.
    EXPECT_EQ(steps, (std::vector<std::string>{R"({"tutorial_step":"S01"})", R"({"tutorial_step":"S02"})"}));
}

// Uses its own harness because the fixture registers the "Island" scene.
TEST(InterfaceWithoutIsland, NoIslandSceneInTheProgramMeansNoIslandButtons) {
    engine::Harness h;
    // The same ordinary picture as in the fixture, so the category cannot be the reason why the
    // button is hidden.
    KilnNativeMethod::Create()->itemInfo = *Info::Parse("7,Cat,0,1,Ann,,3,animals,/m/cat.vox");
    engine::GameObject* button = engine::CreateUiObject("ShareIsland");
    auto* ui = engine::CreateUiObject("Canvas")->AddComponent<UIController>();
    ui->shareIslandButton = button;
    h.Step();
    ui->SetIslandButtonActiveState(1);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(Interface, ThePromotionLinkComesFromTheConfigurationOrTheFallback) {
    // Has to be set before the first Step, in which the controller starts and begins the fetch.
    UIController::settings().promotionConfigUrl = "https://config.example.com/promo.json";
    // Replaces the network, so the answer is fixed and no request leaves the test.
    engine::WebRequest::SetTransport([](const std::string& url, const engine::WebRequestOptions&) {
        engine::WebResponse r;
        r.ok = true;
        r.status = 200;
        r.body = R"({"clickUrl":"https://promo.example.com/go?from=kiln"})";
        return r;
    });
    h.Step();  // the scene starts: the fetch runs on a worker
    // The fallback is in place from the start, so the button has an address even before the answer
    // arrives.
    EXPECT_EQ(ui->ADlinkUrl, UIController::settings().promotionFallbackUrl);
    // Waiting for the worker makes the next Step certain to find the finished answer, whatever the
    // thread timing.
    engine::Runtime::Current().GetSystem<engine::WebRequest>().WaitForWorkers();
    h.Step();  // its answer arrives at the next frame
    EXPECT_EQ(ui->ADlinkUrl, "https://promo.example.com/go?from=kiln");
    // Transport and settings are shared beyond this test, so both are put back before going on.
    engine::WebRequest::SetTransport({});
    UIController::settings().promotionConfigUrl.clear();
    const std::string fallback = UIController::settings().promotionFallbackUrl;
    struct Case {
        bool ok;
        std::string body, expected;
    };
    // The first row starts from the fetched address, so it also shows that a failed fetch replaces
    // an earlier link with the fallback. A body that is no JSON or lacks clickUrl does the same.
    // The last row leaves the address that the button opens below.
    for (const Case& c : {Case{false, "", fallback}, Case{true, "not json", fallback}, Case{true, R"({"other":1})", fallback},
                          Case{true, R"({"clickUrl":"https://b.example.com/"})", "https://b.example.com/"}}) {
        ui->ApplyPromotionConfig(c.ok, c.body);
        EXPECT_EQ(ui->ADlinkUrl, c.expected) << c.body;
    }
    // The button: the attribution token, the address opened, the button gone.
    engine::GameObject* promo = engine::CreateUiObject("Promotion");
    ui->shareRedPacket = promo;
    ui->OnClickADlinkBtnInSharePanel();
    // The button is looked at one frame after the press, when its removal has taken effect.
    h.Step();
    EXPECT_FALSE(ui->shareRedPacket);
    ASSERT_EQ(h.host().Count("OpenURL"), 1u);
    EXPECT_EQ(h.host().Calls("OpenURL")[0].args, (engine::HostArgs{"https://b.example.com/"}));
}

TEST_F(Interface, TheResetCameraButtonZoomsInFromTheFarZoomElseResetsAndReportsProp04) {
    h.Step();
    std::vector<std::string> moves;
    painting->moves = &moves;
    ui->SetIsMinZoom(true);
    // At the far zoom the press zooms in; with the flag lowered the same press resets the camera.
    ui->OnClickResetCameraBtn();
    ui->SetIsMinZoom(false);
    ui->OnClickResetCameraBtn();
    EXPECT_EQ(moves, (std::vector<std::string>{"zoom in", "reset"}));
    // Both presses are reported, whichever move was made.
    ASSERT_EQ(h.host().Count("setThinkTrackEvent"), 2u);
    // The event is compared as exact text, so the order of its keys and the empty update_times
    // matter too.
    EXPECT_EQ(h.host().Calls("setThinkTrackEvent")[0].args,
              (engine::HostArgs{"use_prop", R"({"pic_name":"Cat","pic_kind":"animals","frequency":0,"update_times":"","prop_index":"04"})"}));
}

TEST_F(Interface, TheShareIslandButtonSitsOnTheNextButtonOrOneStepAbove) {
    h.Step();
    auto* island = shareIsland->GetComponent<engine::RectTransform>();
    ui->SetShareIslandButtonAnchoredPosition(1);
    // x is taken from the next button and y is raised by 325: 520 + 325 = 845.
    EXPECT_EQ(island->anchoredPosition(), (engine::Vector2{-150, 845}));
    ui->SetShareIslandButtonAnchoredPosition(0);
    // The position is worked out from the next button again, so the earlier step up does not add
    // to it.
    EXPECT_EQ(island->anchoredPosition(), (engine::Vector2{-150, 520}));
}

}  // namespace
}  // namespace kiln
