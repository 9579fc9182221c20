#include "3dengineex/Renderer/LocalFog.h"

#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

c_VECTOR GetLocalFogAt(const c_RENDERER& renderer, const c_VECTOR& vPoint)
{
    if (!renderer.IsInsideCommit()) {
        REPORT_ERROR("This function is valid only inside 'c_RENDERER::CommitFrame' !");
        return {};
    }
    for (const c_LEVEL_TERRAIN* pTerrain : renderer.GetTerrains()) {
        c_VECTOR vFog{};
        if (pTerrain->GetLocalFogAt(vPoint, vFog))
            return vFog;
    }
    return {};
}

c_VECTOR GetEntryLocalFog(const c_RENDERER& renderer, const SQueueEntry& entry)
{
    if (!renderer.IsInsideCommit() || (entry.pOwner && (entry.pOwner->m_nFlags & OWNER_INDOORS)))
        return {};
    const c_VECTOR vCentre{(entry.vBoxMin.x + entry.vBoxMax.x) * 0.5f, (entry.vBoxMin.y + entry.vBoxMax.y) * 0.5f,
                           (entry.vBoxMin.z + entry.vBoxMax.z) * 0.5f, 1.0f};
    return GetLocalFogAt(renderer, vCentre);
}
