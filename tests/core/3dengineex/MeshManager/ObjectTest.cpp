#include "3dengineex/MeshManager/Object.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/Locator.h"
#include "3dengineex/MeshManager/LocatorNames.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "3dengineex/Renderer/Renderer.h"
#include "MeshFixture.h"
#include "enginecore/Misc/Matrix.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "tools/lib/AnimationFileWriter.h"
#include "tools/lib/DemoHumanoid.h"
#include "tools/lib/DemoModels.h"
#include "tools/lib/DemoRagDoll.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace {

c_OBJECT_GEOMETRY* Geometry(c_OBJECT* pObject)
{
    auto* pGeometry = dynamic_cast<c_OBJECT_GEOMETRY*>(pObject);
    if (pGeometry)
        pGeometry->WaitUntilLoaded();
    return pGeometry;
}

// A skinned mesh of one triangle whose vertices use the given bone bytes.
SObjectMeshDesc SkinnedMesh(int nBones, uint8_t nBoneByte, bool bBindMatrices)
{
    SObjectMeshDesc mesh;
    mesh.strName = "Skin";
    mesh.material.strShader = "metal_hs.efx";
    mesh.bSkinned = true;
    mesh.nNumBones = nBones;
    mesh.arrBoneIds.assign(size_t(std::max(nBones, 0)), 7);
    if (bBindMatrices) {
        for (int i = 0; i < nBones; ++i) {
            const float arrScale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
            mesh.arrBindMatrices.insert(mesh.arrBindMatrices.end(), arrScale, arrScale + 16);
        }
    }
    for (int v = 0; v < 3; ++v) {
        uint8_t arrVertex[52] = {};
        const float arrPosition[3] = {float(v), float(v % 2), 0};
        std::memcpy(arrVertex, arrPosition, 12);
        const float fWeight = 1.0f;
        std::memcpy(arrVertex + 12, &fWeight, 4);
        std::memset(arrVertex + 24, nBoneByte, 4);
        mesh.arrVertexBytes.insert(mesh.arrVertexBytes.end(), arrVertex, arrVertex + 52);
    }
    mesh.nVertices = 3;
    mesh.arrIndices = {0, 1, 2};
    return mesh;
}

// Root { Arm }: the arm stands fHeight units up and turns a quarter about z over frames 0..10.
SAnimationNodeDesc TurningArm(float fHeight)
{
    SAnimationNodeDesc arm;
    arm.strName = "Arm";
    arm.nSelfID = 2;
    arm.nParentID = 1;
    arm.chunk.arrKeys = {AnimationKey(0, 0, fHeight, 0), AnimationKey(10, 0, fHeight, 0, 1.5707964f, 2),
                         AnimationKey(20, 0, fHeight, 0, 1.5707964f, 2)};
    SAnimationNodeDesc root;
    root.strName = "Root";
    root.nSelfID = 1;
    root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0)};
    root.arrChildren = {arm};
    return root;
}

}  // namespace

TEST_F(CMeshTest, AnObjectFileLoadsItsMeshesBoxesAndLevels)
{
    SObjectMeshDesc lod1 = BoxMesh("Far");
    lod1.nLODLevel = 1;
    SObjectBoxDesc box{"Hit", 3, {-2, 0, -2, 0}, {2, 3, 2, 0}, BOX_LOD_SIZE};
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Near")).Mesh(lod1).Box(box).OtherNode(3, "Odd"));

    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Crate.vdf");
    c_OBJECT_GEOMETRY* pCrate = Geometry(pObject);
    ASSERT_NE(pCrate, nullptr);
    EXPECT_EQ(pCrate->GetMeshCount(), 2);
    EXPECT_EQ(pCrate->GetBoxNodeCount(), 1);
    EXPECT_EQ(pCrate->GetBoxNode(0).nSelfID, 3);
    EXPECT_TRUE(pCrate->IsLevelPresent(0) && pCrate->IsLevelPresent(1) && !pCrate->IsLevelPresent(2));
    EXPECT_FALSE(pCrate->WasRefused());
    // The box in world axes: file y (up) becomes z; the box node sizes the level choice.
    SBoundingBox box3;
    pCrate->GetBox(box3);
    EXPECT_FLOAT_EQ(box3.vMax.z - box3.vMin.z, 3.0f);
    EXPECT_FLOAT_EQ(pCrate->GetLevelSize(), 3.0f);
    EXPECT_TRUE(m_reports.Contains("Not handled by implementation"));
    const auto* pMesh = static_cast<c_MESH_RAW*>(pCrate->GetMesh(0));
    EXPECT_TRUE(pMesh->IsSound());
    pObject->Release();
}

// Damaged mesh nodes are refused before anything is read out of range, and the default object is read
// in their place.
TEST_F(CMeshTest, ADamagedObjectFileIsRefusedAndTheDefaultObjectStandsIn)
{
    WriteObject("Special/DefaultMesh.vdf", CObjectFileWriter().Mesh(BoxMesh("Default")).Mesh(BoxMesh("Default2")));
    SObjectMeshDesc badFace = BoxMesh("BadFace");
    badFace.arrIndices.back() = uint16_t(badFace.nVertices);
    // A face count of a quarter of the 32-bit range must not size anything before the data is checked.
    SObjectMeshDesc hugeFaces = BoxMesh("HugeFaces");
    hugeFaces.nNumFaces = 0x40000000;
    SObjectMeshDesc noFaces = BoxMesh("NoFaces");
    noFaces.nNumFaces = 0x40000000;
    noFaces.arrIndices.clear();
    struct SCase {
        const char* szFile;
        SObjectMeshDesc mesh;
        const char* szReport;
    } arrCases[] = {
        {"Bones.vdf", SkinnedMesh(40, 0, true), "Too many bones per model (40 > 34) !"},
        {"NoBones.vdf", SkinnedMesh(0, 0, true), "a skinned mesh without bones"},
        {"Face.vdf", badFace, "Face index 24 beyond 24 vertices !"},
        {"SkinByte.vdf", SkinnedMesh(2, 34, true), "Skin bone 34 beyond 2 bones !"},
        {"HugeFaces.vdf", hugeFaces, "vertex or face data shorter than the counts"},
        {"NoFaces.vdf", noFaces, "no vertices or faces"},
    };
    for (const SCase& test : arrCases) {
        SCOPED_TRACE(test.szFile);
        m_reports.Clear();
        WriteObject(test.szFile, CObjectFileWriter().Mesh(BoxMesh("Good")).Mesh(test.mesh));
        c_OBJECT_GEOMETRY* pObject = Geometry(c_MESH_MANAGER::GetObject(test.szFile));
        ASSERT_NE(pObject, nullptr);
        EXPECT_TRUE(pObject->WasRefused());
        EXPECT_TRUE(m_reports.Contains(test.szReport));
        EXPECT_TRUE(m_reports.Contains("refused, the default object stands in"));
        ASSERT_EQ(pObject->GetMeshCount(), 2);
        EXPECT_EQ(pObject->GetMesh(0)->GetName(), "Default");
        pObject->Release();
    }
}

