#include "tools/lib/MeshParamsWriter.h"

#include <cstring>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/DemoHorse.h"
#include "tools/lib/DemoHumanoid.h"
#include "tools/lib/ParWriter.h"

namespace {

// Version word of the files this tool writes ("MP", version 1).
constexpr uint32_t MESH_PARAMS_VERSION = 0x01005053;

CGameMeshParams::SSlot Slot(int nKind, int16_t x, int16_t y, int16_t z)
{
    CGameMeshParams::SSlot slot;
    slot.locatorKind = static_cast<int8_t>(nKind);
    slot.locatorIndex = 0;
    slot.x = x, slot.y = y, slot.z = z;
    return slot;
}

// The demo house: its floor is a house-area box, which does not block the way; walls 16 units thick
// stand round it, with a gap of 192 in the middle of the south wall (+y) for a door.
CGameMeshParams MakeHouseMeshParams()
{
    CGameMeshParams params = MakeMeshParams("House.vdf", 192, 160, 320);
    params.boxes[0].nodeId = static_cast<int32_t>(FOOTPRINT_BOX_HOUSE_AREA | 1);
    const int16_t anWalls[5][4] = {
        {-192, 192, -160, -144}, {-192, -176, -160, 160}, {176, 192, -160, 160}, {-192, -96, 144, 160}, {96, 192, 144, 160}};
    for (const auto& wall : anWalls)
        params.boxes.Add(SMeshParamsBox{wall[0], wall[1], wall[2], wall[3], 0, 320, 0, 1});
    FinishMeshParamsBounds(params);
    return params;
}

// The demo door: a leaf 192 wide, and the space it swings into when open, on its north side (the
// inside of the demo house's south wall).
CGameMeshParams MakeDoorMeshParams()
{
    CGameMeshParams params = MakeMeshParams("Door.vdf", 96, 8, 160);
    params.boxes[0].nodeId = static_cast<int32_t>(GATE_BOX_LEAF);
    params.boxes.Add(SMeshParamsBox{-96, -80, -192, -8, 0, 160, 0, static_cast<int32_t>(GATE_BOX_SWEPT)});
    FinishMeshParamsBounds(params);
    return params;
}

// The mesh keys a unit template's bodies can have: the looks of its variant list, or none (0) without one.
std::vector<uint32_t> UnitMeshKeys(const CUpdateInfo& unit)
{
    const CParamsSimpleArray<int32_t>* pLooks = unit.GetArray<int32_t>(UNIT_WORD_LOOKS);
    if (!pLooks || pLooks->GetCount() == 0)
        return {0};
    std::vector<uint32_t> arrKeys;
    for (int i = 0; i < pLooks->GetCount(); ++i)
        arrKeys.push_back(static_cast<uint32_t>((*pLooks)[i]));
    return arrKeys;
}

} // namespace

CGameMeshParams MakeMeshParams(const char* szName, int16_t nHalfWidth, int16_t nHalfDepth, int16_t nHeight,
                               std::initializer_list<CGameMeshParams::SSlot> slots)
{
    CGameMeshParams params;
    params.name = szName;
    const SMeshParamsBox box{static_cast<int16_t>(-nHalfWidth), nHalfWidth, static_cast<int16_t>(-nHalfDepth),
                             nHalfDepth, 0, nHeight, 0, 1};
    params.boxes.Add(box);
    params.mainBox = box;
    for (const CGameMeshParams::SSlot& slot : slots)
        InsertMeshParamsSlot(params, slot);
    FinishMeshParamsBounds(params);
    return params;
}

bool WriteMeshParamsContent(const CMeshParamsStore& store, bool bChanges, std::vector<uint8_t>& arrOut)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        bOk = archive.IsOk() && (bChanges ? store.WriteChangesFile(archive, MESH_PARAMS_VERSION)
                                          : store.WriteFile(archive, MESH_PARAMS_VERSION));
        bOk = archive.Close() && bOk;
    }
    arrOut.assign(pData, pData + nSize);
    ThreadFree(pData);
    return bOk;
}

