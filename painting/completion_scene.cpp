/*
 * Wires the end of a painting into the main scene by building widgets on its canvas and handing
 * their pointers to the game controller, the interface root and the coin manager.
 * BuildCompletionFlow runs once on a finished scene; the other functions here are its helpers.
 * Dialog templates have to be registered before anything asks for them by path, and widgets have
 * to exist before they are assigned or given click handlers. Afterwards control flows through
 * those handlers, which call into the controller or the interface root, and through
 * ControllerLink, by which the interface root reads and changes controller state.
 */
#include "painting/completion_scene.h"

#include "economy/coin_manager.h"
#include "economy/economy_art.h"
#include "economy/ui_fly.h"
#include "engine/render/camera.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "economy/tool_kind.h"
#include "painting/completion_art.h"
#include "painting/completion_dialogs.h"
#include "shell/ui_kit.h"
#include "painting/game_controller.h"
#include "painting/main_scene.h"
#include "painting/main_scene_art.h"
#include "painting/paint_complete_particle.h"
#include "painting/share_panel.h"
#include "shell/fader_control.h"
#include "shell/ui_controller.h"

namespace kiln {

namespace {

using namespace ui_kit;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

// The coin counter: icon and number inside a container on the panel's right, so that the
// number's and the icon's positions follow CoinManager's layout by digit count.
void LayOutCoinCounter(MainSceneObjects& scene, CoinManager& coins) {
    // Without a top bar or its Coins node nothing is built, and the CoinManager fields set below
    // keep the values they had.
    Transform* coinsPanel = scene.topBar ? scene.topBar->transform().Find("Coins") : nullptr;
    if (!coinsPanel) return;
    RectTransform* panel = coinsPanel->gameObject().GetComponent<RectTransform>();
    // The container has zero size and sits 60 units in from the panel's right edge, so it acts as
    // a movable origin: icon and number are placed relative to it and shift together when it
    // moves.
    RectTransform* info = Place(Ui("CoinInfo", coinsPanel), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-60, 0}, {0, 0});
    if (Transform* icon = coinsPanel->Find("Icon")) {
        // Passing false drops the old world position. The Centre call that follows sets a new
        // local one, measured from CoinInfo instead of from the panel.
        icon->SetParent(&info->transform(), false);
        auto* rt = icon->gameObject().GetComponent<RectTransform>();
        Centre(rt, {CoinManager::kCoinLogoX[0], 0}, {84, 84});
        auto* anim = icon->gameObject().AddComponent<engine::Animator>();
        anim->controller = ShakeScaleAnimator();
        coins.totalCoinLogo = rt;
        coins.totalCoinLogoAnim = anim;
    }
    if (Transform* count = coinsPanel->Find("Count")) {
        count->SetParent(&info->transform(), false);
        auto* rt = count->gameObject().GetComponent<RectTransform>();
        Centre(rt, {CoinManager::kCoinTextX[0], CoinManager::kCoinTextY}, {240, 90});
        if (auto* t = count->gameObject().GetComponent<engine::Text>()) t->alignment = engine::TextAnchor::MiddleCenter;
    }
    // The star beside the counter: stars are not counted, it swells when the completion's
    // stars are received.
    {
        // Anchored to the panel's right edge with its pivot on its own left side, the star starts
        // 14 units outside the panel and keeps that gap when the panel's width changes.
        RectTransform* star = Place(Ui("Star", coinsPanel), {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {14, 0}, {84, 84});
        Picture(star, EconomyArt::Star())->raycastTarget = false;
        auto* anim = star->gameObject().AddComponent<engine::Animator>();
        anim->controller = ShakeScaleAnimator();
        coins.totalStarLogoAnim = anim;
    }
    // The plus sign and the tap area are built hidden and handed to CoinManager; nothing in this
    // function shows them.
    RectTransform* plus = Centre(Ui("Plus", &info->transform()), {40, 0}, {56, 56});
    Picture(plus, EconomyArt::Plus())->raycastTarget = false;
    plus->gameObject().SetActive(false);
    // Anchors from corner to corner with a zero size make the area cover the whole Coins panel,
    // whatever its current width.
    RectTransform* tap = Place(Ui("TapArea", coinsPanel), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    tap->gameObject().SetActive(false);
    coins.plusLogo = &plus->gameObject();
    coins.coinClickArea = &tap->gameObject();
    coins.coinInfoArea = info;
    coins.coinInfoBackground = panel;
    coins.mainCamera = scene.rig.mainCamera;
    coins.inGameLayer = scene.inGameGroup;
    // The pool hangs on the canvas, not in the coin panel. Its template lookup relies on
    // CompletionDialogs::Register having run, which BuildCompletionFlow does before calling this
    // function.
    auto* pool = engine::CreateUiObject("CoinPool", &scene.canvas->transform())->AddComponent<UIFlyPool>();
    pool->iconTemplate = engine::Template(CompletionDialogs::kFlyCoin);
    pool->initialCount = 10;
    coins.randomRewardCoinPooler = pool;
}

// A small pill at the top centre with a picture and a text.
GameObject* Note(const std::string& name, Transform* canvas, std::shared_ptr<engine::Sprite> icon, const Caption& text) {
    // The picture is optional: passing null gives the narrower, text-only pill.
    const float width = icon ? 720 : 520;
    RectTransform* pill = Place(Ui(name, canvas), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -70}, {width, 110});
    Shadow(&pill->transform(), {width, 110}, 55, UiStyle::kPanelShadow.WithOffset({0, -6}));
    Picture(Place(Ui("Face", &pill->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
            engine::UiSprites::RoundedRect(55), SceneColors::kPanel, true)->raycastTarget = false;
    if (icon) Picture(Place(Ui("Icon", &pill->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {34, 0}, {60, 60}), icon)->raycastTarget = false;
    RectTransform* label = Place(Ui("Label", &pill->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {0, 0});
    // With a picture, the icon spans 34 to 94 units from the left edge, so the text starts at 100.
    // Without one the left inset is 30, the same as on the right.
    label->SetOffsetMin({icon ? 100.0f : 30.0f, 0});
    label->SetOffsetMax({-30, 0});
    engine::Text* t = Label(label, text, 42, SceneColors::kInk);
    // Translations differ in length, so the font may shrink from 42 down to 28, and the text wraps
    // instead of running past the pill's ends.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 28;
    t->resizeTextMaxSize = 42;
    t->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    pill->gameObject().SetActive(false);
    return &pill->gameObject();
}

// Builds three emitters under one full-screen root and returns that root hidden, so that showing
// the confetti means activating a single object. The component that drives the side bursts comes
// back through the reference parameter.
GameObject* BuildConfetti(Transform* canvas, PaintCompleteParticle*& component) {
    RectTransform* root = Ui("Confetti", canvas);
    root->StretchToParent();
    const std::vector<Color> colours = {{0.98f, 0.45f, 0.45f, 1}, {0.30f, 0.72f, 0.95f, 1}, {1.0f, 0.80f, 0.25f, 1},
                                        {0.45f, 0.82f, 0.52f, 1}, {0.70f, 0.52f, 0.92f, 1}, {0.16f, 0.70f, 0.78f, 1}};
    // An emitter is a zero-size point fixed to a fraction of the canvas, so it stays at the same
    // edge on any screen shape. The lambda captures root and colours by reference and must not
    // outlive this function.
    auto burst = [&](const std::string& name, Vector2 anchor, float direction, float spread, Vector2 speed, int count) {
        RectTransform* rt = Place(Ui(name, &root->transform()), anchor, anchor, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* b = rt->gameObject().AddComponent<ConfettiBurst>();
        b->direction = direction;
        b->spread = spread;
        b->speed = speed;
        b->count = count;
        b->colors = colours;
        return &rt->gameObject();
    };
    // The anchor at 1.02 puts the origin 2% of the canvas height above the top edge, so pieces
    // start out of sight. The left and right bursts mirror each other: same spread, speeds and
    // count, with directions 28 and -28.
    burst("Top", {0.5f, 1.02f}, 180, 70, {200, 900}, 46);
    GameObject* left = burst("Left", {0.0f, 0.1f}, 28, 14, {1500, 2300}, 40);
    GameObject* right = burst("Right", {1.0f, 0.1f}, -28, 14, {1500, 2300}, 40);
    component = root->gameObject().AddComponent<PaintCompleteParticle>();
    // Only the side bursts are handed to the component; the top one is reached solely as a child
    // of the root.
    component->leftChildCofettiParticle = left;
    component->rightChildCofettiParticle = right;
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

// Pointers into the prompt's hierarchy, for wiring by the caller. The objects belong to the scene,
// not to this struct.
struct IslandTutorial {
    GameObject* canvas = nullptr;
    GameObject* bulletin = nullptr;
    engine::Button* confirm = nullptr;
    engine::Button* tutorialButton = nullptr;
};

// Builds the prompt in two parts under one root: a bulletin with a confirm button, and a
// highlighted copy of the island button. Root and copy both start hidden while the bulletin is
// left active, so activating the root alone shows the bulletin first.
IslandTutorial BuildIslandTutorial(Transform* canvas, Vector2 islandButtonPos, float size) {
    IslandTutorial t;
    RectTransform* root = Ui("IslandTutorial", canvas);
    root->StretchToParent();
    t.canvas = &root->gameObject();
    RectTransform* bulletin = Ui("Bulletin", &root->transform());
    bulletin->StretchToParent();
    Picture(bulletin, nullptr, {0.10f, 0.11f, 0.16f, 0.38f});
    RectTransform* panel = Panel("Panel", &bulletin->transform(), {0, 80}, {840, 700}, 64);
    Picture(Centre(Ui("Icon", &panel->transform()), {0, 190}, {220, 220}), CompletionArt::Island())->raycastTarget = false;
    engine::Text* text = Label(Centre(Ui("Text", &panel->transform()), {0, -20}, {720, 160}),
                               Localized("ID_ISLAND_TUTORIAL", "Your finished models can live on an island of your own!"),
                               46, SceneColors::kInk);
    text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    t.confirm = PillButton("Confirm", &panel->transform(), {0, -230}, {440, 140}, Localized("ID_GOT_IT", "Got it"));
    t.bulletin = &bulletin->gameObject();
    // The prompt's own island button, put where the painting screen's one is, with a glow.
    t.tutorialButton = IconButton("TutorialButton", &root->transform(), {0, 1}, islandButtonPos, size, CompletionArt::Island(), "");
    // The ring is 60 units larger than the button, 30 on each side; for a size of 124 it measures
    // 184.
    RectTransform* glow = Centre(Ui("Glow", &t.tutorialButton->transform()), {0, 0}, {size + 60, size + 60});
    Picture(glow, SceneArt::Ring(int(size + 60), 10), SceneColors::kAccent)->raycastTarget = false;
    // Siblings draw in order, so moving the ring to the front of the list puts it behind the
    // button's face and icon.
    glow->transform().SetAsFirstSibling();
    t.tutorialButton->gameObject().SetActive(false);
    root->gameObject().SetActive(false);
    return t;
}

// What the interface root asks of the painting scene, answered by its controller.
class ControllerLink : public UIController::PaintingLink {
public:
    // Keeps a handle, not a plain pointer, and each method tests it when called. With an empty
    // handle the queries answer 0 or false and the commands do nothing.
    explicit ControllerLink(GameController& gc) : gc_(&gc) {}
    int GameState() const override { return gc_ ? gc_->gameState : 0; }
    int RewardType() const override { return gc_ ? gc_->rewardType : 0; }
    void SetRewardType(int type) override {
        if (GameController* c = gc_.get()) c->rewardType = type;
    }
    void SetInTutorial(bool on) override {
        if (GameController* c = gc_.get()) c->isInTutorial = on;
    }
    void ResetRemindStatus() override {
        if (GameController* c = gc_.get()) c->ResetRemindStatus();
    }
    bool Is2DMode() const override { return gc_ && gc_->is2DMode; }
    bool IsARMode() const override { return gc_ && gc_->IsARPreviewActive(); }
    bool IsTestMode() const override { return gc_ && gc_->isTestMode; }
    int MaxComboNumber() const override {
        GameController* c = gc_.get();
        return c ? c->combo().GetMaxComboNumber() : 0;
    }
    void CompletionDialogClosed() override {
        // Clears the flag that marks the completion accounting as in progress on the controller.
        if (GameController* c = gc_.get()) c->paintCompleteAccountState = false;
    }
    void ZoomInModel() override {
        if (GameController* c = gc_.get()) c->ZoomInModel();
    }
    void ResetCamera() override {
        if (GameController* c = gc_.get()) c->ResetCamera(true);
    }
    // The reward dialog's type: 0 the hint, 1 the bomb.
    void DynamicRefreshBadge(int type, int startNum, int endNum) override {
        // Any type other than hint or bomb is ignored, because the number is cast to
        // ToolRewardType and mapped to a tool only after this check.
        GameController* c = gc_.get();
        if (c && (type == int(ToolRewardType::Hint) || type == int(ToolRewardType::Bomb)))
            c->tools().DynamicRefreshBadge(ToolOf(ToolRewardType(type)), startNum, endNum);
    }

private:
    engine::Ref<GameController> gc_;
};

}  // namespace

void BuildCompletionFlow(MainSceneObjects& scene) {
    GameController* gc = scene.gameController;
    UIController* ui = scene.ui;
    // These four are required. The check comes before anything is created, so a scene lacking one
    // of them is left untouched rather than half built.
    if (!gc || !ui || !scene.canvas || !scene.inGameGroup) return;
    Transform* canvas = &scene.canvas->transform();
    Transform* inGame = &scene.inGameGroup->transform();
    CompletionDialogs::Register();

    // The coin counter.
    if (GameObject* coinObject = GameObject::Find("CoinManager"))
        if (CoinManager* coins = coinObject->GetComponent<CoinManager>()) LayOutCoinCounter(scene, *coins);

    // The painting screen's island button, under the camera buttons.
    const Vector2 islandPos{112, -600};
    // Starts hidden; the interface root receives it below as paintIslandButton. A change to its
    // position or size must also reach the BuildIslandTutorial call.
    engine::Button* paintIsland = IconButton("IslandButton", inGame, {0, 1}, islandPos, 124, CompletionArt::Island(), "");
    paintIsland->gameObject().SetActive(false);

    // The share panel, the notes of the rendering, the confetti, the fader, the island prompt.
    SharePanelObjects share = BuildSharePanel(canvas);
    GameObject* rendering = Note("Rendering", canvas, CompletionArt::RecordingDot(),
                                 Localized("ID_RENDERING", "Replaying your painting"));
    GameObject* renderingFinished = Note("RenderingFinished", canvas, nullptr, Localized("ID_COMPLETED", "Well done!"));
    PaintCompleteParticle* confettiComponent = nullptr;
    GameObject* confetti = BuildConfetti(canvas, confettiComponent);
    RectTransform* faderRect = Ui("Fader", canvas);
    faderRect->StretchToParent();
    // The image starts transparent, disabled and deaf to taps, so the full-screen fader neither
    // shows nor blocks the widgets beneath it until it is used.
    UiImage* faderImage = Picture(faderRect, nullptr, {1, 1, 1, 0});
    faderImage->raycastTarget = false;
    faderImage->SetEnabled(false);
    auto* fader = faderRect->gameObject().AddComponent<FaderControl>();
    fader->image = faderImage;
    fader->durationFade = 0.3f;
    fader->durationSwich = 0.35f;
    IslandTutorial tutorial = BuildIslandTutorial(canvas, islandPos, 124);

    // The controller.
    gc->shareGroup = share.root;
    gc->renderingPanel = rendering;
    gc->renderingFinishedPanel = renderingFinished;
    gc->paintCompleteParticle = confetti;
    gc->fade = fader;
    gc->redPacketCloseButtonBG = share.promotionCloseImage;
    // The click handlers copy these handles and test them on each click, so they don't depend on
    // raw pointers captured while the scene was being built.
    engine::Ref<GameController> g(gc);
    engine::Ref<UIController> u(ui);
    // The interface root.
    ui->paintIslandButton = &paintIsland->gameObject();
    ui->shareIslandButton = &share.island->gameObject();
    ui->nextModelBtn = &share.next->gameObject();
    ui->shareHomeBtn = &share.home->gameObject();
    ui->shareRedPacket = &share.promotion->gameObject();
    ui->instagramShareLink = share.authorLink;
    ui->shareText = share.shareText;
    ui->islandTutorialCanvas = tutorial.canvas;
    ui->islandBulletinPanel = tutorial.bulletin;
    ui->islandTutorialButton = &tutorial.tutorialButton->gameObject();
    ui->paintCompleteFirstlyDialogTemplate = engine::Template(CompletionDialogs::kPaintCompleteFirstly);
    ui->paintCompleteRepeatlyDialogTemplate = engine::Template(CompletionDialogs::kPaintCompleteRepeatly);
    ui->hintTutorialDialogTemplate = engine::Template(CompletionDialogs::kHintTutorial);
    ui->bombTutorialDialogTemplate = engine::Template(CompletionDialogs::kBombTutorial);
    ui->rewardCompleteDialogTemplate = engine::Template(CompletionDialogs::kRewardComplete);
    ui->commentDialogTemplate = engine::Template(CompletionDialogs::kComment);
    // The interface root owns the link, while the link only refers back to the controller.
    ui->paintingLink = std::make_unique<ControllerLink>(*gc);

    // Buttons. OK ends painting and starts the completion rendering.
    if (Transform* ok = canvas->Find("InGame/TopBar/OK"))
        if (auto* b = ok->gameObject().GetComponent<engine::Button>()) OnClick(b, [g] {
                if (GameController* c = g.get()) c->OnOK();
            });
    if (Transform* reset = canvas->Find("InGame/CameraButtons/ResetCamera"))
        if (auto* b = reset->gameObject().GetComponent<engine::Button>()) {
            // Handlers attached earlier are removed first; otherwise one tap would run both the
            // old action and the new one.
            b->onClick.RemoveAllListeners();
            OnClick(b, [u] {
                if (UIController* x = u.get()) x->OnClickResetCameraBtn();
            });
        }
    OnClick(share.back, [g] {
        if (GameController* c = g.get()) c->OnBackToGame();
    });
    OnClick(share.home, [g] {
        if (GameController* c = g.get()) c->OnBackHomeDirectly();
    });
    OnClick(share.next, [g] {
        if (GameController* c = g.get()) c->OnClickNextTemplateBtn();
    });
    OnClick(share.island, [g] {
        // The argument differs by place: 1 from the share panel, 0 from the painting screen and
        // the tutorial prompt.
        if (GameController* c = g.get()) c->SwitchToIslandScene(1);
    });
    OnClick(paintIsland, [g] {
        if (GameController* c = g.get()) c->SwitchToIslandScene(0);
    });
    OnClick(tutorial.confirm, [u] {
        if (UIController* x = u.get()) x->OnIslandTutorialConfirmButtonClick();
    });
    OnClick(tutorial.tutorialButton, [g, u] {
        // The prompt is hidden before the switch, so it isn't left open over the painting screen.
        if (UIController* x = u.get())
            if (GameObject* c = x->islandTutorialCanvas.get()) c->SetActive(false);
        if (GameController* c = g.get()) c->SwitchToIslandScene(0);
    });
    OnClick(share.promotion, [u] {
        if (UIController* x = u.get()) x->OnClickADlinkBtnInSharePanel();
    });
    OnClick(share.promotionClose, [u] {
        // Closing only hides the promotion; the object stays and can be shown again.
        if (UIController* x = u.get())
            if (GameObject* p = x->shareRedPacket.get()) p->SetActive(false);
    });
    // The capture's actions, when the capture is there (else their buttons hide).
    OnClick(share.save, [g] {
        if (PaintingShare* s = g ? g->share() : nullptr) s->OnClickSave(1);
    });
    OnClick(share.share, [g] {
        if (PaintingShare* s = g ? g->share() : nullptr) s->OnClickShare(1);
    });
    OnClick(share.photoApp, [g] {
        if (PaintingShare* s = g ? g->share() : nullptr) s->OnClickInstagram(1);
    });
    OnClick(share.authorLinkButton, [g] {
        if (PaintingShare* s = g ? g->share() : nullptr) s->SkipInstagramPage();
    });
    OnClick(share.copyTags, [g] {
        if (PaintingShare* s = g ? g->share() : nullptr) s->ShareByClipboarManager();
    });
    OnClick(share.camera, [g] {
        if (PaintingShare* s = g ? g->share() : nullptr) s->CaptureHDScreenShot();
    });
    // The same condition decides whether the capture buttons appear. It is passed as a function so
    // that it can be evaluated again later, not just once during building.
    auto hasShare = [g] { return g && g->share() != nullptr; };
    auto* buttons = share.root->AddComponent<SharePanelButtons>();
    // The home button has an empty condition because leaving the panel doesn't need the capture
    // service.
    buttons->entries = {
        {&share.save->gameObject(), hasShare},
        {&share.share->gameObject(), hasShare},
        {&share.photoApp->gameObject(), hasShare},
        {&share.copyTags->gameObject(), hasShare},
        {&share.camera->gameObject(), hasShare},
        {&share.home->gameObject(), {}},
    };
    buttons->spacing = 176;  // six buttons across the bar
    // Until a next model is offered, the share panel has no next button.
    share.next->gameObject().SetActive(false);
    // Comes last, after shareIslandButton has been assigned above.
    ui->SetShareIslandButtonAnchoredPosition(0);
}

}  // namespace kiln
