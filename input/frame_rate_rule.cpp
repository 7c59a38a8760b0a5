/*
 * Holds one program-wide list of keys and derives the target frame rate from it: Raise, Lower and
 * Reset edit the list, then Refresh prunes dead owners through raised() and picks the rate.
 */
#include "input/frame_rate_rule.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/object.h"

namespace kiln {

namespace {
struct Key {
    // An id instead of a pointer lets a key outlive its object and still be tested.
    uint64_t id;
    int reason;
    bool operator==(const Key&) const = default;
};
std::vector<Key>& Keys() {
    static std::vector<Key> keys;
    return keys;
}
void Prune() {
    auto& keys = Keys();
    std::erase_if(keys, [](const Key& k) { return !engine::Object::IsAlive(k.id); });
}
}  // namespace

void FrameRateRule::Raise(const engine::Object* who, int reason) {
    if (!who) return;
    Key k{who->instanceId(), reason};
    auto& keys = Keys();
    // A key is held at most once, so one Lower undoes repeated raises.
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    Refresh();
}

void FrameRateRule::Lower(const engine::Object* who, int reason) {
    // A null owner removes nothing.
    if (who) std::erase(Keys(), Key{who->instanceId(), reason});
    Refresh();
}

bool FrameRateRule::IsRaised(const engine::Object* who, int reason) {
    if (!who) return false;
    auto& keys = Keys();
    return std::find(keys.begin(), keys.end(), Key{who->instanceId(), reason}) != keys.end();
}

bool FrameRateRule::raised() {
    Prune();
    return !Keys().empty();
}

void FrameRateRule::Reset() {
    Keys().clear();
    Refresh();
}

void FrameRateRule::Refresh() {
    engine::Application::SetTargetFrameRate(raised() ? kActiveFrameRate : kRestFrameRate);
}

}  // namespace kiln
