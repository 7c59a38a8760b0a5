#include "economy/coin_manager.h"

#include <string>

#include "engine/core/singleton.h"
#include "engine/ui/text.h"

namespace kiln {

void CoinManager::Awake() { engine::RegisterSingleton(this, Instance); }

void CoinManager::Start() {
    if (balance) ShowCoinNum(balance());
}

void CoinManager::SetCoinTextColor(const engine::Color& colour) {
    if (engine::Text* t = coinNumText.get()) t->color = colour;
}

void CoinManager::ShowCoinNum(int coins) {
    if (engine::Text* t = coinNumText.get()) t->text = std::to_string(coins);
}

}  // namespace kiln
