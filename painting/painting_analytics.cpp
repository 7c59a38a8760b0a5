/*
 * Forwards painting events to TGAEvent, reading the mode and best combo from the controller as
 * each is sent; without a controller, model and tool events are dropped.
 */
#include "painting/painting_analytics.h"

#include <optional>

#include "engine/core/time.h"
#include "host/tga_event.h"
#include "painting/game_controller.h"

namespace kiln {

TgaPaintingAnalytics::TgaPaintingAnalytics(GameController& gc) : gc_(&gc) {}

void TgaPaintingAnalytics::ModelEvent(const std::string& name) {
    GameController* c = gc_.get();
    if (!c) return;
    ModelEventState state{c->is2DMode, c->progress.LoadTemplateMaxComboNum(), std::nullopt};
    // Other events leave duration empty, so it is not mistaken for zero seconds.
    if (name == "finish_pic") state.duration = engine::Time::time() - c->startTime;
    TGAEvent::TrackModelEvent(name, state);
}

void TgaPaintingAnalytics::TrackEvent(const std::string& name) { TGAEvent::TrackEvent(name); }

void TgaPaintingAnalytics::ToolEvent(const std::string& code) {
    if (GameController* c = gc_.get()) TGAEvent::TrackPropEvent(code, c->is2DMode);
}

}  // namespace kiln
