/*
 * Looks up the text of one key at Start and writes it once, through the installed writer or into
 * the object's own text component. A later reload of the tables does not refresh the label.
 */
#include "shell/mir_localized_text.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "shell/mir_localize_mgr.h"

namespace kiln {

namespace {

// One writer shared by all these components.
MirLocalizedText::LabelWriter& Writer() {
    static MirLocalizedText::LabelWriter writer;
    return writer;
}

bool WriteText(engine::GameObject& object, const std::string& text) {
    auto* label = object.GetComponent<engine::Text>();
    if (!label) return false;
    label->text = text;
    return true;
}

}  // namespace

void MirLocalizedText::SetLabelWriter(LabelWriter writer) { Writer() = std::move(writer); }

void MirLocalizedText::Start() {
    MirLocalizeMgr* manager = MirLocalizeMgr::instance;
    if (!manager || !manager->GetIsReady()) return;
    std::string text = manager->GetLocalizedValue(key);
    // Also applies when the table holds an empty text for the key.
    if (text.empty()) text = fallback;
    if (Writer()) Writer()(gameObject(), text);
    else WriteText(gameObject(), text);
}

}  // namespace kiln
