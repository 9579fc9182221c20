// The character mesh's animation indices, playback over its body parts and its look colours.
#include "CharacterFixture.h"
#include "gamecore/Gameplay/Hero/Hero.h"

#include <gtest/gtest.h>

TEST(CharacterMeshAnimationTest, QueuedAnimationsWaitBehindTheBodyAnimation)
{
    struct SCase {
        int16_t nBody, nPending;
        int nIndex;
        int16_t nBodyAfter, nPendingAfter;
    };
    const SCase cases[] = {
        {3, -1, 5, 3, 5},
        {3, 5, 3, 5, 3},
        {3, -1, 3, 3, -1},
    };
    for (const SCase& c : cases) {
        SCharacterMesh mesh;
        mesh.bodyAnimation = c.nBody;
        mesh.pendingAnimation = c.nPending;
        mesh.SetBodyAnimation(c.nIndex, true);
        EXPECT_EQ(mesh.bodyAnimation, c.nBodyAfter);
        EXPECT_EQ(mesh.pendingAnimation, c.nPendingAfter);
    }
    SCharacterMesh mesh;
    mesh.pendingAnimation = 7;
    mesh.SetBodyAnimation(2, false);
    EXPECT_EQ(mesh.bodyAnimation, 2);
    EXPECT_EQ(mesh.pendingAnimation, -1);
}

TEST_F(CCharacterTest, ABlendTakesTheWaitingAnimationOverAtItsLastStep)
{
    SCharacterMesh& mesh = Built(*Make("Knight"));
    mesh.bodyAnimation = 1;
    mesh.pendingAnimation = 4;
    mesh.SetPartsAnimationBlend(4, 10, 20, 2, true);
    EXPECT_EQ(mesh.bodyAnimation, 1);
    c_ENTITY_MODEL* pBody = mesh.GetPartModel(4);
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(pBody->m_fAnimTime, 10.0f);
    EXPECT_EQ(pBody->m_fBlendTime, 20.0f);
    EXPECT_EQ(pBody->m_fBlendWeight, 0.5f);
    EXPECT_TRUE(pBody->m_nFlags & ENTITY_LOOP);
    mesh.SetPartsAnimationBlend(4, 10, 20, 4, false);
    EXPECT_EQ(mesh.bodyAnimation, 4);
    EXPECT_EQ(mesh.pendingAnimation, -1);
    EXPECT_FALSE(pBody->m_nFlags & ENTITY_LOOP);
}

TEST_F(CCharacterTest, LookColoursComeFromTheSeedOrTheChoices)
{
    // The soldier's look: list 0 two skin tones, list 5 one trim colour.
    SCharacterMesh& mesh = Built(*Make("Knight"));
    c_ENTITY_MODEL* pBody = mesh.GetPartModel(4);
    c_ENTITY_MODEL* pFace = mesh.GetPartModel(0);
    ASSERT_NE(pBody, nullptr);
    ASSERT_NE(pFace, nullptr);
    EXPECT_EQ(pBody->m_anColours[0], 0xFFFFFFFFu);
    EXPECT_EQ(pBody->m_anColours[2], 0xFF8090A0u);
    // Every part picks from the same six draws: face and body share list 0's colour.
    EXPECT_EQ(pBody->m_anColours[3], pFace->m_anColours[3]);
    EXPECT_EQ(pFace->m_anColours[1], 0xFF806040u);
    // The face is drawn only near the camera.
    EXPECT_EQ(pFace->m_nLodMask, 1);

    CUnit* pHero = Make("Hero");
    ASSERT_NE(dynamic_cast<CHero*>(pHero), nullptr);
    auto* pHeroRecord = static_cast<CHero*>(pHero);
    pHeroRecord->m_anLookValues[0] = 99;
    pHeroRecord->m_anLookValues[4] = -3;
    SCharacterMesh& heroMesh = Built(*pHero);
    ASSERT_NE(heroMesh.GetPartModel(0), nullptr);
    // A choice beyond the list takes its last colour; a negative one its first.
    // The hero's skins run from fair to dark, its hair colours from brown.
    EXPECT_EQ(heroMesh.GetPartModel(0)->m_anColours[3], 0xFF5E3E2Au);
    ASSERT_NE(heroMesh.GetPartModel(1), nullptr);
    EXPECT_EQ(heroMesh.GetPartModel(1)->m_anColours[0], 0xFF6A4428u);
    EXPECT_EQ(heroMesh.GetPartModel(4)->m_anColours[2], 0xFFE0B030u);
}

