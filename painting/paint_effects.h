#pragma once
// The effects that accompany paint: pools of particle objects (tap, drag, long press, hint
// marker) that are played where a voxel was painted, tinted with the colour, and switched off
// again after a second instead of being destroyed.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"

namespace engine {
class GameObject;
}

namespace kiln {

// A pool of one effect: `initialCount` copies of the template are made when it wakes, all
// inactive; an inactive copy is handed out when asked for (a new one is made when every copy
// is in use, up to maxCount).
class ParticlePooler : public engine::Component {
public:
    engine::Template particleTemplate;
    int initialCount = 4;
    int maxCount = 32;

    void Awake() override;
    // An inactive copy (it stays inactive until the caller activates it); null when the pool is
    // at maxCount and every copy is in use, or the template is missing.
    engine::GameObject* GetPooledObject();
    // Deactivates every copy.
    void StopAll();
    const std::vector<engine::Ref<engine::GameObject>>& items() const { return items_; }
    int activeCount() const;

private:
    engine::GameObject* Make();
    std::vector<engine::Ref<engine::GameObject>> items_;
};

// The child particle system of an effect that takes the tint too.
inline constexpr const char* kTintedChildSystem = "2-2";

}  // namespace kiln
