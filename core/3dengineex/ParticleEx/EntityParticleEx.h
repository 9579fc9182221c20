#pragma once
// The particle-effect entity: one running effect of a definition placed in the scene, following its
// parent model's locator. Its owner steps the effect once per update step (game objects once per game
// tick); each frame the entity takes its visibility box from the effect's world-space particles or beams
// (falling back to the definition's draw-unit bounds with a margin of 40), offers the effect's lights,
// queues its mesh particles and hands itself to the renderer, whose effect pass draws the effect.
#include "3dengineex/Entity/Entity.h"

class CParticlesMesh;
class CParticlesEmiter;

class c_ENTITY_PARTICLEEX : public c_ENTITY {
public:
    // The definition of the file, shared through the cache; bAsync 0 waits until it is loaded.
    c_ENTITY_PARTICLEEX(const char* szFile, int bAsync);
    ~c_ENTITY_PARTICLEEX() override;

    void UpdateWorldMatrix(int bExplicit) override;
    void UpdateVisibility(int bExplicit) override;
    bool HasParticleEmitter() const override;
    // Sets the parent without resolving locator names (both locators -1); a parent that is not a model
    // is reported and kept, as by name.
    void SetParentModel(c_ENTITY* pParent);
    // One update step of the effect (built from the definition once it is loaded); false once it ended.
    bool StepEffect(int bEmit);
    // Starts the running effect over from its definition (waiting until that is loaded); nothing while
    // no effect runs yet.
    void RestartParticles();

    CParticlesMesh* GetDefinition() const { return m_pDefinition; }
    // The running effect, or null while the definition loads.
    CParticlesEmiter* GetEffect() const { return m_pEffect; }
    const c_MATRIX& GetEffectWorld() const { return m_mEffectWorld; }

private:
    // Builds the effect once the definition is ready.
    bool EnsureEffect();

    CParticlesMesh* m_pDefinition = nullptr;
    CParticlesEmiter* m_pEffect = nullptr;
    // Set once a frame has placed the entity: the effect does not run at the origin before that.
    bool m_bPlaced = false;
    c_MATRIX m_mEffectWorld{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};
