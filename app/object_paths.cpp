/*
 * Lists the paths of the active interface objects by walking the scene from its roots, and ranks
 * them by edit distance to a wanted path, so that a failed click can suggest what was meant.
 */
#include "app/object_paths.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_testing.h"

namespace kiln::app {

namespace {

// Interface objects only: a model's thousands of voxels are no click targets.
void Collect(engine::GameObject& go, std::vector<std::string>& out) {
    // An object that fails this test hides its whole subtree, since the walk stops here.
    if (!go.activeInHierarchy() || !go.GetComponent<engine::RectTransform>()) return;
    out.push_back(engine::UiTesting::PathOf(go));
    for (engine::Transform* child : go.transform().children()) Collect(child->gameObject(), out);
}

size_t EditDistance(const std::string& a, const std::string& b) {
    // One row of the Levenshtein table is reused: before round i, row[j] is the cost of turning
    // the first i - 1 letters of a into the first j of b. "Back" against "Pack" ends at 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> InterfacePaths() {
    std::vector<std::string> out;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (root) Collect(*root, out);
    return out;
}

std::vector<std::string> NearestInterfacePaths(const std::string& wanted, size_t count) {
    std::vector<std::pair<size_t, std::string>> scored;
    for (std::string& path : InterfacePaths()) scored.emplace_back(EditDistance(wanted, path), std::move(path));
    // Stable, so paths at equal distance keep their scene order.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < scored.size() && out.size() < count; ++i) out.push_back(scored[i].second);
    return out;
}

}  // namespace kiln::app
