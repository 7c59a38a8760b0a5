#include "shell/mir_localized_text.h"

#include "engine/core/game_object.h"
#include "shell/mir_localize_mgr.h"

namespace kiln {

namespace {
MirLocalizedText::LabelWriter& Writer() {
    static MirLocalizedText::LabelWriter writer;
    return writer;
}
}  // namespace

void MirLocalizedText::SetLabelWriter(LabelWriter writer) { Writer() = std::move(writer); }

void MirLocalizedText::Start() {
    MirLocalizeMgr* manager = MirLocalizeMgr::instance;
    if (!manager || !manager->GetIsReady() || !Writer()) return;
    Writer()(gameObject(), manager->GetLocalizedValue(key));
}

}  // namespace kiln
