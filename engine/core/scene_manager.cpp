/*
 * Loads scenes and instantiates templates by running builder functions registered under a name or
 * path. A load asked for during a frame is noted in RuntimeState and carried out by ProcessLoads
 * near the frame's end, when no hook is running; outside a frame LoadScene builds at once. Both
 * kinds of load end in BuildScene, which replaces the active scene and leaves the kept one alone.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime_state.h"

namespace engine {

namespace scenes {

// Gives a new world an active scene straight away, which GetActiveScene relies on when it
// dereferences without a check.
void CreateDefaultScene(RuntimeState& st) {
    st.activeScene = std::make_unique<Scene>();
    st.activeScene->name_ = "Untitled";
    st.activeScene->handle_ = st.nextSceneHandle++;
    st.activeScene->loaded_ = true;
}

void BuildScene(RuntimeState& st, const std::string& name) {
    auto it = st.sceneBuilders.find(name);
    if (it == st.sceneBuilders.end()) return;
    SceneBuilder builder = it->second;  // a builder may register scenes
    if (Scene* old = st.activeScene.get()) {
        while (!old->roots_.empty()) lifecycle::DeleteObjectTree(old->roots_.back());
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->handle_ = st.nextSceneHandle++;
    // Made active before the builder runs, so code in the builder that asks for the active scene
    // gets the new one.
    st.activeScene = std::move(scene);
    Scene& s = *st.activeScene;
    {
        // The inner scope ends the batch before loaded_ is set and the listeners are called, so by
        // then the new objects have woken, unless an outer batch is still open.
        ConstructionBatch batch;
        builder(s);
    }
    s.loaded_ = true;
    Log::Debug("scene loaded: " + name);
    // A copy, since a listener may add another; the added one hears from the next load on.
    auto listeners = st.sceneLoadedListeners;
    for (auto& l : listeners) l(s);
}

void ProcessLoads(RuntimeState& st) {
    if (!st.pendingLoad.empty()) {
        std::string name = std::move(st.pendingLoad);
        // Emptied before building, so a LoadScene made by the builder or a callback is kept for
        // the next frame.
        st.pendingLoad.clear();
        BuildScene(st, name);
    }
    for (size_t i = 0; i < st.asyncLoads.size(); ++i) {
        // Copying the shared_ptr keeps the operation alive if callbacks grow the list.
        auto op = st.asyncLoads[i];
        if (op->framesLeft_ > 0) {
            --op->framesLeft_;
            int total = std::max(1, st.framesPerAsyncLoad);
            // With a total of 3 the progress reads 0.3, 0.6, 0.9. It waits at 0.9 until activation
            // is allowed, and becomes 1 once the scene is built.
            op->progress_ = 0.9f * float(total - op->framesLeft_) / float(total);
        }
        if (op->framesLeft_ == 0 && op->allowSceneActivation) {
            BuildScene(st, op->sceneName_);
            op->progress_ = 1.0f;
            op->done_ = true;
            if (op->completed) op->completed(*op);
        }
    }
    std::erase_if(st.asyncLoads, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_; });
}

}  // namespace scenes

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    State().sceneBuilders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return State().sceneBuilders.count(name) > 0; }

void SceneManager::LoadScene(const std::string& name) {
    RuntimeState& st = State();
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // There is one slot, so the last of several requests in a frame wins.
    if (st.inFrame) st.pendingLoad = name;
    else scenes::BuildScene(st, name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    RuntimeState& st = State();
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        // The caller gets a finished operation and not null. It is not queued, so its `completed`
        // callback is not called.
        op->done_ = true;
        return op;
    }
    op->sceneName_ = name;
    op->framesLeft_ = std::max(1, st.framesPerAsyncLoad);
    st.asyncLoads.push_back(op);
    return op;
}

Scene& SceneManager::GetActiveScene() { return *State().activeScene; }

std::vector<Scene*> SceneManager::GetLoadedScenes() {
    RuntimeState& st = State();
    std::vector<Scene*> out{st.activeScene.get()};
    if (st.keptScene) out.push_back(st.keptScene.get());
    return out;
}

void SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    State().sceneLoadedListeners.push_back(std::move(listener));
}

int SceneManager::framesPerAsyncLoad() { return State().framesPerAsyncLoad; }
void SceneManager::SetFramesPerAsyncLoad(int frames) { State().framesPerAsyncLoad = std::max(1, frames); }

// ---- templates ----

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    State().templates[path] = std::move(builder);
}

bool Resources::HasTemplate(const std::string& path) { return State().templates.count(path) > 0; }

// Points at the stored builder, so registering the same path again changes what the caller sees;
// null for an unknown path.
const TemplateBuilder* Resources::FindTemplate(const std::string& path) {
    RuntimeState& st = State();
    auto it = st.templates.find(path);
    return it == st.templates.end() ? nullptr : &it->second;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    RuntimeState& st = State();
    auto it = st.templates.find(path);
    if (it == st.templates.end()) {
        Log::Error("no template at '" + path + "'");
        return nullptr;
    }
    // A copy, because the builder may register this path again while it runs.
    TemplateBuilder builder = it->second;
    // Lasts until the return, so the parent is set below before the new objects wake.
    ConstructionBatch batch;
    GameObject* go = builder(parent);
    if (go && parent && go->transform().parent() != parent) go->transform().SetParent(parent, false);
    return go;
}

}  // namespace engine
