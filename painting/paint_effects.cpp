// Particles from the pools and vibration.
#include "painting/paint_effects.h"

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/particles/particle_system.h"
#include "painting/game_controller.h"

namespace kiln {

// ---------------------------------------------------------------- the pool

void ParticlePooler::Awake() {
    // Counting starts at the copies already held, and the first failed Make ends the loop, since a
    // full pool or a missing template would fail again on the next turn.
    for (int i = int(items_.size()); i < initialCount; ++i)
        if (!Make()) break;
}

engine::GameObject* ParticlePooler::Make() {
    // The cap counts entries of items_, which are not erased here, so it limits the copies ever
    // made and not just those in use.
    if (int(items_.size()) >= maxCount || !particleTemplate.valid()) return nullptr;
    engine::GameObject* go = particleTemplate.Instantiate(&transform());
    if (!go) return nullptr;
    // The active flag is the pool's only record of use, so a new copy has to be switched off to
    // count as free.
    go->SetActive(false);
    items_.emplace_back(go);
    return go;
}

// Nothing is reserved by this call: until the caller activates the copy, the next call finds the
// same one again.
engine::GameObject* ParticlePooler::GetPooledObject() {
    for (auto& ref : items_)
        if (engine::GameObject* go = ref.get(); go && !go->activeSelf()) return go;
    return Make();
}

void ParticlePooler::StopAll() {
    for (auto& ref : items_)
        if (engine::GameObject* go = ref.get(); go && go->activeSelf()) go->SetActive(false);
}

int ParticlePooler::activeCount() const {
    int n = 0;
    for (const auto& ref : items_)
        if (engine::GameObject* go = ref.get(); go && go->activeSelf()) ++n;
    return n;
}

// ---------------------------------------------------------------- the controller's effects

void GameController::PlayParticle(const engine::Vector3& position, engine::GameObject* particle,
                                  bool shouldChangeColor, bool repeat, engine::Transform* parentTransform) {
    // PlayPoolParticle passes null on when its pool has no copy to give, and the effect is then
    // simply left out.
    if (!particle) return;
    // The effect's size (smaller in the AR preview) and place.
    engine::Vector3 scale{1, 1, 1};
    if (IsARPreviewActive())
        if (engine::GameObject* root = modelRoot.get()) scale = root->transform().localScale();
    // Set on every play, because a pooled copy still has the scale of its previous use.
    particle->transform().SetLocalScale(scale);
    particle->transform().SetPosition(position);
    if (parentTransform) particle->transform().SetParent(parentTransform, true);
    particle->SetActive(true);
    // Tinted with the selected colour when asked.
    if (shouldChangeColor && currentColorIndex >= 0 && currentColorIndex < 256) {
        const engine::Color tint = DisplayColor(currentColorIndex);
        if (auto* system = particle->GetComponent<engine::ParticleSystem>()) system->startColor = tint;
        if (engine::Transform* child = particle->transform().Find(kTintedChildSystem))
            if (auto* system = child->gameObject().GetComponent<engine::ParticleSystem>()) system->startColor = tint;
    }
    // A one-shot effect is put back when it has played.
    if (!repeat) StartCoroutine(DestroyEffectRoutine(particle));
}

// Takes a Ref and resolves it only after the wait, so an object that no longer resolves by then is
// skipped. Switching it off makes a pooled copy available to GetPooledObject again.
engine::Routine GameController::DestroyEffectRoutine(engine::Ref<engine::GameObject> particle) {
    co_await engine::WaitForSeconds(1.0f);
    if (engine::GameObject* go = particle.get()) go->SetActive(false);
}

void GameController::PlayPoolParticle(int pool, const engine::Vector3& position) {
    if (pool < 0 || pool >= int(poolers.size())) return;
    ParticlePooler* pooler = poolers[size_t(pool)].get();
    if (!pooler) return;
    PlayParticle(position, pooler->GetPooledObject(), true, false, nullptr);
}

void GameController::StopPool(int pool) {
    if (pool < 0 || pool >= int(poolers.size())) return;
    if (ParticlePooler* pooler = poolers[size_t(pool)].get()) pooler->StopAll();
}

}  // namespace kiln
