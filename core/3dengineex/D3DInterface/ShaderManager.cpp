/*
 * Owns the material shaders, sorted by draw priority, and drives them through the steps of a
 * frame. GetShaderByEffectName finds or makes a shader, and materials are obtained through the
 * shader their section names. PrepareShaderQueues copies the list for the frame, the frame
 * operations walk that copy, and ClearShaderQueues empties it, so a shader made in the middle of a
 * frame first takes part in the next one. Bone matrices come from a separate pool that
 * BeginShaderQueues rewinds, and enlarges if it ran out.
 */
#include "3dengineex/D3DInterface/ShaderManager.h"

#include "3dengineex/D3DInterface/ForceFields.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/ForceFields.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/Parser/Parser.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The order here does not matter for drawing, because each new shader is sorted in by priority.
// "metal.efx" and "metal_hs.efx" must stay in the table: preloading is what sets the two pointers
// the stencil batches need.
const char* const s_arrPreload[] = {
    "blend.efx", "blend_hs.efx", "blend_add.efx", "chrome.efx", "chrome_hs.efx", "chrome_alpha.efx",
    "chrome_dest.efx", "chrome_dest_hs.efx", "debug.efx", "debug_hs.efx", "fire.efx", "fire_hs.efx", "fur.efx",
    "fur_hs.efx", "hair.efx", "hair_hs.efx", "human_skin.efx", "human_skin_hs.efx", "light.efx", "light_hs.efx",
    "lightmap.efx", "lightmap_hs.efx", "lightmap_alpha.efx", "lightmap_alpha_hs.efx", "metal.efx", "metal_hs.efx",
    "metal_alpha.efx", "metal_alpha_hs.efx", "metal_blend.efx", "metal_blend_hs.efx", "metal_char.efx",
    "metal_char_hs.efx", "metal_fade.efx", "metal_wind.efx", "metal_flag.efx", "metal_wind_a.efx", "pointsprite.efx",
};

struct SShaderManager {
    // The owning list; the two pointers and the frame list below only refer to shaders in it.
    ShaderList arrShaders;
    c_SHADER* pMetal = nullptr;
    c_SHADER* pMetalHs = nullptr;
    ShaderList arrFrameShaders;
    // Recursive because InitShaderManager and PreloadMaterialShaders hold it while
    // GetShaderByEffectName takes it again on the same thread.
    std::recursive_mutex lock;
};

SShaderManager* s_pManager = nullptr;

// Capacity and use are counted in matrices, not blocks: the starting 34816 matrices make 1024
// blocks of 34.
struct SBonePool {
    std::vector<c_MATRIX> arrStorage;
    int nCapacity = 0;
    int nUsed = 0;
    bool bOverflow = false;
} s_bones;

// Reports a missing manager; true when there is one.
bool Manager()
{
    if (!s_pManager)
        REPORT_ERROR(nullptr);
    return s_pManager != nullptr;
}

// Neighbour swaps until a pass makes none; equal priorities keep their order.
void SortShaders(ShaderList& arrShaders)
{
    const size_t nCount = arrShaders.size();
    for (size_t nPass = 0; nPass < nCount; ++nPass) {
        bool bSwapped = false;
        // Written as j + 1 < nCount so that an empty list does not wrap the unsigned count.
        // Example: priorities 0, 5, 9 with a new 1 at the end become 0, 5, 1, 9, then 0, 1, 5, 9,
        // and the third pass swaps nothing and stops.
        for (size_t j = 0; j + 1 < nCount; ++j) {
            if (arrShaders[j]->GetDrawPriority() > arrShaders[j + 1]->GetDrawPriority()) {
                std::swap(arrShaders[j], arrShaders[j + 1]);
                bSwapped = true;
            }
        }
        if (!bSwapped)
            break;
    }
}

// Walks the frame's copy without the lock. Outside the span from PrepareShaderQueues to
// ClearShaderQueues the copy is empty and the step runs for no shader.
template <class F>
void ForFrameShaders(F&& step)
{
    if (!Manager())
        return;
    for (c_SHADER* pShader : s_pManager->arrFrameShaders)
        step(*pShader);
}

void ResetBonePool()
{
    s_bones.nCapacity = BONE_POOL_START;
    s_bones.nUsed = 0;
    s_bones.bOverflow = false;
    s_bones.arrStorage.assign(size_t(s_bones.nCapacity), c_MATRIX{});
}

} // namespace

