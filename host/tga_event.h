#pragma once
// The game's analytics reports to the host: events with a JSON object of properties
// ("setThinkTrackEvent"), user properties set or added ("setThinkUser", "setThinkUserAdd") and
// attribution events by token ("logAdjustEvent"), all through Analytics. Nothing here changes
// how the game plays; a host without the analytics class only loses the reports.
//
// The model events describe the selected model (KilnNativeMethod::itemInfo) as the painting
// scene shows it; the scene passes what only it knows (picture mode, best combo, time spent)
// in a ModelEventState.
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

struct Info;

struct ModelEventState {
    bool is2DMode = false;
    int bestCombo = 0;
    // Seconds since the painting scene started; only "finish_pic" carries it.
    std::optional<float> duration;
};

class TGAEvent {
public:
    // The attribution tokens: six-character values of the analytics account. They are
    // settings, read once from $KILN_ADJUST_TOKEN_TWO_MODELS, $KILN_ADJUST_TOKEN_THREE_MODELS
    // and $KILN_ADJUST_TOKEN_PROMOTION (empty when unset: an empty token is not sent).
    struct Tokens {
        std::string twoCompletedModels;
        std::string threeCompletedModels;
        std::string promotion;
    };
    static Tokens& tokens();

    // ---- model events ----
    // "enter_editor", "finish_pic", "enter_sharing", "quit_editor", "video_save",
    // "video_share": pic_name, pic_kind, pic_new, pic_lock, frequency (this event's count for
    // the model, counted here), best_combo, update_times, and duration when given. Not sent
    // without a KilnNativeMethod or with an empty category name.
    static void TrackModelEvent(const std::string& eventName, const ModelEventState& state);
    // "use_prop" with "prop_index" ("02" bomb, "03" colour switch, "04" reset camera,
    // "05" bucket).
    static void TrackPropEvent(const std::string& propIndex, bool is2DMode);
    // "combo" with "combo_title".
    static void TrackComboEvent(const std::string& comboTitle, bool is2DMode);

    // ---- other events ----
    // An event without properties ("use_bomb", "tap_save", "click_plus_button", ...): its
    // properties are the empty object.
    static void TrackEvent(const std::string& eventName);
    // "get_coins" (coins_point "level" or "random") and "consum_coins" (coins_point "box").
    static void TrackCoinEvent(const std::string& coinsPoint, int coinsNum);
    static void TrackConsumeCoinEvent(const std::string& coinsPoint, int coinsNum);
    // "property_tutorial": tutorial_type 0..3, behaviourType "start", "normal_end", "click_end".
    static void TrackPropertyTutorialEvent(int tutorialType, const std::string& behaviourType);
    // "paint_tutorial_3d": tutorial_step_3d "A0".."A7".
    static void TrackPaintTutorial3DEvent(const std::string& step);
    // "attendance_receive_prize": day_index.
    static void TrackAttendanceReceivePrizeEvent(int dayIndex);
    // "in_island": island_point "paint" or "share".
    static void TrackInIslandEvent(const std::string& islandPoint);
    // "out_island": island_point "out_icon" or "add_model", duration in seconds.
    static void TrackOutIslandEvent(const std::string& islandPoint, float duration);
    // "island_model_behaviour": member ("add_model" or "edit_model") = value, island_index.
    static void TrackIslandModelBehaviourEvent(const std::string& member, const std::string& value, int islandIndex);
    // "island_tutorial": tutorial_step "S01".."S05".
    static void TrackIslandTutorialEvent(const std::string& step);
    // "island_social": social_type, island_index.
    static void TrackIslandSocialEvent(const std::string& socialType, int islandIndex);
    // "island_unlock": unlock_step "S01" or "S02", island_index.
    static void TrackIslandUnlockEvent(const std::string& step, int islandIndex);

    // ---- user properties ----
    static void SetUserProperty(const std::string& name, int value);
    static void AddUserProperty(const std::string& name, int value);
    // Counts one use of the bomb or the bucket ("bomb" / "bucket"): the preference key
    // "use_<tool>_times" grows by one and the user property "<tool>_used" gets its value.
    static void CountToolUse(const std::string& tool);

    // ---- attribution ----
    // At a completion outside the tutorial, with "CompletedTemplateNum" as it was before this
    // completion: odd sends the two-models token, one less than a multiple of 3 the
    // three-models token.
    static void TrackCompletedTemplateAttribution(int completedBefore);
    // The promotion button of the share panel was tapped.
    static void TrackPromotionAttribution();

    // The preference key of a model event's counter: modelName|eventName|Frequency.
    static std::string FrequencyKey(std::string_view modelName, std::string_view eventName);
};

}  // namespace kiln
