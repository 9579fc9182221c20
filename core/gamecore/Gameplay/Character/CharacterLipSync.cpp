/*
 * Keeps one owned lip-sync record per mesh and mirrors its raw pointer into the models of parts 0
 * and 2, so a change of record runs as unlink, delete, create and link.
 */
#include "gamecore/Gameplay/Character/CharacterLipSync.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/lipsync/LipSyncObject.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

constexpr int HEAD_PARTS[] = {0, 2};

bool LookAllowsLipSync(const SCharacterMesh& mesh)
{
    if (!IsUnitObject(mesh.owner))
        return false;
    return (GetRecordWord(GetUnitLookRecord(*static_cast<const CUnit*>(mesh.owner)), LOOK_WORD_FLAGS) & LOOK_FLAG_LIP_SYNC) != 0;
}

} // namespace

void SetLipSync(SCharacterMesh& mesh, const char* szName)
{
    // The old record goes first, so a null name or a look that refuses lip sync leaves the mesh
    // with none.
    ReleaseLipSync(mesh);
    if (!szName || !LookAllowsLipSync(mesh))
        return;
    mesh.lipSync = new CLipSyncObject(szName);
    ApplyLipSync(mesh);
}

void SetFakeTalkLipSync(SCharacterMesh& mesh)
{
    SetLipSync(mesh, FAKE_TALK_LIPSYNC);
}

void ReleaseLipSync(SCharacterMesh& mesh)
{
    if (!mesh.lipSync)
        return;
    // The head models hold the bare pointer, so they are cleared before the record is deleted.
    DetachLipSync(mesh);
    delete mesh.lipSync;
    mesh.lipSync = nullptr;
}

bool ApplyLipSync(SCharacterMesh& mesh)
{
    // Without a finished part 0 nothing is linked, part 2 included, but the mesh keeps the record
    // for a later call.
    c_ENTITY_MODEL* pFace = mesh.GetPartModel(0);
    if (!mesh.lipSync || !pFace)
        return false;
    pFace->m_pLipSync = mesh.lipSync;
    if (c_ENTITY_MODEL* pSecond = mesh.GetPartModel(2))
        pSecond->m_pLipSync = mesh.lipSync;
    return true;
}

void DetachLipSync(SCharacterMesh& mesh)
{
    for (int nPart : HEAD_PARTS) {
        if (c_ENTITY_MODEL* pModel = mesh.GetPartModel(nPart))
            pModel->m_pLipSync = nullptr;
    }
}