// A deferred build starts loading the current body animation, so the finishing build finds it; an index
// without a file leaves the tree unset. The demo's knights play every animation of their set in one tree.
TEST_F(CCharacterTest, ADeferredBuildStartsLoadingTheBodyAnimation)
{
    const struct {
        int16_t nAnimation;
        bool bLoaded;
    } arrCases[] = {{0, true}, {999, false}};
    for (const auto& c : arrCases) {
        CUnit* pUnit = Make("Knight");
        ASSERT_NE(pUnit, nullptr);
        SCharacterMesh& mesh = pUnit->GetCharacterMesh();
        mesh.bodyAnimation = c.nAnimation;
        mesh.BuildUnit(true);
        ASSERT_EQ(mesh.bodyTree != nullptr, c.bLoaded) << c.nAnimation;
        if (mesh.bodyTree) {
            EXPECT_NE(mesh.bodyTree->GetFileName().find("Body.ani"), std::string::npos);
        }
    }
}

TEST_F(CCharacterTest, MarkedPartsTakeTheTreesOfTheirAnimations)
{
    WritePoseFile("Stand.ani", {{"Head", 15.625f}});
    WritePoseFile("Walk.ani", {{"Head", 14.0f}});
    ReadParamsWithAnimationSets({{"Moves", {{0, "Stand.ani"}, {1, "Walk.ani"}, {3, "Missing.ani"}}}});
    CUnit* pUnit = Make("Knight");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    mesh.animationSet = GetUpdateIdByName("Moves");
    c_ENTITY_MODEL* pBody = mesh.GetPartModel(CHARACTER_MAIN_PART);
    ASSERT_NE(pBody, nullptr);
    const auto treeName = [](const c_ENTITY_MODEL* pModel) {
        return pModel->GetAnimationTree() ? pModel->GetAnimationTree()->GetFileName() : std::string();
    };

    mesh.MarkBodyAnimationChanged();
    mesh.ApplyChangedAnimations(false);
    EXPECT_EQ(treeName(pBody), "Stand.ani");
    EXPECT_EQ(pBody->GetAnimationTree(), mesh.bodyTree);
    EXPECT_EQ(mesh.changedParts, 0u);
    // The head has neither a head animation nor the look's own: it stays without a tree.
    ASSERT_NE(mesh.GetPartModel(0), nullptr);
    EXPECT_EQ(mesh.GetPartModel(0)->GetAnimationTree(), nullptr);

    mesh.SetBodyAnimation(1, false);
    mesh.Render(true, false);
    EXPECT_EQ(treeName(pBody), "Walk.ani");
    // A missing file leaves the tree the parts have.
    mesh.SetBodyAnimation(3, false);
    mesh.ApplyChangedAnimations(false);
    EXPECT_EQ(treeName(pBody), "Walk.ani");

    // A queued animation joins a blend as its second tree.
    mesh.SetBodyAnimation(0, false);
    mesh.SetBodyAnimation(1, true);
    mesh.SetPartsAnimationBlend(4, 0, 10, 2, false);
    EXPECT_EQ(pBody->m_pBlendAnimation, nullptr);
    mesh.ApplyChangedAnimations(false);
    EXPECT_EQ(treeName(pBody), "Stand.ani");
    ASSERT_NE(mesh.secondaryTree, nullptr);
    EXPECT_EQ(pBody->m_pBlendAnimation, mesh.secondaryTree);
    EXPECT_EQ(mesh.secondaryTree->GetFileName(), "Walk.ani");

    // Every tree the mesh kept gives its use back when the mesh lets go.
    c_ANIMATION_TREE* pStand = mesh.bodyTree;
    const int nUses = pStand->GetRefCount();
    mesh.Release(true);
    EXPECT_EQ(mesh.bodyTree, nullptr);
    EXPECT_EQ(mesh.secondaryTree, nullptr);
    EXPECT_EQ(pStand->GetRefCount(), nUses - 1);
}

