/*
 * Keeps a window of list entries in step with the scroll position. UpdateShownEntries first
 * recycles what left the window, then asks the factory for missing items, measures them and places
 * everything. The factory normally calls back into NewEntry, which empties the pool before
 * building objects. Measured sizes are kept per item and the rest are estimated, so the content
 * length settles as items are seen. Nothing is shown until Init has supplied a factory, and
 * templates must be known by the time the factory asks for them.
 */
#include "engine/ui/recycling_list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

ScrollRect* RecyclingListView::scrollRect() const { return GetComponent<ScrollRect>(); }

RectTransform* RecyclingListView::contentRect() const {
    ScrollRect* s = scrollRect();
    return s ? s->content.get() : nullptr;
}

void RecyclingListView::AddTemplate(const std::string& name, TemplateBuilder builder) {
    templates_[name] = std::move(builder);
}

void RecyclingListView::PrepareContent() {
    RectTransform* c = contentRect();
    if (!c) return;
    if (arrangement == Arrangement::TopToBottom) {
        // The content spans the view's width and hangs from its parent's top edge, so
        // anchoredPosition.y equals the distance scrolled, which ViewStart relies on.
        c->SetAnchors({0, 1}, {1, 1});
        c->SetPivot({0.5f, 1});
        c->SetSizeDelta({0, c->sizeDelta().y});
        c->SetAnchoredPosition({0, 0});
    } else {
        // Pinned to the left edge instead; scrolling forward moves the content left, hence the
        // minus sign for x in ViewStart.
        c->SetAnchors({0, 0}, {0, 1});
        c->SetPivot({0, 0.5f});
        c->SetSizeDelta({c->sizeDelta().x, 0});
        c->SetAnchoredPosition({0, 0});
    }
}

void RecyclingListView::Init(int itemCount, Factory factory) {
    for (auto& [i, e] : shown_)
        if (ListEntry* x = e.get()) Recycle(x);
    shown_.clear();
    factory_ = std::move(factory);
    itemCount_ = std::max(0, itemCount);
    sizes_.assign(size_t(itemCount_), -1.0f);
    measuredTotal_ = 0;
    measuredCount_ = 0;
    PrepareContent();
    if (ScrollRect* s = scrollRect()) {
        s->StopMovement();
        s->onValueChanged.AddListener([this](Vector2) { UpdateShownEntries(); });
    }
    LayoutContentSize();
    UpdateShownEntries();
}

float RecyclingListView::SizeOf(int index) const {
    float s = sizes_[size_t(index)];
    // Zero is a known size, that of an item without an entry; only negative values are estimated.
    // After measuring 80 and 120, unseen items count as 100.
    if (s >= 0) return s;
    return measuredCount_ > 0 ? measuredTotal_ / float(measuredCount_) : defaultEntrySize;
}

void RecyclingListView::SetSize(int index, float size) {
    float& slot = sizes_[size_t(index)];
    // Only positive sizes enter the mean, so empty items don't drag the estimate down. The old
    // value must leave the totals before the slot is overwritten.
    if (slot > 0) {
        measuredTotal_ -= slot;
        --measuredCount_;
    }
    slot = size;
    if (size > 0) {
        measuredTotal_ += size;
        ++measuredCount_;
    }
}

float RecyclingListView::ContentLength() const {
    float total = ItemOffset(itemCount_);
    // Offsets adds spacing after each item with a size. Padding 10, three items of 50 and spacing
    // 5 end at 175, so the length is 170 plus paddingEnd.
    if (total > paddingStart) total -= spacing;  // none after the last
    return total + paddingEnd;
}

float RecyclingListView::ItemOffset(int index) const {
    // An index equal to the item count is valid and gives the end of the list. Each call builds
    // the whole offset table, so inside loops take Offsets once instead.
    index = std::clamp(index, 0, itemCount_);
    return Offsets()[size_t(index)];
}

void RecyclingListView::LayoutContentSize() {
    RectTransform* c = contentRect();
    if (!c) return;
    float total = ContentLength();
    c->SetSizeWithCurrentAnchors(arrangement == Arrangement::TopToBottom ? RectTransform::Axis::Vertical
                                                                         : RectTransform::Axis::Horizontal,
                                 total);
}

