/*
 * Assembles the island scene in code: the templates islands are made from, the camera rig, the
 * canvas with its panels, and the controllers that run them. BuildIslandScene drives it: it
 * registers the templates, has the builders fill the Rig and Interface structs with raw pointers,
 * then creates the controllers and copies those pointers into their fields. Buttons are bound
 * last, because their handlers need controllers that do not exist while the canvas is built.
 * Panels that appear on demand are built inactive, and the order in which siblings are created
 * decides which one lies on top.
 */
#include "islands/island_scene.h"

#include <string>

#include "capture/video_capture_manager.h"
#include "economy/coin_manager.h"
#include "engine/core/engine.h"
#include "engine/input/gesture_hub.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "islands/finger_gesture_controller.h"
#include "islands/island.h"
#include "islands/island_camera_rig.h"
#include "islands/island_capture_area.h"
#include "islands/island_controller.h"
#include "islands/island_rotate_panel.h"
#include "islands/island_scene_controller.h"
#include "islands/island_templates.h"
#include "islands/island_test_switches.h"
#include "islands/island_tutorial_hint.h"
#include "islands/island_ui_controller.h"
#include "shell/ui_kit.h"
#include "shell/ui_style.h"
#include "shell/sounds_manager.h"

namespace kiln {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using ui_kit::Centre;
using ui_kit::Label;
using ui_kit::Localized;
using ui_kit::Picture;
using ui_kit::Place;
using ui_kit::Ui;

// The islands: a 9 x 9 grid in 3 x 3 areas, and a 12 x 12 grid in 4 x 4 areas; cells of 3 units.
struct IslandShape {
    int rows, columns, areaRows, areaColumns;
};
// The index is the island number, and the length comes from the controller's island count. Raising
// that count without adding a row here would leave a shape of all zeros; lowering it below two
// would not compile.
constexpr IslandShape kIslandShapes[IslandController::kTotalIslandNum] = {{9, 9, 3, 3}, {12, 12, 4, 4}};
constexpr float kCellSize = 3.0f;
constexpr Color kIslandBackground{0.86f, 0.93f, 0.97f, 1};

// A pill button placed by its anchor (the kit's pill is centred in its parent).
engine::Button* Pill(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                     const std::string& text, const ui_kit::PillLook& look = {}) {
    // The kit's own position is a throwaway, since Place sets it again. Both anchors are the same
    // point and the pivot is the middle, so `pos` runs from the anchor to the button's centre:
    // anchor (0, 0.5), pos (150, 0) and a width of 220 cover 40 to 260 from the parent's left
    // edge.
    engine::Button* b = ui_kit::PillButton(name, parent, {0, 0}, size, text, look);
    Place(b->gameObject().GetComponent<RectTransform>(), anchor, anchor, {0.5f, 0.5f}, pos, size);
    return b;
}

// Starts from the kit's default look and changes two colours, so the remaining settings follow the
// kit. It returns a fresh copy, which a caller may adjust further, as BuildModelPanel does with
// the text size.
ui_kit::PillLook White() {
    ui_kit::PillLook look;
    look.faceColour = SceneColors::kPanel;
    look.textColour = SceneColors::kInk;
    return look;
}

template <typename F>
void Bind(engine::Button* b, F fn) {
    // `fn` is copied into the handler and runs long after the builder has returned, so it must
    // capture by value. The sound comes first, so a press is heard even when the action then finds
    // its controller gone and does nothing.
    ui_kit::OnClick(b, [fn] {
        SoundsManager::PlayButtonClick();
        fn();
    });
}

// ---------------------------------------------------------------- list entries

// A candidate's card: its thumbnail (or a drawn placeholder), its name and a toggle.
GameObject* BuildCandidateCard(Transform* parent, const char* name) {
    // The card is built blank, with no texture and an empty name, so one builder can serve list
    // entries and the tutorial's copy. The root is 20 units larger than the face both ways, which
    // leaves a margin of 10 around it.
    RectTransform* root = Centre(Ui(name, parent), {0, 0}, {300, 380});
    ui_kit::Shadow(&root->transform(), {280, 360}, UiStyle::kCardRadius, UiStyle::kShadow);
    engine::UiImage* face = Picture(Centre(Ui("Face", &root->transform()), {0, 0}, {280, 360}),
                                    engine::UiSprites::RoundedRect(UiStyle::kCardRadius), SceneColors::kPanel, true);
    auto* raw = Centre(Ui("Thumbnail", &root->transform()), {0, 30}, {250, 250})->gameObject().AddComponent<engine::RawImage>();
    // A press on the thumbnail has to fall through to the face behind it, or the middle of the
    // card would not react to taps.
    raw->raycastTarget = false;
    RectTransform* ph = Centre(Ui("Placeholder", &root->transform()), {0, 30}, {250, 250});
    Picture(ph, engine::UiSprites::RoundedRect(UiStyle::kSwatchRadius), {0.90f, 0.91f, 0.94f, 1}, true, false);
    Picture(Centre(Ui("Cube", &ph->transform()), {0, 0}, {120, 120}), engine::UiSprites::RoundedRect(18), SceneColors::kMuted,
            true, false);
    // The placeholder shares the thumbnail's position and size and lies above it, so it must be
    // off whenever a real thumbnail is to be seen.
    ph->gameObject().SetActive(false);
    Label(Centre(Ui("Name", &root->transform()), {0, -140}, {260, 60}), "", 34, SceneColors::kInk);
    // Created last so that its tint, at a quarter opacity, covers the thumbnail and the name as
    // well as the face; as the toggle's graphic it marks the card as selected.
    RectTransform* check = Centre(Ui("Checkmark", &root->transform()), {0, 0}, {280, 360});
    engine::UiImage* checkImage = Picture(check, engine::UiSprites::RoundedRect(UiStyle::kCardRadius), {0.16f, 0.70f, 0.78f, 0.25f},
                                          true, false);
    auto* toggle = root->gameObject().AddComponent<engine::Toggle>();
    toggle->targetGraphic = face;
    toggle->graphic = checkImage;
    return &root->gameObject();
}

// Adds the list component that the bare card lacks. The tutorial's copy is made from
// BuildCandidateCard directly, since it stands outside the list and is not recycled.
GameObject* BuildCandidateEntry(Transform* parent) {
    GameObject* card = BuildCandidateCard(parent, "CandidateModelToggle");
    card->AddComponent<engine::ListEntry>();
    return card;
}

// The first-visit hint over the list: a copy of a card and a hand (a fingertip in a ring).
IslandTutorialHint* BuildTutorialHint(Transform* parent, RectTransform* listContent) {
    RectTransform* canvas = Ui("TutorialCanvas", parent);
    canvas->StretchToParent();
    auto* hint = canvas->gameObject().AddComponent<IslandTutorialHint>();
    GameObject* copy = BuildCandidateCard(&canvas->transform(), "TutorialCandidateModelToggle");
    // Made after the card's copy, so the hand is drawn over it. The pale outer circle and the
    // stronger inner one, 150 and 84 across, form the ring and the fingertip.
    RectTransform* hand = Centre(Ui("TutorialHand", &canvas->transform()), {0, 0}, {150, 150});
    Picture(hand, engine::UiSprites::Circle(150), {0.98f, 0.76f, 0.22f, 0.35f}, false, false);
    Picture(Centre(Ui("Tip", &hand->transform()), {0, 0}, {84, 84}), engine::UiSprites::Circle(84), {0.98f, 0.70f, 0.16f, 0.95f},
            false, false);
    hint->tutorialCandidateModelToggle = engine::Ref<RectTransform>(copy->GetComponent<RectTransform>());
    hint->tutorialHand = engine::Ref<RectTransform>(hand);
    hint->listContent = engine::Ref<RectTransform>(listContent);
    // Comes after the three references are set, so the hint already has its card, hand and list
    // content when it initialises.
    hint->TutorialCanvasInit(false);
    return hint;
}

GameObject* BuildPaintMoreEntry(Transform* parent) {
    // The same 300 x 380 root as a candidate's card, so both kinds of entry fit the list's one
    // default entry size.
    RectTransform* root = Centre(Ui("PaintMoreToggle", parent), {0, 0}, {300, 380});
    ui_kit::Shadow(&root->transform(), {280, 360}, UiStyle::kCardRadius, UiStyle::kShadow);
    engine::UiImage* face = Picture(Centre(Ui("Face", &root->transform()), {0, 0}, {280, 360}),
                                    engine::UiSprites::RoundedRect(UiStyle::kCardRadius), SceneColors::kAccent, true);
    Label(Centre(Ui("Plus", &root->transform()), {0, 50}, {200, 160}), "+", 150, Color::white());
    Label(Centre(Ui("Label", &root->transform()), {0, -100}, {260, 80}), Localized("ID300_PAINT_MORE", "Paint more"), 40,
          Color::white());
    // No `graphic` is set, unlike on a candidate's card: this entry serves as a button and has no
    // selected look to show.
    auto* toggle = root->gameObject().AddComponent<engine::Toggle>();
    toggle->targetGraphic = face;
    root->gameObject().AddComponent<engine::ListEntry>();
    return &root->gameObject();
}

// ---------------------------------------------------------------- the rig

struct Rig {
    // Plain pointers into the objects just created. They serve only to carry the rig to
    // BuildIslandScene, which stores them in Ref fields.
    engine::Camera* camera = nullptr;
    RealtimeRotate* pitch = nullptr;
    CameraMovement* movement = nullptr;
    FocusRoot* focus = nullptr;
};

// Nests FocusRoot, PitchArm, CameraRoot and the camera, in that order. Moving the focus carries
// the whole rig along, turning the arm swings the camera around the focus point, and the camera's
// local z is its distance from there. Keeping these on separate objects lets panning, tilting and
// zooming change without disturbing one another.
Rig BuildRig() {
    Rig rig;
    GameObject* focus = GameObject::Create("FocusRoot");
    rig.focus = focus->AddComponent<FocusRoot>();
    GameObject* arm = GameObject::Create("PitchArm", &focus->transform());
    rig.pitch = arm->AddComponent<RealtimeRotate>();
    rig.pitch->worldAndClampX = true;
    // The tilt stays between 10 and 45 degrees, so the view neither drops to ground level nor
    // reaches straight down. The starting angle set below comes from the component and should lie
    // within this range.
    rig.pitch->minRotateAngleX = 10;
    rig.pitch->maxRotateAngleX = 45;
    arm->transform().SetLocalEulerAngles({rig.pitch->suitableRotateAngleX, 0, 0});
    GameObject* root = GameObject::Create("CameraRoot", &arm->transform());
    GameObject* cam = GameObject::Create("Main Camera", &root->transform());
    cam->SetTag("MainCamera");
    rig.camera = cam->AddComponent<engine::Camera>();
    // A narrow angle flattens the perspective but needs a long distance. The view spans about 2 x
    // tan(12 degrees) = 0.43 of the distance, so the larger island's side of 12 x 3 = 36 units
    // takes about 85 units to fit.
    rig.camera->fieldOfView = 24;
    rig.camera->nearClipPlane = 0.5f;
    rig.camera->farClipPlane = 1000;
    rig.camera->backgroundColor = kIslandBackground;
    rig.movement = cam->AddComponent<CameraMovement>();
    rig.movement->cameraRootTransform = &root->transform();
    // Places the camera at the component's own default distance. BuildIslandScene later replaces
    // the target and current values with the gesture controller's minimum zoom, which is not known
    // here.
    cam->transform().SetLocalPosition({0, 0, rig.movement->targetLocalZ});
    GameObject::Create("FingerGestures")->AddComponent<engine::GestureHub>();
    return rig;
}

// ---------------------------------------------------------------- the interface

struct Interface {
    // The hand-over from the builders to BuildIslandScene: each builder fills its part, and the
    // wiring reads it. The struct is local to the build and owns none of the objects it points to.
    RectTransform* canvas = nullptr;
    engine::Button *back = nullptr, *share = nullptr, *add = nullptr, *reset = nullptr, *help = nullptr, *closeHelp = nullptr;
    GameObject* helpOverlay = nullptr;
    GameObject *topBar = nullptr, *bottomBar = nullptr;
    GameObject *candidatePanel = nullptr, *areaMask = nullptr, *switchMask = nullptr;
    RectTransform* operationArea = nullptr;
    engine::Button* closeList = nullptr;
    engine::RecyclingListView* list = nullptr;
    RectTransform* thumbBar = nullptr;
    RectTransform* selectedLogo = nullptr;
    GameObject* modelPanel = nullptr;
    // Index 0 is the set shown while creating, 1 while editing and 2 for a selected model. The
    // order is that of the names in BuildModelPanel, and the whole array is copied to the
    // controller.
    std::array<ChildModelOperationPanel, 3> children;
    // The same buttons as in `children`, kept with their names so that BuildIslandScene can choose
    // a handler by name once the controller exists.
    std::array<std::vector<std::pair<std::string, engine::Button*>>, 3> childButtons;
    RectTransform* dialogs = nullptr;
    GameObject *capturePanel = nullptr, *captureMask = nullptr, *endPanel = nullptr, *recordTip = nullptr, *videoMark = nullptr;
    IslandCaptureArea* captureArea = nullptr;
    std::vector<IslandRotatePanel*> rotateBars;
    engine::Button *exitCapture = nullptr, *save = nullptr, *shareCapture = nullptr, *abandon = nullptr;
    IslandTutorialHint* hint = nullptr;
};

// Builds three button sets on top of one another in the same strip. The panel and each set start
// inactive, so showing a set takes two steps: the panel on, and that one child on.
void BuildModelPanel(Interface& ui) {
    RectTransform* panel = Place(Ui("ModelPanel", &ui.canvas->transform()), {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 200});
    ui.modelPanel = &panel->gameObject();
    const char* names[3] = {"Creating", "Editing", "Selected"};
    for (int i = 0; i < 3; ++i) {
        RectTransform* child = Ui(names[i], &panel->transform());
        child->StretchToParent();
        ChildModelOperationPanel& c = ui.children[size_t(i)];
        c.root = &child->gameObject();
        // Records the button twice: in the set's own list for the controller, and with its name
        // for the later binding. A new name added here also needs a branch in the name chain of
        // BuildIslandScene, or its button stays dead.
        auto add = [&](const char* name, const char* key, const char* text, float x, bool accent) {
            // Five buttons share the width of the narrowest screen: the type is sized so that
            // the longest label ("Smaller") stays inside its pill.
            ui_kit::PillLook look = accent ? ui_kit::PillLook{} : White();
            look.textSize = 44;
            // With centres 210 apart and a width of 196, neighbours are 14 apart, and five pills
            // reach from -518 to 518, or 1036 units in all. A sixth pill or a wider one would need
            // new spacing.
            engine::Button* b = Pill(name, &child->transform(), {0.5f, 0.5f}, {x, 0}, {196, 136}, Localized(key, text), look);
            c.buttons.emplace_back(b);
            ui.childButtons[size_t(i)].emplace_back(name, b);
            return b;
        };
        // Creating and editing offer the same five actions. The turn and size buttons are also
        // stored by role, so the controller can reach them individually; the selected set leaves
        // those three references empty.
        if (i < 2) {
            c.rotateButton = engine::Ref<engine::Button>(add("Rotate", "ID300_ROTATE", "Turn", -420, false));
            c.zoomInButton = engine::Ref<engine::Button>(add("ZoomIn", "ID300_BIGGER", "Bigger", -210, false));
            c.zoomOutButton = engine::Ref<engine::Button>(add("ZoomOut", "ID300_SMALLER", "Smaller", 0, false));
            add("Cancel", "ID300_CANCEL", "Cancel", 210, false);
            add("Place", "ID300_PLACE", "Place", 420, true);
        } else {
            add("Move", "ID300_MOVE", "Move", -220, true);
            add("Delete", "ID300_DELETE", "Delete", 0, false);
            add("Close", "ID300_DONE", "Done", 220, false);
        }
        child->gameObject().SetActive(false);
    }
    panel->gameObject().SetActive(false);
}

void BuildCandidatePanel(Interface& ui) {
    RectTransform* panel = Ui("CandidatePanel", &ui.canvas->transform());
    panel->StretchToParent();
    ui.candidatePanel = &panel->gameObject();
    // Anchored to both sides of the bottom edge, so -40 means the canvas width less 40. It starts
    // at the hidden height, from which the interface controller can slide it into view.
    RectTransform* area = Place(Ui("OperationArea", &panel->transform()), {0, 0}, {1, 0}, {0.5f, 0}, {0, IslandUIController::kListHiddenY},
                                {-40, 520});
    ui.operationArea = area;
    ui_kit::ShadowBehind(&area->transform(), UiStyle::kPanelRadius, UiStyle::kPanelShadow);
    RectTransform* bg = Ui("Background", &area->transform());
    bg->StretchToParent();
    Picture(bg, engine::UiSprites::RoundedRect(UiStyle::kPanelRadius), SceneColors::kPanel, true);
    Label(Place(Ui("Title", &area->transform()), {0, 1}, {0, 1}, {0, 1}, {50, -24}, {700, 80}),
          Localized("ID300_CHOOSE_MODEL", "Your finished models"), 44, SceneColors::kInk, engine::TextAnchor::MiddleLeft);
    ui.closeList = Pill("Close", &area->transform(), {1, 1}, {-110, -64}, {160, 90}, Localized("ID300_CLOSE", "Close"), White());
    RectTransform* list = Place(Ui("List", &area->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -50}, {-60, -140});
    // A nearly invisible picture over the whole strip gives drags something to hit between and
    // around the cards; without it, scrolling would start only on a card.
    Picture(list, engine::UiSprites::RoundedRect(8), {1, 1, 1, 0.01f});
    list->gameObject().AddComponent<engine::RectMask2D>();
    auto* scroll = list->gameObject().AddComponent<engine::ScrollRect>();
    // Anchored and pivoted at the left edge, so a wider content grows to the right and the first
    // entry stays where it is.
    RectTransform* content = Place(Ui("Content", &list->transform()), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300, 0});
    scroll->content = engine::Ref<RectTransform>(content);
    scroll->viewport = engine::Ref<RectTransform>(list);
    scroll->horizontal = true;
    scroll->vertical = false;
    ui.list = list->gameObject().AddComponent<engine::RecyclingListView>();
    ui.list->arrangement = engine::RecyclingListView::Arrangement::LeftToRight;
    // Entries of 300 with gaps of 24 repeat every 324 units after the padding of 10, so the first
    // three start at 10, 334 and 658.
    ui.list->spacing = 24;
    ui.list->paddingStart = 10;
    ui.list->defaultEntrySize = 300;
    // The list finds a builder by this string, so code that asks for an entry must use exactly the
    // same spelling.
    ui.list->AddTemplate("CandidateModelToggle", BuildCandidateEntry);
    ui.list->AddTemplate("PaintMoreToggle", BuildPaintMoreEntry);
    // Over the list, under the input blocker of the slide.
    ui.hint = BuildTutorialHint(&area->transform(), content);
    // The last child of the area, so when active it covers the cards, the Close button and the
    // hint. Its picture has zero alpha: it is there to take touches, not to be seen.
    RectTransform* mask = Ui("OperationAreaMask", &area->transform());
    mask->StretchToParent();
    Picture(mask, engine::UiSprites::RoundedRect(8), {1, 1, 1, 0.0f});
    ui.areaMask = &mask->gameObject();
    mask->gameObject().SetActive(false);
    panel->gameObject().SetActive(false);
}

