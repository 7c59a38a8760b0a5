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
#include "shell/shell_ui.h"

namespace kiln {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace shell_ui;

constexpr const char* kItemTemplate = "Attendance/PrizeItem";
constexpr const char* kDisplayItemTemplate = "Attendance/PrizeDisplayItem";
constexpr Vector2 kCellSize{300, 380};
constexpr Vector2 kWideCellSize{960, 330};

std::string Text(std::string_view key, std::string_view fallback) {
    std::string t = MirLocalizeMgr::Localized(key);
    return t.empty() ? std::string(fallback) : t;
}

// A gift item: icon, amount and name, pressable.
GameObject* BuildItem(Transform* parent) {
    engine::RectTransform* rt = Box("Item", parent, {0, 0}, {200, 200});
    Image(rt, nullptr, {1, 1, 1, 0}, true);
    auto* item = rt->gameObject().AddComponent<AttendancePrizeItem>();
    engine::RectTransform* iconBox = Box("Icon", &rt->transform(), {0, 20}, {120, 120});
    item->icon = Image(iconBox, nullptr, {1, 1, 1, 1});
    item->numText = Label(Box("Num", &rt->transform(), {0, -88}, {200, 50}), "", 42);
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
    engine::RectTransform* glow = Box("Glow", &rt->transform(), {0, 0}, {size.x + 24, size.y + 24});
    Rounded(glow, 46, kAccent);
    cell->glow = &glow->gameObject();
    Rounded(Box("Shadow", &rt->transform(), {0, -8}, size), 36, {0, 0, 0, 0.10f});
    Rounded(Box("Face", &rt->transform(), {0, 0}, size), 36, kPanel);
    cell->label = Label(Box("Label", &rt->transform(), {0, size.y * 0.5f - 44}, {size.x, 60}), "", 40);
    engine::RectTransform* items = Box("Items", &rt->transform(), {0, -24}, {size.x, size.y - 100});
    const float step = size.x / float(places);
    for (int i = 0; i < places; ++i) {
        const float x = -size.x * 0.5f + step * (float(i) + 0.5f);
        cell->itemPlaces.emplace_back(&Box("Item" + std::to_string(i), &items->transform(), {x, 0}, {step, 200})->gameObject());
    }
    cell->itemTemplate = engine::Template(kItemTemplate);
    engine::RectTransform* mark = Box("Collected", &rt->transform(), {0, 0}, size);
    Rounded(mark, 36, {1, 1, 1, 0.65f});
    Rounded(Box("Tag", &mark->transform(), {0, -size.y * 0.5f + 50}, {190, 70}), 35, kDone);
    Label(Box("Text", &mark->transform(), {0, -size.y * 0.5f + 50}, {190, 70}), "已领取", 36, {1, 1, 1, 1});
    cell->collectedMark = &mark->gameObject();
    mark->gameObject().SetActive(false);
    return &rt->gameObject();
}

GameObject* BuildDisplayItem(Transform* parent) {
    engine::RectTransform* rt = Box("Prize", parent, {0, 0}, {220, 260});
    auto* display = rt->gameObject().AddComponent<PropDisplay>();
    display->propIcon = Image(Box("Icon", &rt->transform(), {0, 30}, {160, 160}), nullptr, {1, 1, 1, 1});
    display->propNumText = Label(Box("Num", &rt->transform(), {0, -100}, {220, 60}), "", 52, {1, 1, 1, 1});
    return &rt->gameObject();
}

void RegisterTemplates() {
    using engine::Resources;
    auto add = [](const std::string& path, std::function<GameObject*(Transform*)> builder) {
        if (!Resources::HasTemplate(path)) Resources::RegisterTemplate(path, std::move(builder));
    };
    add(AttendanceUIController::kSingleCellTemplate, [](Transform* p) { return BuildCell(p, kCellSize, 1); });
    add(AttendanceUIController::kMultiCellTemplate, [](Transform* p) { return BuildCell(p, kWideCellSize, 4); });
    add(kItemTemplate, BuildItem);
    add(kDisplayItemTemplate, BuildDisplayItem);
    // The tool intro panel an item's tap opens is the game's one template
    // ("PropPanel/PropIntroPanel", registered where the game is put together).
}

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

