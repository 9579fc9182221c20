/*
 * Each query walks the renderer's terrains in list order and takes the first one that answers
 * true, so where two terrains hold a point the earlier one wins. The fog and colour queries by
 * point report a call made outside the frame commit, while the one for a queue entry returns zeros
 * silently before it reaches them. The midpoint query tests only for the reflection pass.
 */
#include "3dengineex/Renderer/LocalFog.h"

#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

namespace {

bool IsQueryInsideCommit(const c_RENDERER& renderer)
{
    if (renderer.IsInsideCommit())
        return true;
    REPORT_ERROR("This function is valid only inside 'c_RENDERER::CommitFrame' !");
    return false;
}

} // namespace

c_VECTOR GetLocalFogAt(const c_RENDERER& renderer, const c_VECTOR& vPoint)
{
    if (!IsQueryInsideCommit(renderer))
        return {};
    for (const c_LEVEL_TERRAIN* pTerrain : renderer.GetTerrains()) {
        c_VECTOR vFog{};
        if (pTerrain->GetLocalFogAt(vPoint, vFog))
            return vFog;
    }
    return {};
}

c_VECTOR GetEntryLocalFog(const c_RENDERER& renderer, const SQueueEntry& entry, bool bEvenIndoors)
{
    // The commit is tested here first so that GetLocalFogAt's error report is not reached from
    // this path. An entry without an owner counts as outdoors.
    if (!renderer.IsInsideCommit() || (!bEvenIndoors && entry.pOwner && (entry.pOwner->m_nFlags & OWNER_INDOORS)))
        return {};
    // A box from (0, 0, 0) to (4, 2, 6) is asked about at (2, 1, 3).
    const c_VECTOR vCentre{(entry.vBoxMin.x + entry.vBoxMax.x) * 0.5f, (entry.vBoxMin.y + entry.vBoxMax.y) * 0.5f,
                           (entry.vBoxMin.z + entry.vBoxMax.z) * 0.5f, 1.0f};
    return GetLocalFogAt(renderer, vCentre);
}

int32_t GetTerrainCellAt(const c_RENDERER& renderer, const c_VECTOR& vPoint)
{
    if (!IsQueryInsideCommit(renderer))
        return -1;
    for (const c_LEVEL_TERRAIN* pTerrain : renderer.GetTerrains()) {
        uint32_t nColor = 0;
        // A colour with its top bit set comes back negative (0xFF000000 gives -16777216), so
        // callers have to compare with -1 rather than test for a value below 0.
        if (pTerrain->GetSampleColorAt(vPoint, nColor))
            return int32_t(nColor);
    }
    return -1;
}

void GetTerrainValuesAtMidpoint(const c_RENDERER& renderer, const c_VECTOR arrSegment[2], c_VECTOR& vColour,
                                c_VECTOR& vValues)
{
    vColour = vValues = {};
    if (renderer.IsReflectionPass())
        return;
    for (const c_LEVEL_TERRAIN* pTerrain : renderer.GetTerrains()) {
        if (pTerrain->GetNodeValuesAt(arrSegment, vColour, vValues))
            return;
    }
}