void BuildThumbnails(Interface& ui) {
    RectTransform* bar = Place(Ui("Thumbnails", &ui.canvas->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 200}, {200, 420});
    ui.thumbBar = bar;
    // The marker behind the selected card (the cards themselves come at the scene start).
    RectTransform* logo = Centre(Ui("SelectedLogo", &bar->transform()), {0, 100}, {236, 236});
    // At 236 it is 36 wider than the bar, so its soft edge shows 18 units past each side. As the
    // bar's first child it lies under cards added to the bar later.
    Picture(logo, engine::UiSprites::Shadow(60, 24, 0.9f), SceneColors::kAccent, true, false);
    ui.selectedLogo = logo;
}

// Builds two sibling panels, one for taking the capture and one for deciding what to do with it.
// Since neither is inside the other, the end panel can be shown while the capture panel is hidden.
void BuildCapture(Interface& ui) {
    RectTransform* panel = Ui("CapturePanel", &ui.canvas->transform());
    panel->StretchToParent();
    ui.capturePanel = &panel->gameObject();
    Label(Place(Ui("Instruction", &panel->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 420}, {900, 90}),
          Localized("ID300_CAPTURE_TIP", "Tap for a picture, hold for a video"), 44, SceneColors::kInk);
    RectTransform* area = Place(Ui("CaptureArea", &panel->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 250}, {200, 200});
    ui_kit::Shadow(&area->transform(), {200, 200}, 100, UiStyle::kShadow);
    Picture(area, engine::UiSprites::Circle(200), SceneColors::kPanel);
    Picture(Centre(Ui("Dot", &area->transform()), {0, 0}, {120, 120}), engine::UiSprites::Circle(120), {0.93f, 0.33f, 0.31f, 1},
            false, false);
    // Its `ui` pointer stays unset here, because the interface controller is created later;
    // BuildIslandScene fills it in.
    ui.captureArea = area->gameObject().AddComponent<IslandCaptureArea>();
    ui.exitCapture = Pill("Exit", &panel->transform(), {0, 1}, {150, -110}, {220, 110}, Localized("ID300_BACK", "Back"), White());
    RectTransform* tip = Place(Ui("RecordingTip", &panel->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -80}, {420, 100});
    Picture(tip, engine::UiSprites::RoundedRect(50), {0.93f, 0.33f, 0.31f, 1}, true, false);
    Label(Centre(Ui("Text", &tip->transform()), {0, 0}, {420, 100}), Localized("ID300_RECORDING", "Recording"), 44, Color::white());
    tip->gameObject().SetActive(false);
    ui.recordTip = &tip->gameObject();
    // Made last in the capture panel, so while active it whitens and covers the shutter, the tip
    // and the Exit button alike.
    RectTransform* mask = Ui("CaptureMaskPanel", &panel->transform());
    mask->StretchToParent();
    Picture(mask, engine::UiSprites::RoundedRect(4), {1, 1, 1, 0.6f});
    mask->gameObject().SetActive(false);
    ui.captureMask = &mask->gameObject();
    panel->gameObject().SetActive(false);

    RectTransform* end = Ui("CaptureEndPanel", &ui.canvas->transform());
    end->StretchToParent();
    ui.endPanel = &end->gameObject();
    RectTransform* card = ui_kit::Panel("Card", &end->transform(), {0, -700}, {960, 300});
    Label(Place(Ui("Title", &card->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {900, 80}),
          Localized("ID300_CAPTURE_DONE", "Your island is captured"), 44, SceneColors::kInk);
    RectTransform* mark = Place(Ui("VideoMark", &card->transform()), {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {70, 70});
    Picture(mark, engine::UiSprites::Circle(70), {0.93f, 0.33f, 0.31f, 1}, false, false);
    // Left active, unlike the recording tip: it is hidden with its panel for now, and the
    // controller has to set it for a picture or a video.
    ui.videoMark = &mark->gameObject();
    // Pills of 260 centred at -300, 0 and 300 reach from -430 to 430, which leaves 50 units on
    // each side of the 960 wide card.
    ui.abandon = Pill("Abandon", &card->transform(), {0.5f, 0}, {-300, 100}, {260, 120}, Localized("ID300_DISCARD", "Discard"), White());
    ui.save = Pill("Save", &card->transform(), {0.5f, 0}, {0, 100}, {260, 120}, Localized("ID_SAVE", "Save"));
    ui.shareCapture = Pill("Share", &card->transform(), {0.5f, 0}, {300, 100}, {260, 120}, Localized("ID_SHARE", "Share"));
    end->gameObject().SetActive(false);
}

// The order of the calls is the stacking order on the canvas. The bars come first and lie lowest,
// then the model, list and capture panels, the help overlay and the dialogs; the switch mask is
// last so that it can block everything under it. Moving a call changes what covers what.
Interface BuildInterface() {
    Interface ui;
    GameObject* canvasObject = ui_kit::RootCanvas("Canvas", 0);
    ui.canvas = canvasObject->GetComponent<RectTransform>();
    Transform* c = &canvasObject->transform();

    RectTransform* top = Place(Ui("TopBar", c), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 220});
    ui.topBar = &top->gameObject();
    ui.back = Pill("Back", &top->transform(), {0, 0.5f}, {150, 0}, {220, 110}, Localized("ID300_BACK", "Back"), White());
    ui.share = Pill("Share", &top->transform(), {1, 0.5f}, {-150, 0}, {220, 110}, Localized("ID_SHARE", "Share"));

    ui.help = Pill("Help", &top->transform(), {1, 0.5f}, {-340, 0}, {110, 110}, "?", White());
    BuildThumbnails(ui);

    RectTransform* bottom = Place(Ui("BottomBar", c), {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 200});
    ui.bottomBar = &bottom->gameObject();
    ui.add = Pill("Add", &bottom->transform(), {0.5f, 0.5f}, {0, 0}, {180, 180}, "+", ui_kit::PillLook{.textSize = 110});
    ui.reset = Pill("Reset", &bottom->transform(), {1, 0.5f}, {-170, 0}, {240, 120}, Localized("ID300_VIEW", "View"), White());
    // The rotate bars: along the bottom the island turns, up the right side the camera tilts.
    auto bar = [&](const char* name, Vector2 anchor, Vector2 pos, Vector2 size, int type) {
        RectTransform* rt = Place(Ui(name, &bottom->transform()), anchor, anchor, {0.5f, 0.5f}, pos, size);
        ui_kit::SoftShadow(&rt->transform(), size, 40, UiStyle::kShadow);
        Picture(rt, engine::UiSprites::RoundedRect(40), {1, 1, 1, 0.85f}, true);
        // The groove keeps 40 units free at both ends along the bar: 560 x 90 with type 0 gives
        // 480 x 10, and 90 x 560 with type 1 gives 10 x 480.
        const Vector2 groove = type == 0 ? Vector2{size.x - 80, 10} : Vector2{10, size.y - 80};
        Picture(Centre(Ui("Groove", &rt->transform()), {0, 0}, groove), engine::UiSprites::RoundedRect(5), SceneColors::kMuted,
                true, false);
        // The bar's gesture controller is set later by BuildIslandScene, once that controller has
        // been created.
        ui.rotateBars.push_back(rt->gameObject().AddComponent<IslandRotatePanel>());
        ui.rotateBars.back()->rotateType = type;
    };
    bar("HorizontalBar", {0.5f, 0.5f}, {0, 190}, {560, 90}, 0);
    // Measured from the bottom bar's centre, 160 above the canvas edge, so it is centred at 800
    // and reaches from 520 to 1080. It lies far outside its parent's rectangle but stays its
    // child, so hiding the bottom bar hides both rotate bars too.
    bar("VerticalBar", {1, 0.5f}, {-70, 640}, {90, 560}, 1);
    bottom->gameObject().SetActive(false);

    BuildModelPanel(ui);
    BuildCandidatePanel(ui);
    BuildCapture(ui);

    // The help overlay: how a player arranges the island.
    RectTransform* help = Ui("OperationInstruction", c);
    help->StretchToParent();
    ui_kit::Dim(&help->transform());
    RectTransform* card = ui_kit::Panel("Panel", &help->transform(), {0, 0}, {900, 900});
    Label(Place(Ui("Title", &card->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {800, 90}),
          Localized("ID300_HELP_TITLE", "Your island"), 56, SceneColors::kInk);
    // Each row is a text key and the English wording passed along with it. The loop below has its
    // own count of 6, which must change together with this table.
    const char* lines[][2] = {{"ID300_HELP_ADD", "+  puts a finished model on the island"},
                              {"ID300_HELP_MOVE", "Hold a model, then drag it to a free cell"},
                              {"ID300_HELP_TAP", "Tap a model to turn, size or remove it"},
                              {"ID300_HELP_TURN", "Drag the ground to turn and tilt the view"},
                              {"ID300_HELP_ZOOM", "Pinch to zoom, two fingers to move"},
                              {"ID300_HELP_LOCK", "Tap a locked area to open it with coins"}};
    // Lines are 100 apart, so the last one starts 170 + 500 = 670 below the card's top and ends at
    // 750. The Close button begins at 770, so a seventh line would run into it.
    for (int i = 0; i < 6; ++i)
        Label(Place(Ui("Line" + std::to_string(i), &card->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                    {0, -170 - 100.0f * float(i)}, {820, 80}),
              Localized(lines[i][0], lines[i][1]), 38, SceneColors::kInk);
    ui.closeHelp = ui_kit::PillButton("Close", &card->transform(), {0, -380}, {300, 120}, Localized("ID_OK", "OK"));
    help->gameObject().AddComponent<engine::Animator>()->controller = ui_kit::DialogAnimator();
    ui.helpOverlay = &help->gameObject();
    help->gameObject().SetActive(false);

    RectTransform* dialogs = Ui("Dialogs", c);
    dialogs->StretchToParent();
    ui.dialogs = dialogs;
    // The last child of the canvas and fully transparent: when switched on it stops touches on
    // everything below, dialogs included, without changing the picture.
    RectTransform* mask = Ui("SwitchMask", c);
    mask->StretchToParent();
    Picture(mask, engine::UiSprites::RoundedRect(4), {1, 1, 1, 0.0f});
    mask->gameObject().SetActive(false);
    ui.switchMask = &mask->gameObject();
    return ui;
}

}  // namespace

// May be called again for each scene that is built: a path that already has a template is skipped,
// so the first registration stays in force.
void RegisterIslandSceneTemplates() {
    RegisterIslandTemplates();
    for (int i = 0; i < IslandController::kTotalIslandNum; ++i) {
        const std::string path = "Island/Island" + std::to_string(i);
        if (engine::Resources::HasTemplate(path)) continue;
        // `i` is captured by value because the template runs after the loop has ended. The shape
        // table is static, so it can still be read then.
        engine::Resources::RegisterTemplate(path, [i](Transform* parent) {
            GameObject* go = GameObject::Create("Island" + std::to_string(i), parent);
            auto* island = go->AddComponent<Island>();
            const IslandShape& s = kIslandShapes[i];
            island->islandIndex = i;
            island->chessboardRow = s.rows;
            island->chessboardColumn = s.columns;
            island->areaRowNum = s.areaRows;
            island->areaColumnNum = s.areaColumns;
            island->chessboardNodeSize = kCellSize;
            // Gives the island a rotation of its own with default settings, apart from the one on
            // the camera's arm, which is clamped for tilting.
            go->AddComponent<RealtimeRotate>();
            return go;
        });
    }
}

// Templates are registered before the controllers that need them, and the interface is built
// before the wiring that reads it. `capture` decides only whether a video recorder is added; the
// capture panels exist either way.
IslandSceneObjects BuildIslandScene(bool capture) {
    RegisterIslandSceneTemplates();
    engine::EventSystem::current();
    IslandSceneObjects out;
    Rig rig = BuildRig();

    GameObject::Create("SoundsManager")->AddComponent<SoundsManager>();
    GameObject::Create("CoinManager")->AddComponent<CoinManager>();
    GameObject* gameElement = GameObject::Create("GameElement");

    Interface ui = BuildInterface();

    // Lives until the function returns, so its scope takes in the creation of the controllers,
    // their wiring and the button bindings. Objects made above it are outside that scope.
    engine::ConstructionBatch batch;
    GameObject* controllerObject = GameObject::Create("IslandController");
    IslandController* controller = controllerObject->AddComponent<IslandController>();
    controller->dialogParent = &ui.dialogs->transform();
    controller->modelOperationPanel.root = ui.modelPanel;
    // Copies the sets, so a change to `ui.children` after this line would not reach the
    // controller. The name list used for binding still points to the same buttons.
    controller->modelOperationPanel.children = ui.children;
    IslandSceneController* scene = controllerObject->AddComponent<IslandSceneController>();
    FingerGestureController* fingers = GameObject::Create("FingerGestureController")->AddComponent<FingerGestureController>();
    IslandUIController* uic = ui.canvas->gameObject().AddComponent<IslandUIController>();

    scene->gameElement = gameElement;
    scene->controller = controller;
    scene->fingerGestureController = fingers;
    scene->ui = uic;
    scene->mainCamera = engine::Ref<engine::Camera>(rig.camera);

    // The scene and gesture controllers point at each other, so both must exist before either is
    // wired.
    fingers->scene = scene;
    fingers->mainCameraRealtimeRotate = engine::Ref<RealtimeRotate>(rig.pitch);
    fingers->mainCameraMovement = engine::Ref<CameraMovement>(rig.movement);
    fingers->focusRoot = engine::Ref<FocusRoot>(rig.focus);
    // Target and current are set to the same value, so the camera has no distance left to travel
    // and does not glide in when the scene opens.
    rig.movement->targetLocalZ = rig.movement->currentLocalZ = fingers->minZoomAmount;
    rig.movement->rendererThresholdZoomAmount = fingers->rendererThresholdZoomAmount;
    // The callback keeps a plain pointer, so it first compares it with the live instance and
    // leaves without touching it when that scene controller is gone or replaced. It then acts only
    // on a real change of state, and leaves the areas alone while the island is being captured or
    // shared.
    rig.movement->areaMaskRendererState = [scene](bool state) {
        if (IslandSceneController::Instance != scene) return;
        Island* island = scene->currentIsland();
        if (island && !island->captureShareState && island->chessboardAreaRendererState != state)
            island->SetAllChessboardAreaRendererState(state);
    };

    uic->controller = controller;
    uic->scene = scene;
    uic->fingers = fingers;
    uic->topResidentOperationPanel = engine::Ref<GameObject>(ui.topBar);
    uic->bottomRedidentOperationPanel = engine::Ref<GameObject>(ui.bottomBar);
    uic->modelSelectingPanel = engine::Ref<GameObject>(ui.candidatePanel);
    uic->modelSelectingOperationAreaRectTransform = engine::Ref<RectTransform>(ui.operationArea);
    uic->modelSelectingOperationAreaMask = engine::Ref<GameObject>(ui.areaMask);
    uic->modelSelectingListView = engine::Ref<engine::RecyclingListView>(ui.list);
    uic->islandSwitchMaskPanel = engine::Ref<GameObject>(ui.switchMask);
    uic->dialogPanel = engine::Ref<RectTransform>(ui.dialogs);
    uic->islandThumbnailGroup = engine::Ref<GameObject>(&ui.thumbBar->gameObject());
    uic->selectedLogo = engine::Ref<RectTransform>(ui.selectedLogo);
    uic->capturePanel = engine::Ref<GameObject>(ui.capturePanel);
    uic->captureMaskPanel = engine::Ref<GameObject>(ui.captureMask);
    uic->captureEndPanel = engine::Ref<GameObject>(ui.endPanel);
    uic->videoCaptureTip = engine::Ref<GameObject>(ui.recordTip);
    uic->captureEndVideoMark = engine::Ref<GameObject>(ui.videoMark);
    uic->tutorialHint = engine::Ref<IslandTutorialHint>(ui.hint);
    uic->operationInstruction = engine::Ref<GameObject>(ui.helpOverlay);
    uic->operationInstructionButton = engine::Ref<engine::Button>(ui.help);
    uic->closeOperationInstructionButton = engine::Ref<engine::Button>(ui.closeHelp);
    // The reverse links can be made only now: the shutter needs the interface controller, and the
    // rotate bars need the gesture controller, both created after the canvas.
    ui.captureArea->ui = uic;
    BuildIslandTestSwitches(*uic, ui.canvas->transform());
    for (IslandRotatePanel* b : ui.rotateBars) b->fingers = fingers;
    // Without capture the interface controller's recorder reference stays empty, so code that uses
    // it has to check it first.
    if (capture) {
        auto* recorder = controllerObject->AddComponent<VideoCaptureManager>();
        recorder->mainCamera = engine::Ref<engine::Camera>(rig.camera);
        uic->videoCaptureManager = engine::Ref<VideoCaptureManager>(recorder);
    }

    // Buttons.
    engine::Ref<IslandSceneController> s(scene);
    // Handlers hold copies of these references and test them before each call, so a button that
    // outlives its controller does nothing when pressed.
    engine::Ref<IslandUIController> u(uic);
    engine::Ref<IslandController> m(controller);
    Bind(ui.back, [s] { if (s) s->OnBackHomeButtonClick(); });
    Bind(ui.reset, [s] { if (s) s->OnViewportResetButtonClick(); });
    Bind(ui.add, [u] { if (u) u->OnAddModelButtonClick(); });
    Bind(ui.share, [u] { if (u) u->OnShareButtonClick(); });
    Bind(ui.help, [u] { if (u) u->OnOperationInstructionButtonClick(); });
    // The same call as for the Help button: one method serves both opening and closing the
    // overlay.
    Bind(ui.closeHelp, [u] { if (u) u->OnOperationInstructionButtonClick(); });
    Bind(ui.closeList, [u] { if (u) u->OnModelSelectingPanelCloseButtonClick(); });
    // Unlike the buttons, this handler hands a result back to the hint, and answers true when the
    // interface controller is gone. It does not go through Bind, so no click sound is added here.
    ui.hint->onToggle = [u](const std::string& name, bool on) { return u ? u->OnTutorialCandidateModelToggleChanged(name, on) : true; };
    Bind(ui.exitCapture, [u] { if (u) u->OnExitCaptureButtonClick(); });
    Bind(ui.save, [u] { if (u) u->OnSaveCaptureButtonClick(); });
    Bind(ui.shareCapture, [u] { if (u) u->OnShareCaptureButtonClick(); });
    Bind(ui.abandon, [u] { if (u) u->OnAbandonCaptureButtonClick(); });
    for (auto& buttons : ui.childButtons)
        for (auto& [name, button] : buttons) {
            // The names come from BuildModelPanel, and a name that matches no branch is left
            // without a handler. Rotate, ZoomIn, ZoomOut, Cancel and Place occur in both the
            // creating and editing sets and get the same handler in each, so the controller must
            // tell from its own state which is meant. Close in the selected set shares the handler
            // of Cancel, and the two size buttons differ only in the sign they pass.
            if (name == "Rotate") Bind(button, [m] { if (m) m->OnRotateButtonClick(); });
            else if (name == "ZoomIn") Bind(button, [m] { if (m) m->OnZoomInOutButtonClick(1); });
            else if (name == "ZoomOut") Bind(button, [m] { if (m) m->OnZoomInOutButtonClick(-1); });
            else if (name == "Cancel" || name == "Close") Bind(button, [m] { if (m) m->OnCancelButtonClick(); });
            else if (name == "Place") Bind(button, [m] { if (m) m->OnPlaceButtonClick(); });
            else if (name == "Move") Bind(button, [m] { if (m) m->OnTranslateButtonClick(); });
            else if (name == "Delete") Bind(button, [m] { if (m) m->OnDeleteButtonClick(); });
        }

    // Hands back plain pointers to components that belong to their game objects; the caller must
    // not delete them or keep them past the scene.
    out.controller = controller;
    out.scene = scene;
    out.fingers = fingers;
    out.ui = uic;
    return out;
}

}  // namespace kiln
