#pragma once
// The scene entity: everything the renderer places in the scene on behalf of an object (models, lights,
// particle effects, texts). An entity carries a world matrix built from scale, rotation and position, may
// hang on a locator of a model entity (its parent), and is driven once per frame by the renderer's frame
// commit: Update, UpdateWorldMatrix, SubmitToObject, UpdateVisibility. Every live entity is in one global
// list, in order of construction. Main thread only; no locks.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

enum EEntityType {
    ENTITY_BASE = 0, ENTITY_MODEL = 1, ENTITY_LIGHT = 2, ENTITY_PARTICLES = 3, ENTITY_TEXT = 4, ENTITY_TEXT_SCREEN = 5
};

// Entity flag bits.
constexpr uint32_t ENTITY_BLEND_MODE = 0x01;
constexpr uint32_t ENTITY_OWNER_UNSET = 0x02;
constexpr uint32_t ENTITY_LOCATORS_STALE = 0x10;
constexpr uint32_t ENTITY_INDOOR = 0x20; // the owner stands linked to another object (under a roof)
constexpr uint32_t ENTITY_LOOP = 0x40;
constexpr uint32_t ENTITY_SPAWNED = 0x80;
constexpr uint32_t ENTITY_NAMES_PENDING = 0x100;
constexpr uint32_t ENTITY_LIGHTS_ON = 0x10000; // a model entity lights the lights of its object
constexpr uint32_t ENTITY_TRAILS_ON = 0x100000;
constexpr uint32_t ENTITY_TREE_REBIND = 0x400000;
constexpr uint32_t ENTITY_TREE_REBUILD = 0x800000;
constexpr uint32_t ENTITY_SET_UP = 0x1000000;
constexpr uint32_t ENTITY_INITIAL_FLAGS = 0x18;

class c_ENTITY_MODEL;
class c_ENTITY_LIGHT;

// What world objects implement to learn that their entity was drawn (pass 0 main frame, 1 reflection).
class c_ENTITYOWNER {
public:
    virtual int OnEntityRendered(int nPass) = 0;

protected:
    ~c_ENTITYOWNER() = default;
};

class c_ENTITY {
public:
    explicit c_ENTITY(int nType = ENTITY_BASE);
    // Children are unparented first; then the entity leaves the global list.
    virtual ~c_ENTITY();
    c_ENTITY(const c_ENTITY&) = delete;
    c_ENTITY& operator=(const c_ENTITY&) = delete;

    int GetType() const { return m_nType; }
    // The frame protocol; bExplicit 1 forces an update outside the per-frame order.
    virtual void Update(int /*bExplicit*/) {}
    virtual void UpdateWorldMatrix(int /*bExplicit*/) {}
    virtual void UpdateVisibility(int /*bExplicit*/) {}
    // The matrix of a locator for entities that hang on this one; the identity for kinds without.
    virtual c_MATRIX& GetLocatorMatrix(c_MATRIX& out, int nLocator, int nFlag);
    virtual void OnMoved() {}
    virtual void AttachByIndex(c_ENTITY* pParent, int nParentLocator, int nOwnLocator);
    virtual void AttachByName(c_ENTITY* pParent, const char* szParentLocator, const char* szOwnLocator);
    virtual void SetParentByIndex(c_ENTITY* pParent, int nParentLocator);
    virtual void SetParentByName(c_ENTITY* pParent, const char* szParentLocator);
    virtual void OnChildDetached() {}
    virtual void OnSkeletonRebuilt() {}
    virtual void OnDeviceLost() {}
    virtual void OnDeviceReset() {}
    // Text entities queue their text with the font manager.
    virtual void RenderEffect() {}
    // Model entities hand themselves to their object's instance batch.
    virtual void SubmitToObject() {}
    // Particle entities: true when an effect with a loaded definition is attached.
    virtual bool HasParticleEmitter() const { return false; }

    // Tells the owner (if any) that the entity was drawn.
    void NotifyOwner(int nPass);
    // World matrix = rotation, then scale, then the position.
    void UpdateMatrix();
    // Takes a whole matrix: position from its translation, unit scale, no rotation.
    void SetWorldMatrix(const c_MATRIX& m);
    // The translation of the unparented ancestor (fourth component 0).
    c_VECTOR GetRootPosition() const;
    c_ENTITY_MODEL* GetParent() const { return m_pParent; }
    int GetParentLocator() const { return m_nParentLocator; }
    int GetOwnLocator() const { return m_nOwnLocator; }

