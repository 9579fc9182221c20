#include "3dengineex/Entity/EntityModel.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Renderer/WeaponTrail.h"
#include "3dengineex/lipsync/LipSyncObject.h"
#include "tools/lib/AnimationFileWriter.h"

#include "../D3DInterface/TextureFixture.h"
#include "../MeshManager/AnimationNodes.h"
#include "../MeshManager/MeshFixture.h"
#include "../Renderer/RendererFixture.h"
#include "EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <strings.h>

namespace {

// Root { Hips { Arm { Hand }, Leg } }; the hips walk 20 units along x over frames 0..20.
SAnimationNodeDesc Body()
{
    SAnimationNodeDesc arm = Node("Arm", 3, Still(0, 2, 0), {Node("Hand", 4, Still(0, 0, 1))});
    SAnimationNodeDesc hips =
        Node("Hips", 2, {AnimationKey(0, 0, 1, 0), AnimationKey(20, 20, 1, 0)}, {arm, Node("Leg", 5, Still(0, -1, 0))});
    return Node("Root", 1, Still(0, 0, 0), {hips});
}

// A model over a fake object that counts how often its locators were rebuilt from a skeleton.
class CCountingModel : public CFakeModel {
public:
    using CFakeModel::CFakeModel;
    void OnSkeletonRebuilt() override { ++nRebuilt; }
    int nRebuilt = 0;
};

SNodeAdjustment Scaled(const char* szNode, float fScale)
{
    SNodeAdjustment record;
    record.strNode = szNode;
    record.values.vScale = {fScale, fScale, fScale, 0};
    return record;
}

class EntityModelTest : public CMeshTest {
protected:
    void SetUp() override
    {
        CMeshTest::SetUp();
        ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Body.ani"), 0, 20, Body(), false));
        ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Other.ani"), 0, 20, Node("Only", 1, Still(0, 0, 0)),
                                           false));
        m_pBody = c_MESH_MANAGER::GetAnimation("Body.ani");
        m_pOther = c_MESH_MANAGER::GetAnimation("Other.ani");
        ASSERT_TRUE(m_pBody && m_pOther);
        // A model polls a loading tree; these tests look at what happens once it is there.
        WaitAnimationReady(*m_pBody);
        WaitAnimationReady(*m_pOther);
    }
    static CFakeObject::Nodes ThreeNodes()
    {
        const c_MATRIX& i = MathTables().mIdentity;
        return {{"A", i}, {"B", i}, {"C", i}};
    }

    c_ANIMATION_TREE* m_pBody = nullptr;
    c_ANIMATION_TREE* m_pOther = nullptr;
};

TEST_F(EntityModelTest, ATreesSkeletonReplacesTheObjectsNodesAsLocators)
{
    struct Case {
        int bCharacter;
        int nLocatorsWithoutTree;
    } arrCases[] = {{0, 3}, {1, 0}};
    for (const Case& test : arrCases) {
        CFakeObject object(ThreeNodes());
        object.bCharacter = test.bCharacter;
        CCountingModel model(object);
        // Set before the set-up: bound once by the first operation, in post-order.
        model.SetAnimationTree(m_pBody);
        ASSERT_EQ(model.GetLocatorCount(), 5) << test.bCharacter;
        const char* arrOrder[] = {"Hand", "Arm", "Leg", "Hips", "Root"};
        for (int i = 0; i < 5; ++i)
            EXPECT_STREQ(model.GetLocatorName(i), arrOrder[i]);
        EXPECT_EQ(model.nRebuilt, 1);

        // The same tree only re-binds; another one rebuilds at the next operation.
        model.SetAnimationTree(m_pBody);
        EXPECT_EQ(model.FindLocator("Hips"), 3);
        EXPECT_EQ(model.nRebuilt, 1);
        model.SetAnimationTree(m_pOther);
        EXPECT_EQ(model.FindLocator("Only"), 0);
        EXPECT_EQ(model.nRebuilt, 2);

        // Without a tree the object's nodes are the locators again (none for a character mesh).
        model.SetAnimationTree(nullptr);
        EXPECT_EQ(model.GetLocatorCount(), test.nLocatorsWithoutTree);
        EXPECT_EQ(model.FindLocator("Hips"), -1);
    }
}

