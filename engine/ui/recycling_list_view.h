#pragma once
// A long list on a scroll view that only keeps the entries that can be seen. Entries are made
// on demand by the factory the list is given (index -> entry); an entry that scrolls out of
// sight goes back to a pool of its template and is handed out again by NewEntry for another
// index, so a list of thousands of items holds a screenful of objects.
//
//   list->Init(count, [&](RecyclingListView& view, int index) -> ListEntry* {
//       ListEntry* e = view.NewEntry("CandidateModelToggle");
//       if (!e->initialized) { ...attach listeners once...; e->initialized = true; }
//       ...fill from item `index`...
//       return e;
//   });
//   list->SetItemCount(count + 1);   // and refresh what is shown
//
// Entries are laid out one after another along the scroll direction (their RectTransform size
// along that axis, then `spacing`), from `paddingStart`; the list sizes and anchors the content
// to match. A factory may return null for an index: that index shows nothing and takes no room.
// Templates are builder functions added by name, or the engine's registered templates of the
// same resource path.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"

namespace engine {

class RectTransform;
class ScrollRect;
class RecyclingListView;

// The part of an entry the list keeps track of.
class ListEntry : public Component {
public:
    int itemIndex = -1;
    std::string templateName;
    // For the factory: set once it has set the entry up (listeners attached), kept across reuse.
    bool initialized = false;
    RecyclingListView* listView = nullptr;
};

class RecyclingListView : public Component {
public:
    enum class Arrangement { TopToBottom, LeftToRight };
    using Factory = std::function<ListEntry*(RecyclingListView& view, int index)>;

    Arrangement arrangement = Arrangement::TopToBottom;
    float spacing = 0;
    float paddingStart = 0;
    float paddingEnd = 0;
    // Room given to entries not made yet, until some entry has been measured (then the mean
    // of the measured sizes).
    float defaultEntrySize = 100;
    // Extra distance beyond the view's edges in which entries are kept.
    float buffer = 0;

    void AddTemplate(const std::string& name, TemplateBuilder builder);
    // Sets the count and the factory, and shows the entries at the start.
    void Init(int itemCount, Factory factory);
    bool initialized() const { return bool(factory_); }

    // An entry of this template for the factory: from the pool when one is free.
    ListEntry* NewEntry(const std::string& templateName);

    int itemCount() const { return itemCount_; }
    // Keeps the scroll position (clamped) unless resetPosition; entries past the end are recycled.
    void SetItemCount(int count, bool resetPosition = false);
    // Recycles every shown entry and asks the factory again.
    void RefreshAllShownItems();
    // Scrolls so that item `index` starts at the view's start, plus `offset`.
    void MovePanelToItemIndex(int index, float offset = 0);
    // Brings the shown entries up to date with the scroll position (done every frame).
    void UpdateShownEntries();

    std::vector<ListEntry*> shownEntries() const;
    ListEntry* GetShownEntryByIndex(int index) const;
    // Objects made so far (shown and pooled).
    int createdEntryCount() const { return created_; }
    // Where item `index` starts along the list, from the content's start edge.
    float ItemOffset(int index) const;

    ScrollRect* scrollRect() const;

    void LateUpdate() override;
    void OnDestroy() override;

private:
    RectTransform* contentRect() const;
    void PrepareContent();
    void LayoutContentSize();
    float ViewStart() const;   // scrolled distance from the content's start
    float ViewLength() const;
    float SizeOf(int index) const;
    void SetSize(int index, float size);
    float ContentLength() const;
    void Recycle(ListEntry* e);
    void Place(ListEntry* e, float offset);
    std::vector<float> Offsets() const;  // start of every item, and the end

    Factory factory_;
    int itemCount_ = 0;
    std::vector<float> sizes_;  // known sizes (negative: unknown)
    float measuredTotal_ = 0;
    int measuredCount_ = 0;
    std::map<int, Ref<ListEntry>> shown_;
    std::map<std::string, std::vector<Ref<ListEntry>>> pool_;
    std::map<std::string, TemplateBuilder> templates_;
    int created_ = 0;
    bool updating_ = false;
};

}  // namespace engine
