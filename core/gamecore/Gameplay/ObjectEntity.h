#pragma once
// The render-entity holder of a world object and the syntax of model names. A model name may carry a
// scale range ("@0.8-1.2"), variant groups ("Tree[1-3].vdf"), an animation file after '?', a ':'
// suffix, and the prefixes "TREE::" and "HLGH::" that bypass the file checks; ".prt" names are
// particle effects.
//
// The holder creates its scene entity lazily when the object is first drawn: a model entity or a
// particle-effect entity from the game's pools, loaded in the background (pending) and finished once it
// is ready. A missing particle file falls back to the default mesh, drawn as a model.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"

class CGeneric;
class CGameMeshParams;
class CParticlesEmiter;
class CParticlesMesh;
class c_ENTITY;

constexpr const char* DEFAULT_MESH_NAME = "Special\\DefaultMesh.vdf";
// Names are built in buffers of this many characters with their folder prefix.
constexpr int MODEL_NAME_BUFFER = 1024;

// What a model name resolves to.
struct SResolvedModelName {
    CSStringA strEntityName;    // the particle path, the default mesh, or the model name as resolved
    CSStringA strPath;          // the file the entity is made from
    CSStringA strAnimationName; // the animation file after '?', empty when none
    CSStringA strMeshParamsName; // the name the mesh parameters are looked up by
    bool bExists = false;       // false when the file is missing (the default mesh stands in)
    bool bParticle = false;
};

// Applies the model-name syntax with the variant (in/out; -1 takes the lowest of the name's range).
// False only for a name too long for the name buffers.
bool ResolveEntityMeshName(const char* szName, int& nVariant, SResolvedModelName& result);
// True when the name holds a "[lo-hi]" group, with its bounds.
bool HasVariantRange(const char* szName, int& nLow, int& nHigh);
// The scale range of a name's "@" part in percent (100, 100 without one).
void GetModelScaleRange(const char* szName, int& nMin, int& nMax);
// The requested scale clamped to the name's range (the minimum when below it).
int ResolveModelScale(const char* szName, int nRequested);
// The model a particle effect shows through its emitters, without its "Models\" folder: with bRootOnly
// the first emitter that no other one starts and whose model lies in that folder, else the first emitter
// with any model. Empty for none.
CSStringA FindEmitterModelName(const CParticlesMesh& effect, bool bRootOnly);
// A model name as an object made of a model shows it: the name resolved with the variant (-1: the
// lowest), or for a particle effect the model of its emitters (FindEmitterModelName). Empty for none.
CSStringA ResolveModelOfEffect(const char* szName, int nVariant, bool bRootOnly);

class SObjectEntity {
public:
    SObjectEntity() = default;
    // The entity dies with its holder: it must never tell a destroyed owner that it was drawn.
    ~SObjectEntity() { Destroy(); }
    SObjectEntity(const SObjectEntity&) = delete;
    SObjectEntity& operator=(const SObjectEntity&) = delete;

    // Empty: no entity, not pending; a holder that had an entity also loses scale, variant and owner.
    void Reset();
    // Reset, owner = pObject, then the creation step without permission to create.
    void Bind(CGeneric* pObject);
    // Resolves the owner's model name with the holder's variant and stores the clamped variant back;
    // the scale becomes the name's minimum when it is -1; the mesh parameters of the owner's own (or
    // else of the name) at that scale are looked up.
    void Refresh();
    // Drops the entity and its animation tree; clears the pending flag.
    void Destroy();
    // One game tick of the entity's particle effect, when the entity shows one.
    void StepParticleEffect();
    // Makes the owner's entity (when allowed and missing); with bDefer it stays pending until Finish.
    void Create(bool bAllowParticle, bool bAllowModel, bool bDefer);
    // The same from a model name of its own (a character's part); a pending entity is finished when
    // bDefer is false, any other is made again.
    void Recreate(const char* szModel, bool bDefer);
    // Without an entity and nothing pending: a deferred creation.
    void Ensure();
    // A missing or pending entity is created and finished now.
    void Finish();
    // True when the model's object or the effect's definition has loaded (never waits).
    bool IsReady();
    // The scene step: creates or finishes the entity as asked and hands a finished one to the frame.
    void AddToScene(bool bAsync, bool bForce);
    // The finished entity, or null (none, or still pending).
    c_ENTITY* GetFinishedEntity() const { return m_bPending ? nullptr : m_pEntity; }
    // Hands the finished entity to the caller, who owns it from then on; the holder keeps no entity.
    c_ENTITY* ReleaseEntity();

    // The running effect of a finished particle entity; null for none (or a model).
    CParticlesEmiter* GetParticleEffect() const;

    bool HasEntity() const { return m_pEntity != nullptr; }
    // The entity, pending or not.
    c_ENTITY* GetEntityPointer() const { return m_pEntity; }
    bool IsPending() const { return m_bPending; }
    // A holder whose model file was missing shows the default mesh.
    bool IsModelMissing() const { return m_bModelMissing; }
    CGeneric* GetOwner() const { return m_pOwner; }
    void SetOwner(CGeneric* pOwner) { m_pOwner = pOwner; }
    int16_t GetScale() const { return m_nScale; }
    // A finished entity is scaled to percent / 100 on all three axes.
    void SetScale(int16_t nScale);
    // Tints a finished model with the A8R8G8B8 colour, or else hands the colour to the particle effect.
    void SetColour(uint32_t nArgb);
    uint8_t GetVariant() const { return m_nVariant; }
    // The model's mesh parameters; null until the holder was refreshed.
    const CGameMeshParams* GetMeshParams() const { return m_pMeshParams; }
    void SetVariant(uint8_t nVariant) { m_nVariant = nVariant; }

private:
    // pOwn: the owner's own record, which stands for the model's.
    void RefreshFrom(const char* szModel, const CGameMeshParams* pOwn = nullptr);
    void CreateFrom(const char* szModel, bool bAllowParticle, bool bAllowModel, bool bDefer);

    CGeneric* m_pOwner = nullptr;
    const CGameMeshParams* m_pMeshParams = nullptr;
    c_ENTITY* m_pEntity = nullptr;
    bool m_bModelMissing = false;
    int16_t m_nScale = -1;
    uint8_t m_nVariant = 255;
    bool m_bPending = false;
};
