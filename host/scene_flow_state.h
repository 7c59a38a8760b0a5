#pragma once
// Where the player came from: the scene flow's shared record, written by the host messages and
// by every scene change, read by the scenes that decide where to go next. It lives with the
// host bridge, which writes it most; CrossSceneDataManager (economy/) shows the same values
// under the same names to the game.
#include <string>

namespace kiln {

struct SceneFlowState {
    // The name of the active scene at the moment a scene change was requested.
    static inline std::string lastSceneName;
    // Whether the island scene runs its tutorial when it opens next.
    static inline bool islandTutorialEnableState = false;
};

}  // namespace kiln
