/*
 * Animates a reused pool of paper pieces by hand. Each enable runs Launch, which creates the
 * pieces the first time and afterwards throws the same ones again from the start point; Update
 * then moves, turns and fades them and switches each off at the end of its lifetime. Age drives
 * the whole course of a piece, from a short wait below zero to the fade.
 */
#include "painting/paint_complete_particle.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "shell/ui_kit.h"

namespace kiln {

namespace {
constexpr float kDegrees = 3.14159265f / 180.0f;
}

void ConfettiBurst::Launch() {
    // Once the pool holds pieces it is never resized, so a later change of count has no effect.
    if (pieces_.empty()) {
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = engine::CreateUiObject("Piece", &transform());
            auto* rt = go->GetComponent<engine::RectTransform>();
            engine::UiImage* image = ui_kit::Picture(rt, engine::UiSprites::RoundedRect(4), engine::Color::white(), true, false);
            Piece p;
            p.rect = rt;
            p.image = image;
            pieces_.push_back(p);
        }
    }
    std::uniform_real_distribution<float> u(0, 1);
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        engine::RectTransform* rt = p.rect.get();
        engine::UiImage* image = p.image.get();
        if (!rt || !image) continue;
        const float a = (direction + (u(rng_) * 2 - 1) * spread) * kDegrees;
        const float v = speed.x + (speed.y - speed.x) * u(rng_);
        // The angle is measured from straight up, hence sine for x: 90 degrees gives (v, 0), to
        // the right.
        p.velocity = {std::sin(a) * v, std::cos(a) * v};
        p.spin = (u(rng_) * 2 - 1) * 720;
        p.angle = u(rng_) * 360;
        p.age = -u(rng_) * 0.15f;  // a ragged start
        p.flutter = u(rng_) * 6.28f;
        p.color = colors.empty() ? engine::Color::white() : colors[i % colors.size()];
        image->color = p.color;
        const bool strip = u(rng_) < 0.6f;
        rt->SetSizeDelta(strip ? engine::Vector2{14, 34} : engine::Vector2{22, 22});
        rt->SetAnchoredPosition({0, 0});
        rt->gameObject().SetActive(true);
    }
}

void ConfettiBurst::OnEnable() { Launch(); }

void ConfettiBurst::Update() {
    const float dt = engine::Time::deltaTime();
    for (Piece& p : pieces_) {
        engine::RectTransform* rt = p.rect.get();
        if (!rt || !rt->gameObject().activeSelf()) continue;
        p.age += dt;
        if (p.age < 0) continue;
        if (p.age >= lifetime) {
            rt->gameObject().SetActive(false);
            continue;
        }
        // Air slows the paper; it falls with a flutter.
        const float drag = std::exp(-1.6f * dt);
        p.velocity = {p.velocity.x * drag, (p.velocity.y - gravity * dt) * drag};
        // Sway is added to the step and not to the velocity, so it swings the piece some 60 / 7 =
        // 8.6 units either way without building up.
        const float sway = std::sin(p.age * 7 + p.flutter) * 60;
        rt->SetAnchoredPosition(rt->anchoredPosition() + engine::Vector2{(p.velocity.x + sway) * dt, p.velocity.y * dt});
        p.angle += p.spin * dt;
        rt->transform().SetLocalRotation(engine::Quaternion::Euler({0, 0, p.angle}));
        // A turning strip shows its narrow side now and then.
        const float turn = 0.35f + 0.65f * std::fabs(std::cos(p.age * 5 + p.flutter));
        rt->transform().SetLocalScale({turn, 1, 1});
        if (engine::UiImage* image = p.image.get()) {
            // The last half second fades: with a lifetime of 2.4, age 2.15 gives 0.5. Scaling the
            // stored colour keeps the fade from compounding over frames.
            const float fade = std::clamp((lifetime - p.age) / 0.5f, 0.0f, 1.0f);
            image->color = {p.color.r, p.color.g, p.color.b, p.color.a * fade};
        }
    }
}

int ConfettiBurst::liveCount() const {
    // Pieces still waiting to start count as live.
    int n = 0;
    for (const Piece& p : pieces_)
        if (engine::RectTransform* rt = p.rect.get(); rt && rt->gameObject().activeSelf()) ++n;
    return n;
}

void PaintCompleteParticle::ShowSides(bool show) {
    if (engine::GameObject* l = leftChildCofettiParticle.get()) l->SetActive(show);
    if (engine::GameObject* r = rightChildCofettiParticle.get()) r->SetActive(show);
}

}  // namespace kiln