TEST_F(CMeshTest, SkinnedMeshesInvertTheirBindMatricesAndBindWithIdentityWithoutThem)
{
    WriteObject("Skin.vdf", CObjectFileWriter().Mesh(SkinnedMesh(2, 1, true)));
    WriteObject("Bare.vdf", CObjectFileWriter().Mesh(SkinnedMesh(2, 1, false)));
    const auto* pSkin = static_cast<c_MESH_RAW*>(Geometry(c_MESH_MANAGER::GetObject("Skin.vdf"))->GetMesh(0));
    EXPECT_FLOAT_EQ(pSkin->GetInverseBindMatrix(1).m[0][0], 0.5f);
    EXPECT_EQ(pSkin->GetBoneID(1), 7);
    const auto* pBare = static_cast<c_MESH_RAW*>(Geometry(c_MESH_MANAGER::GetObject("Bare.vdf"))->GetMesh(0));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pBare->GetInverseBindMatrix(0).m[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
    }
    EXPECT_FALSE(m_reports.Contains("Incorrect shader type"));

    // A bind key one matrix short fills the first bone only; the second binds with the identity instead
    // of the bytes of the keys that follow.
    SObjectMeshDesc shortBind = SkinnedMesh(2, 1, true);
    shortBind.arrBindMatrices.resize(16);
    WriteObject("ShortBind.vdf", CObjectFileWriter().Mesh(shortBind));
    const auto* pShort = static_cast<c_MESH_RAW*>(Geometry(c_MESH_MANAGER::GetObject("ShortBind.vdf"))->GetMesh(0));
    EXPECT_TRUE(m_reports.Contains("Lack of data ! [128 > 64]"));
    EXPECT_FLOAT_EQ(pShort->GetBindMatrix(0).m[0][0], 2.0f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(pShort->GetBindMatrix(1).m[r][c], r == c ? 1.0f : 0.0f);
    }
}

TEST_F(CMeshTest, VerticesAreFlippedAndPackedOnesGainASecondTexturePair)
{
    SObjectMeshDesc packed;
    packed.strName = "Packed";
    packed.bPacked = true;
    for (int v = 0; v < 3; ++v) {
        uint8_t arrVertex[32] = {};
        const float arrUv[2] = {0.25f, 0.25f};
        std::memcpy(arrVertex + 20, arrUv, 8);
        packed.arrVertexBytes.insert(packed.arrVertexBytes.end(), arrVertex, arrVertex + 32);
    }
    packed.nVertices = 3;
    packed.arrIndices = {0, 1, 2};
    WriteObject("Packed.vdf", CObjectFileWriter().Mesh(packed));
    c_MESH* pMesh = Geometry(c_MESH_MANAGER::GetObject("Packed.vdf"))->GetMesh(0);
    const auto* pVertex = static_cast<const SObjectVertex*>(pMesh->GetRawMesh()->pShared->pBuffer->GetData()
                                                                ? static_cast<const void*>(
                                                                      pMesh->GetRawMesh()->pShared->pBuffer->GetData())
                                                                : nullptr);
    ASSERT_NE(pVertex, nullptr);
    EXPECT_FLOAT_EQ(pVertex->u0, 0.25f);
    EXPECT_FLOAT_EQ(pVertex->v0, 0.75f);
    EXPECT_FLOAT_EQ(pVertex->u1, 0.0f);
    EXPECT_FLOAT_EQ(pVertex->v1, 1.0f);
}

TEST_F(CMeshTest, ObjectsAreSharedByNameAndCopiedForAnotherTextureExchange)
{
    SObjectMeshDesc mesh = BoxMesh("Body");
    mesh.material.arrTextures[0] = "wood.dds";
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(mesh));
    EXPECT_EQ(c_MESH_MANAGER::GetObject("Missing.vdf"), nullptr);
    EXPECT_EQ(c_MESH_MANAGER::GetObjectCount(), 0);

    c_OBJECT* pFirst = c_MESH_MANAGER::GetObject("Crate.vdf");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(c_MESH_MANAGER::GetObject("Crate.vdf"), pFirst);
    EXPECT_EQ(pFirst->GetRefCount(), 2);
    Geometry(pFirst);

    c_OBJECT_GEOMETRY* pRed = Geometry(c_MESH_MANAGER::GetObject("Crate.vdf:*FF0000*wood.dds|iron.dds"));
    ASSERT_NE(pRed, nullptr);
    EXPECT_NE(pRed, pFirst);
    EXPECT_TRUE(pRed->WasCopied());
    EXPECT_EQ(pRed->GetExchangeColour(), 0xFF0000);
    c_MATERIAL* pRedMaterial = pRed->GetMesh(0)->GetMaterial();
    EXPECT_EQ(pRedMaterial->GetTextureName(0), "IRON.DDS");
    EXPECT_FLOAT_EQ(pRedMaterial->GetSpecColor().x, 1.0f);
    EXPECT_NE(pRedMaterial, Geometry(pFirst)->GetMesh(0)->GetMaterial());
    // The copies share the source's buffers.
    EXPECT_EQ(pRed->GetMesh(0)->GetRawMesh()->pIndices, Geometry(pFirst)->GetMesh(0)->GetRawMesh()->pIndices);
}