TEST_F(EntityModelTest, TheLocatorsFollowTheTreePosedAtTheAnimationTime)
{
    CFakeObject object(ThreeNodes());
    object.bCharacter = 1;
    CFakeModel model(object);
    model.SetAnimationTree(m_pBody);
    const int nHips = model.FindLocator("Hips");
    ASSERT_EQ(nHips, 3);
    for (float fTime : {10.0f, 5.0f, 0.0f}) {
        model.m_fAnimTime = fTime;
        model.m_nFlags |= ENTITY_LOCATORS_STALE;
        model.Update(1);
        c_MATRIX m;
        model.GetLocatorLocalMatrix(nHips, m);
        EXPECT_NEAR(m.m[3][0], fTime, 1e-3f) << fTime;
        EXPECT_NEAR(m.m[3][1], 1.0f, 1e-3f) << fTime;
    }
}

TEST_F(EntityModelTest, BoneBindingsReachTheTreeAndTheSpeakingFaceMergesByName)
{
    CFakeObject object(ThreeNodes());
    CFakeModel model(object);
    model.SetAnimationTree(m_pBody);
    model.SetBoneBindings({Scaled("Arm", 2.0f), Scaled("Tail", 2.0f)});
    // Each binding has its node's index in the tree, -1 for a name no node has.
    ASSERT_EQ(model.GetLocatorCount(), 5);
    EXPECT_EQ(model.GetBindings(), (std::vector<int>{2, -1}));
    model.Update(1);
    EXPECT_FLOAT_EQ(m_pBody->GetNode(2)->GetAdjustment().vScale.x, 2.0f);
    EXPECT_TRUE(m_pBody->m_bAdjusted);

    // The face's records come after the model's own and replace them by name on later frames.
    ResetLipSyncIndex();
    CLipSyncObject speech("NoSuchLine");
    model.m_pLipSync = &speech;
    model.Update(1);
    ASSERT_EQ(model.GetBoneBindings().size(), 2u + FACE_BONE_COUNT);
    model.Update(1);
    EXPECT_EQ(model.GetBoneBindings().size(), 2u + FACE_BONE_COUNT);
    EXPECT_EQ(model.GetBoneBindings()[2].strNode, GetFaceBoneName(0));
    EXPECT_EQ(model.GetBindings().size(), 2u + FACE_BONE_COUNT);
    model.m_pLipSync = nullptr;

    // Without bindings the tree's adjustments are switched off again.
    model.SetBoneBindings({});
    model.m_nFlags |= ENTITY_LOCATORS_STALE;
    model.Update(1);
    EXPECT_FALSE(m_pBody->m_bAdjusted);
    EXPECT_FLOAT_EQ(m_pBody->GetNode(2)->GetAdjustment().vScale.x, 1.0f);
}

TEST_F(EntityModelTest, ReloadingTheObjectKeepsTheSkeletonsLocators)
{
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Lid")).Mesh(BoxMesh("Side")));
    c_ENTITY_MODEL model("Crate.vdf");
    model.EnsureLoaded(1);
    ASSERT_EQ(model.GetLocatorCount(), 2);
    model.SetAnimationTree(m_pBody);
    ASSERT_EQ(model.FindLocator("Hips"), 3);
    model.UnloadObject();
    model.LoadObject();
    EXPECT_EQ(model.GetLocatorCount(), 5);
    EXPECT_EQ(model.FindLocator("Hips"), 3);
}

