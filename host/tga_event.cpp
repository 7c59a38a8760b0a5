/*
 * Builds the game's analytics events as JSON and hands them to Analytics. Model events take their
 * details from the record held by KilnNativeMethod and are dropped when SelectedModel finds none;
 * the other events carry only their arguments. Event and tool counters live in the preference
 * store, so they continue across runs. Attribution goes a separate way, by token and without
 * properties.
 */
#include "host/tga_event.h"

#include <cstdlib>

#include "engine/io/json.h"
#include "engine/io/player_prefs.h"
#include "host/analytics.h"
#include "host/kiln_native_method.h"

namespace kiln {

namespace {

std::string Env(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* v = std::getenv(name);
    return v ? v : "";
}

void Send(const std::string& eventName, const engine::Json& properties) {
    Analytics::SetThinkTrackEvent(eventName, engine::JsonUtility::Dump(properties, false));
}

// The selected model's record, or null when no event about it can be sent.
const Info* SelectedModel() {
    KilnNativeMethod* native = KilnNativeMethod::Instance;
    // The returned pointer refers to the live record, which the next SetSelectedVoxelInfo
    // overwrites, so use it within the call and do not keep it.
    if (!native || native->itemInfo.categoryName.empty()) return nullptr;
    return &native->itemInfo;
}

std::string PicKind(const Info& info, bool is2DMode) { return is2DMode ? "2D" : info.categoryName; }

}  // namespace

// The environment is read at the first call and later changes to it are not seen. The reference is
// writable, so a token assigned through it stays for the rest of the run.
TGAEvent::Tokens& TGAEvent::tokens() {
    static Tokens t{Env("KILN_ADJUST_TOKEN_TWO_MODELS"), Env("KILN_ADJUST_TOKEN_THREE_MODELS"),
                    Env("KILN_ADJUST_TOKEN_PROMOTION")};
    return t;
}

// For model "cat" and event "enter_editor" this gives "cat|enter_editor|Frequency". Counts are
// stored under this text, so a new format would restart them all from zero.
std::string TGAEvent::FrequencyKey(std::string_view modelName, std::string_view eventName) {
    return std::string(modelName) + "|" + std::string(eventName) + "|Frequency";
}

// Counts the event before sending it, so the first report for a model carries frequency 1. Without
// a selected model it returns before the counter is touched.
void TGAEvent::TrackModelEvent(const std::string& eventName, const ModelEventState& state) {
    const Info* info = SelectedModel();
    if (!info) return;
    const std::string key = FrequencyKey(info->modelName, eventName);
    const int frequency = engine::PlayerPrefs::GetInt(key, 0) + 1;
    engine::PlayerPrefs::SetInt(key, frequency);
    engine::PlayerPrefs::Save();
    engine::Json p = engine::Json::object();
    p["pic_name"] = info->modelName;
    p["pic_kind"] = PicKind(*info, state.is2DMode);
    p["pic_new"] = info->isNew;
    // "theme" may stand anywhere in the category name, and the whole name is then sent as the lock
    // kind. For other categories the ad flag decides: 1 gives "free", any other value "reward".
    if (info->categoryName.find("theme") != std::string::npos) p["pic_lock"] = info->categoryName;
    else p["pic_lock"] = info->shouldLoadInterstitialAd == 1 ? "free" : "reward";
    p["frequency"] = frequency;
    p["best_combo"] = state.bestCombo;
    p["update_times"] = info->updatedTime;
    // Left out entirely when not given, so a missing duration cannot be mistaken for zero seconds.
    if (state.duration) p["duration"] = *state.duration;
    Send(eventName, p);
}

namespace {

// "use_prop" and "combo": the model, how often it was opened, and the event's own member.
void SendModelDetail(const std::string& eventName, const std::string& member, const std::string& value, bool is2DMode) {
    const Info* info = SelectedModel();
    if (!info) return;
    engine::Json p = engine::Json::object();
    p["pic_name"] = info->modelName;
    p["pic_kind"] = PicKind(*info, is2DMode);
    // Reads the counter that TrackModelEvent keeps for "enter_editor" without raising it, so using
    // a prop does not count as opening the model. It is 0 if that event was never counted.
    p["frequency"] = engine::PlayerPrefs::GetInt(TGAEvent::FrequencyKey(info->modelName, "enter_editor"), 0);
    p["update_times"] = info->updatedTime;
    p[member] = value;
    Send(eventName, p);
}

}  // namespace

void TGAEvent::TrackPropEvent(const std::string& propIndex, bool is2DMode) {
    SendModelDetail("use_prop", "prop_index", propIndex, is2DMode);
}

void TGAEvent::TrackComboEvent(const std::string& comboTitle, bool is2DMode) {
    SendModelDetail("combo", "combo_title", comboTitle, is2DMode);
}

void TGAEvent::TrackEvent(const std::string& eventName) { Send(eventName, engine::Json::object()); }

void TGAEvent::TrackCoinEvent(const std::string& coinsPoint, int coinsNum) {
    Send("get_coins", {{"coins_point", coinsPoint}, {"coins_num", coinsNum}});
}

void TGAEvent::TrackConsumeCoinEvent(const std::string& coinsPoint, int coinsNum) {
    Send("consum_coins", {{"coins_point", coinsPoint}, {"coins_num", coinsNum}});
}

void TGAEvent::TrackPropertyTutorialEvent(int tutorialType, const std::string& behaviourType) {
    Send("property_tutorial", {{"tutorial_type", tutorialType}, {"behaviourType", behaviourType}});
}

void TGAEvent::TrackPaintTutorial3DEvent(const std::string& step) { Send("paint_tutorial_3d", {{"tutorial_step_3d", step}}); }

void TGAEvent::TrackAttendanceReceivePrizeEvent(int dayIndex) { Send("attendance_receive_prize", {{"day_index", dayIndex}}); }

void TGAEvent::TrackInIslandEvent(const std::string& islandPoint) { Send("in_island", {{"island_point", islandPoint}}); }

void TGAEvent::TrackOutIslandEvent(const std::string& islandPoint, float duration) {
    Send("out_island", {{"island_point", islandPoint}, {"duration", duration}});
}

void TGAEvent::TrackIslandModelBehaviourEvent(const std::string& member, const std::string& value, int islandIndex) {
    Send("island_model_behaviour", {{member, value}, {"island_index", islandIndex}});
}

void TGAEvent::TrackIslandTutorialEvent(const std::string& step) { Send("island_tutorial", {{"tutorial_step", step}}); }

void TGAEvent::TrackIslandSocialEvent(const std::string& socialType, int islandIndex) {
    Send("island_social", {{"social_type", socialType}, {"island_index", islandIndex}});
}

void TGAEvent::TrackIslandUnlockEvent(const std::string& step, int islandIndex) {
    Send("island_unlock", {{"unlock_step", step}, {"island_index", islandIndex}});
}

void TGAEvent::SetUserProperty(const std::string& name, int value) {
    Analytics::SetThinkUser(engine::JsonUtility::Dump(engine::Json{{name, value}}, false));
}

// The value is an amount to add, while SetUserProperty sends the value to store.
void TGAEvent::AddUserProperty(const std::string& name, int value) {
    Analytics::SetThinkUserAdd(engine::JsonUtility::Dump(engine::Json{{name, value}}, false));
}

// With 4 stored for "bomb", the next use stores 5 under "use_bomb_times" and reports "bomb_used"
// as 5. Sending the total instead of an increment lets a later report make up for a lost one.
void TGAEvent::CountToolUse(const std::string& tool) {
    const std::string key = "use_" + tool + "_times";
    const int n = engine::PlayerPrefs::GetInt(key, 0) + 1;
    engine::PlayerPrefs::SetInt(key, n);
    engine::PlayerPrefs::Save();
    SetUserProperty(tool + "_used", n);
}

void TGAEvent::TrackCompletedTemplateAttribution(int completedBefore) {
    // The two tests are independent. A count of 1 before this completion makes it the second and
    // sends the first token; 2 makes it the third and sends the other; 5 makes it the sixth and
    // sends both; 0 sends neither.
    if (completedBefore % 2 == 1) Analytics::LogAdjustEvent(tokens().twoCompletedModels);
    if ((completedBefore + 1) % 3 == 0) Analytics::LogAdjustEvent(tokens().threeCompletedModels);
}

void TGAEvent::TrackPromotionAttribution() { Analytics::LogAdjustEvent(tokens().promotion); }

}  // namespace kiln
