#pragma once
// The painting scene's analytics service over TGAEvent: model events carry the mode, the
// model's best combo and, for "finish_pic", the time since the model was opened.
#include "engine/core/object.h"
#include "painting/painting_services.h"

namespace kiln {

class GameController;

class TgaPaintingAnalytics : public PaintingAnalytics {
public:
    explicit TgaPaintingAnalytics(GameController& gc);
    void ModelEvent(const std::string& name) override;
    void TrackEvent(const std::string& name) override;
    void ToolEvent(const std::string& code) override;

private:
    engine::Ref<GameController> gc_;
};

}  // namespace kiln