TEST_F(CCharacterTest, AUnitsFramesPlayOnItsBodyParts)
{
    CUnit* pUnit = Make("Knight");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    c_ENTITY* pBody = mesh.parts[CHARACTER_MAIN_PART].GetUsableEntity();
    ASSERT_NE(pBody, nullptr);
    pUnit->SetStaticFrame(7);
    EXPECT_FLOAT_EQ(pBody->m_fAnimTime, 7.0f);
    pUnit->SetAnimState(-2, -6, 4);
    pUnit->StepAnimFrame();
    EXPECT_TRUE(pBody->m_nFlags & ENTITY_BLEND_MODE);
    EXPECT_FLOAT_EQ(pBody->m_fAnimTime, 2.0f);
    EXPECT_FLOAT_EQ(pBody->m_fBlendTime, 6.0f);
    EXPECT_FLOAT_EQ(pBody->m_fBlendWeight, 0.25f);
}

TEST_F(CCharacterTest, BoneTablesTurnExactlyTheirBonesAndLaterTablesBlendIn)
{
    FreeParameters();
    CParFileWriter writer;
    AddDemoTemplates(writer);
    AddDemoWorldTemplates(writer);
    const int nGroup = writer.AddGroup();
    writer.AddTemplate(nGroup, "LeanTable").String("Spine").Float(10).Float(0).Float(0).String("Neck").Float(0).Float(20).Float(0);
    writer.AddTemplate(nGroup, "TurnTable").String("Spine").Float(0).Float(0).Float(4).String("Neck").Float(0).Float(10).Float(0);
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    ASSERT_EQ(mesh.bodyScalers, nullptr);

    const uint32_t anTables[3] = {GetUpdateIdByName("LeanTable"), GetUpdateIdByName("TurnTable"), 0};
    const int32_t anWeights[3] = {500, 1000, 0};
    mesh.ApplyBoneOffsets(anTables, anWeights);
    // A body without scalers: the first table's turns, weighted; the second's blend in per axis where
    // the first left a turn, and take an axis the first left at 0.
    struct SBone {
        const char* szName;
        c_VECTOR vRotation;
    };
    const SBone expected[] = {{"Spine", {5, 0, 4, 0}}, {"Neck", {0, 10, 0, 0}}};
    const std::vector<SNodeAdjustment>& arrBindings = mesh.GetPartModel(CHARACTER_MAIN_PART)->GetBoneBindings();
    ASSERT_EQ(arrBindings.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(arrBindings[i].strNode, expected[i].szName);
        EXPECT_FLOAT_EQ(arrBindings[i].values.vRotation.x, expected[i].vRotation.x) << expected[i].szName;
        EXPECT_FLOAT_EQ(arrBindings[i].values.vRotation.y, expected[i].vRotation.y) << expected[i].szName;
        EXPECT_FLOAT_EQ(arrBindings[i].values.vRotation.z, expected[i].vRotation.z) << expected[i].szName;
        EXPECT_FLOAT_EQ(arrBindings[i].values.vScale.x, 1.0f);
    }
    // No tables: the body's own scalers alone, here none.
    const uint32_t anNone[3] = {};
    mesh.ApplyBoneOffsets(anNone, anWeights);
    EXPECT_TRUE(mesh.GetPartModel(CHARACTER_MAIN_PART)->GetBoneBindings().empty());
}