void AddUnitLookMeshParams(CMeshParamsStore& store)
{
    const CArray<CItemInfo>& arrGroups = GetItemGroups();
    for (int nGroup = 0; nGroup < arrGroups.GetSize(); ++nGroup) {
        const CArray<CUpdateInfo>& arrTemplates = arrGroups[nGroup].m_arrTemplates;
        for (int nIndex = 0; nIndex < arrTemplates.GetSize(); ++nIndex) {
            const CUpdateInfo& unit = arrTemplates[nIndex];
            const char* szModel = unit.GetString(PARAMS_WORD_MODEL_NAME);
            int16_t nRecord = 0;
            // A model of several bodies (or scales) keeps the record of the body the unit was given.
            if (!IsClassIdOf(static_cast<uint32_t>(unit.GetInt(0)), CLASS_ID_UNIT_BASE) || !szModel ||
                std::strpbrk(szModel, "[@?:") || !store.MeshMap().Lookup(0, szModel, 100, nRecord))
                continue;
            const uint32_t nUnitId = (static_cast<uint32_t>(nGroup) << 16) + static_cast<uint32_t>(nIndex);
            for (uint32_t nKey : UnitMeshKeys(unit)) {
                CGameMeshParams pair = store.GetMeshParamsByName(szModel);
                FormatMeshParamsKey(nKey, nUnitId, pair.name);
                store.AddMeshParams(pair);
            }
        }
    }
}

void AddDemoMeshParams(CMeshParamsStore& store)
{
    store.BuildDefaults();
    // The hero is drawn as the knights' figure and stands as tall; so do the whole figures and the horse.
    for (const char* szFigure : {"Knight.vdf", "Hero.vdf", DEMO_TRADER_MODEL, DEMO_MAGE_MODEL, DEMO_HORSE_MODEL})
        store.AddMeshParams(MakeMeshParams(szFigure, 40, 40, 180,
                                           {Slot(LOCATOR_CENTER, 0, 0, 90), Slot(LOCATOR_HIT, 0, 10, 120),
                                            Slot(LOCATOR_GROUND, 0, 0, 0)}));
    store.AddMeshParams(MakeMeshParams("Chest.vdf", 48, 32, 60, {Slot(LOCATOR_CENTER, 0, 0, 30)}));
    store.AddMeshParams(MakeMeshParams("Signpost1.vdf", 8, 8, 200));
    store.AddMeshParams(MakeMeshParams("Signpost2.vdf", 8, 8, 220));
    store.AddMeshParams(MakeMeshParams("Boulder.vdf", 64, 64, 100));
    store.AddMeshParams(MakeMeshParams("Crate.vdf", 32, 32, 64));
    store.AddMeshParams(MakeDoorMeshParams());
    store.AddMeshParams(MakeMeshParams("Trap.vdf", 64, 64, 8));
    store.AddMeshParams(MakeMeshParams("Teleport.vdf", 48, 48, 8));
    store.AddMeshParams(MakeMeshParams("Lamp.vdf", 8, 8, 220));
    store.AddMeshParams(MakeHouseMeshParams());
    store.TreeNames().Set("Tree1.vdf", "TREE::Oak:1:0");
    AddUnitLookMeshParams(store);
}

bool WriteDemoMeshParamsFile(const char* szHostPath)
{
    CParFileWriter writer;
    AddDemoParTemplates(writer);
    if (ReadParBytes(ParContent(writer)) != 1)
        return false;
    CMeshParamsStore store;
    AddDemoMeshParams(store);
    std::vector<uint8_t> arrContent;
    if (!WriteMeshParamsContent(store, false, arrContent))
        return false;
    return WriteDataFile(szHostPath, arrContent.data(), static_cast<int>(arrContent.size()), SDataFileOptions());
}
