/*
 * Wires a coin manager, its counter and its icon pool to a scripted host, so that tests can follow
 * coins from a call to the stored balance. The balance field is the shared state: the host
 * handlers read and write it, and a test may set it directly to choose a starting point. SetUp
 * only builds the objects; a test calls Start to run the first frame before it uses the manager.
 * Derived fixtures reuse this world to pay rewards into the same balance.
 */
#pragma once
// A small world for the economy: a host holding a coin balance (getCoinCount answers what
// setCoinCount stored), a receiver with a selected model, a CoinManager with its counter and
// a pool of flying coins.
#include <gtest/gtest.h>

#include "economy/coin_manager.h"
#include "economy/ui_fly.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "host/kiln_native_method.h"

namespace kiln::testing {

// The name under which the icon template is registered and then looked up by the pool.
inline constexpr const char* kFlyCoinTemplate = "Tests/FlyCoin";

class EconomyWorld : public ::testing::Test {
protected:
    engine::Harness h;
    int balance = 0;
    CoinManager* coins = nullptr;
    engine::RectTransform* logo = nullptr;

    void SetUp() override {
        // The handlers are installed before any component is created, so a balance read during
        // set-up already gets an answer.
        h.host().AnswerWith("getCoinCount", [this](const engine::HostCall&) { return engine::HostValue(balance); });
        h.host().AnswerWith("setCoinCount", [this](const engine::HostCall& c) {
            balance = c.args[0].AsInt();
            return engine::HostValue();
        });
        // The check keeps a second test in the same process from registering the name again if the
        // template is still there.
        if (!engine::Resources::HasTemplate(kFlyCoinTemplate))
            engine::Resources::RegisterTemplate(kFlyCoinTemplate, [](engine::Transform* parent) {
                engine::GameObject* go = engine::CreateUiObject("FlyCoin", parent);
                go->AddComponent<engine::UiImage>();
                engine::CreateUiObject("Trail", &go->transform());
                go->AddComponent<UIFly>();
                return go;
            });
        KilnNativeMethod* native = KilnNativeMethod::Create();
        native->isTutorialEnabled = false;
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        engine::GameObject* canvas = engine::CreateUiObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* area = engine::CreateUiObject("CoinInfo", &canvas->transform());
        engine::GameObject* logoObject = engine::CreateUiObject("Logo", &area->transform());
        logo = logoObject->GetComponent<engine::RectTransform>();
        engine::GameObject* text = engine::CreateUiObject("Count", &area->transform());
        // Stays open until SetUp returns, so the manager and the pool get their references inside
        // the batch.
        engine::ConstructionBatch batch;
        coins = engine::GameObject::Create("CoinManager")->AddComponent<CoinManager>();
        coins->totalCoinText = text->AddComponent<engine::Text>();
        coins->totalCoinLogo = logo;
        coins->coinInfoArea = area->GetComponent<engine::RectTransform>();
        auto* pool = engine::GameObject::Create("CoinPool")->AddComponent<UIFlyPool>();
        pool->iconTemplate = engine::Template(kFlyCoinTemplate);
        coins->randomRewardCoinPooler = pool;
    }
    void Start() { h.Step(); }
    // Every balance written to the host so far.
    std::vector<int> balances() {
        // Lists the writes in call order, counted since the last ClearCalls.
        std::vector<int> out;
        for (const auto& c : h.host().Calls("setCoinCount")) out.push_back(c.args[0].AsInt());
        return out;
    }
};

}  // namespace kiln::testing
