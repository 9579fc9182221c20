/*
 * Lets the model preview work on a character mesh through the IPreviewMeshes interface, passing
 * each request on to the mesh itself.
 */
#include "gamecore/Gameplay/Character/CharacterPreview.h"

#include "3dengineex/Entity/EntityModel.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"

void CCharacterPreviewMeshes::EnsurePartsLoaded(SCharacterMesh& mesh)
{
    mesh.EnsurePartsLoaded();
}

bool CCharacterPreviewMeshes::GetCenterOffset(SCharacterMesh& mesh, uint8_t nHeading, int32_t& x, int32_t& y)
{
    // Both outputs are written even when the result is false; the array starts at zero, and its
    // third value is dropped.
    int32_t arrCentre[3] = {};
    const bool bFound = mesh.GetCenterPosition(nHeading, arrCentre);
    x = arrCentre[0];
    y = arrCentre[1];
    return bFound;
}

void CCharacterPreviewMeshes::AddToFrame(SCharacterMesh& mesh, float fAngleA, float fAngleB, float fAngleC,
                                         const c_VECTOR& vPosition)
{
    if (c_ENTITY_MODEL* pMain = mesh.parts[CHARACTER_MAIN_PART].GetModel())
        pMain->EnsureLoaded(1);
    mesh.SetPositionAndAngles(vPosition, fAngleA, fAngleB, fAngleC);
    mesh.Render(false, true);
}
