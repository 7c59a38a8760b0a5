#pragma once
// The desktop host's home page, drawn over the game while the host "shows its home page": the
// coin balance, a start-over switch and one card per sample model or picture. A card opens its
// model through the host messages, as the phone's gallery does. Toasts the game asks for
// appear at the bottom for two seconds.
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Text;
}

namespace kiln::app {

class DesktopHost;

class HomePage {
public:
    HomePage(DesktopHost& host, std::string samplesFolder);
    void SetVisible(bool visible);
    void ShowToast(const std::string& text);
    // Called once a frame: keeps the coin label current.
    void Refresh();
    engine::GameObject* root() const { return root_; }
    // The "Start over" button: everything the game and the host keep goes, and a fresh first
    // run begins (the program sets what that takes).
    std::function<void()> onStartOver;

private:
    void Build();
    DesktopHost& host_;
    std::string samples_;
    engine::GameObject* root_ = nullptr;
    engine::GameObject* page_ = nullptr;
    engine::GameObject* toast_ = nullptr;
    engine::Text* coins_ = nullptr;
    engine::Text* toastText_ = nullptr;
    bool restart_ = false;
};

}  // namespace kiln::app
