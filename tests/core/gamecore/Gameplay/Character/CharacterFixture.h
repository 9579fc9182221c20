#pragma once
// The demo's characters on the null device: the demo models (bodies with their locators, heads, hair,
// weapons) and rag doll in a temporary data folder that the file system mounts, the demo's world
// parameters with their looks, the mesh manager with its loader thread, the physics and the demo's force
// definitions; the local player's hero is whatever unit the test names.
#include "core/3dengineex/MeshManager/MeshFixture.h"

#include "3dengineex/Entity/EntityModel.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/RagDollForceDefs.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/AnimationFileWriter.h"
#include "tools/lib/DemoModels.h"
#include "tools/lib/DemoRagDoll.h"
#include "tools/lib/WorldParams.h"

#include <utility>
#include <vector>

// One player whose hero the test chooses.
class COnePlayer : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? pHero : nullptr; }
    CStoreable* pHero = nullptr;
};

class CCharacterTest : public CMeshTest {
protected:
    void SetUp() override
    {
        CMeshTest::SetUp();
        std::string strError;
        ASSERT_TRUE(WriteDemoModels(m_dir.Path().string(), strError)) << strError;
        ASSERT_TRUE(WriteDemoRagDoll(m_dir.Path().string(), strError)) << strError;
        CFileManager::Unmount();
        GetRegistryStore().Open("", "");
        MountData();
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ASSERT_EQ(PhysicsInit(), 1);
        const std::string strForces = DemoRagDollForceDefs();
        ParseRagDollForceDefs(strForces.c_str(), int(strForces.size()));
        SetGamePlayers(&m_players);
        m_nSavedLocalPlayer = GetSession().m_nLocalPlayer;
        GetSession().m_nLocalPlayer = 0;
    }
    void TearDown() override
    {
        for (CUnit* pUnit : m_arrUnits) {
            pUnit->ReleaseEntity(0);
            pUnit->Release();
        }
        GetSession().m_nLocalPlayer = m_nSavedLocalPlayer;
        SetGamePlayers(nullptr);
        PhysicsShutdown();
        FreeParameters();
        CFileManager::Unmount();
        GetRegistryStore().Close();
        CMeshTest::TearDown();
    }

    // The file system lists the data folder when it mounts it: files written later need a new mount.
    void MountData()
    {
        CFileManager::Unmount();
        CFileManager::Mount(Vfs("").c_str(), Vfs("user").c_str(), "wd;lnd;zco;par;sav;rpl");
    }

    std::string Vfs(const std::string& strRelative) const
    {
        std::string strPath = m_dir.File(strRelative);
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }

    // A unit of the template, kept until the test ends.
    CUnit* Make(const char* szName)
    {
        auto* pUnit = dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName(szName)));
        if (pUnit)
            m_arrUnits.push_back(pUnit);
        return pUnit;
    }

    // The unit's mesh built at once, its models loaded, posed by their animations as a first frame poses
    // them (a jointed body has its locators from its tree) and placed at the origin.
    static SCharacterMesh& Built(CUnit& unit)
    {
        SCharacterMesh& mesh = unit.GetCharacterMesh();
        mesh.BuildNow();
        mesh.EnsurePartsLoaded();
        mesh.ApplyChangedAnimations(false);
        mesh.AttachParts(-1, false);
        mesh.SetPositionAndAngles({0, 0, 0, 0}, 0, 0, 0);
        return mesh;
    }

    // The model file a part shows ("" without a model).
    static std::string PartModelName(SCharacterMesh& mesh, int nPart)
    {
        c_ENTITY_MODEL* pModel = mesh.GetPartModel(nPart);
        return pModel ? pModel->GetObjectName() : std::string();
    }

    // The locator of the parent a part hangs on ("" when it hangs on none).
    static std::string ParentLocator(SCharacterMesh& mesh, int nPart)
    {
        c_ENTITY* pEntity = mesh.parts[nPart].GetUsableEntity();
        if (!pEntity || !pEntity->GetParent())
            return std::string();
        return pEntity->GetParent()->GetLocatorName(pEntity->GetParentLocator());
    }

    // A pose file under "Models\": bones standing still below the root at the given heights (engine
    // units along the model file's up axis, y).
    void WritePoseFile(const char* szName, std::vector<std::pair<const char*, float>> arrBones)
    {
        std::vector<SMovingBone> arrMoving;
        for (const auto& [szBone, fHeight] : arrBones)
            arrMoving.push_back({szBone, fHeight, fHeight});
        WriteMovingPoseFile(szName, arrMoving);
    }
    // A bone of a pose file that rises from one height at frame 0 to another at frame 10.
    struct SMovingBone {
        const char* szName;
        float fFrom, fTo;
    };
    void WriteMovingPoseFile(const char* szName, const std::vector<SMovingBone>& arrBones)
    {
        SAnimationNodeDesc root;
        root.strName = "Root";
        root.nSelfID = 1;
        root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0), AnimationKey(10, 0, 0, 0)};
        for (const SMovingBone& moving : arrBones) {
            SAnimationNodeDesc bone;
            bone.strName = moving.szName;
            bone.nSelfID = int32_t(root.arrChildren.size()) + 2;
            bone.nParentID = 1;
            bone.chunk.arrKeys = {AnimationKey(0, 0, moving.fFrom, 0), AnimationKey(10, 0, moving.fTo, 0)};
            root.arrChildren.push_back(bone);
        }
        ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File(std::string("Models/") + szName), 0, 10, root));
        MountData();
    }

    // The parameters read again: the demo's rules and world, and animation sets listing files by index,
    // each with an animation table (the set's name and "Table") that plays every listed index from frame 0
    // to 10.
    void ReadParamsWithAnimationSets(std::vector<std::pair<const char*, std::vector<std::pair<int, const char*>>>> arrSets)
    {
        FreeParameters();
        CParFileWriter writer;
        AddDemoTemplates(writer);
        AddDemoWorldTemplates(writer);
        const int nGroup = writer.AddGroup();
        for (const auto& [szSet, arrEntries] : arrSets) {
            std::vector<CSStringA> arrNames;
            for (const auto& [nIndex, szFile] : arrEntries) {
                if (int(arrNames.size()) <= nIndex)
                    arrNames.resize(size_t(nIndex) + 1);
                arrNames[size_t(nIndex)] = szFile;
            }
            const uint32_t nSet = writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize());
            writer.AddTemplate(nGroup, szSet).StringArray(arrNames);
            CParTemplateBuilder table = writer.AddTemplate(nGroup, (std::string(szSet) + "Table").c_str());
            table.Int(int32_t(nSet));
            for (size_t i = 0; i < arrNames.size(); ++i) {
                if (arrNames[i].IsEmpty())
                    table.EmptyArray(PARAM_INT_ARRAY);
                else
                    table.IntArray({0, 10});
            }
        }
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }

    COnePlayer m_players;
    int m_nSavedLocalPlayer = -1;
    std::vector<CUnit*> m_arrUnits;
};
