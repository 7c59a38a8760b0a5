/*
 * Turns the tree under each root canvas into screen-space triangles. VisitGraphics walks the tree
 * and carries matrix, alpha, input flags, clip and sorting downwards; ForEachSection builds each
 * visited graphic's mesh and passes it on in screen pixels to BuildDrawItems or Submit. On render,
 * SubmitUnchangedOrBuild first takes a Fingerprint of the same tree and appends the kept list when
 * it matches the previous one. Fingerprint repeats the walk by hand, so a new input to
 * VisitGraphics or to a graphic's mesh has to be recorded there too, or stale triangles stay on
 * screen.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <chrono>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/graphics.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

// Registering twice has no effect. New entries go to the end, and that order later decides between
// canvases of equal sorting order.
template <typename T>
void Add(std::vector<Ref<T>>& v, T* x) {
    for (auto& r : v)
        if (r.get() == x) return;
    v.emplace_back(x);
}

// Also sweeps out references whose object is already gone.
template <typename T>
void Remove(std::vector<Ref<T>>& v, T* x) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Ref<T>& r) { return !r || r.get() == x; }), v.end());
}

// Prunes dead references, then returns a separate list of pointers, so a Register or Unregister
// made while the caller loops does not disturb its iteration.
template <typename T>
std::vector<T*> Live(std::vector<Ref<T>>& v) {
    std::vector<T*> out;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<T>& r) { return !r; }), v.end());
    for (auto& r : v) out.push_back(r.get());
    return out;
}

// Rectangles that do not meet give a size of zero instead of a negative one: x ranges 0..10 and
// 20..30 give x0 = 20, x1 = 10 and width 0. The clip then stays present but empty, which differs
// from having no clip.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The upright box around the four transformed corners. A rotated mask therefore clips to its
// bounding box: a 10 by 10 square turned 45 degrees clips to about 14.1 by 14.1.
Rect ScreenBounds(const Matrix4x4& m, const Rect& r) {
    Vector3 c[4] = {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0}),
                    m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// What the tree above an object has decided so far. The walk passes it by value, so a change made
// at one object reaches its descendants but not its siblings.
struct WalkState {
    Matrix4x4 m;
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    std::optional<Rect> clip;
    int sorting = 0;
};

}  // namespace

UiSystem& UiSystem::Get() { return Runtime::Current().GetSystem<UiSystem>(); }

void UiSystem::Register(Canvas* c) { Add(canvases_, c); }
void UiSystem::Unregister(Canvas* c) { Remove(canvases_, c); }
void UiSystem::Register(Selectable* s) { Add(selectables_, s); }
void UiSystem::Unregister(Selectable* s) { Remove(selectables_, s); }
void UiSystem::Register(Animator* a) { Add(animators_, a); }
void UiSystem::Unregister(Animator* a) { Remove(animators_, a); }

std::vector<Canvas*> UiSystem::rootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Live(canvases_))
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Stable, so canvases with equal sortingOrder keep their registration order and do not swap
    // places between frames.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UiSystem::FitCanvases() {
    for (Canvas* c : Live(canvases_))
        if (c->isActiveAndEnabled()) c->FitToScreen();
}

void UiSystem::OnFrameBegin() { FitCanvases(); }

void UiSystem::OnAfterUpdate() {
    float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    // The mode is read per animator, so one on unscaled time ignores the time scale while the
    // others follow it.
    for (Animator* a : Live(animators_))
        if (a->isActiveAndEnabled()) a->Tick(a->updateMode == Animator::UpdateMode::UnscaledTime ? udt : dt);
}

void UiSystem::OnAfterLateUpdate() {
    for (Selectable* s : Live(selectables_))
        if (s->isActiveAndEnabled()) s->RefreshVisual();
}

// Depth first, parents before children and siblings by index, so later visits lie over earlier
// ones. Canvases are fitted first because the matrices and rectangles read below depend on it.
void UiSystem::VisitGraphics(const std::function<void(const GraphicVisit&)>& visit) {
    FitCanvases();
    int sequence = 0;
    // One vector serves the whole recursion as a stack: each object remembers the size on entry,
    // visits what it pushed above that and shrinks it back before going to its children.
    std::vector<Graphic*> pending;  // this object's graphics, stacked over the walk
    std::function<void(Transform&, WalkState, Canvas*, bool)> walk = [&](Transform& t, WalkState s, Canvas* root,
                                                                         bool isRoot) {
        GameObject& go = t.gameObject();
        if (isRoot) {
            // The root starts from its full world matrix, which includes any parents above the
            // canvas; descendants then multiply in their local matrices one level at a time.
            s.m = t.localToWorldMatrix();
        } else {
            if (!go.activeSelf()) return;
            s.m = s.m * t.localMatrix();
        }
        // Canvases, groups and masks first, then the graphics with them in effect.
        size_t first = pending.size();
        for (const auto& c : go.components()) {
            auto* u = detail::ComponentCast<UiComponent>(c.get());
            if (!u || u->destroyRequested() || !u->enabled()) {
                if (u && !isRoot && u->uiKind() == UiComponent::Kind::Canvas) return;  // a disabled canvas hides it all
                continue;
            }
            switch (u->uiKind()) {
                case UiComponent::Kind::Canvas:
                    // Changes the order handed to the draw list for this canvas and what is below
                    // it. The visiting order and sequence stay as the tree has them.
                    if (!isRoot && static_cast<Canvas*>(u)->overrideSorting) s.sorting = static_cast<Canvas*>(u)->sortingOrder;
                    break;
                case UiComponent::Kind::CanvasGroup: {
                    auto* g = static_cast<CanvasGroup*>(u);
                    // The reset comes before this group's own values are applied, so they still
                    // count: under a parent alpha of 0.5, a group of 0.8 gives 0.4, or 0.8 when it
                    // ignores its parents.
                    if (g->ignoreParentGroups) {
                        s.alpha = 1;
                        s.blocks = true;
                        s.interactable = true;
                    }
                    s.alpha *= g->alpha;
                    s.blocks = s.blocks && g->blocksRaycasts;
                    s.interactable = s.interactable && g->interactable;
                    break;
                }
                case UiComponent::Kind::Mask:
                    // Nested masks narrow the clip and cannot widen it. Graphics on the mask's own
                    // object are clipped too, since they are visited after this loop.
                    if (auto* rt = go.GetComponent<RectTransform>()) {
                        Rect r = ScreenBounds(s.m, rt->rect());
                        s.clip = s.clip ? Intersect(*s.clip, r) : r;
                    }
                    break;
                case UiComponent::Kind::Graphic:
                    pending.push_back(static_cast<Graphic*>(u));
                    break;
            }
        }
        // Runs after all components are read, so a group or mask affects the graphics of its
        // object wherever it stands in the component list.
        for (size_t k = first; k < pending.size(); ++k) {
            GraphicVisit v;
            v.graphic = pending[k];
            v.canvas = root;
            v.localToScreen = s.m;
            v.alpha = s.alpha;
            v.blocksRaycasts = s.blocks;
            v.interactable = s.interactable;
            v.clip = s.clip;
            v.sortingOrder = s.sorting;
            v.sequence = sequence++;
            visit(v);
        }
        pending.resize(first);
        // By index: a visit must not change the tree, but a change must not crash the walk.
        for (size_t i = 0; i < t.children().size(); ++i) walk(*t.children()[i], s, root, false);
    };
    for (Canvas* c : rootCanvases()) {
        WalkState s;
        s.sorting = c->sortingOrder;
        walk(c->transform(), s, c, true);
    }
}

// The buffers are reused from one section to the next, so emit must copy whatever it wants to keep
// after it returns.
template <typename Emit>
void UiSystem::ForEachSection(Emit&& emit) {
    UiMesh mesh;
    std::vector<int64_t> remap;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    VisitGraphics([&](const GraphicVisit& v) {
        // Skipped before PopulateMesh, so a faded-out group costs the walk but no mesh building.
        if (v.alpha <= 0.0f) return;
        mesh.Clear();
        v.graphic->PopulateMesh(mesh);
        if (mesh.empty()) return;
        for (const UiMesh::Section& sec : mesh.sections) {
            if (sec.indexCount == 0) continue;
            vertices.clear();
            indices.clear();
            bool visible = false;
            // Moves a vertex to screen pixels and multiplies in the group alpha. One vertex with
            // alpha above zero is enough to make the section visible.
            auto take = [&](UiVertex vx) {
                Vector3 p = v.localToScreen.MultiplyPoint3x4({vx.position.x, vx.position.y, 0});
                vx.position = {p.x, p.y};
                vx.color.a *= v.alpha;
                if (vx.color.a > 0) visible = true;
                vertices.push_back(vx);
            };
            // With a single section the vertices are copied whole and the indices stay valid as
            // they are, so no renumbering is needed.
            if (mesh.sections.size() == 1) {
                for (const UiVertex& vx : mesh.vertices) take(vx);
                indices.assign(mesh.indices.begin() + sec.firstIndex, mesh.indices.begin() + sec.firstIndex + sec.indexCount);
            } else {
                // Only the vertices this section uses, renumbered.
                remap.assign(mesh.vertices.size(), -1);
                // Numbers are handed out on first use and repeated indices reuse them: 4, 5, 6, 4,
                // 6, 7 becomes 0, 1, 2, 0, 2, 3 with four vertices.
                for (uint32_t k = 0; k < sec.indexCount; ++k) {
                    uint32_t src = mesh.indices[sec.firstIndex + k];
                    if (remap[src] < 0) {
                        remap[src] = int64_t(vertices.size());
                        take(mesh.vertices[src]);
                    }
                    indices.push_back(uint32_t(remap[src]));
                }
            }
            if (visible) emit(v, sec.texture, vertices, indices);
        }
    });
}

std::vector<UiDrawItem> UiSystem::BuildDrawItems() {
    std::vector<UiDrawItem> items;
    ForEachSection([&](const GraphicVisit& v, const Texture* texture, const std::vector<UiVertex>& vertices,
                       const std::vector<uint32_t>& indices) {
        UiDrawItem item;
        item.graphic = v.graphic;
        item.texture = texture;
        item.clip = v.clip;
        item.sortingOrder = v.sortingOrder;
        item.vertices = vertices;
        item.indices = indices;
        items.push_back(std::move(item));
    });
    return items;
}

void UiSystem::Submit(DrawList2D& list) {
    // Straight into the list: no per-graphic copies of the triangles.
    std::vector<Vertex2D> out;
    ForEachSection([&](const GraphicVisit& v, const Texture* texture, const std::vector<UiVertex>& vertices,
                       const std::vector<uint32_t>& indices) {
        out.clear();
        for (const UiVertex& x : vertices) out.push_back({x.position, x.uv, Color32::From(x.color)});
        list.AddTriangles(out, indices, texture, v.sortingOrder, v.clip);
    });
}

// Values are written in walk order, and object and component addresses go in as well, so swapping
// two siblings changes the result even if they look alike.
void UiSystem::Fingerprint(UiFingerprint& f) {
    // The same walk as VisitGraphics, writing down what it and PopulateMesh read.
    FitCanvases();
    f.Clear();
    // Sized from the last frame's fingerprint with some slack, to avoid growing step by step in
    // the usual case of a similar tree.
    f.Reserve(previous_.size() + 64);
    f.Add(Screen::width());
    f.Add(Screen::height());
    auto walk = [&](auto& self, Transform& t, bool isRoot) -> void {
        GameObject& go = t.gameObject();
        f.Add(&go);
        if (isRoot) {
            // Ancestors of the root canvas are not walked, so their movement shows up through this
            // world matrix. Below the root, local position, rotation and scale are enough.
            const Matrix4x4 m = t.localToWorldMatrix();
            for (int i = 0; i < 16; i += 2) f.Add(m.m[i], m.m[i + 1]);
        } else {
            if (!go.activeSelf()) {
                // The marker records that the object is inactive. Nothing beneath it is written,
                // so changes inside a hidden subtree do not force a rebuild.
                f.Add(uint64_t(0xA11));
                return;
            }
            f.Add(t.localPosition());
            f.Add(t.localRotation());
            f.Add(t.localScale());
        }
        for (const auto& c : go.components()) {
            auto* u = detail::ComponentCast<UiComponent>(c.get());
            if (!u) continue;
            f.Add(u);
            if (u->destroyRequested() || !u->enabled()) {
                f.Add(uint64_t(0xD15));
                // Stops where VisitGraphics stops, since a disabled nested canvas hides everything
                // below it.
                if (!isRoot && u->uiKind() == UiComponent::Kind::Canvas) return;
                continue;
            }
            switch (u->uiKind()) {
                case UiComponent::Kind::Canvas: {
                    auto* cv = static_cast<Canvas*>(u);
                    f.Add(cv->sortingOrder);
                    f.Add(cv->overrideSorting);
                    f.Add(cv->referencePixelsPerUnit, cv->scaleFactor());
                    break;
                }
                case UiComponent::Kind::CanvasGroup: {
                    auto* g = static_cast<CanvasGroup*>(u);
                    f.Add(g->alpha);
                    // Three flags packed into one number: 1 for ignoring parents, 2 for blocking
                    // raycasts, 4 for interactable. A group with just the last two set writes 6.
                    f.Add(int(g->ignoreParentGroups) | int(g->blocksRaycasts) << 1 | int(g->interactable) << 2);
                    break;
                }
                case UiComponent::Kind::Mask:
                    if (auto* rt = go.GetComponent<RectTransform>()) f.Add(rt->rect());
                    break;
                case UiComponent::Kind::Graphic: {
                    auto* g = static_cast<Graphic*>(u);
                    const RectTransform* rt = g->rectTransform();
                    // Mesh positions are relative to the pivot, so the rectangle and pivot shape
                    // the triangles along with whatever the graphic adds in AddLook.
                    f.Add(rt->rect());
                    f.Add(rt->pivot());
                    g->AddLook(f);
                    break;
                }
            }
        }
        // The child count marks where this object's children end, so the same objects nested
        // differently do not write the same sequence.
        f.Add(uint64_t(t.children().size()));
        for (size_t i = 0; i < t.children().size(); ++i) self(self, *t.children()[i], false);
    };
    for (Canvas* c : rootCanvases()) {
        f.Add(uint64_t(0xC0));
        walk(walk, c->transform(), true);
    }
}

// Compares this frame's fingerprint with that of the last build, rebuilds built_ on a difference,
// and appends built_ either way. Without a Graphics system the reuse path still runs, just without
// the statistics.
void UiSystem::SubmitUnchangedOrBuild(DrawList2D& list) {
    Graphics* g = Runtime::Current().FindSystem<Graphics>();
    if (g && !g->reuseUnchangedOverlay) {
        // Submit goes straight to the caller's list here and leaves built_ out of date, so the
        // first call after reuse is turned on again must build.
        builtValid_ = false;
        Submit(list);
        g->stats().interfaceBuilds += 1;
        return;
    }
    Fingerprint(fingerprint_);
    const bool same = builtValid_ && fingerprint_ == previous_;
    // The check builds into a separate list and only counts differences; the kept triangles are
    // still what gets drawn, and the frame still counts as kept.
    if (same && verifyKept) {
        DrawList2D fresh;
        Submit(fresh);
        if (!fresh.SameAs(built_)) ++keptMismatches_;
    }
    if (same) ++keptFrames_;
    if (!same) {
        built_.Clear();
        Submit(built_);
        // Swapping keeps the storage of both fingerprints for the next frame. The old content left
        // in fingerprint_ does no harm, because Fingerprint clears it before writing.
        previous_.swap(fingerprint_);
        builtValid_ = true;
        if (g) g->stats().interfaceBuilds += 1;
    }
    list.Append(built_);
}

// Does nothing in a runtime without Graphics. The time added to the statistics covers the
// fingerprint as well as any build, so a kept frame still shows a cost.
void UiSystem::OnRender() {
    Graphics* g = Runtime::Current().FindSystem<Graphics>();
    if (!g) return;
    const auto t0 = std::chrono::steady_clock::now();
    SubmitUnchangedOrBuild(g->overlay());
    g->stats().interfaceSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace engine