    float m_fNodeTime = 0.0f;
    float m_fAnimTime = 0.0f;
    float m_fBlendTime = 0.0f;
    float m_fBlendWeight = 0.0f;
    c_ENTITYOWNER* m_pOwner = nullptr;
    c_MATRIX m_mWorld{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    uint32_t m_nFlags = ENTITY_INITIAL_FLAGS;
    c_VECTOR m_vScale{1, 1, 1, 0};
    c_VECTOR m_vPosition{0, 0, 0, 0};
    c_VECTOR m_vRotation{0, 0, 0, 0};
    // World box of particle effects, read by the renderer's effect pass.
    SBoundingBox m_box{};
    // Force field over the entity's meshes (ForceFields.h): style 0 none, 1 to 7; its factor.
    int32_t m_nForceFieldStyle = 0;
    float m_fForceFieldFactor = 0.0f;
    // Highlight of a model (0: none) and its colour (A8R8G8B8), read by the material draw paths.
    int m_nHighlightMode = 0;
    uint32_t m_nHighlightColour = 0;
    // The lights that reach a model's visible box, chosen once a frame for all its meshes while
    // Engine.ObjectLightLists is set (EntryLights).
    c_ENTITY_LIGHT* m_arrLightSlots[3] = {};

protected:
    // Detaches from the old parent and stores the new one with no locators and no pending names.
    void ReplaceParent(c_ENTITY* pParent);
    // Resolves pending names once this model (and the parent) are ready.
    void ResolvePendingNames();

    int m_nType;
    int m_nParentLocator = -1;
    int m_nOwnLocator = -1;
    // Stored unchecked: SetParentByName refuses a non-model parent before it is stored.
    c_ENTITY_MODEL* m_pParent = nullptr;
    std::string m_strParentLocator;
    std::string m_strOwnLocator;
};

// The light's kind for object lighting: studio-lit entries take only lights with this bit, others only
// lights without it.
constexpr uint8_t LIGHT_FLAG_STUDIO = 0x20;

// Kinds of light.
constexpr int LIGHT_KIND_POINT = 0;
constexpr int LIGHT_KIND_SPOT = 1;

class c_PARSER;

// What a light node of an object file holds. Objects keep these (read on the mesh loader thread, where no
// entity may be made) and hand them to a renderer pool light each frame they are drawn.
struct SLightNodeData {
    std::string strName;
    int nSelfID = 0;
    float afColour[4] = {};
    float fRange = 0.0f, fInnerRange = 0.0f;
    int nLightType = LIGHT_KIND_POINT;
    float fConeAngle = 0.0f;
    int bCastShadows = 0;
};
// Reads light node nSection of the parser's current section, every key required (a missing one is
// reported and keeps its preset); a section that cannot be entered is reported and reading goes on.
void ReadLightNode(c_PARSER& parser, int nSection, SLightNodeData& out);

// A dynamic light: a point light, or a spot light with a cone. Whenever it is updated or moved it mends
// its ranges and recomputes the box it reaches and, for a spot, its view-projection matrix; a visible
// light puts itself on the renderer's light list. Its position is the entity position. The renderer's
// pool lights do not own their light data.
class c_ENTITY_LIGHT : public c_ENTITY {
public:
    c_ENTITY_LIGHT();
    // A point light of a colour (red, green, blue, alpha).
    c_ENTITY_LIGHT(float r, float g, float b, float a);
    // A light node of an object file: child section nSection of the parser's current section, every key
    // required (a missing one is reported and keeps its preset).
    c_ENTITY_LIGHT(c_PARSER* pParser, int nSection);

    void UpdateWorldMatrix(int bExplicit) override;
    // On the renderer's light list when its box is in view.
    void UpdateVisibility(int bExplicit) override;
    // Lights have no locators: reported, the identity.
    c_MATRIX& GetLocatorMatrix(c_MATRIX& out, int nLocator, int nFlag) override;
    void OnMoved() override;
    // Ranges mended (outer at least 0.0001 else 1, inner below outer, not negative), then the box and,
    // for a spot, the light matrix; the box grows by 50 on every side.
    void UpdateLight();
    // Takes a light node's data; the position, direction and flags stay as they are.
    void SetNodeData(const SLightNodeData& data);

    std::string m_strName;
    int m_nSelfID = 0;
    float m_afColour[4] = {1, 1, 1, 1};
    // The outer range (where the light ends) and the inner range (full intensity), in draw units.
    float m_fRange = 32.0f, m_fInnerRange = 16.0f;
    // LIGHT_KIND_*; any other value is reported by UpdateLight.
    int m_nLightType = LIGHT_KIND_POINT;
    // The position the shaders light from: the entity position as UpdateLight last saw it (w 1).
    c_VECTOR m_vLightPosition{0, 0, 0, 1};
    // A spot's direction and half cone angle (radians).
    c_VECTOR m_vDirection{1, 0, 0, 0};
    float m_fConeAngle = 0.7853982f;
    // The world box the light reaches, and a spot's view x projection (identity for a point light).
    SBoundingBox m_bounds{};
    c_MATRIX m_mLight{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // The lowest squared distance ratio (distance / range) of a receiver this frame; 1 when none is lit.
    float m_fNearestObjectRatio = 1.0f;
    // 1: the objects it lights throw stencil shadows.
    int m_bCastShadows = 0;
    // LIGHT_FLAG_* bits.
    uint8_t m_nLightFlags = 0;
    bool m_bOwnsLightData = true;
};

// How deep a box lies in the light's reach: the squared distance from the light to the box over the
// squared outer range (0 inside the box); -1 when the light does not reach it (a spot first needs the box
// inside its cone's frustum, a point light the box overlapping its own).
float LightBoxFalloff(const SBoundingBox& box, const c_ENTITY_LIGHT& light);

// What the shaders light with, for one dynamic light: the position (x, y, z, inner range squared), the
// direction (x, y, z, 1 / (outer squared - inner squared); zero direction for anything but a spot), the
// colour (r, g, b, 1) and the spot cone (cos of the inner cone, 1 / (that - cos of the outer), or -1, 1).
// The outer range is raised by one when it lies less than one beyond the inner range.
void ComputeDynamicLightVectors(const c_ENTITY_LIGHT& light, c_VECTOR arrVectors[4]);

// The global entity list and its passes.
const std::vector<c_ENTITY*>& GetEntityList();
// Hands every spawned entity to the renderer's frame list.
void SubmitSpawnedEntities();
// Clears the spawned mark everywhere; reports entities of unknown type.
void UnspawnEntities();
void NotifyEntitiesLostDevice();
void NotifyEntitiesResetDevice();
void UnloadModelEntityObjects();
void ReloadModelEntityObjects();
