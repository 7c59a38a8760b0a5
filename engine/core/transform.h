#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the ordered list of
// its children. Every GameObject owns exactly one Transform.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class GameObject;
class Transform;
namespace lifecycle {
void DeleteObjectTree(GameObject* obj);
void DeleteObjectTrees(const std::vector<GameObject*>& roots);
}

// Told when a transform's local values, parent or sibling order change. Engine systems that keep
// derived data (colliders, instanced renderers) chain themselves onto the transforms they follow.
class TransformListener {
public:
    virtual ~TransformListener() = default;
    virtual void OnTransformChanged(Transform& t) = 0;

private:
    friend class Transform;
    TransformListener* nextListener_ = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // (a transform lives inside its object, which is found from the transform's own address)
    GameObject& gameObject() const;

    // Local values.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return extras_ ? extras_->rotation : kNoRotation; }
    const Vector3& localScale() const { return extras_ ? extras_->scale : kUnitScale; }
    Vector3 localEulerAngles() const { return localRotation().eulerAngles(); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World values (computed through the parents on each call).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Matrix4x4 localMatrix() const { return Matrix4x4::TRS(localPosition_, localRotation(), localScale()); }
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

    enum class Space { Self, World };
    void Translate(const Vector3& d, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root();
    // worldPositionStays keeps the world position, rotation and scale (as far as possible).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return extras_ ? int(extras_->list.size()) : 0; }
    Transform* GetChild(int index) const { return children().at(size_t(index)); }
    const std::vector<Transform*>& children() const { return extras_ ? extras_->list : NoChildren(); }
    int GetSiblingIndex() const { return siblingIndex_; }
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& other) const;
    // Room for `count` children in all, for a builder that knows how many will come.
    void ReserveChildren(int count);
    // A direct child by name, or a path of names separated by '/' ("Background/Checkmark").
    // The first match in sibling order; null when nothing matches.
    Transform* Find(std::string_view nameOrPath) const;
    // The first direct child with this exact name.
    Transform* FindChild(std::string_view name) const;
    void DetachChildren();

    // bool hasChanged: set by every change of the local values, parent or sibling order; game
    // code clears it (declared below, beside the small private fields it packs with).

    void AddListener(TransformListener* l);
    void RemoveListener(TransformListener* l);

private:
    friend class GameObject;
    friend void lifecycle::DeleteObjectTree(GameObject*);
    friend void lifecycle::DeleteObjectTrees(const std::vector<GameObject*>&);
    struct ChildIndex;
    // What most objects (a model's voxels) never need, kept only by those that do: children
    // (a list, and an index once looked up), a rotation other than none or a scale other than one.
    struct Extras {
        std::vector<Transform*> list;
        std::unique_ptr<ChildIndex> index;  // for many children, from the first lookup
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        ~Extras();
    };
    static const std::vector<Transform*>& NoChildren();
    std::vector<Transform*>& KidList();
    // `moved`: the values changed (not set again to what they were); only then can a drawn
    // frame differ (scene_epoch).
    void NotifyChanged(bool moved = true);
    void InsertChild(Transform* child, size_t at);
    void RemoveChild(Transform* child);
    // Many children at once, in one pass over the list (their parent links are already cut).
    void RemoveDetachedChildren(const std::vector<Transform*>& gone);
    void Renumber(size_t from);
    void IndexAdd(Transform* child);
    void IndexRemove(Transform* child, std::string_view name);

    Transform* parent_ = nullptr;
    Vector3 localPosition_{};
    static constexpr Quaternion kNoRotation{0, 0, 0, 1};
    static constexpr Vector3 kUnitScale{1, 1, 1};
    void StoreRotationAndScale(const Quaternion& rotation, const Vector3& scale);
    // (the place among siblings and two flags share four bytes)
    int32_t siblingIndex_ : 30 = 0;

public:
    bool hasChanged : 1 = false;

private:
    bool hasListeners_ : 1 = false;  // its listeners wait in a table kept beside the transforms
    std::unique_ptr<Extras> extras_;
};

}  // namespace engine
