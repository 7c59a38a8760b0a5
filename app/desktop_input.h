#pragma once
// The desktop program's own input on the platform, beside the game's touches:
//   Esc (or a phone's back key)  on the home page: asks before quitting; in the painting scene:
//                                what the scene's own back button does (while painting: save
//                                and go home; on the share panel: home); elsewhere: nothing
//   the wheel                    scrolls the gallery while the home page shows, and a list under
//                                the pointer (the palette bar); zooms the model in the painting
//                                scene by one factor per step whatever its size; elsewhere it
//                                stays a pinch
//   a dropped file               added to the gallery and opened (a file in a voxel editor's
//                                newer layout is converted first); one that cannot be played
//                                says why in a toast
namespace engine {
class Platform;
class ScrollRect;
}

namespace kiln::app {

class HomePage;

// Scrolls a list by wheel steps, kListScrollStep of its units each; false when it has nowhere
// to go.
inline constexpr float kListScrollStep = 160;
bool ScrollListBySteps(engine::ScrollRect& list, float steps);
// Always true: the key never closes the window by itself.
bool OnBackKey(HomePage& page);
// Sets the platform's key, wheel and file-drop handlers to the above.
void ConnectHomePage(engine::Platform& platform, HomePage& page);

}  // namespace kiln::app