TEST_F(CMeshTest, EqualMaterialSectionsShareOneMaterial)
{
    SObjectMeshDesc nearlyEqual = BoxMesh("B", 0.55f);
    WriteObject("Two.vdf", CObjectFileWriter().Mesh(BoxMesh("A", 0.5f)).Mesh(nearlyEqual).Mesh(BoxMesh("C", 0.9f)));
    c_OBJECT_GEOMETRY* pObject = Geometry(c_MESH_MANAGER::GetObject("Two.vdf"));
    c_MATERIAL* pShared = pObject->GetMesh(0)->GetMaterial();
    EXPECT_EQ(pObject->GetMesh(1)->GetMaterial(), pShared);
    EXPECT_EQ(pShared->GetRefCount(), 2);
    EXPECT_NE(pObject->GetMesh(2)->GetMaterial(), pShared);
    EXPECT_EQ(pShared->GetShader()->GetMaterialCount(), 2);
}

TEST_F(CMeshTest, UnreferencedObjectsAreFreedByReleaseOrAfterIdling)
{
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Body")));
    const char* const arrNames[] = {"Crate.vdf", "Crate.vdf:a|b", "Crate.vdf:c|d", "Crate.vdf:e|f"};
    for (const char* szName : arrNames) {
        c_OBJECT* pObject = c_MESH_MANAGER::GetObject(szName);
        Geometry(pObject);
        pObject->Release();
    }
    c_OBJECT* pKept = c_MESH_MANAGER::GetObject("Crate.vdf");
    ASSERT_EQ(c_MESH_MANAGER::GetObjectCount(), 4);

    // The probe can take no capture: its memory is set anew for every run of the test.
    static uint64_t s_nAvailable;
    s_nAvailable = 500ull << 20;
    c_MESH_MANAGER::SetAvailableMemoryProbe([] { return s_nAvailable; });
    for (int i = 0; i < OBJECT_IDLE_FRAMES - 1; ++i)
        c_MESH_MANAGER::PurgeIdle();
    EXPECT_EQ(c_MESH_MANAGER::GetObjectCount(), 4);
    c_MESH_MANAGER::PurgeIdle();
    EXPECT_EQ(c_MESH_MANAGER::GetObjectCount(), 2);  // two per frame
    s_nAvailable = 16ull << 20;
    c_MESH_MANAGER::PurgeIdle();
    EXPECT_EQ(c_MESH_MANAGER::GetObjectCount(), 1);  // all that were due
    c_MESH_MANAGER::SetAvailableMemoryProbe(nullptr);

    pKept->Release();
    c_MESH_MANAGER::ReleaseUnused();
    EXPECT_EQ(c_MESH_MANAGER::GetObjectCount(), 0);
}

TEST(ObjectNames, ExchangePartsGiveAColourAndPairs)
{
    CErrorCapture errors;
    struct SCase {
        const char* szName;
        const char* szFile;
        int nColour;
        size_t nPairs;
        bool bError;
    } arrCases[] = {
        {"Models\\Crate.vdf", "Models\\Crate.vdf", -1, 0, false},
        {"C:\\Crate.vdf", "C:\\Crate.vdf", -1, 0, false},
        {"Crate.vdf:*00FF00*old.dds|new.dds", "Crate.vdf", 0x00FF00, 1, false},
        {"Crate.vdf:a|b!c|d", "Crate.vdf", -1, 2, false},
        {"Crate.vdf:old.dds", "Crate.vdf", -1, 0, true},
        {"Crate.vdf:a|b!c", "Crate.vdf", -1, 1, true},
        {"Crate.vdf:*00FF0*a|b", "Crate.vdf", -1, 0, true},
    };
    for (const SCase& test : arrCases) {
        SCOPED_TRACE(test.szName);
        errors.Clear();
        std::string strFile;
        TextureExchangeList arrPairs;
        int nColour = 0;
        ParseXchTextureNames(test.szName, strFile, arrPairs, nColour);
        EXPECT_EQ(strFile, test.szFile);
        EXPECT_EQ(nColour, test.nColour);
        EXPECT_EQ(arrPairs.size(), test.nPairs);
        EXPECT_EQ(errors.Contains("Error while parsing xch texname"), test.bError);
        EXPECT_EQ(StripTextureExchange(test.szName), test.szFile);
    }
    EXPECT_TRUE(IsKnownLocatorName("HIT"));
    EXPECT_FALSE(IsKnownLocatorName("hit"));
}

// A crate of a near and a far mesh, 3 units high, seen by a camera at the origin: the level follows the
// distance, falls back to the nearest level the object has, and keeps to the owner's level mask.
TEST_F(CMeshTest, AnObjectChoosesTheLevelOfItsDistanceWithinTheOwnersMask)
{
    SObjectMeshDesc far = BoxMesh("Far");
    far.nLODLevel = 1;
    SObjectBoxDesc box{"Size", 3, {-1, 0, -1, 0}, {1, 3, 1, 0}, BOX_LOD_SIZE};
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Near")).Mesh(far).Box(box));
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Crate.vdf");
    ASSERT_NE(Geometry(pObject), nullptr);
    c_RENDERER::Init();
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);

    struct SCase {
        float fDistance;
        int nMask;
        int nLevel;
    };
    // Size 3 over the distance against the ratios 0.165 and 0.095: level 0 up to about 18 units, 1 up
    // to about 31, then 2, which the crate lacks.
    const SCase cases[] = {{10, 7, 0}, {25, 7, 1}, {200, 7, 1}, {10, 6, -1}, {25, 5, -1}};
    for (const SCase& c : cases) {
        SQueueEntry entry;
        entry.mWorld = c_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {c.fDistance, 0, 0, 1}}};
        c_ENTITY_MODEL owner("Crate.vdf", nullptr);
        owner.m_mWorld = entry.mWorld;
        owner.m_nLodMask = c.nMask;
        EXPECT_EQ(pObject->SelectLOD(entry, &owner, 0), c.nLevel) << c.fDistance << " mask " << c.nMask;
        EXPECT_EQ(pObject->SelectLOD(entry, &owner, 1), c.nLevel) << c.fDistance << " mask " << c.nMask;
    }
    // Without point-sprite meshes there is no level to share.
    EXPECT_EQ(pObject->GetNearestLOD(1), -1);
    EXPECT_EQ(pObject->GetNearestLOD(3), 3);
    c_RENDERER::Destroy();
    pObject->Release();
}