    GameObject* canvas = Canvas("Canvas", 0);
    Transform* root = &canvas->transform();
    Image(Fill("Background", root), nullptr, {1.0f, 0.93f, 0.86f, 1});
    Label(Box("Title", root, {0, 800}, {900, 110}), Text("ID_ATTENDANCE", "每日签到"), 84);

    engine::ConstructionBatch batch;
    auto* ui = canvas->AddComponent<AttendanceUIController>();
    engine::RectTransform* calendar = Box("Calendar", root, {0, 0}, {1000, 1400});
    for (int d = 0; d < 7; ++d)
        Box("Day" + std::to_string(d), &calendar->transform(), CellPosition(d), d == 6 ? kWideCellSize : kCellSize);
    ui->calendarArea = &calendar->gameObject();

    engine::RectTransform* box = Box("TreasureBox", root, {0, -640}, {640, 220});
    Rounded(box, 110, {1.0f, 0.80f, 0.35f, 0.55f});
    ui->treasureBoxEffect = &box->gameObject();

    engine::Button* receive = Button("Receive", root, {0, -640}, {560, 160}, Text("ID_RECEIVE", "领取"), {0.99f, 0.55f, 0.24f, 1});
    auto* rrb = receive->gameObject().AddComponent<ReceiveRewardButton>();
    rrb->selfButton = receive;
    engine::RectTransform* mask = Box("Mask", &receive->transform(), {0, 0}, {560, 160});
    Rounded(mask, 80, {0.75f, 0.75f, 0.75f, 1});
    Label(Fill("Label", &mask->transform()), Text("ID_RECEIVED", "已领取"), 64, {1, 1, 1, 1});
    rrb->stateMask = &mask->gameObject();
    ui->receiveButton = rrb;
    engine::Ref<AttendanceUIController> self(ui);
    receive->onClick.AddListener([self] {
        if (AttendanceUIController* c = self.get()) c->OnReceiveRewardButtonClick();
    });

    engine::Button* exit = Button("Exit", root, {0, -820}, {400, 130}, Text("ID_CLOSE", "返回"), kInk);
    exit->onClick.AddListener([self] {
        if (AttendanceUIController* c = self.get()) c->OnExitAttendanceButtonClick();
    });
    ui->exitButton = &exit->gameObject();

    engine::RectTransform* display = Fill("PrizeDisplay", root);
    Image(display, nullptr, {0, 0, 0, 0.6f}, true);
    auto* panel = display->gameObject().AddComponent<PrizeDisplayPanel>();
    for (int i = 0; i < 4; ++i)
        panel->prizeItemAreaList.emplace_back(&Box("Slot" + std::to_string(i), &display->transform(),
                                                   {(float(i) - 1.5f) * 240.0f, 80}, {220, 260})->gameObject());
    panel->prizeItemTemplate = engine::Template(kDisplayItemTemplate);
    panel->continueText = Label(Box("Continue", &display->transform(), {0, -300}, {900, 80}), Text("ID_CONTINUE", "点击继续"), 48,
                                {1, 1, 1, 1});
    auto* displayButton = display->gameObject().AddComponent<engine::Button>();
    engine::Ref<PrizeDisplayPanel> panelRef(panel);
    displayButton->onClick.AddListener([panelRef] {
        if (PrizeDisplayPanel* p = panelRef.get()) p->OnPrizeDisplayPanelClick();
    });
    display->gameObject().SetActive(false);
    ui->prizeDisplayPanel = panel;

    ui->displayCanvas = Canvas("DisplayCanvas", 10);
    GameObject::Create("AttendanceController")->AddComponent<AttendanceController>();
}

}  // namespace

void RegisterAttendanceScene() {
    RegisterTemplates();
    engine::SceneManager::RegisterScene(std::string(scene_names::kAttendance), [](engine::Scene&) { BuildScene(); });
}

}  // namespace kiln
