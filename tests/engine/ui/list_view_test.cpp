/*
 * Checks that a list of many items keeps objects only for those in view and reuses them as it
 * scrolls. Build() assembles the viewport, scroll view and list with one entry template; Init()
 * then gets a factory that goes through Make(), which counts calls and names the entry. ScrollTo()
 * moves the content and runs a frame so that the list can react, and Shown() reports the items
 * present. The gap between the calls to the factory and the objects created is what proves the
 * reuse.
 */
#include <set>
#include <string>

#include "ui_test_support.h"

namespace ui_test {
namespace {

class ListViewTest : public UiWorld {
protected:
    ScrollRect* scroll = nullptr;
    RecyclingListView* list = nullptr;
    RectTransform* viewport = nullptr;
    int factoryCalls = 0;
    // Compared with the number of entries created, to show that reuse attaches no second listener.
    int listenersAttached = 0;
    // -1 means that nothing has been clicked yet.
    int clickedItem = -1;

    // A vertical list, 600 high, of entries 200 high with 20 between them.
    void Build(RecyclingListView::Arrangement arrangement = RecyclingListView::Arrangement::TopToBottom) {
        viewport = Box("List", root(), {0, 0}, {600, 600});
        viewport->gameObject().AddComponent<UiImage>();
        viewport->gameObject().AddComponent<RectMask2D>();
        scroll = viewport->gameObject().AddComponent<ScrollRect>();
        scroll->content = Box("Content", &viewport->transform(), {0, 0}, {600, 600});
        // The scroll view moves along the same axis as the list is laid out, and the other axis is
        // locked.
        bool vertical = arrangement == RecyclingListView::Arrangement::TopToBottom;
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        list = viewport->gameObject().AddComponent<RecyclingListView>();
        list->arrangement = arrangement;
        list->spacing = 20;
        // Builds a fresh object for the list. The size set here gives the step between items: 200
        // + 20 = 220.
        list->AddTemplate("Entry", [](Transform* parent) {
            GameObject* go = CreateUiObject("Entry", parent);
            go->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
            go->AddComponent<UiImage>();
            go->AddComponent<Button>();
            return go;
        });
    }
    ListEntry* Make(RecyclingListView& view, int index) {
        ++factoryCalls;
        ListEntry* e = view.NewEntry("Entry");
        // The flag stays set when an entry is reused, so the listener is added once per object. It
        // reads the entry's itemIndex at the time of the click; a captured index would go stale on
        // the first reuse.
        if (!e->initialized) {
            ++listenersAttached;
            e->GetComponent<Button>()->onClick.AddListener([this, e] { clickedItem = e->itemIndex; });
            e->initialized = true;
        }
        e->gameObject().SetName("Item " + std::to_string(index));
        return e;
    }
    std::set<int> Shown() const {
        std::set<int> out;
        for (ListEntry* e : list->shownEntries()) out.insert(e->itemIndex);
        return out;
    }
    // Showing later items means moving the content up in a vertical list, but left in a horizontal
    // one, hence the minus sign. The position is set directly, with no limit to the content's
    // ends.
    void ScrollTo(float distance) {
        Vector2 p = scroll->content->anchoredPosition();
        if (list->arrangement == RecyclingListView::Arrangement::TopToBottom) p.y = distance;
        else p.x = -distance;
        scroll->content->SetAnchoredPosition(p);
        Frame();
    }
};

TEST_F(ListViewTest, MakesOnlyVisibleEntriesAndReusesThemOnScroll) {
    Build();
    list->Init(1000, [this](RecyclingListView& v, int i) { return Make(v, i); });
    // 600 / (200 + 20): items 0..2 are in view.
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(list->createdEntryCount(), 3);
    // Each item takes a step of 220, but there is no gap after the last one.
    EXPECT_NEAR(scroll->content->rect().height, 1000 * 220 - 20, 0.01f);

    ScrollTo(2200);  // item 10 at the top edge
    EXPECT_EQ(Shown(), (std::set<int>{10, 11, 12}));
    EXPECT_EQ(list->createdEntryCount(), 3) << "the entries that scrolled out were reused";
    ScrollTo(2310);  // half way into item 10: item 13 peeks in at the bottom
    // The view covers 2310 to 2910. Item 10 reaches to 2400 and item 13 starts at 2860, so both
    // are partly in view.
    EXPECT_EQ(Shown(), (std::set<int>{10, 11, 12, 13}));
    EXPECT_EQ(list->createdEntryCount(), 4);
    // A jump of 700 is more than the 600 in view. At most four items fit in view at any offset, so
    // the limit below allows one spare object.
    for (float d = 0; d < 200000; d += 700) ScrollTo(d);
    EXPECT_LE(list->createdEntryCount(), 5);
    EXPECT_EQ(listenersAttached, list->createdEntryCount()) << "one listener per object, not per reuse";

    // Entries sit where their index says and carry it.
    ScrollTo(2200);
    ListEntry* e11 = list->GetShownEntryByIndex(11);
    ASSERT_NE(e11, nullptr);
    EXPECT_EQ(e11->gameObject().name(), "Item 11");
    float top = viewport->screenRect().yMax();
    // At offset 2200 item 10 starts at the top edge, so item 11 is one step of 220 lower.
    EXPECT_NEAR(e11->GetComponent<RectTransform>()->screenRect().yMax(), top - 220, 0.01f);
    // A click on a reused entry reports its current item.
    Tap(e11->GetComponent<RectTransform>()->screenCenter());
    EXPECT_EQ(clickedItem, 11);
}

TEST_F(ListViewTest, CountChangesAndRefresh) {
    Build(RecyclingListView::Arrangement::LeftToRight);
    int items = 5;
    // The count passed is one more than items, so indices 0 to 5 are valid. The lambda holds items
    // by reference, which lets the test withdraw entries later by lowering it.
    list->Init(items + 1, [this, &items](RecyclingListView& v, int i) -> ListEntry* {
        if (i > items) return nullptr;
        return Make(v, i);
    });
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2}));
    ScrollTo(2000);  // past the end: clamped when the count changes
    list->SetItemCount(3);
    EXPECT_NEAR(scroll->content->rect().width, 3 * 220 - 20, 0.01f);
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2}));
    // Three items are 640 wide in a view of 600, so the furthest offset is 40. All three still
    // touch the view there.
    EXPECT_NEAR(scroll->content->anchoredPosition().x, -(3 * 220 - 20 - 600), 0.01f);
    int before = factoryCalls;
    list->RefreshAllShownItems();
    // A refresh asks the factory again for the three shown items, yet the created count below
    // stays at 3 because their objects are reused.
    EXPECT_EQ(factoryCalls - before, 3);
    EXPECT_EQ(list->createdEntryCount(), 3);
    list->MovePanelToItemIndex(0);
    EXPECT_NEAR(scroll->content->anchoredPosition().x, 0, 0.01f);
    // An index the factory has nothing for takes no room.
    items = 1;
    list->SetItemCount(3);
    // The count is 3 as before, so the refresh is what asks the factory again. It now returns null
    // for index 2, and the content shrinks to 2 * 220 - 20 = 420.
    list->RefreshAllShownItems();
    EXPECT_EQ(Shown(), (std::set<int>{0, 1}));
    EXPECT_NEAR(scroll->content->rect().width, 2 * 220 - 20, 0.01f);
}

}  // namespace
}  // namespace ui_test