// A model's skin texture: the default for a null name, and each new one replaces the last, whose
// reference the model gives back.
TEST_F(CTextureFolderTest, ASkinTextureDefaultsAndReplacesItsPredecessor)
{
    Write("hs_texture_default.dds", MakeDds(4, 0xFFC89678));
    Write("Skin2.dds", MakeDds(4, 0xFF806040));
    c_ENTITY_MODEL model(nullptr, nullptr);
    EXPECT_EQ(model.GetSkinTexture(), nullptr);
    model.SetSkinTexture(nullptr);
    c_D3DTEXTURE* pDefault = model.GetSkinTexture();
    ASSERT_NE(pDefault, nullptr);
    EXPECT_NE(strcasestr(pDefault->m_strName.GetText(), "hs_texture_default.dds"), nullptr) << pDefault->m_strName.GetText();
    EXPECT_EQ(pDefault->m_nRefCount, 1);
    model.SetSkinTexture("Skin2.dds");
    ASSERT_NE(model.GetSkinTexture(), pDefault);
    EXPECT_EQ(pDefault->m_nRefCount, 0);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A model set up without a skin texture wears the default, so that the skin effects never lay black
// over its skin parts; one given its own before keeps it.
TEST_F(CTextureFolderTest, AModelSetUpWithoutASkinTextureWearsTheDefault)
{
    Write("hs_texture_default.dds", MakeDds(4, 0xFFC89678));
    Write("Skin2.dds", MakeDds(4, 0xFF806040));
    CFakeObject object({{"Head", MathTables().mIdentity}});
    CFakeModel bare(object), dressed(object);
    dressed.SetSkinTexture("Skin2.dds");
    const c_D3DTEXTURE* pOwn = dressed.GetSkinTexture();
    ASSERT_EQ(bare.EnsureLoaded(0), 1);
    ASSERT_EQ(dressed.EnsureLoaded(0), 1);
    ASSERT_NE(bare.GetSkinTexture(), nullptr);
    EXPECT_NE(strcasestr(bare.GetSkinTexture()->m_strName.GetText(), "hs_texture_default.dds"), nullptr);
    EXPECT_EQ(dressed.GetSkinTexture(), pOwn);
}

using EntityTrailTest = CRendererTest;

TEST_F(EntityTrailTest, ABladeCarriedAtWalkingPaceIsNoSwing)
{
    // Any blade point moving 2 units in a frame (a thirtieth of a second) would count as a full swing.
    EngineVars().TrailParam = 10.0f;
    CFakeObject bodyObject({{"HAND", MathTables().mIdentity}});
    CFakeObject bladeObject({{"TRAILBEG_0", MathTables().mIdentity}, {"TRAILEND_0", TranslationMatrix(0, 0, 1)}});
    CFakeModel body(bodyObject), blade(bladeObject);
    blade.SetParentByIndex(&body, 0);
    blade.m_nFlags |= ENTITY_TRAILS_ON;
    // The test hands the frame its two entities itself.
    for (int nTick : {30, 31}) {
        body.m_mWorld = TranslationMatrix(float(nTick - 30) * 2.0f, 0, 0);
        m_pInterface->FrameUpdate(nTick);
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pRenderer->AddEntity(&body);
        m_pRenderer->AddEntity(&blade);
        m_pInterface->BeginFrame(0);
        m_pRenderer->CommitFrame(1);
        m_pInterface->EndFrame();
    }
    ASSERT_EQ(blade.GetTrailCount(), 1);
    const std::vector<WeaponTrail*>& arrTrails = GetWeaponTrails();
    const auto it = std::find_if(arrTrails.begin(), arrTrails.end(), [](const WeaponTrail* p) { return !p->arrPoints.empty(); });
    ASSERT_NE(it, arrTrails.end());
    const std::vector<WeaponTrailPoint>& arrPoints = (*it)->arrPoints;
    ASSERT_EQ(arrPoints.size(), 4u);
    // The blade moved 2 units with its wielder: the intensity only halves.
    EXPECT_NEAR(arrPoints[2].afPosition[0] - arrPoints[0].afPosition[0], 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(arrPoints[3].fIntensity, 0.025f);
}

} // namespace