// The floor copies of the rigid meshes, placed and joined into one list; the box of the listed meshes;
// the collision boxes a rag doll's world takes from an object near it.
TEST_F(CMeshTest, AnObjectGivesItsFloorItsModelsBoxAndItsCollisionBoxes)
{
    SObjectMeshDesc floor = BoxMesh("Floor");
    floor.bFloor = true;
    SObjectMeshDesc roof = BoxMesh("Roof");
    roof.bFloor = true;
    SObjectBoxDesc wall{"Wall", 3, {-1, 0, -1, 0}, {1, 2, 1, 0}, 0};
    SObjectBoxDesc size{"Size", 4, {-1, 0, -1, 0}, {1, 2, 1, 0}, BOX_LOD_SIZE};
    WriteObject("Hut.vdf", CObjectFileWriter().Mesh(floor).Mesh(BoxMesh("Plain")).Mesh(roof).Box(wall).Box(size));
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Hut.vdf");
    ASSERT_NE(Geometry(pObject), nullptr);

    std::vector<c_VECTOR> arrPoints(3);
    std::vector<int32_t> arrIndices(5);
    const c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, 0, 1}}};
    pObject->CollectFloorTriangles(at, arrPoints, arrIndices);
    const size_t nPoints = BoxMesh("x").nVertices, nIndices = BoxMesh("x").arrIndices.size();
    ASSERT_EQ(arrPoints.size(), 2 * nPoints);
    ASSERT_EQ(arrIndices.size(), 2 * nIndices);
    // The second floor's indices follow the first floor's points.
    EXPECT_EQ(arrIndices[nIndices], int32_t(nPoints) + BoxMesh("x").arrIndices[0]);
    for (const c_VECTOR& v : arrPoints)
        EXPECT_NEAR(v.x, 100.0f, 1.0001f);

    c_ENTITY_MODEL model("Hut.vdf", pObject);
    pObject->AddRef();
    model.m_mWorld = at;
    model.SetMeshListed("Roof", 0);
    model.UpdateWorldMatrix(1);
    SBoundingBox box;
    pObject->GetEntityBox(box, model);
    EXPECT_NEAR(box.vMin.x, 99.0f, 1e-4f);
    EXPECT_NEAR(box.vMax.x, 101.0f, 1e-4f);

    // The wall joins the doll's world; the level-size box never does; an object out of the region adds
    // nothing.
    std::string strError;
    ASSERT_TRUE(WriteDemoRagDoll(m_dir.Path().string(), strError)) << strError;
    ASSERT_EQ(PhysicsInit(), 1);
    {
        c_RAG_DOLL doll(DEMO_RAG_DOLL_NAME);
        ASSERT_NE(doll.GetWorld(), nullptr);
        const SBoundingBox farAway{{-10, -10, -10, 0}, {10, 10, 10, 0}};
        pObject->AddToRagDollWorld(farAway, doll, model);
        EXPECT_EQ(doll.GetEnvironmentShapeCount(), 0);
        const SBoundingBox around{{90, -10, -10, 0}, {110, 10, 10, 0}};
        pObject->AddToRagDollWorld(around, doll, model);
        EXPECT_EQ(doll.GetEnvironmentShapeCount(), 1);
    }
    PhysicsShutdown();
    pObject->Release();
}

