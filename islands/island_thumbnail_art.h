#pragma once
// The island thumbnail bar's pictures, drawn in code on first use and read by resource path:
//
//   "IslandThumbnail/<island>_<state>"  a card with a small picture of that island's ground
//                                        (its grid and areas seen from above at an angle):
//                                        state 0 a white card (another island to go to),
//                                        1 a larger card in the accent colour (the island shown),
//                                        2 a grey card with a lock (switching is not possible now)
//   "IslandThumbnail/<state>"           the "new" badge behind its label: 0 red, 2 grey
//
// Each is drawn at the size it shows at (one picture pixel per design unit), with its soft
// shadow inside the picture.
#include <memory>
#include <string_view>

namespace engine {
class Sprite;
}

namespace kiln {

class IslandThumbnailArt {
public:
    // The cards' sides in pixels: states 0 and 2, and the selected state 1.
    static constexpr int kCardSize = 176;
    static constexpr int kSelectedCardSize = 200;
    static constexpr int kBadgeWidth = 96;
    static constexpr int kBadgeHeight = 52;

    // The card of island `islandIndex` (0 or 1) in `state` (0..2); null for another pair.
    static std::shared_ptr<engine::Sprite> Card(int islandIndex, int state);
    // The badge of `state` (0 or 2); null for another state.
    static std::shared_ptr<engine::Sprite> Badge(int state);
    // A sprite resource by path (see above); null, with a log line, for an unknown path.
    static std::shared_ptr<engine::Sprite> Load(std::string_view path);
};

}  // namespace kiln
