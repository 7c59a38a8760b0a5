#pragma once
// Scenes are builder functions registered by name. Loading one replaces every object of the
// current scene except those kept with DontDestroyOnLoad.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
struct RuntimeState;

class Scene {
public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

    // Engine-internal state.
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

// The progress of a gradual scene load. The new scene is built when progress reaches 0.9 and
// allowSceneActivation is true; isDone follows at once.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    std::function<void(AsyncOperation&)> completed;

    // Engine-internal state.
    std::string sceneName_;
    int framesLeft_ = 0;
    float progress_ = 0.0f;
    bool done_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    // Outside a frame the scene loads at once; inside a frame, at the end of it.
    static void LoadScene(const std::string& name);
    // Loads over the following frames (a few frames of progress, then activation).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();
    // Every scene with objects: the active one and the one that keeps the survivors.
    static std::vector<Scene*> GetLoadedScenes();
    // Called after a scene was built (for systems that follow scene changes).
    static void AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static int framesPerAsyncLoad();
    static void SetFramesPerAsyncLoad(int frames);
};

}  // namespace engine
