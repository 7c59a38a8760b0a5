/*
 * Builds the attendance scene in code: seven empty day slots, a receive and an exit button, and a
 * full-screen prize overlay, with the AttendanceUIController holding references to them.
 * Registration only stores template builders and a scene callback; the objects are created when
 * that callback runs. The controller then fills each day slot from a cell template, and each cell
 * fills its places from the item template. Button handlers capture an engine::Ref and test it on
 * every press instead of keeping a raw pointer.
 */
#include "shell/attendance_scene.h"

#include <string>

#include "economy/cross_scene_data_manager.h"
#include "economy/prize_display_panel.h"
#include "economy/prop_widgets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "host/scene_names.h"
#include "shell/attendance_ui_controller.h"
#include "shell/mir_localize_mgr.h"
#include "shell/ui_kit.h"

namespace kiln {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace ui_kit;

constexpr const char* kItemTemplate = "Attendance/PrizeItem";
constexpr const char* kDisplayItemTemplate = "Attendance/PrizeDisplayItem";
constexpr Vector2 kCellSize{300, 380};
// The wide cell spans the whole grid: the three columns are centred at x -330, 0 and 330 and are
// 300 wide, so they reach from -480 to 480, which is 960.
constexpr Vector2 kWideCellSize{960, 330};

// A gift item: icon, amount and name, pressable.
GameObject* BuildItem(Transform* parent) {
    engine::RectTransform* rt = Centre(Ui("Item", parent), {0, 0}, {200, 200});
    Picture(rt, nullptr, {1, 1, 1, 0}, false, true);
    // Only icon and numText are assigned below; nameText stays empty, and SetProperty then skips
    // the name.
    auto* item = rt->gameObject().AddComponent<AttendancePrizeItem>();
    engine::RectTransform* iconBox = Centre(Ui("Icon", &rt->transform()), {0, 20}, {120, 120});
    item->icon = Picture(iconBox, nullptr, {1, 1, 1, 1}, false, false);
    item->numText = Label(Centre(Ui("Num", &rt->transform()), {0, -88}, {200, 50}), "", 42, SceneColors::kInk);
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    engine::Ref<AttendancePrizeItem> self(item);
    button->onClick.AddListener([self] {
        if (AttendancePrizeItem* i = self.get()) i->OnClick();
    });
    return &rt->gameObject();
}

// A calendar cell with `places` item places laid out for `size`.
GameObject* BuildCell(Transform* parent, Vector2 size, int places) {
    engine::RectTransform* rt = Fill("Cell", parent);
    auto* cell = rt->gameObject().AddComponent<AttendanceRewardButton>();
    // The glow extends 12 units past the face on each side, 324 by 404 for a 300 by 380 cell, so
    // it can show as a rim around it.
    engine::RectTransform* glow = Centre(Ui("Glow", &rt->transform()), {0, 0}, {size.x + 24, size.y + 24});
    Picture(glow, engine::UiSprites::RoundedRect(46), SceneColors::kAccent, true, false);
    cell->glow = &glow->gameObject();
    Picture(Centre(Ui("Shadow", &rt->transform()), {0, -8}, size), engine::UiSprites::RoundedRect(36), {0, 0, 0, 0.10f}, true, false);
    Picture(Centre(Ui("Face", &rt->transform()), {0, 0}, size), engine::UiSprites::RoundedRect(36), SceneColors::kPanel, true, false);
    cell->label = Label(Centre(Ui("Label", &rt->transform()), {0, size.y * 0.5f - 44}, {size.x, 60}), "", 40, SceneColors::kInk);
    engine::RectTransform* items = Centre(Ui("Items", &rt->transform()), {0, -24}, {size.x, size.y - 100});
    // Places split the width evenly and sit in the middle of their share. A width of 960 with 4
    // places gives a step of 240 and centres at -360, -120, 120 and 360; one place lands at 0.
    const float step = size.x / float(places);
    for (int i = 0; i < places; ++i) {
        const float x = -size.x * 0.5f + step * (float(i) + 0.5f);
        // SetContent puts item i into place i, so the order here is the left-to-right order of the
        // gifts.
        cell->itemPlaces.emplace_back(&Centre(Ui("Item" + std::to_string(i), &items->transform()), {x, 0}, {step, 200})->gameObject());
    }
    cell->itemTemplate = engine::Template(kItemTemplate);
    engine::RectTransform* mark = Centre(Ui("Collected", &rt->transform()), {0, 0}, size);
    Picture(mark, engine::UiSprites::RoundedRect(36), {1, 1, 1, 0.65f}, true, false);
    // The tag's centre lies 50 above the cell's bottom edge: -140 for a height of 380, -115 for
    // 330.
    Picture(Centre(Ui("Tag", &mark->transform()), {0, -size.y * 0.5f + 50}, {190, 70}), engine::UiSprites::RoundedRect(35), SceneColors::kDone, true, false);
    Label(Centre(Ui("Text", &mark->transform()), {0, -size.y * 0.5f + 50}, {190, 70}), "已领取", 36, {1, 1, 1, 1});
    cell->collectedMark = &mark->gameObject();
    // Starts hidden; SetContent shows it for a day already collected and ReceivePrize shows it
    // right after collecting.
    mark->gameObject().SetActive(false);
    return &rt->gameObject();
}

GameObject* BuildDisplayItem(Transform* parent) {
    engine::RectTransform* rt = Centre(Ui("Prize", parent), {0, 0}, {220, 260});
    auto* display = rt->gameObject().AddComponent<PropDisplay>();
    display->propIcon = Picture(Centre(Ui("Icon", &rt->transform()), {0, 30}, {160, 160}), nullptr, {1, 1, 1, 1}, false, false);
    display->propNumText = Label(Centre(Ui("Num", &rt->transform()), {0, -100}, {220, 60}), "", 52, {1, 1, 1, 1});
    return &rt->gameObject();
}

void RegisterTemplates() {
    using engine::Resources;
    auto add = [](const std::string& path, std::function<GameObject*(Transform*)> builder) {
        // This runs at registration and again on every scene build, so a known path is skipped and
        // keeps the builder it already has.
        if (!Resources::HasTemplate(path)) Resources::RegisterTemplate(path, std::move(builder));
    };
    add(AttendanceUIController::kSingleCellTemplate, [](Transform* p) { return BuildCell(p, kCellSize, 1); });
    // Four places make four the largest number of items a day can show; SetContent logs an error
    // and adds none beyond that.
    add(AttendanceUIController::kMultiCellTemplate, [](Transform* p) { return BuildCell(p, kWideCellSize, 4); });
    add(kItemTemplate, BuildItem);
    add(kDisplayItemTemplate, BuildDisplayItem);
    // The tool intro panel an item's tap opens is the game's one template
    // ("PropPanel/PropIntroPanel", registered where the game is put together).
}

// Takes a day index from 0 to 6. Days 0 to 2 form the top row, 3 to 5 the second, and day 6 sits
// alone below in the wide cell. Day 5 gives 5 % 3 - 1 = 1, so x is 330 and y is 60. Columns 330
// apart with cells 300 wide leave gaps of 30.
Vector2 CellPosition(int day) {
    if (day == 6) return {0, -330};
    return {float(day % 3 - 1) * 330.0f, day < 3 ? 470.0f : 60.0f};
}

void BuildScene() {
    RegisterTemplates();
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = {1.0f, 0.93f, 0.86f, 1};
    engine::EventSystem::current();

    GameObject* canvas = RootCanvas("Canvas", 0);
    Transform* root = &canvas->transform();
    Picture(Fill("Background", root), nullptr, {1.0f, 0.93f, 0.86f, 1}, false, false);
    Label(Centre(Ui("Title", root), {0, 800}, {900, 110}), Localized("ID_ATTENDANCE", "每日签到"), 84, SceneColors::kInk);

    // The controller's Start reads calendarArea and displayCanvas, which are assigned further
    // down. The batch object lives until the function ends and so spans all of that wiring.
    engine::ConstructionBatch batch;
    auto* ui = canvas->AddComponent<AttendanceUIController>();
    engine::RectTransform* calendar = Centre(Ui("Calendar", root), {0, 0}, {1000, 1400});
    // The controller matches prizes to these children by index, so they must be created in day
    // order and Calendar must hold nothing else.
    for (int d = 0; d < 7; ++d)
        Centre(Ui("Day" + std::to_string(d), &calendar->transform()), CellPosition(d), d == 6 ? kWideCellSize : kCellSize);
    ui->calendarArea = &calendar->gameObject();

    engine::RectTransform* box = Centre(Ui("TreasureBox", root), {0, -640}, {640, 220});
    Picture(box, engine::UiSprites::RoundedRect(110), {1.0f, 0.80f, 0.35f, 0.55f}, true, false);
    ui->treasureBoxEffect = &box->gameObject();

    // Shares its centre with the treasure box, which is 640 by 220 and so extends 40 units beyond
    // the button at the sides and 30 above and below.
    engine::Button* receive = PillButton("Receive", root, {0, -640}, {560, 160}, Localized("ID_RECEIVE", "领取"), {.faceColour = {0.99f, 0.55f, 0.24f, 1}, .shadow = false});
    auto* rrb = receive->gameObject().AddComponent<ReceiveRewardButton>();
    rrb->selfButton = receive;
    engine::RectTransform* mask = Centre(Ui("Mask", &receive->transform()), {0, 0}, {560, 160});
    Picture(mask, engine::UiSprites::RoundedRect(80), {0.75f, 0.75f, 0.75f, 1}, true, false);
    Label(Fill("Label", &mask->transform()), Localized("ID_RECEIVED", "已领取"), 64, {1, 1, 1, 1});
    rrb->stateMask = &mask->gameObject();
    ui->receiveButton = rrb;
    engine::Ref<AttendanceUIController> self(ui);
    receive->onClick.AddListener([self] {
        if (AttendanceUIController* c = self.get()) c->OnReceiveRewardButtonClick();
    });

    engine::Button* exit = PillButton("Exit", root, {0, -820}, {400, 130}, Localized("ID_CLOSE", "返回"), {.faceColour = SceneColors::kInk, .shadow = false});
    exit->onClick.AddListener([self] {
        if (AttendanceUIController* c = self.get()) c->OnExitAttendanceButtonClick();
    });
    ui->exitButton = &exit->gameObject();

    engine::RectTransform* display = Fill("PrizeDisplay", root);
    Picture(display, nullptr, {0, 0, 0, 0.6f}, false, true);
    auto* panel = display->gameObject().AddComponent<PrizeDisplayPanel>();
    // Four slots match the four places of a wide cell. They are centred at -360, -120, 120 and
    // 360, and a width of 220 leaves 20 between them.
    for (int i = 0; i < 4; ++i)
        panel->prizeItemAreaList.emplace_back(&Centre(Ui("Slot" + std::to_string(i), &display->transform()), {(float(i) - 1.5f) * 240.0f, 80}, {220, 260})->gameObject());
    panel->prizeItemTemplate = engine::Template(kDisplayItemTemplate);
    panel->continueText = Label(Centre(Ui("Continue", &display->transform()), {0, -300}, {900, 80}), Localized("ID_CONTINUE", "点击继续"), 48, {1, 1, 1, 1});
    // The button is on the overlay itself, not on the continue text, so the whole overlay is its
    // press area.
    auto* displayButton = display->gameObject().AddComponent<engine::Button>();
    engine::Ref<PrizeDisplayPanel> panelRef(panel);
    displayButton->onClick.AddListener([panelRef] {
        if (PrizeDisplayPanel* p = panelRef.get()) p->OnPrizeDisplayPanelClick();
    });
    // Stays inactive until OnReceiveRewardButtonClick has something to show.
    display->gameObject().SetActive(false);
    ui->prizeDisplayPanel = panel;

    // Parent for the tool intro panels that item taps open. It is passed from the controller to
    // each cell and from the cell to its items, so it has to be set before the controller's Start
    // runs.
    ui->displayCanvas = RootCanvas("DisplayCanvas", 10);
    GameObject::Create("AttendanceController")->AddComponent<AttendanceController>();
}

}  // namespace

void RegisterAttendanceScene() {
    RegisterTemplates();
    engine::SceneManager::RegisterScene(std::string(scene_names::kAttendance), [](engine::Scene&) { BuildScene(); });
}

}  // namespace kiln