void InitShaderManager()
{
    // A second call starts over: the old manager goes with all its shaders, and pointers to them
    // become invalid.
    if (s_pManager)
        DestroyShaderManager();
    s_pManager = new SShaderManager();
    std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
    ResetBonePool();
    // The game makes the device before it knows its data folder; it preloads once that is set.
    if (*GetEngineDataRoot())
        PreloadMaterialShaders();
}

void PreloadMaterialShaders()
{
    // A set pMetal means the table has already been made, which turns repeated calls into no-ops.
    if (!Manager() || !EngineSettings().m_bShaderPreload || s_pManager->pMetal)
        return;
    std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
    InitForceFields();
    for (const char* szName : s_arrPreload) {
        // Shaders that loading has already made are found here rather than made twice.
        c_SHADER* pShader = GetShaderByEffectName(szName);
        if (std::strcmp(szName, "metal.efx") == 0)
            s_pManager->pMetal = pShader;
        else if (std::strcmp(szName, "metal_hs.efx") == 0)
            s_pManager->pMetalHs = pShader;
    }
}

void DestroyShaderManager()
{
    if (!s_pManager)
        return;
    DoneForceFields();
    for (c_SHADER* pShader : s_pManager->arrShaders)
        delete pShader;
    delete s_pManager;
    s_pManager = nullptr;
    // Frees the matrices and leaves a capacity of 0, so AllocBoneMatrixBlock returns null until
    // the next InitShaderManager.
    s_bones = SBonePool();
}

bool HasShaderManager()
{
    return s_pManager != nullptr;
}

void ShaderManagerOnLostDevice()
{
    if (!Manager())
        return;
    std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
    // Goes through the full list, not the frame's copy, so shaders outside the current frame are
    // told as well.
    for (c_SHADER* pShader : s_pManager->arrShaders)
        pShader->OnLostDevice();
    ForceFieldsOnLostDevice();
}

void ShaderManagerOnResetDevice()
{
    if (!Manager())
        return;
    std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
    for (c_SHADER* pShader : s_pManager->arrShaders)
        pShader->OnResetDevice();
    ForceFieldsOnResetDevice();
}

c_SHADER* GetShaderByEffectName(const char* szName)
{
    if (!Manager() || !szName)
        return nullptr;
    {
        // This scope releases the lock before the shader is made. During preloading the caller
        // still holds it, so there the effect loads with the lock taken.
        std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
        for (c_SHADER* pShader : s_pManager->arrShaders) {
            if (ComparePaths(pShader->GetEffectName(), szName) == 0)
                return pShader;
        }
    }
    // The effect loads outside the shader lock (under the interface lock).
    c_SHADER* pShader = CreateShader(szName);
    std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
    s_pManager->arrShaders.push_back(pShader);
    // The new shader was appended at the end, and this moves it to its priority. The frame's copy
    // is not touched, so a walk in progress is not disturbed.
    SortShaders(s_pManager->arrShaders);
    return pShader;
}

c_MATERIAL* GetShaderForMaterial(c_PARSER& parser, int bStripHs, const TextureExchangeList& arrExchange, int nKey,
                                 uint32_t nColourOverride)
{
    if (!Manager())
        return nullptr;
    std::string strShader;
    if (parser.BeginSection(MATERIAL_SECTION)) {
        c_PARSER::GetCSString(&parser, "ShaderName", strShader, 1);
        // Returns the reader to the parent section, because AcquireMaterial expects to find the
        // material section below the current one.
        parser.EndSection();
    } else {
        // The node names no material: the object file is damaged; the node reads on without one.
        REPORT_ERROR("Error in object [%s]", parser.GetFileName() ? parser.GetFileName() : "");
    }
    c_SHADER* pShader = GetShaderByEffectName(MaterialEffectName(strShader.c_str(), bStripHs).GetText());
    if (!pShader)
        return nullptr;
    // Sprite and wind materials are shared by every object that uses them, whatever the caller's key.
    const int nSharedKey = pShader->IsPointSpriteEffect() || pShader->IsWind() ? 0 : nKey;
    // With key 0 for all sprite and wind materials, the search in AcquireMaterial can match across
    // objects; any other material is shared only between callers with the same key.
    return pShader->AcquireMaterial(parser, arrExchange, nSharedKey, nColourOverride);
}

