/*
 * Checks the collision copy of a mesh and the cloth simulated from it, using object files written
 * on the fly. The CollisionMesh tests read a node straight into an SCollisionMesh and skin it by
 * hand. The ClothMesh tests load a whole object and fetch a simulation result per instance with
 * Ask. They step its physics world themselves and must then advance the interface clock and call
 * Ask again before the new shape can be read. Renderer, camera, physics library and clock are
 * shared state that the fixture sets up for each test and takes down after it.
 */
#include "3dengineex/MeshManager/ClothMesh.h"

#include "MeshFixture.h"

#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Parser/Parser.h"
#include "tools/lib/DemoModels.h"
#include "physiclib/Wraper/PhysicEntity.h"
#include "physiclib/Wraper/PhysicObjectODE.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"

#include <cstring>
#include <memory>

namespace {

// Each byte is 128, which unpacks to 128 / 255 * 2 - 1, about 0.0039: close to zero but not zero,
// so the tests can tell an unpacked tangent from a cleared one.
constexpr uint32_t TANGENT_BYTES = 0x80808080;

// A banner of 3 x 3 vertices held out level at height 10 (well clear of the cloth's ground plane and
// thickness), 2 units wide and deep; the row z = 0 is pinned, so the rest swings down.
SObjectMeshDesc Banner()
{
    // Vertices run along x first, so vertex n lies in row n / 3: 0 to 2 are the pinned row and 7
    // is the middle of the free edge. Neighbours are 1 unit apart.
    SObjectMeshDesc mesh;
    mesh.strName = "Banner";
    const float afCorner[3] = {0, 10, 0}, afAcross[3] = {2, 0, 0}, afDown[3] = {0, 0, 2};
    AppendClothSheet(mesh, afCorner, afAcross, afDown, 3, 3);
    // The vertices are held as raw bytes, so each tangent is reached by stride and offset and
    // written with memcpy, which needs no alignment.
    for (size_t i = 0; i < size_t(mesh.nVertices); ++i)
        std::memcpy(&mesh.arrVertexBytes[i * sizeof(SObjectVertex) + offsetof(SObjectVertex, nTangent)],
                    &TANGENT_BYTES, sizeof(TANGENT_BYTES));
    return mesh;
}

class CollisionMesh : public CMeshTest {
protected:
    // Writes the nodes and reads node nSection as a collision mesh.
    SCollisionMesh& Read(const CObjectFileWriter& writer, int nSection = 0, int bCook = 0)
    {
        // Every call fills the same m_mesh and returns a reference to it, so a mesh from an
        // earlier call changes with the next one.
        WriteObject("Collision.vdf", writer);
        std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(m_dir.File("Models/Collision.vdf").c_str(), nullptr));
        EXPECT_TRUE(pParser);
        if (pParser)
            CreateCollisionMesh(m_mesh, *pParser, nSection, bCook);
        return m_mesh;
    }
    void TearDown() override
    {
        // The mesh is released while the base fixture is still up.
        DestroyCollisionMesh(m_mesh);
        CMeshTest::TearDown();
    }
    SCollisionMesh m_mesh;
};

