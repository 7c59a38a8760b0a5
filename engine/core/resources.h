#pragma once
// Templates ("prefabs"): builder functions registered by resource path. Instantiating one runs
// its builder; lifecycle calls (Awake, OnEnable) of the new objects run after the builder has
// set them up, as when a stored template is loaded.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;

using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

class Resources {
public:
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static bool HasTemplate(const std::string& path);
    // The builder registered at `path`, or null; for callers that instantiate one template many
    // times inside their own construction batch (copy it: a builder may register templates).
    static const TemplateBuilder* FindTemplate(const std::string& path);
    // Null, with a log line, when no template has this path.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    template <typename T>
    static T* Instantiate(const std::string& path, Transform* parent = nullptr);
};

// A reference to a template, as a field of a component.
class Template {
public:
    Template() = default;
    Template(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    bool valid() const { return !path_.empty() && Resources::HasTemplate(path_); }
    GameObject* Instantiate(Transform* parent = nullptr) const { return Resources::Instantiate(path_, parent); }

private:
    std::string path_;
};

// Objects created inside a construction batch get Awake and OnEnable when the outermost batch
// ends, so builders can set fields first. Scene builds and template instantiation use one.
class ConstructionBatch {
public:
    ConstructionBatch();
    // The same, with room for this many objects made in it.
    explicit ConstructionBatch(size_t expectedObjects);
    ~ConstructionBatch();
    ConstructionBatch(const ConstructionBatch&) = delete;
    ConstructionBatch& operator=(const ConstructionBatch&) = delete;
};

}  // namespace engine

#include "engine/core/game_object.h"

template <typename T>
T* engine::Resources::Instantiate(const std::string& path, Transform* parent) {
    GameObject* go = Instantiate(path, parent);
    return go ? go->GetComponent<T>() : nullptr;
}