CSStringA MaterialEffectName(const char* szName, int bStripHs)
{
    if (!szName)
        return CSStringA();
    const size_t nLength = std::strlen(szName);
    if (!bStripHs || !PathEndsWithNoCase(szName, "_hs.efx"))
        return CSStringA(szName);
    // Cuts the 7 characters of "_hs.efx" and puts the last 4 back: "metal_hs.efx" has 12, so
    // "metal" plus ".efx" gives "metal.efx". The suffix test guarantees at least 7 characters, and
    // the extension keeps its own case.
    std::string strName(szName, nLength - 7);
    strName += szName + nLength - 4;
    return CSStringA(strName.c_str());
}

c_MATRIX* AllocBoneMatrixBlock()
{
    // At the starting capacity the 1024th block begins at 34782 and just fits; the next request
    // gets null, which the caller has to handle. The flag makes BeginShaderQueues enlarge the
    // pool; growing here would invalidate the blocks already handed out.
    if (s_bones.nUsed + BONE_BLOCK_MATRICES > s_bones.nCapacity) {
        s_bones.bOverflow = true;
        return nullptr;
    }
    c_MATRIX* pBlock = &s_bones.arrStorage[size_t(s_bones.nUsed)];
    s_bones.nUsed += BONE_BLOCK_MATRICES;
    return pBlock;
}

int GetBoneMatrixCapacity()
{
    return s_bones.nCapacity;
}

void ReloadShaderEffects()
{
    if (!Manager())
        return;
    std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
    // The list needs no new sort: the base ReloadEffect refuses an effect whose draw priority
    // changed.
    for (c_SHADER* pShader : s_pManager->arrShaders)
        pShader->ReloadEffect();
    // The force fields let their handles and textures go: the next force field to draw starts them again
    // with the reloaded effect.
    DoneForceFields();
}

void WaitForShaderLock()
{
    if (!Manager())
        return;
    // Blocks while another thread holds the lock, and the guard gives it back on return.
    std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
}

void ResetShaderCounters()
{
    if (!Manager())
        return;
    for (c_SHADER* pShader : s_pManager->arrShaders)
        pShader->ResetCounters();
}

const ShaderList& GetShaders()
{
    // Lets the function return a valid reference even without a manager. With one, the reference
    // is to the live list, which a newly made shader can reorder.
    static const ShaderList s_arrNone;
    return s_pManager ? s_pManager->arrShaders : s_arrNone;
}

c_SHADER* GetMetalShader()
{
    // Set only by PreloadMaterialShaders; fetching "metal.efx" by name does not fill it, so it can
    // be null while that shader exists.
    return s_pManager ? s_pManager->pMetal : nullptr;
}

c_SHADER* GetMetalHsShader()
{
    return s_pManager ? s_pManager->pMetalHs : nullptr;
}

// ---- frame operations ----

void PrepareShaderQueues()
{
    if (!Manager())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(s_pManager->lock);
        // Copied under the lock, so loaders may add and sort shaders during the frame while the
        // walks below run without it.
        s_pManager->arrFrameShaders = s_pManager->arrShaders;
    }
    for (c_SHADER* pShader : s_pManager->arrFrameShaders)
        pShader->PrepareFrame();
}

void BeginShaderQueues()
{
    ForFrameShaders([](c_SHADER& shader) { shader.BeginFrame(); });
    // The walk above has already reported a missing manager; this check only stops quietly.
    if (!s_pManager)
        return;
    // Rewinds the pool, so blocks from the previous frame are up for reuse. It follows the
    // BeginFrame walk, so a block taken inside BeginFrame would be handed out a second time.
    s_bones.nUsed = 0;
    if (s_bones.bOverflow) {
        s_bones.bOverflow = false;
        // Doubles once however many requests failed: 34816 becomes 69632, or 2048 blocks. The
        // assign may move the storage, which is why it happens here, with nothing in use.
        s_bones.nCapacity *= 2;
        s_bones.arrStorage.assign(size_t(s_bones.nCapacity), c_MATRIX{});
    }
}

void DrawShaderQueuesVisible(int nArgument)
{
    ForFrameShaders([nArgument](c_SHADER& shader) { shader.UpdateInstances(nArgument); });
}

void DrawShaderQueuesVisible2()
{
    ForFrameShaders([](c_SHADER& shader) { shader.SortQueue(); });
}

void DrawShaderQueuesShadow()
{
    ForFrameShaders([](c_SHADER& shader) { shader.DrawShadowMap(); });
}