// The tree an object file names (beside it), and the lights and locators its nodes move: a lit model
// lights a pool light where the light's node stands at the model's time.
TEST_F(CMeshTest, AnObjectReadsItsTreeLightsAndLocatorsAndLightsThemWhereTheirNodeStands)
{
    std::filesystem::create_directories(m_dir.Path() / "Models" / "Props");
    SAnimationNodeDesc lamp;
    lamp.strName = "Lamp";
    lamp.nSelfID = 5;
    lamp.nParentID = 1;
    lamp.chunk.arrKeys = {AnimationKey(0, 0, 3, 0), AnimationKey(10, 4, 3, 0)};
    SAnimationNodeDesc root;
    root.strName = "Root";
    root.nSelfID = 1;
    root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0)};
    root.arrChildren = {lamp};
    ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Props/Lamp.ani"), 0, 10, root));
    SObjectLightDesc light;
    light.strName = "Flame";
    light.nSelfID = 5;
    light.arrColour[1] = 0.5f;
    SObjectLightDesc lost = light;
    lost.strName = "Lost";
    lost.nSelfID = 99;
    SObjectBoxDesc box{"Unbound", 77, {-1, 0, -1, 0}, {1, 1, 1, 0}, 0};
    SObjectMeshDesc shade = BoxMesh("Shade");
    shade.nSelfID = 5;
    WriteObject("Props/Lamp.vdf", CObjectFileWriter()
                                      .Animation("Lamp.ani")
                                      .Mesh(BoxMesh("Post"))
                                      .Mesh(shade)
                                      .Light(light)
                                      .Light(lost)
                                      .Locator({"HIT", 5, {}})
                                      .Locator({"NotAPlug", 5, {}})
                                      .Box(box));
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Props\\Lamp.vdf");
    c_OBJECT_GEOMETRY* pLamp = Geometry(pObject);
    ASSERT_NE(pLamp, nullptr);
    ASSERT_NE(pLamp->GetAnimationTree(), nullptr);
    EXPECT_EQ(pLamp->GetAnimationLength(), 10);
    EXPECT_EQ(pLamp->HasLights(), 1);
    ASSERT_EQ(pLamp->GetLightCount(), 2);
    EXPECT_NE(pLamp->GetLightNode(0), nullptr);
    EXPECT_EQ(pLamp->GetLightNode(1), nullptr);
    EXPECT_TRUE(m_reports.Contains("Cannot resolve node [Lost] !"));
    EXPECT_TRUE(m_reports.Contains("Cannot find node by ID (4D) (Unbound)"));
    // Only plug names stay; they are the model's last nodes, bound to the tree.
    ASSERT_EQ(pLamp->GetLocatorCount(), 1);
    EXPECT_EQ(pLamp->GetLocator(0)->GetName(), "HIT");
    EXPECT_NE(pLamp->GetLocator(0)->GetNode(), nullptr);
    EXPECT_STREQ(pLamp->GetNodeName(pLamp->GetNodeCount() - 1), "HIT");
    EXPECT_NEAR(pLamp->GetNodeMatrix(pLamp->GetNodeCount() - 1).m[3][1], 3.0f, 1e-4f);

    c_RENDERER::Init();
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);
    const c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {20, 0, 0, 1}}};
    c_ENTITY_MODEL model("Props\\Lamp.vdf", nullptr);
    model.m_fAnimTime = 5.0f;
    model.m_nFlags &= ~ENTITY_LIGHTS_ON;
    pObject->RenderInstance(at, &model, {});
    EXPECT_TRUE(GetRenderer()->GetLights().empty());
    model.m_nFlags |= ENTITY_LIGHTS_ON | LIGHT_FLAG_STUDIO;
    pObject->RenderInstance(at, &model, {});
    ASSERT_EQ(GetRenderer()->GetLights().size(), 2u);
    const c_ENTITY_LIGHT& lit = *GetRenderer()->GetLights()[0];
    EXPECT_EQ(lit.m_strName, "Flame");
    EXPECT_FLOAT_EQ(lit.m_afColour[1], 0.5f);
    EXPECT_EQ(lit.m_nLightFlags, LIGHT_FLAG_STUDIO);
    // Half way through the node's move, placed by the model: the node moves it in the model's own axes
    // (3 up the file's y, 2 along its x), which the base orientation turns into the world's (z up, x
    // mirrored) before the model's place.
    EXPECT_NEAR(lit.m_vLightPosition.x, 18.0f, 1e-3f);
    EXPECT_NEAR(lit.m_vLightPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(lit.m_vLightPosition.z, 3.0f, 1e-3f);
    // The unresolved light stands where the model does.
    EXPECT_NEAR(GetRenderer()->GetLights()[1]->m_vLightPosition.x, 20.0f, 1e-3f);
    // The shade rides on the light's node; the post stands on the model.
    c_MATERIAL& material = *pLamp->GetMesh(1)->GetMaterial();
    const c_MATRIX& mShade = material.GetEntry(material.GetEntryCount() - 1).mWorld;
    EXPECT_NEAR(mShade.m[3][0], 18.0f, 1e-3f);
    EXPECT_NEAR(mShade.m[3][1], 0.0f, 1e-3f);
    EXPECT_NEAR(mShade.m[3][2], 3.0f, 1e-3f);
    EXPECT_NEAR(material.GetEntry(material.GetEntryCount() - 2).mWorld.m[3][0], 20.0f, 1e-3f);
    m_reports.Clear();
    pObject->RenderStamp(at);
    EXPECT_TRUE(m_reports.Contains("Stamp objects cannot have lights assigned !"));
    c_RENDERER::Destroy();
    pObject->Release();
}

// The demo's lamp burns in its lantern, not at its foot: a still tree's node keeps the place it is keyed at.
TEST_F(CMeshTest, TheDemosLampLightsItsFlameInTheLantern)
{
    std::string strError;
    ASSERT_TRUE(WriteDemoModels(m_dir.Path().string(), strError)) << strError;
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Lamp.vdf");
    ASSERT_NE(Geometry(pObject), nullptr);
    c_RENDERER::Init();
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);
    c_ENTITY_MODEL model("Lamp.vdf", nullptr);
    model.m_nFlags |= ENTITY_LIGHTS_ON;
    const c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {20, 0, 0, 1}}};
    pObject->RenderInstance(at, &model, {});
    ASSERT_EQ(GetRenderer()->GetLights().size(), 1u);
    const c_ENTITY_LIGHT& flame = *GetRenderer()->GetLights()[0];
    EXPECT_NEAR(flame.m_vLightPosition.x, 20.0f, 1e-3f);
    EXPECT_NEAR(flame.m_vLightPosition.z, 2.8f, 1e-3f);
    c_RENDERER::Destroy();
    pObject->Release();
}

// Every figure of the demo binds its meshes and boxes to nodes of its own tree: a box on a node the tree
// lacks is reported each time the figure loads.
TEST_F(CMeshTest, TheDemosFiguresFindEveryNodeTheirPartsNameInTheirTrees)
{
    std::string strError;
    ASSERT_TRUE(WriteDemoModels(m_dir.Path().string(), strError)) << strError;
    std::vector<std::string> arrNames = {"Character/Head.vdf"};
    for (const SDemoFigureModel& figure : DemoCharacterBodies())
        arrNames.push_back(figure.strName);
    for (const std::string& strName : arrNames) {
        SCOPED_TRACE(strName);
        c_OBJECT* pObject = c_MESH_MANAGER::GetObject(strName.c_str());
        ASSERT_NE(Geometry(pObject), nullptr);
        EXPECT_NE(Geometry(pObject)->GetAnimationTree(), nullptr);
        pObject->Release();
    }
    // The fixture has no effects or pictures: only what names a node counts here.
    EXPECT_FALSE(m_reports.Contains("Cannot find node")) << testing::PrintToString(m_reports.Reports());
    EXPECT_FALSE(m_reports.Contains("Cannot resolve node")) << testing::PrintToString(m_reports.Reports());
    EXPECT_FALSE(m_reports.Contains("Cannot get bone")) << testing::PrintToString(m_reports.Reports());
}