TEST_F(CollisionMesh, UnpacksVerticesAndSkinsStaticMeshesByThePlacement)
{
    SCollisionMesh& mesh = Read(CObjectFileWriter().Mesh(Banner()));
    ASSERT_EQ(mesh.arrBindPose.size(), 9u);
    // The sheet has 2 x 2 squares of two triangles each: 4 * 2 * 3 = 24 indices.
    EXPECT_EQ(mesh.arrIndices.size(), 24u);
    // The current vertices exist only after the first skinning; the bind pose is kept apart and is
    // not changed by it.
    EXPECT_TRUE(mesh.arrCurrent.empty());
    const SCollisionVertex& top = mesh.arrBindPose[0];
    EXPECT_EQ(top.bPinned, 1);
    EXPECT_EQ(mesh.arrBindPose[3].bPinned, 0);
    EXPECT_NEAR(top.normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(top.normal.x, 128.0f / 255.0f * 2 - 1, 1e-6f);
    // With w = 0 a normal is turned but not moved by a matrix, while the position's w of 1 lets
    // the translation act. The move by 10 further down relies on both.
    EXPECT_EQ(top.normal.w, 0.0f);
    EXPECT_NEAR(top.tangent.x, 128.0f / 255.0f * 2 - 1, 1e-6f);  // about 0.0039
    EXPECT_NEAR(top.tangent.w, 128.0f / 255.0f * 2 - 1, 1e-6f);
    EXPECT_EQ(top.position.w, 1.0f);
    EXPECT_FLOAT_EQ(top.v0, 1.0f);  // the file's 0 flipped
    EXPECT_FLOAT_EQ(mesh.box.vMax.z, 2.0f);
    EXPECT_FLOAT_EQ(mesh.box.vMin.y, 10.0f);

    // The bone matrices are not filled in, because a mesh without bones is placed by the second
    // argument alone.
    c_MATRIX amSkin[COLLISION_MAX_BONES + 1];
    SkinCollisionMesh(mesh, IdentityMatrix(), amSkin);
    ASSERT_EQ(mesh.arrCurrent.size(), 9u);
    // The comparison is byte for byte: an identity placement must not alter even the parts that
    // skinning has no reason to touch.
    EXPECT_EQ(std::memcmp(mesh.arrCurrent.data(), mesh.arrBindPose.data(), 9 * sizeof(SCollisionVertex)), 0);
    SkinCollisionMesh(mesh, TranslationMatrix({10, 0, 0, 0}), amSkin);
    EXPECT_FLOAT_EQ(mesh.arrCurrent[0].position.x, 10.0f);
    EXPECT_EQ(mesh.arrCurrent[0].normal.w, 0.0f);
}

TEST_F(CollisionMesh, SkinnedMeshesBlendFourBonesWhateverTheFourthWeight)
{
    // The fourth bone's weight is what the first three leave of 1. Giving the first bone 1.5 makes
    // it 1 - 1.5 = -0.5, and skinning must use it as it is, without clamping.
    SObjectMeshDesc skinned;
    skinned.strName = "Skin";
    skinned.bSkinned = true;
    skinned.nNumBones = 2;
    skinned.arrBoneIds = {5, 6};
    const float afMin[3] = {0, 0, 0}, afMax[3] = {1, 1, 1};
    SObjectSkin bottom, top;
    bottom.arrBones[0] = 1;  // b0 = 1 carries weight 1.5, the other three bones are 0
    bottom.arrWeights[0] = 1.5f;
    top.arrWeights[0] = 1.0f;
    AppendSkinnedBoxGeometry(skinned, afMin, afMax, bottom, top);
    CObjectFileWriter writer;
    writer.Mesh(skinned);
    // Cooking is asked for here, but a skinned mesh cannot be cooked: that is reported and pCooked
    // stays null, while the vertices and bones are still read.
    SCollisionMesh& mesh = Read(writer, 0, 1);
    EXPECT_TRUE(m_reports.Contains("Unsupported !"));
    EXPECT_EQ(mesh.pCooked, nullptr);
    ASSERT_EQ(mesh.nNumBones, 2);
    BindCollisionMesh(nullptr, mesh);
    EXPECT_EQ(mesh.apBoneNodes[0], nullptr);
    c_MATRIX amSkin[COLLISION_MAX_BONES + 1];
    for (c_MATRIX& m : amSkin)
        m = IdentityMatrix();
    // Bone 1 moves by 2 along z and bone 0 stays, so the bottom vertices shift by 1.5 * 2 - 0.5 *
    // 0 = 3.
    amSkin[1] = TranslationMatrix({0, 0, 2, 0});
    SkinCollisionMesh(mesh, IdentityMatrix(), amSkin);
    // Bottom vertices: 1.5 x bone 1 and -0.5 x bone 0 give a lift of 3; top vertices stay.
    for (const SCollisionVertex& vertex : mesh.arrCurrent) {
        // The weight tells the two groups apart, as position no longer can. Once the lift is taken
        // off, each vertex must be back on one of the box's two z planes, 0 or 1.
        const bool bBottom = vertex.afWeights[0] == 1.5f;
        const float fRestZ = bBottom ? vertex.position.z - 3.0f : vertex.position.z;
        EXPECT_TRUE(fRestZ == 0.0f || fRestZ == 1.0f) << vertex.position.z;
    }
}

TEST_F(CollisionMesh, DamagedNodesAreReportedAndReadEmpty)
{
    struct SCase {
        const char* szWhat;
        // The lambdas capture nothing, so they convert to plain function pointers and the cases
        // can stay a constant table.
        void (*pfnBreak)(SObjectMeshDesc&);
        const char* szReport;
    };
    const SCase aCases[] = {
        {"face index", [](SObjectMeshDesc& m) { m.arrIndices[2] = 40; }, "Face index 40 beyond 9 vertices !"},
        {"short vertices", [](SObjectMeshDesc& m) { m.arrVertexBytes.resize(100); }, "shorter than the counts"},
        {"no vertices", [](SObjectMeshDesc& m) { m.nVertices = 0; }, "bad face or vertex count"},
        {"skin bone beyond the bones",
         [](SObjectMeshDesc& m) {
             // The banner is thrown away here and replaced by a skinned box, since the bone check
             // needs vertices that carry bone indices.
             m = SObjectMeshDesc();
             m.bSkinned = true;
             m.nNumBones = 2;
             m.arrBoneIds = {1, 2};
             const float afMin[3] = {0, 0, 0}, afMax[3] = {1, 1, 1};
             SObjectSkin skin;
             skin.arrBones[2] = 200;
             AppendSkinnedBoxGeometry(m, afMin, afMax, skin, skin);
         },
         "Skin bone 200 beyond 2 bones !"},
        {"too many bones",
         [](SObjectMeshDesc& m) {
             m.bSkinned = true;
             m.nNumBones = 35;
         },
         "Too many bones per model (35 > 34) !"},
    };
    for (const SCase& c : aCases) {
        // Each case must produce its own report, so those of the case before are dropped.
        m_reports.Clear();
        SObjectMeshDesc banner = Banner();
        c.pfnBreak(banner);
        SCollisionMesh& mesh = Read(CObjectFileWriter().Mesh(banner));
        EXPECT_TRUE(m_reports.Contains(c.szReport)) << c.szWhat;
        // A damaged mesh is left wholly empty, with no half-read vertices or indices for a later
        // step to use.
        EXPECT_TRUE(mesh.arrBindPose.empty() && mesh.arrIndices.empty()) << c.szWhat;
    }
}

// Cloth objects with the physics library started; the physics thread steps nothing (the test steps the
// worlds itself), and a renderer whose camera stands inside the banner's box.
class ClothMesh : public CMeshTest {
protected:
    void SetUp() override
    {
        CMeshTest::SetUp();
        ASSERT_EQ(PhysicsInit(), 1);
        SetPhysicsStepGate([] { return 0; });
        c_RENDERER::Init();
        m_camera.SetOrientation({1, 1, 5, 0}, {0, 0, -1, 0}, {0, 1, 0, 0});
        GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        GetRenderer()->SetFrameCamera(&m_camera);
        // The clock starts at 1. A test raises it to let Ask read a new shape, because a result is
        // read at most once per clock value.
        m_pInterface->m_nTimeMs = 1;
    }
    void TearDown() override
    {
        // The node belongs to the object, so the pointer is dropped first. The object goes before
        // the renderer and the physics library, because its results use raw meshes and physics
        // worlds.
        m_pNode = nullptr;
        m_pObject.reset();
        c_RENDERER::Destroy();
        SetPhysicsStepGate(nullptr);
        PhysicsShutdown();
        CMeshTest::TearDown();
    }
    SClothNode& Load(const CObjectFileWriter& writer)
    {
        WriteObject("Banner.vdf", writer);
        return Open("Banner.vdf");
    }
    // The node is available only after the load has finished. The returned reference lives as long
    // as m_pObject, so opening another file or resetting the object ends it.
    SClothNode& Open(const char* szFile)
    {
        m_pObject = std::make_unique<c_OBJECT_GEOMETRY>(szFile);
        m_pObject->WaitUntilLoaded();
        EXPECT_EQ(m_pObject->GetClothNodeCount(), 1);
        m_pNode = m_pObject->GetClothNode(0);
        return *m_pNode;
    }
    // The key stands for one instance of the object: the same key gives the same result again and
    // a new key starts another simulation. Asking also renews the result's life, pauses or resumes
    // it, and reads the cloth's shape if the clock has moved.
    c_SIMULATION_RESULT* Ask(uintptr_t nKey = 1)
    {
        SBoundingBox box{};
        return GetSimulationResult(*m_pNode, nKey, IdentityMatrix(), box);
    }
    static void Step(c_SIMULATION_RESULT& result, int nSteps)
    {
        // The lock is held over all steps, since the physics thread runs beside the test even
        // though its gate lets it step nothing.
        CPhysicsLockScope lock;
        for (int i = 0; i < nSteps; ++i)
            result.GetWorld()->Step();
    }
    static float VertexY(const c_SIMULATION_RESULT& result, int nVertex)
    {
        float y;
        // The height is the second float of the vertex, hence byte 4. It comes from the copy made
        // by the last Ask, so steps taken since then do not show.
        std::memcpy(&y, result.GetVertexCopy().data() + nVertex * RAW_STATIC_STRIDE + 4, sizeof(y));
        return y;
    }

    c_ENTITY_CAMERA m_camera;
    std::unique_ptr<c_OBJECT_GEOMETRY> m_pObject;
    SClothNode* m_pNode = nullptr;
};

TEST_F(ClothMesh, EachInstanceSimulatesItsOwnClothWhosePinnedRowStays)
{
    SClothNode& node = Load(CObjectFileWriter().Cloth(Banner()));
    // The banner names no cloak mesh, so there is nothing for the cloth to collide with but the
    // ground.
    EXPECT_EQ(node.pCollider, nullptr);
    c_SIMULATION_RESULT* pFirst = Ask(1);
    ASSERT_TRUE(pFirst && pFirst->GetWorld() && pFirst->GetCloth());
    EXPECT_EQ(Ask(1), pFirst);
    c_SIMULATION_RESULT* pSecond = Ask(2);
    EXPECT_NE(pSecond, pFirst);
    EXPECT_NE(pSecond->GetWorld(), pFirst->GetWorld());
    // The cloth and the ground plane, nothing else.
    EXPECT_EQ(pFirst->GetWorld()->GetNodeCount(), 2);
    EXPECT_EQ(pFirst->GetWorld()->m_nPaused.load(), 0);
    EXPECT_STREQ(pFirst->GetSubName().c_str(), "<none>");
    EXPECT_FALSE(pFirst->IsReady());

    const uint32_t nGameRandom = 77;
    CrtSrand(nGameRandom);
    Step(*pFirst, 25);
    // Steps alone do not change the vertex copy. The clock has to move on before Ask takes over
    // the new shape.
    m_pInterface->m_nTimeMs = 2;
    Ask(1);
    for (int x = 0; x < 3; ++x)
        EXPECT_FLOAT_EQ(VertexY(*pFirst, x), 10.0f);
    EXPECT_LT(VertexY(*pFirst, 7), 9.5f);
    // The wind has a generator of its own.
    uint32_t nExpected = nGameRandom;
    // The next number from the shared generator is the first one after the seed 77, so 25 steps of
    // wind have drawn none from it.
    EXPECT_EQ(CrtRand(), StepRandomState(nExpected));
}

TEST_F(ClothMesh, TheShapeIsReadOncePerClockValueAndFreezesIndoors)
{
    Load(CObjectFileWriter().Cloth(Banner()));
    c_SIMULATION_RESULT* pResult = Ask();
    Step(*pResult, 10);
    m_pInterface->m_nTimeMs = 2;
    pResult = Ask();
    const float fMoved = VertexY(*pResult, 7);
    EXPECT_LT(fMoved, 9.9f);
    // Pending uploads are finished here, so that the upload checked further down can only be the
    // one caused by going indoors.
    FlushRawMeshRefills();
    Step(*pResult, 10);
    Ask();  // the clock stands: nothing is read
    EXPECT_EQ(VertexY(*pResult, 7), fMoved);

    GetRenderer()->m_bInterior = 1;
    // The clock still stands at 2, yet the pause and the rest shape take effect, so going indoors
    // does not wait for a new clock value.
    Ask();
    EXPECT_EQ(pResult->IsPaused(), 1);
    EXPECT_EQ(pResult->GetWorld()->m_nPaused.load(), 1);
    // Indoors the cloth shows its skinned rest shape, uploaded once.
    EXPECT_FLOAT_EQ(VertexY(*pResult, 7), 10.0f);
    FlushRawMeshRefills();
    // This looks at the mesh that is drawn, not at the copy VertexY reads. The lock must be
    // released before the renderer uses the mesh again.
    const auto* pUploaded = static_cast<const uint8_t*>(LockRawMesh(*pResult->GetRawMesh()));
    ASSERT_TRUE(pUploaded);
    float fUploaded;
    std::memcpy(&fUploaded, pUploaded + 7 * RAW_STATIC_STRIDE + 4, sizeof(fUploaded));
    UnlockRawMesh(*pResult->GetRawMesh());
    EXPECT_FLOAT_EQ(fUploaded, 10.0f);

    GetRenderer()->m_bInterior = 0;
    m_pInterface->m_nTimeMs = 5;
    Ask();
    EXPECT_EQ(pResult->IsPaused(), 0);
    EXPECT_EQ(pResult->GetWorld()->m_nPaused.load(), 0);
    // Outdoors the simulated shape returns at once, without a step in between: the pause kept the
    // world as it was instead of starting the cloth again from rest.
    EXPECT_LT(VertexY(*pResult, 7), 9.9f);
}

TEST_F(ClothMesh, UnaskedResultsAgeAwayAndNodesLeaveTheList)
{
    const int nBefore = GetClothNodeCount();
    SClothNode& node = Load(CObjectFileWriter().Cloth(Banner()));
    EXPECT_EQ(GetClothNodeCount(), nBefore + 1);
    Ask();
    // One ageing short of the limit keeps the result. The Ask that follows restores its full life,
    // so it takes the whole CLOTH_RESULT_LIFE again to remove it.
    for (int i = 0; i < CLOTH_RESULT_LIFE - 1; ++i)
        AgeClothNodes();
    EXPECT_EQ(node.arrResults.size(), 1u);
    Ask();  // renewed
    for (int i = 0; i < CLOTH_RESULT_LIFE; ++i)
        AgeClothNodes();
    EXPECT_TRUE(node.arrResults.empty());
    // The result takes its own physics world with it when it ages away.
    EXPECT_EQ(GetPhysicsWorldCount(), 1);  // the main world alone
    m_pObject.reset();
    EXPECT_EQ(GetClothNodeCount(), nBefore);
}

TEST_F(ClothMesh, AResultOutlivingThePhysicsLibraryLeavesItsGoneWorldAlone)
{
    Load(CObjectFileWriter().Cloth(Banner()));
    ASSERT_TRUE(Ask());
    // The usual order is turned round: the library and its worlds go first, and the result is
    // destroyed afterwards. Its destructor must not reach for the world it still names.
    PhysicsShutdown();
    m_pObject.reset();
    // Destroying the late result must not start the library again.
    EXPECT_EQ(GetPhysicsStart(), 0);
}

TEST_F(ClothMesh, TheDemoBannerSwingsDownFromItsPinnedRowAndStandsStillIndoors)
{
    std::string strError;
    ASSERT_TRUE(WriteDemoModels(m_dir.Path().string(), strError)) << strError;
    SClothNode& node = Open("Banner.vdf");
    // The demo banner has 7 rows of 5 vertices: 0 to 4 are the pinned row at height 6.6, and 32 =
    // 6 * 5 + 2 is the middle of the lowest row.
    ASSERT_EQ(node.clothMesh.arrBindPose.size(), 35u);
    c_SIMULATION_RESULT* pResult = Ask();
    ASSERT_TRUE(pResult && pResult->GetCloth());
    Step(*pResult, 50);
    m_pInterface->m_nTimeMs = 2;
    Ask();
    for (int c = 0; c < 5; ++c)
        EXPECT_FLOAT_EQ(VertexY(*pResult, c), 6.6f) << c;
    EXPECT_LT(VertexY(*pResult, 32), 5.6f);
    // This is a copy, not a reference, because the next Ask overwrites the result's own bytes.
    const std::vector<uint8_t> arrHanging = pResult->GetVertexCopy();
    Step(*pResult, 5);
    m_pInterface->m_nTimeMs = 3;
    Ask();
    EXPECT_NE(pResult->GetVertexCopy(), arrHanging);

    GetRenderer()->m_bInterior = 1;
    Ask();
    const std::vector<uint8_t> arrIndoors = pResult->GetVertexCopy();
    // At rest the banner lies level, so indoors even the free edge is back at the height of the
    // pinned row.
    EXPECT_FLOAT_EQ(VertexY(*pResult, 32), 6.6f);
    m_pInterface->m_nTimeMs = 4;
    Ask();
    // A new clock value would bring in a new shape outdoors; indoors the bytes must stay the same.
    EXPECT_EQ(pResult->GetVertexCopy(), arrIndoors);
}

TEST_F(ClothMesh, ColliderAndShaderChecks)
{
    // The effect claims skin support while the banner has no bones, which brings the report. The
    // node is loaded and simulated all the same.
    WriteEffect("skin.efx", "value CF_SkinSupport 1\nparam matrix IN_HWSkinMatrixArray\n");
    SObjectMeshDesc banner = Banner();
    banner.material.strShader = "skin.efx";
    // The cloak mesh is found by name among the object's other nodes, so this must match the name
    // given to the box below.
    banner.strCloakMesh = "Pole";
    SObjectMeshDesc pole = BoxMesh("Pole");
    pole.nLODLevel = MESH_LOD_PHYSICS;
    SClothNode& node = Load(CObjectFileWriter().Cloth(banner).Mesh(pole));
    EXPECT_TRUE(m_reports.Contains("Wrong shader !"));
    ASSERT_NE(node.pCollider, nullptr);
    // A mesh without bones can be cooked, unlike the skinned one above. Its 24 vertices are four
    // for each of the box's six faces.
    EXPECT_NE(node.pCollider->pCooked, nullptr);
    EXPECT_EQ(node.pCollider->arrBindPose.size(), 24u);
    // The collider moves with its node as a kinematic body beside the cloth and the ground.
    c_SIMULATION_RESULT* pResult = Ask();
    ASSERT_TRUE(pResult && pResult->GetCollider());
    EXPECT_EQ(pResult->GetWorld()->GetNodeCount(), 3);
    EXPECT_TRUE(static_cast<c_PHYSIC_OBJECT_ODE*>(pResult->GetCollider())->GetBody()->IsKinematic());
}

} // namespace