int DrawShaderQueuesLightmap(float* pVertices)
{
    // One running count shared by all shaders, so each appends after the quads of the one before.
    int nVertices = 0;
    ForFrameShaders([&](c_SHADER& shader) { shader.CollectLightmapQuads(nVertices, pVertices); });
    // Each quad has six vertices, so 10 quads give 60 vertices and 20 triangles.
    return nVertices / 3;
}

void DrawShaderQueuesDOF()
{
    ForFrameShaders([](c_SHADER& shader) { shader.DrawDOF(); });
}

void DrawShaderQueuesStencilPrep(std::vector<SQueueEntry*>& arrCasters)
{
    // Only appends; what the caller's list already holds stays in it.
    ForFrameShaders([&arrCasters](c_SHADER& shader) { shader.CollectStencilCasters(arrCasters); });
}

namespace {

// One stencil pass (base or light) over the solid shaders, as DrawShaderQueuesStencil describes.
template <typename Own, typename List>
void DrawStencilQueues(Own drawOwn, List drawList)
{
    if (!Manager())
        return;
    c_SHADER* pMetal = s_pManager->pMetal;
    c_SHADER* pMetalHs = s_pManager->pMetalHs;
    // Both shaders are required, since a split can fill both lists and each needs its own to draw
    // it. If one is missing, every solid shader draws itself.
    const bool bBatched = pMetal && pMetalHs;
    std::vector<c_MATERIAL*> arrUnskinned, arrSkinned;
    ForFrameShaders([&](c_SHADER& shader) {
        if (!shader.IsSolid())
            return;
        // Alpha-masked shaders draw their own depth, so they stay out of the batches even when
        // batching is on.
        if (!bBatched || shader.IsAlphaMasked())
            drawOwn(shader);
        else
            shader.SplitStencilMaterials(arrUnskinned, arrSkinned);
    });
    // The batches are drawn after the walk, when the lists hold the materials of all shaders; an
    // empty list costs no draw call.
    if (!arrUnskinned.empty())
        drawList(*pMetal, arrUnskinned);
    if (!arrSkinned.empty())
        drawList(*pMetalHs, arrSkinned);
}

} // namespace

void DrawShaderQueuesStencil()
{
    DrawStencilQueues([](c_SHADER& shader) { shader.RenderStencilBase(); },
                      [](c_SHADER& shader, const std::vector<c_MATERIAL*>& arrList) {
                          shader.RenderStencilBaseList(arrList);
                      });
}

void DrawShaderQueuesStencil2(c_ENTITY_LIGHT* pLight)
{
    DrawStencilQueues([pLight](c_SHADER& shader) { shader.RenderStencilLight(pLight); },
                      [pLight](c_SHADER& shader, const std::vector<c_MATERIAL*>& arrList) {
                          shader.RenderStencilLightList(arrList, pLight);
                      });
}

void DrawShaderQueuesPrePass()
{
    ForFrameShaders([](c_SHADER& shader) {
        if (shader.IsSolid())
            shader.DrawEarlyZ();
    });
}

void FlushShaderQueues(int bSolid)
{
    if (!Manager())
        return;
    if (bSolid) {
        // Early depth finishes for all solid shaders before the first of them draws its queue.
        DrawShaderQueuesPrePass();
        ForFrameShaders([](c_SHADER& shader) {
            if (shader.IsSolid())
                shader.DrawQueue(1, 0);
        });
        return;
    }
    // A walk of its own, so the ghosts of every shader come before any translucent drawing.
    ForFrameShaders([](c_SHADER& shader) { shader.DrawGhosts(); });
    // Solid shaders join this pass only when they have marked instances, and with a first argument
    // of 0 instead of 1.
    ForFrameShaders([](c_SHADER& shader) {
        if (!shader.IsSolid())
            shader.DrawQueue(1, 1);
        else if (shader.HasMarkedInstances())
            shader.DrawQueue(0, 1);
    });
}

void DrawForceFieldQueues()
{
    // Gathered from all shaders first, so the force fields are drawn in a single call, which is
    // made even when the list is empty.
    std::vector<SQueueEntry*> arrFields;
    ForFrameShaders([&arrFields](c_SHADER& shader) { shader.CollectForceFieldEntries(arrFields); });
    RenderForceFields(arrFields);
}

void ClearShaderQueues()
{
    // Must run before the frame list is cleared, or the walk would reach no shader and the queues
    // would keep their entries.
    ForFrameShaders([](c_SHADER& shader) { shader.ClearQueue(); });
    if (s_pManager)
        s_pManager->arrFrameShaders.clear();
}
