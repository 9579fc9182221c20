#pragma once
// The particle-effect entity: one effect definition placed in the scene, following its parent model's
// locator. Each frame it computes its world box from the definition's draw-unit bounds (with a margin
// of 40), culls itself and hands itself to the renderer's effect list. The running effect (emitters and
// particles) is not part of the engine yet: the entity holds the definition it would run.
#include "3dengineex/Entity/Entity.h"

class CParticlesMesh;

class c_ENTITY_PARTICLEEX : public c_ENTITY {
public:
    // The definition of the file, shared through the cache; bAsync 0 waits until it is loaded.
    c_ENTITY_PARTICLEEX(const char* szFile, int bAsync);
    ~c_ENTITY_PARTICLEEX() override;

    void UpdateWorldMatrix(int bExplicit) override;
    void UpdateVisibility(int bExplicit) override;
    // Sets the parent without resolving locator names (both locators -1); a parent that is not a model
    // is reported and kept, as by name.
    void SetParentModel(c_ENTITY* pParent);

    CParticlesMesh* GetDefinition() const { return m_pDefinition; }
    const c_MATRIX& GetEffectWorld() const { return m_mEffectWorld; }

private:
    CParticlesMesh* m_pDefinition = nullptr;
    c_MATRIX m_mEffectWorld{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};