float RecyclingListView::ViewStart() const {
    RectTransform* c = contentRect();
    if (!c) return 0;
    return arrangement == Arrangement::TopToBottom ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

float RecyclingListView::ViewLength() const {
    ScrollRect* s = scrollRect();
    if (!s) return 0;
    Rect v = s->viewRect();
    return arrangement == Arrangement::TopToBottom ? v.height : v.width;
}

ListEntry* RecyclingListView::NewEntry(const std::string& name) {
    auto& pool = pool_[name];
    while (!pool.empty()) {
        ListEntry* e = pool.back().get();
        pool.pop_back();
        // Pooled entries that are gone or about to be destroyed are dropped on the way. The one
        // returned is still inactive; UpdateShownEntries activates it after the factory has filled
        // it.
        if (e && !e->destroyRequested()) return e;
    }
    RectTransform* c = contentRect();
    Transform* parent = c ? &c->transform() : &transform();
    GameObject* go = nullptr;
    // A builder added to this list wins over a registered template of the same name.
    if (auto it = templates_.find(name); it != templates_.end()) {
        ConstructionBatch batch;
        go = it->second(parent);
    } else if (Resources::HasTemplate(name)) {
        go = Resources::Instantiate(name, parent);
    }
    if (!go) {
        Log::Warning(Format("List view {0}: no entry template named {1}.", gameObject().name(), name));
        return nullptr;
    }
    if (go->transform().parent() != parent) go->transform().SetParent(parent, false);
    RectTransform::Of(*go);
    ListEntry* e = go->GetComponent<ListEntry>();
    if (!e) e = go->AddComponent<ListEntry>();
    e->templateName = name;
    e->listView = this;
    ++created_;
    return e;
}

void RecyclingListView::Recycle(ListEntry* e) {
    // The entry stays under its parent and keeps its initialized flag, so its listeners remain
    // attached. Removing it from shown_ is left to the caller.
    e->gameObject().SetActive(false);
    e->itemIndex = -1;
    pool_[e->templateName].emplace_back(e);
}

std::vector<float> RecyclingListView::Offsets() const {
    std::vector<float> at(size_t(itemCount_) + 1);
    float x = paddingStart;
    for (int j = 0; j < itemCount_; ++j) {
        at[size_t(j)] = x;
        float s = SizeOf(j);
        // An item of size zero takes no spacing either, so the next one starts at the same offset.
        if (s > 0) x += s + spacing;
    }
    at[size_t(itemCount_)] = x;
    return at;
}

void RecyclingListView::Place(ListEntry* e, float at) {
    RectTransform* rt = RectTransform::Of(e->gameObject());
    if (arrangement == Arrangement::TopToBottom) {
        // Only the scroll axis is overridden; across it the entry keeps its own anchors, pivot and
        // position. The offset is negated because y points up.
        rt->SetAnchors({rt->anchorMin().x, 1}, {rt->anchorMax().x, 1});
        rt->SetPivot({rt->pivot().x, 1});
        rt->SetAnchoredPosition({rt->anchoredPosition().x, -at});
    } else {
        rt->SetAnchors({0, rt->anchorMin().y}, {0, rt->anchorMax().y});
        rt->SetPivot({0, rt->pivot().y});
        rt->SetAnchoredPosition({at, rt->anchoredPosition().y});
    }
}

void RecyclingListView::UpdateShownEntries() {
    // The factory and the layout writes below can lead back here; the flag turns such calls away,
    // so shown_ is not altered while it is being walked.
    if (!factory_ || updating_ || !contentRect()) return;
    updating_ = true;
    float start = ViewStart() - buffer;
    float end = ViewStart() + ViewLength() + buffer;
    std::vector<float> offsets = Offsets();
    for (auto it = shown_.begin(); it != shown_.end();) {
        ListEntry* e = it->second.get();
        int i = it->first;
        // The count is tested before the offset is read, as indices past the end remain after the
        // list shrinks. An entry ending exactly at the window's start is out: offset 100 and size
        // 100 with start 200 is recycled.
        bool keep = e && i < itemCount_ && offsets[size_t(i)] + SizeOf(i) > start && offsets[size_t(i)] < end;
        if (!keep) {
            if (e) Recycle(e);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    bool sizesChanged = false;
    // Summed afresh instead of read from offsets, because each size measured in this loop shifts
    // the items after it. Recycling came first so that the factory can reuse those entries here.
    float a = paddingStart;
    for (int i = 0; i < itemCount_ && a < end; ++i) {
        if (a + SizeOf(i) > start && !shown_.count(i)) {
            ListEntry* e = factory_(*this, i);
            // A null entry is recorded as size zero. It is not put in shown_, so the factory is
            // asked again on later updates while the index is in the window.
            float size = 0;
            if (e) {
                e->itemIndex = i;
                e->listView = this;
                if (!e->gameObject().activeSelf()) e->gameObject().SetActive(true);
                RectTransform* rt = RectTransform::Of(e->gameObject());
                // Read once the factory has filled the entry. An entry that stays shown is not
                // measured again, so a later change of its size needs RefreshAllShownItems.
                size = arrangement == Arrangement::TopToBottom ? rt->rect().height : rt->rect().width;
                shown_[i] = e;
            }
            if (sizes_[size_t(i)] != size) {
                SetSize(i, size);
                sizesChanged = true;
            }
        }
        float s = SizeOf(i);
        if (s > 0) a += s + spacing;
    }
    if (sizesChanged) LayoutContentSize();
    // Sizes found above move later items, so kept entries are placed again too.
    offsets = Offsets();
    for (auto& [i, ref] : shown_)
        if (ListEntry* e = ref.get()) Place(e, offsets[size_t(i)]);
    updating_ = false;
}

void RecyclingListView::SetItemCount(int count, bool resetPosition) {
    count = std::max(0, count);
    // Takes the dropped items out of the running mean; this has to happen while their slots still
    // exist.
    for (int i = count; i < itemCount_; ++i) SetSize(i, -1.0f);
    itemCount_ = count;
    sizes_.resize(size_t(itemCount_), -1.0f);
    LayoutContentSize();
    RectTransform* c = contentRect();
    if (c) {
        // Content 1000 long in a view of 300 can scroll up to 700; content shorter than the view
        // stays at 0.
        float maxStart = std::max(0.0f, ContentLength() - ViewLength());
        float at = resetPosition ? 0.0f : std::clamp(ViewStart(), 0.0f, maxStart);
        Vector2 p = c->anchoredPosition();
        if (arrangement == Arrangement::TopToBottom) p.y = at;
        else p.x = -at;
        c->SetAnchoredPosition(p);
    }
    UpdateShownEntries();
}

void RecyclingListView::RefreshAllShownItems() {
    // Measured sizes are kept, so the layout holds until the factory returns entries of a
    // different size.
    for (auto& [i, e] : shown_)
        if (ListEntry* x = e.get()) Recycle(x);
    shown_.clear();
    UpdateShownEntries();
}

void RecyclingListView::MovePanelToItemIndex(int index, float offset) {
    RectTransform* c = contentRect();
    if (!c || itemCount_ == 0) return;
    index = std::clamp(index, 0, itemCount_ - 1);
    float maxStart = std::max(0.0f, ContentLength() - ViewLength());
    // Items near the end may not reach the view's start: with content 1000 and view 300, an item
    // at 900 leaves the list at 700. Unmeasured items before the target count with their estimated
    // size.
    float at = std::clamp(ItemOffset(index) + offset, 0.0f, maxStart);
    Vector2 p = c->anchoredPosition();
    if (arrangement == Arrangement::TopToBottom) p.y = at;
    else p.x = -at;
    c->SetAnchoredPosition(p);
    // Leftover velocity would carry the list away from the target.
    if (ScrollRect* s = scrollRect()) s->StopMovement();
    UpdateShownEntries();
}

std::vector<ListEntry*> RecyclingListView::shownEntries() const {
    std::vector<ListEntry*> out;
    // The map is ordered by index, so the entries come out in list order.
    for (const auto& [i, e] : shown_)
        if (ListEntry* x = e.get()) out.push_back(x);
    return out;
}

ListEntry* RecyclingListView::GetShownEntryByIndex(int index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second.get();
}

// Runs without waiting for a scroll event, so a resized view or changed spacing is picked up as
// well.
void RecyclingListView::LateUpdate() { UpdateShownEntries(); }

void RecyclingListView::OnDestroy() {
    // Without a factory, any later UpdateShownEntries returns at once.
    factory_ = nullptr;
    shown_.clear();
    pool_.clear();
}

}  // namespace engine