// A model's bone scales (a character's shapes) reach the meshes its object's nodes carry, for this model
// alone: the next model of the same object without them is drawn unscaled.
TEST_F(CMeshTest, AModelsBoneScalesShapeTheMeshesOnThoseBonesForItAlone)
{
    std::filesystem::create_directories(m_dir.Path() / "Models" / "Props");
    SAnimationNodeDesc arm;
    arm.strName = "Arm";
    arm.nSelfID = 2;
    arm.nParentID = 1;
    arm.chunk.arrKeys = {AnimationKey(0, 0, 3, 0), AnimationKey(10, 0, 3, 0)};
    SAnimationNodeDesc root;
    root.strName = "Root";
    root.nSelfID = 1;
    root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0), AnimationKey(10, 0, 0, 0)};
    root.arrChildren = {arm};
    ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Props/Arm.ani"), 0, 10, root));
    SObjectMeshDesc limb = BoxMesh("Limb");
    limb.nSelfID = 2;
    WriteObject("Props/Arm.vdf", CObjectFileWriter().Animation("Arm.ani").Mesh(limb));
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Props\\Arm.vdf");
    c_OBJECT_GEOMETRY* pArm = Geometry(pObject);
    ASSERT_NE(pArm, nullptr);
    c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation("Props\\Arm.ani");
    ASSERT_NE(pTree, nullptr);

    c_RENDERER::Init();
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);
    const c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {20, 0, 0, 1}}};
    SNodeAdjustment wide;
    wide.strNode = "Arm";
    wide.values.vScale = {2.0f, 1.0f, 1.0f, 0.0f};
    c_ENTITY_MODEL shaped("Props\\Arm.vdf", nullptr), plain("Props\\Arm.vdf", nullptr);
    for (c_ENTITY_MODEL* pModel : {&shaped, &plain}) {
        pModel->SetAnimationTree(pTree);
        pModel->EnsureLoaded(1);
    }
    shaped.SetBoneBindings({wide});
    c_MATERIAL& material = *pArm->GetMesh(0)->GetMaterial();
    const auto drawnRowLengths = [&](c_ENTITY_MODEL& model) {
        model.Update(1);
        pObject->RenderInstance(at, &model, {});
        const c_MATRIX& m = material.GetEntry(material.GetEntryCount() - 1).mWorld;
        const auto length = [&](int r) { return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]); };
        return std::pair{length(0), length(1)};
    };
    struct Case {
        c_ENTITY_MODEL* pModel;
        float fAcross, fUp;
    } const cases[] = {{&shaped, 2.0f, 1.0f}, {&plain, 1.0f, 1.0f}, {&shaped, 2.0f, 1.0f}};
    for (const Case& test : cases) {
        const auto [fAcross, fUp] = drawnRowLengths(*test.pModel);
        EXPECT_NEAR(fAcross, test.fAcross, 1e-4f) << (test.pModel == &shaped ? "shaped" : "plain");
        EXPECT_NEAR(fUp, test.fUp, 1e-4f);
    }
    // The node still carries the mesh where it stands: 3 up the file's y, the world's z.
    EXPECT_NEAR(material.GetEntry(material.GetEntryCount() - 1).mWorld.m[3][2], 3.0f, 1e-3f);
    shaped.SetBoneBindings({});
    EXPECT_NEAR(drawnRowLengths(shaped).first, 1.0f, 1e-4f);
    c_RENDERER::Destroy();
    pTree->Release();
    pObject->Release();
}

// Far shading starts at the object detail distance (500), not at the near detail distance (300), and a
// model's meshes are near or far each by its own box.
TEST_F(CMeshTest, AModelsMeshesDrawFarOnlyBeyondTheObjectDetailDistanceEachByItsOwnBox)
{
    // The back box stands 200 units behind the front one along the view (the files' x runs against the
    // world's).
    SObjectMeshDesc back = BoxMesh("Back");
    back.arrVertexBytes.clear();
    back.arrIndices.clear();
    back.nVertices = 0;
    const float arrBackMin[3] = {-201, 0, -1}, arrBackMax[3] = {-199, 2, 1};
    AppendBoxGeometry(back, arrBackMin, arrBackMax);
    std::filesystem::create_directories(m_dir.Path() / "Models" / "Props");
    WriteObject("Props/Pair.vdf", CObjectFileWriter().Mesh(BoxMesh("Front")).Mesh(back));
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Props\\Pair.vdf");
    c_OBJECT_GEOMETRY* pPair = Geometry(pObject);
    ASSERT_NE(pPair, nullptr);
    c_RENDERER::Init();
    const float fSavedView = EngineSettings().m_fViewDistance;
    EngineSettings().m_fViewDistance = 2500.0f;
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);
    c_ENTITY_MODEL model("Props\\Pair.vdf", nullptr);
    struct Case {
        float x;
        bool bFrontFar, bBackFar;
    } const cases[] = {{100, false, false}, {250, false, false}, {400, false, true}, {700, true, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.x);
        const c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {test.x, 0, 0, 1}}};
        pObject->RenderInstance(at, &model, {});
        for (const auto& [nMesh, bFar] : {std::pair{0, test.bFrontFar}, std::pair{1, test.bBackFar}}) {
            c_MESH* pMesh = pPair->GetMesh(nMesh);
            c_MATERIAL& material = *pMesh->GetMaterial();
            int nLast = material.GetEntryCount() - 1;
            while (nLast >= 0 && material.GetEntry(nLast).pMesh != pMesh)
                --nLast;
            ASSERT_GE(nLast, 0) << nMesh;
            const SQueueEntry& entry = material.GetEntry(nLast);
            EXPECT_EQ((entry.nFlags & ENTRY_FAR) != 0, bFar)
                << nMesh << " box x " << entry.vBoxMin.x << ".." << entry.vBoxMax.x;
        }
    }
    EngineSettings().m_fViewDistance = fSavedView;
    c_RENDERER::Destroy();
    pObject->Release();
}

