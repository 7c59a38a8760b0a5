#pragma once
// The desktop host's home page, drawn over the game while the host "shows its home page": a
// gallery of the models in cards (each with its thumbnail, grey until the model is finished, its
// painted share as a bar and a mark once finished), the coin balance, a start-over switch, a row
// of entries to the other scenes and a card that tells how to add a model from a file. A card
// opens its model through the host messages, as the phone's gallery does. Toasts the game asks
// for appear for two seconds. Esc on the page asks before the program quits.
//
//   DesktopHome/Page/TopBar/Title, DesktopHome/Page/TopBar/Coins/Label
//   DesktopHome/Page/StartOver             the start-over switch
//   DesktopHome/Page/<name>                entries to other scenes (AddEntry)
//   DesktopHome/Page/Gallery/Content/<model name>   a card: Thumb, Done, Name, Bar/Fill, Share
//   DesktopHome/Page/Gallery/Content/AddModel       how to add a model
//   DesktopHome/Quit/Panel/Quit, DesktopHome/Quit/Panel/Stay
//   DesktopHome/Toast
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class Sprite;
}  // namespace engine

namespace kiln::app {

class DesktopHost;
class GalleryStore;

class HomePage {
public:
    HomePage(DesktopHost& host, GalleryStore& gallery);
    void SetVisible(bool visible);
    bool visible() const;
    void ShowToast(const std::string& text);
    // Called once a frame: keeps the coin label current and lays the cards out again when the
    // window's shape or the gallery changed.
    void Refresh();
    // Scrolls the gallery by wheel steps (positive: towards the top).
    void Scroll(float steps);
    // An entry to another part of the game (the island, the daily gifts, the wheel), in the row
    // under the top bar; more entries than fit wrap into rows under it.
    void AddEntry(const std::string& name, const std::string& label, std::function<void()> open);
    // Opens a model file from outside the gallery (a dropped file): added to the gallery (kept
    // across runs) and opened.
    void OpenFile(const std::string& path);
    // Esc or the back key on the page: asks before quitting (a second press keeps the program).
    void AskToQuit();
    bool askingToQuit() const;
    std::function<void()> onQuit;  // default: the application quits

    engine::GameObject* root() const { return root_; }
    static constexpr float kScrollStep = 160;  // design units per wheel step

private:
    void Build();
    void BuildCards();
    void Layout();
    void LayoutEntries();
    engine::GameObject* BuildCard(const struct GalleryEntry& e);
    DesktopHost& host_;
    GalleryStore& gallery_;
    engine::GameObject* root_ = nullptr;
    engine::GameObject* page_ = nullptr;
    engine::GameObject* toast_ = nullptr;
    engine::GameObject* quit_ = nullptr;
    engine::RectTransform* view_ = nullptr;
    engine::RectTransform* content_ = nullptr;
    engine::ScrollRect* scroll_ = nullptr;
    engine::Text* coins_ = nullptr;
    engine::Text* toastText_ = nullptr;
    std::vector<engine::RectTransform*> cards_;
    float laidOutWidth_ = -1;
    float entriesWidth_ = -1;
    int builtGeneration_ = -1;
    std::vector<engine::RectTransform*> entryButtons_;
    bool restart_ = false;
};

}  // namespace kiln::app
