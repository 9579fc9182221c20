#pragma once
// A material shader: one effect file, its properties ("CF_Solid", "CF_DrawPriority", "CF_SkinSupport",
// "CF_PointSprite" values of the effect; the alpha-masked, sprite-effect and wind flags from the effect's
// file name) and its per-frame render queue.
// The shader manager calls the queue steps below at fixed points of the frame; this base keeps the
// effect and the properties and its steps draw nothing: the material draw paths derive from it and
// fill them in (SetShaderFactory installs the class the manager makes).
//
// Threads: made by mesh loading on any thread (effect loaded under the interface lock); the steps run
// on the main thread inside the frame commit.
#include "3dengineex/D3DInterface/Material.h"
#include "enginecore/StdLib/StringA.h"

#include <vector>

// The light-map quads' vertex limit: six vertices of 5 floats each per quad.
constexpr int LIGHT_MAP_QUAD_VERTICES = 65520;
constexpr int LIGHT_MAP_QUAD_FLOATS = 5;

struct SEffectHolder;
class c_SHADER;
class c_PARSER;

using ShaderList = std::vector<c_SHADER*>;

class c_SHADER {
public:
    explicit c_SHADER(const char* szEffectName);
    virtual ~c_SHADER();
    c_SHADER(const c_SHADER&) = delete;
    c_SHADER& operator=(const c_SHADER&) = delete;

    const CSStringA& GetEffectName() const { return m_strEffectName; }
    SEffectHolder* GetEffect() const { return m_pEffect; }
    int GetDrawPriority() const { return m_nDrawPriority; }
    bool IsSolid() const { return m_bSolid; }
    bool IsAlphaMasked() const { return m_bAlphaMasked; }
    bool HasSkinSupport() const { return m_bSkinSupport; }
    // "CF_PointSprite": the meshes draw as point sprites.
    bool IsPointSprite() const { return m_bPointSprite; }
    // The effect is "pointsprite.efx" or "pointsprite_hs.efx".
    bool IsPointSpriteEffect() const { return m_bPointSpriteEffect; }
    // The effect is "metal_wind.efx" or "metal_wind_hs.efx".
    bool IsWind() const { return m_bWind; }
    // Texture request kind of slot i ("CF_TextureRequest_<i>", 0 when missing).
    int GetTextureRequest(int i) const { return m_arrTextureRequests[i]; }

    // ---- materials ----
    // A material for the material section below the reader's current section: an equal one of this
    // shader with the same key gets one more reference, else a new one is made.
    c_MATERIAL* AcquireMaterial(c_PARSER& parser, const TextureExchangeList& arrTable, int nKey,
                                uint32_t nColourOverride);
    // The same for a material equal to an existing one (of any shader).
    c_MATERIAL* AcquireMaterialCopy(const c_MATERIAL& source, const TextureExchangeList& arrTable, int nKey,
                                    uint32_t nColourOverride);
    // Called by c_MATERIAL::Release at zero references: frees the material now, or, while drawings of it
    // are queued, when the frame's queue is emptied.
    void FreeMaterial(c_MATERIAL* pMaterial);
    int GetMaterialCount() const;

    // ---- queue steps (render-queue order of the frame) ----
    virtual void PrepareFrame() {}
    virtual void BeginFrame() {}
    // Chooses the queued entries' lights (only the entries marked for it with bOnlyFlagged).
    virtual void UpdateInstances(int /*bOnlyFlagged*/) {}
    virtual void SortQueue() {}
    virtual void DrawShadowMap() {}
    // Appends a light-map quad (six vertices of x, y, z, u, v) for each of its entries that takes one,
    // while the count stays below LIGHT_MAP_QUAD_VERTICES; nVertices grows by the vertices appended.
    virtual void CollectLightmapQuads(int& /*nVertices*/, float* /*pVertices*/) {}
    virtual void DrawDOF() {}
    // ---- stencil shadows ----
    // Appends the entries that throw stencil shadows this frame.
    virtual void CollectStencilCasters(std::vector<SQueueEntry*>&) {}
    // The base pass: the queued entries' depth and ambient into the screen mask, each drawn entry marked.
    virtual void RenderStencilBase() {}
    // The light pass: the marked entries lit by the light where the stencil allows.
    virtual void RenderStencilLight(c_ENTITY_LIGHT*) {}
    // Appends the materials with entries to the skinned or the unskinned list, for a shader that draws
    // other shaders' materials in one batch.
    virtual void SplitStencilMaterials(std::vector<c_MATERIAL*>& /*arrUnskinned*/, std::vector<c_MATERIAL*>& /*arrSkinned*/) {}
    // The same passes over the listed materials (of any shader) with this shader's effect.
    virtual void RenderStencilBaseList(const std::vector<c_MATERIAL*>&) {}
    virtual void RenderStencilLightList(const std::vector<c_MATERIAL*>&, c_ENTITY_LIGHT*) {}
    virtual void DrawEarlyZ() {}
    // Zeroes the draw statistics the shader keeps (a developer's count from a known point).
    virtual void ResetCounters() {}
    virtual void DrawQueue(int, int) {}
    virtual void DrawGhosts() {}
    virtual bool HasMarkedInstances() const { return false; }
    // Appends the queued entries drawn with the force field their owner carries.
    virtual void CollectForceFieldEntries(std::vector<SQueueEntry*>&) {}
    virtual void ClearQueue() {}
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
    // Loads the effect again (inside an effect reload pass) and rereads the properties.
    virtual void ReloadEffect();

protected:
    // Frees the materials released while they were queued (end of frame).
    void FreeReleasedMaterials();
    // The materials in their slots (a slot may be null).
    std::vector<c_MATERIAL*> m_arrMaterials;

private:
    void ReadProperties();
    void ReadNameFlags();
    c_MATERIAL* StoreMaterial(c_MATERIAL* pMaterial);

    CSStringA m_strEffectName;
    SEffectHolder* m_pEffect = nullptr;
    int m_nDrawPriority = 0;
    bool m_bSolid = true;
    bool m_bAlphaMasked = false;
    bool m_bSkinSupport = false;
    bool m_bPointSprite = false;
    bool m_bPointSpriteEffect = false;
    bool m_bWind = false;
    int m_arrTextureRequests[MATERIAL_TEXTURE_SLOTS] = {};
    std::vector<c_MATERIAL*> m_arrReleased;
};

// Makes the shader of an effect name (tests install their own class; default: the material draw paths).
using ShaderFactory = c_SHADER* (*)(const char* szEffectName);
void SetShaderFactory(ShaderFactory pfnFactory);
c_SHADER* CreateShader(const char* szEffectName);
