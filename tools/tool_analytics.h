#pragma once
// The analytics reports of the painting tools, the tool bubbles and the combo, sent to the
// host's analytics class (host/analytics.h) as JSON property objects:
//
//   TrackPropEvent              "use_prop"           prop_index "02" bomb, "05" bucket
//   TrackComboEvent             "combo"              combo_title
//   TrackPropertyTutorialEvent  "property_tutorial"  tutorial_type 0..3, behaviourType
//   TrackEvent                  an event without properties ("use_bomb", "use_bucket")
//   SetUserProperty / AddUserProperty   one member each ("bomb_used", "best_combo", ...)
//
// "use_prop" and "combo" carry the selected model's "pic_name", "pic_kind" ("2D" for a
// picture, else the category), "frequency" (the stored count of the model's "enter_editor"
// events, not incremented here) and "update_times"; without the host's model record they are
// not sent. A missing host loses the reports and nothing else.
#include <string>

namespace kiln {

class ToolAnalytics {
public:
    static void TrackPropEvent(const std::string& propIndex, bool is2DMode);
    static void TrackComboEvent(const std::string& comboTitle, bool is2DMode);
    static void TrackPropertyTutorialEvent(int tutorialType, const std::string& behaviourType);
    static void TrackEvent(const std::string& eventName);
    static void SetUserProperty(const std::string& name, int value);
    static void AddUserProperty(const std::string& name, int value);
};

}  // namespace kiln
