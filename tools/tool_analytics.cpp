/*
 * Turns tool, combo and tutorial reports into JSON text and passes them to Analytics. The prop and
 * combo events start from a shared set of model properties and add one member of their own; the
 * other reports need no model.
 */
#include "tools/tool_analytics.h"

#include <optional>

#include "engine/io/json.h"
#include "engine/io/player_prefs.h"
#include "host/analytics.h"
#include "host/kiln_native_method.h"

namespace kiln {

namespace {

std::string Dump(const engine::Json& j) { return engine::JsonUtility::Dump(j, false); }

// The model properties of the tool and combo events; none without the host's model record.
std::optional<engine::Json> ModelProperties(bool is2DMode) {
    const KilnNativeMethod* native = KilnNativeMethod::Instance;
    // An empty category name counts as no model record, even for a picture, whose "pic_kind" does
    // not use the category. Callers then drop the whole event instead of sending it with gaps.
    if (!native || native->itemInfo.categoryName.empty()) return std::nullopt;
    const Info& info = native->itemInfo;
    engine::Json j = engine::Json::object();
    j["pic_name"] = info.modelName;
    j["pic_kind"] = is2DMode ? std::string("2D") : info.categoryName;
    // For a model named "cat" the key is "cat|enter_editor|Frequency"; a count never stored reads
    // as 0.
    j["frequency"] = engine::PlayerPrefs::GetInt(info.modelName + "|enter_editor|Frequency", 0);
    j["update_times"] = info.updatedTime;
    return j;
}

}  // namespace

void ToolAnalytics::TrackPropEvent(const std::string& propIndex, bool is2DMode) {
    std::optional<engine::Json> j = ModelProperties(is2DMode);
    if (!j) return;
    (*j)["prop_index"] = propIndex;
    Analytics::SetThinkTrackEvent("use_prop", Dump(*j));
}

void ToolAnalytics::TrackComboEvent(const std::string& comboTitle, bool is2DMode) {
    std::optional<engine::Json> j = ModelProperties(is2DMode);
    if (!j) return;
    (*j)["combo_title"] = comboTitle;
    Analytics::SetThinkTrackEvent("combo", Dump(*j));
}

void ToolAnalytics::TrackPropertyTutorialEvent(int tutorialType, const std::string& behaviourType) {
    engine::Json j = engine::Json::object();
    j["tutorial_type"] = tutorialType;
    j["behaviourType"] = behaviourType;
    Analytics::SetThinkTrackEvent("property_tutorial", Dump(j));
}

// Passes nullopt rather than an empty JSON object, so the event carries no property text at all.
void ToolAnalytics::TrackEvent(const std::string& eventName) { Analytics::SetThinkTrackEvent(eventName, std::nullopt); }

void ToolAnalytics::SetUserProperty(const std::string& name, int value) {
    engine::Json j = engine::Json::object();
    j[name] = value;
    Analytics::SetThinkUser(Dump(j));
}

// Builds the same one-member object as SetUserProperty; only the Analytics call differs, so
// `value` is an amount to add here and not the new total.
void ToolAnalytics::AddUserProperty(const std::string& name, int value) {
    engine::Json j = engine::Json::object();
    j[name] = value;
    Analytics::SetThinkUserAdd(Dump(j));
}

}  // namespace kiln
