#pragma once
// The scene entity as the renderer sees it: a type, a world box and the per-frame steps the frame commit
// runs on it (update, world matrix, visibility, hand-over to the object tree), plus what effect entities
// do in the commit (queue a text, notify their owner). The entity subsystem derives its models, lights,
// particles and texts from this; the base steps do nothing. Main thread only.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>

enum EEntityType {
    ENTITY_MODEL = 1, ENTITY_LIGHT = 2, ENTITY_PARTICLES = 3, ENTITY_TEXT = 4, ENTITY_TEXT_SCREEN = 5
};

class c_ENTITY {
public:
    explicit c_ENTITY(int nType) : m_nType(nType) {}
    virtual ~c_ENTITY() = default;
    c_ENTITY(const c_ENTITY&) = delete;
    c_ENTITY& operator=(const c_ENTITY&) = delete;

    int GetType() const { return m_nType; }
    virtual void Update(int) {}
    virtual void UpdateWorldMatrix(int) {}
    virtual void UpdateVisibility(int) {}
    virtual void HandToObjectTree() {}
    // Text entities queue their text with the font manager.
    virtual void QueueText() {}
    // Tells the entity's owner (if any) that it was drawn.
    virtual void NotifyOwner(int) {}
    // Particle entities: true when an emitter with a definition is attached.
    virtual bool HasParticleEmitter() const { return false; }

    SBoundingBox m_box{};
    c_MATRIX m_mWorld{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    uint32_t m_nFlags = 0;
    // Highlight of a model (0: none) and its colour (A8R8G8B8), read by the material draw paths.
    int m_nHighlightMode = 0;
    uint32_t m_nHighlightColour = 0;

private:
    int m_nType;
};

// A light entity. The renderer's pool lights do not own their light data.
class c_ENTITY_LIGHT : public c_ENTITY {
public:
    c_ENTITY_LIGHT() : c_ENTITY(ENTITY_LIGHT) {}

    float m_fNearestObjectRatio = 1.0f;
    // 1: drawn as a light volume after the scene.
    int m_bVolume = 0;
    bool m_bOwnsLightData = true;
};