// The box a mesh is tested with: a skinned mesh's bones may carry its vertices out of the bind pose's box,
// by 20 units on every side, and by the rag doll's joint limit more while a rag doll swings it.
TEST_F(CMeshTest, ASkinnedMeshIsSeenThroughAWiderBoxThanItsBindPose)
{
    std::filesystem::create_directories(m_dir.Path() / "Models" / "Props");
    WriteObject("Props/Skin.vdf", CObjectFileWriter().Mesh(SkinnedMesh(1, 0, false)).Mesh(BoxMesh("Plain")));
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Props\\Skin.vdf");
    c_OBJECT_GEOMETRY* pSkin = Geometry(pObject);
    ASSERT_NE(pSkin, nullptr);
    ASSERT_TRUE(pSkin->GetMesh(0)->IsSkinned());
    const c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {50, 0, 0, 1}}};
    struct Case {
        int nMesh;
        bool bWiden;
        float fMargin;
    } const cases[] = {{0, false, 20.0f}, {0, true, 20.0f + EngineVars().PhysicsAngleParam}, {1, false, 0}, {1, true, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.nMesh << " " << test.bWiden);
        const c_MESH& mesh = *pSkin->GetMesh(test.nMesh);
        SBoundingBox bind, tested;
        mesh.GetWorldBox(bind, at);
        const c_VECTOR vFarAway{-1e4f, 0, 0, 0};
        mesh.IsVisibleFrom(at, &tested, test.bWiden, vFarAway, IDENTITY_MATRIX);
        EXPECT_NEAR(tested.vMin.x, bind.vMin.x - test.fMargin, 1e-4f);
        EXPECT_NEAR(tested.vMax.y, bind.vMax.y + test.fMargin, 1e-4f);
        EXPECT_NEAR(tested.vMax.z, bind.vMax.z + test.fMargin, 1e-4f);
    }
    pObject->Release();
}

// A tree that cannot be had is reported with the object; its lights then light only the first one.
TEST_F(CMeshTest, AnObjectWithoutItsTreeReportsItAndLightsOnlyItsFirstLight)
{
    SObjectLightDesc light;
    light.strName = "Glow";
    WriteObject("Shrine.vdf", CObjectFileWriter().Animation("Missing.ani").Mesh(BoxMesh("Stone")).Light(light).Light(light));
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Shrine.vdf");
    c_OBJECT_GEOMETRY* pShrine = Geometry(pObject);
    ASSERT_NE(pShrine, nullptr);
    EXPECT_TRUE(m_reports.Contains("Cannot open file [Missing.ani] [Shrine.vdf]"));
    EXPECT_EQ(pShrine->GetAnimationTree(), nullptr);
    EXPECT_EQ(pShrine->GetAnimationLength(), 0);

    c_RENDERER::Init();
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({-10, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);
    c_ENTITY_MODEL model("Shrine.vdf", nullptr);
    pObject->RenderInstance(IDENTITY_MATRIX, &model, {});
    EXPECT_EQ(GetRenderer()->GetLights().size(), 1u);
    EXPECT_TRUE(m_reports.Contains("Custom resorvable objects cannot have lights for now !"));
    c_RENDERER::Destroy();
    pObject->Release();
}

// A skinned mesh follows its object's tree: the bones as the model's time poses them go with each drawing
// of the mesh, which stands on the model itself (its bones carry it), and the draw hands them to the
// effect; a bone the tree lacks is reported when the object binds its meshes.
TEST_F(CMeshTest, ASkinnedMeshIsDrawnWithTheBonesTheModelsTimePoses)
{
    std::filesystem::create_directories(m_dir.Path() / "Models" / "Props");
    ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Props/Arm.ani"), 0, 20, TurningArm(0)));
    SObjectMeshDesc skin;
    skin.strName = "Sleeve";
    skin.material.strShader = "metal_hs.efx";
    skin.bSkinned = true;
    skin.nNumBones = 2;
    skin.arrBoneIds = {1, 2};
    SObjectSkin onArm;
    onArm.arrBones[0] = 1;
    const float arrMin[3] = {1, 0, -0.5f}, arrMax[3] = {2, 1, 0.5f};
    AppendSkinnedBoxGeometry(skin, arrMin, arrMax, onArm, onArm);
    WriteObject("Props/Arm.vdf", CObjectFileWriter().Animation("Arm.ani").Mesh(skin));
    SObjectMeshDesc lost = SkinnedMesh(1, 0, false);
    lost.arrBoneIds = {9};
    WriteObject("Props/Lost.vdf", CObjectFileWriter().Animation("Arm.ani").Mesh(lost));
    c_OBJECT* pLost = c_MESH_MANAGER::GetObject("Props\\Lost.vdf");
    ASSERT_NE(Geometry(pLost), nullptr);
    EXPECT_TRUE(m_reports.Contains("Cannot get bone for ID 9 !"));
    pLost->Release();
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Props\\Arm.vdf");
    c_OBJECT_GEOMETRY* pArm = Geometry(pObject);
    ASSERT_NE(pArm, nullptr);
    EXPECT_FALSE(m_reports.Contains("Cannot get bone for ID 2 !"));

    c_RENDERER::Init();
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);
    const c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {20, 0, 0, 1}}};
    c_ENTITY_MODEL model("Props\\Arm.vdf", nullptr);
    c_MESH& mesh = *pArm->GetMesh(0);
    c_MATERIAL& material = *mesh.GetMaterial();
    auto& shader = static_cast<c_MATERIAL_SHADER&>(*material.GetShader());
    // (the model's frame, where a corner of the sleeve stands in the mesh's own axes then)
    struct SCase {
        float fTime;
        c_VECTOR vCorner;
    } const cases[] = {{0.0f, {2, 1, 0.5f, 0}}, {10.0f, {-1, 2, 0.5f, 0}}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.fTime);
        model.m_fAnimTime = test.fTime;
        shader.PrepareFrame();
        shader.BeginFrame();
        pObject->RenderInstance(at, &model, {});
        ASSERT_GT(material.GetEntryCount(), 0);
        const SQueueEntry& entry = material.GetEntry(material.GetEntryCount() - 1);
        ASSERT_NE(entry.pBones, nullptr);
        // The mesh stands where the model does; the bones carry its vertices.
        EXPECT_NEAR(entry.mWorld.m[3][0], 20.0f, 1e-4f);
        const c_MATRIX& mBone = entry.pBones[1];
        const float x = 2, y = 1, z = 0.5f;
        EXPECT_NEAR(x * mBone.m[0][0] + y * mBone.m[1][0] + z * mBone.m[2][0] + mBone.m[3][0], test.vCorner.x, 1e-4f);
        EXPECT_NEAR(x * mBone.m[0][1] + y * mBone.m[1][1] + z * mBone.m[2][1] + mBone.m[3][1], test.vCorner.y, 1e-4f);
        EXPECT_NEAR(x * mBone.m[0][2] + y * mBone.m[1][2] + z * mBone.m[2][2] + mBone.m[3][2], test.vCorner.z, 1e-4f);

        shader.SortQueue();
        shader.DrawQueue(1, 0);
        const int nHandle = GetEffectParameter(shader.GetEffect(), "IN_HWSkinMatrixArray", 0);
        ASSERT_NE(nHandle, 0);
        const float* pDrawn = shader.GetEffect()->m_pEffect->GetFloats(nHandle - 1);
        EXPECT_EQ(std::memcmp(pDrawn + 16, &mBone.m[0][0], sizeof(c_MATRIX)), 0);
        shader.ClearQueue();
    }
    c_RENDERER::Destroy();
    pObject->Release();
}

