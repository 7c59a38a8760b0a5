#pragma once
// The share panel of the painting scene, shown after the completion rendering over the
// turning model:
//
//   Canvas/Share
//     Back                     back to painting (top left)
//     Title                    "Well done!"
//     AuthorLink               the author's profile (instagramShareLink, hidden until shown;
//                              a tap opens the profile page)
//     ShareText                the share tags line (shareText, hidden)
//     Promotion, Promotion/Close   the promotion link (shareRedPacket) with its close cross
//     Island, Next             the island and next-model buttons, a column on the right
//     Bar/Save, Bar/Share, Bar/PhotoApp, Bar/CopyTags, Bar/Camera, Bar/Home   the bottom bar
//                              (Share: the system share sheet; PhotoApp: the photo-sharing
//                              app; Camera: the watermarked high-resolution screenshot in its
//                              frame)
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Transform;
class UiImage;
}  // namespace engine

namespace kiln {

struct SharePanelObjects {
    engine::GameObject* root = nullptr;
    engine::Button* back = nullptr;
    engine::GameObject* authorLink = nullptr;
    engine::Button* authorLinkButton = nullptr;
    engine::GameObject* shareText = nullptr;
    engine::Button* promotion = nullptr;
    engine::Button* promotionClose = nullptr;
    engine::UiImage* promotionCloseImage = nullptr;
    engine::Button* island = nullptr;
    engine::Button* next = nullptr;
    engine::Button* save = nullptr;
    engine::Button* share = nullptr;
    engine::Button* photoApp = nullptr;
    engine::Button* copyTags = nullptr;
    engine::Button* camera = nullptr;
    engine::Button* home = nullptr;
};

// Each time the panel shows, the bar's buttons whose action is missing (no capture in the
// scene) are hidden rather than left doing nothing, and the others are spread evenly.
class SharePanelButtons : public engine::Component {
public:
    struct Entry {
        engine::Ref<engine::GameObject> button;
        std::function<bool()> available;  // unset: always
    };
    std::vector<Entry> entries;  // in bar order
    float spacing = 240;
    void OnEnable() override;
};

// Builds the panel under the scene's canvas, inactive.
SharePanelObjects BuildSharePanel(engine::Transform* canvas);

}  // namespace kiln
