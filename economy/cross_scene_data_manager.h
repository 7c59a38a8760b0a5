#pragma once
// Data shared by every scene.
//
// Only the scene-flow fields the host messages write are here so far; the tool icons and
// texts, attendance period, coin and tool helpers join this class with the economy work.
#include <string>

namespace kiln {

class CrossSceneDataManager {
public:
    // The name of the active scene at the moment a scene change was requested.
    static inline std::string lastSceneName;
    // Whether the island scene runs its tutorial when it opens next.
    static inline bool islandTutorialEnableState = false;
};

}  // namespace kiln