namespace {

c_VECTOR Placed(const c_VECTOR& v, const c_MATRIX& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2], 0.0f};
}

void ExpectNear(const c_VECTOR& a, const c_VECTOR& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

const SQueueEntry* EntryOf(c_MATERIAL& material, const c_ENTITY* pOwner)
{
    for (int i = 0; i < material.GetEntryCount(); ++i) {
        if (material.GetEntry(i).pOwner == pOwner)
            return &material.GetEntry(i);
    }
    return nullptr;
}

} // namespace

// A character object has no tree of its own: each model that shows it binds the meshes, by name, to its
// own tree. Two models of one object posed at other times each draw the skinned sleeve with their own
// bones and the rigid hand on their own arm node; a bone the model's tree lacks is reported with the
// object and the tree.
TEST_F(CMeshTest, ACharactersMeshesFollowTheTreeOfEachModelThatShowsIt)
{
    std::filesystem::create_directories(m_dir.Path() / "Models" / "Characters");
    ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/ArmA.ani"), 0, 20, TurningArm(2)));
    ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/ArmB.ani"), 0, 20, TurningArm(2)));
    SObjectMeshDesc sleeve;
    sleeve.strName = "Sleeve";
    sleeve.material.strShader = "metal_hs.efx";
    sleeve.bSkinned = true;
    sleeve.bBonesByName = true;
    sleeve.nNumBones = 2;
    sleeve.arrBoneNames = {"Root", "Arm"};
    SObjectSkin onArm;
    onArm.arrBones[0] = 1;
    const float arrMin[3] = {1, 0, -0.5f}, arrMax[3] = {2, 1, 0.5f};
    AppendSkinnedBoxGeometry(sleeve, arrMin, arrMax, onArm, onArm);
    SObjectMeshDesc hand = BoxMesh("Arm");
    hand.bBonesByName = true;
    WriteObject("Characters/Arm.chv", CObjectFileWriter().Mesh(sleeve).Mesh(hand));
    SObjectMeshDesc tail = sleeve;
    tail.arrBoneNames = {"Root", "Tail"};
    WriteObject("Characters/Tail.chv", CObjectFileWriter().Mesh(tail));
    c_ANIMATION_TREE* pTreeA = c_MESH_MANAGER::GetAnimation("ArmA.ani");
    c_ANIMATION_TREE* pTreeB = c_MESH_MANAGER::GetAnimation("ArmB.ani");
    ASSERT_TRUE(pTreeA && pTreeB);
    c_OBJECT* pObject = c_MESH_MANAGER::GetObject("Characters\\Arm.chv");
    c_OBJECT_GEOMETRY* pArm = Geometry(pObject);
    ASSERT_NE(pArm, nullptr);
    ASSERT_TRUE(pArm->IsCharacter());

    c_RENDERER::Init();
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    GetRenderer()->SetFrameCamera(&camera);
    {
        c_ENTITY_MODEL tailed("Characters\\Tail.chv");
        tailed.SetAnimationTree(pTreeA);
        ASSERT_TRUE(tailed.EnsureLoaded(1));
        EXPECT_TRUE(m_reports.Contains("Cannot get bone for name [Characters\\Tail.chv][Tail]["));
        EXPECT_FALSE(m_reports.Contains("[Root]"));

        // (the frame, where a corner of the sleeve and a point of the hand stand in the model's frame then)
        struct SCase {
            c_ANIMATION_TREE* pTree;
            float fTime;
            c_VECTOR vSleeveCorner;
            c_VECTOR vHandPoint;
        } const cases[] = {{pTreeA, 0.0f, {2, 3, 0.5f, 0}, {1, 2, 0, 0}}, {pTreeB, 10.0f, {-1, 4, 0.5f, 0}, {0, 3, 0, 0}}};
        std::vector<std::unique_ptr<c_ENTITY_MODEL>> arrModels;
        for (const SCase& test : cases) {
            auto& model = *arrModels.emplace_back(std::make_unique<c_ENTITY_MODEL>("Characters\\Arm.chv"));
            model.SetAnimationTree(test.pTree);
            ASSERT_TRUE(model.EnsureLoaded(1));
            model.m_mWorld.m[3][0] = 20.0f;
            model.m_fAnimTime = test.fTime;
        }
        auto& sleeveShader = static_cast<c_MATERIAL_SHADER&>(*pArm->GetMesh(0)->GetMaterial()->GetShader());
        sleeveShader.PrepareFrame();
        sleeveShader.BeginFrame();
        for (auto& pModel : arrModels)
            pModel->Update(0);
        for (size_t i = 0; i < arrModels.size(); ++i) {
            SCOPED_TRACE(cases[i].fTime);
            const SQueueEntry* pSleeve = EntryOf(*pArm->GetMesh(0)->GetMaterial(), arrModels[i].get());
            const SQueueEntry* pHand = EntryOf(*pArm->GetMesh(1)->GetMaterial(), arrModels[i].get());
            ASSERT_TRUE(pSleeve && pHand);
            ASSERT_NE(pSleeve->pBones, nullptr);
            // The sleeve stands on the model; its bone carries the corner.
            ExpectNear(Placed({2, 1, 0.5f, 0}, pSleeve->pBones[1]), cases[i].vSleeveCorner);
            // The hand stands on the arm: its point goes where the model's frame has the arm's.
            ExpectNear(Placed({1, 0, 0, 0}, pHand->mWorld), Placed(cases[i].vHandPoint, pSleeve->mWorld));
        }
        sleeveShader.ClearQueue();
    }
    c_RENDERER::Destroy();
    pObject->Release();
}
