// Where the parts of a character hang, how weapons move between back and hand, and how a built mesh
// follows its unit's equipment.
#include "CharacterFixture.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/Renderer/Renderer.h"
#include "core/3dengineex/Renderer/RendererFixture.h"
#include "enginecore/Misc/PathUtil.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Equipment.h"

#include <gtest/gtest.h>

TEST_F(CCharacterTest, HeadPartsHangOnTheHeadAndTheSwordMovesFromBackToHand)
{
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    EXPECT_EQ(ParentLocator(mesh, 0), "Head");
    EXPECT_EQ(ParentLocator(mesh, 1), "Head");
    EXPECT_EQ(ParentLocator(mesh, 8), "WEAPON1");

    pUnit->SetUnitFlags(pUnit->GetUnitFlags() | UNIT_WEAPONS_DRAWN);
    mesh.UpdateUnitParts();
    EXPECT_EQ(mesh.partStates[8], PART_BORROWED);
    EXPECT_EQ(ParentLocator(mesh, 8), "RightTool");

    pUnit->SetUnitFlags(pUnit->GetUnitFlags() & ~UNIT_WEAPONS_DRAWN);
    mesh.UpdateUnitParts();
    EXPECT_EQ(mesh.partStates[8], PART_BORROWED_CARRIED_WEAPON);
    EXPECT_EQ(ParentLocator(mesh, 8), "WEAPON1");
}

TEST_F(CCharacterTest, TheHeadPositionIsTheHeadLocatorInWorldUnits)
{
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    mesh.SetPositionAndAngles({10, 20, 30, 0}, 0, 0, 0);
    int32_t anHead[3] = {};
    ASSERT_EQ(mesh.GetHeadPosition(anHead), 1);
    // The posed body's head stands over the unit's place (a float's last bit may round either way).
    EXPECT_NEAR(anHead[0], 64, 1);
    EXPECT_NEAR(anHead[1], 128, 1);
    // Above the feet (30 engine units up, 4096 the engine height's origin).
    EXPECT_GT(anHead[2], 30 * 64 / 10 + 4096);
    float afMissing[3] = {};
    EXPECT_EQ(mesh.GetLocatorPosition("NoSuchLocator", afMissing), 0);
}

TEST_F(CCharacterTest, RefreshingEquipmentDropsAndTakesBackTheWeapon)
{
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    CRef<CGeneric> sword;
    sword.Share(pUnit->GetWeaponByKey(0));
    ASSERT_TRUE(sword);

    pUnit->RemoveItem(sword.Get());
    mesh.RefreshEquipment(1u << 0, true);
    EXPECT_EQ(mesh.partStates[8], PART_EMPTY);
    EXPECT_EQ(mesh.parts[8].GetEntity(), nullptr);
    // The look's own parts stay.
    EXPECT_EQ(PartModelName(mesh, 0), "Character\\Head.vdf");

    static_cast<CEquipment*>(sword.Get())->InitFromItem(sword->GetParamsId(), SEquipmentBlock(), pUnit, 0);
    pUnit->AddItem(sword.Get());
    mesh.RefreshEquipment(1u << 0, true);
    EXPECT_EQ(mesh.parts[8].pBorrowed, &sword->GetEntityHolder());
    EXPECT_EQ(mesh.partStates[8], PART_BORROWED_CARRIED_WEAPON);
    EXPECT_EQ(ParentLocator(mesh, 8), "WEAPON1");
}

// A locator's height is measured on the body alone in the pose of the unit's table entry, at that entry's
// first frame: "Rise.ani" lifts the head from 64 (frame 0) to 128 (frame 10) world units, entry 0 starts
// at frame 0 and entry 1 at frame 5. A unit whose params name an alternative animation set is measured in
// that set ("Low.ani": the head at 32).
TEST_F(CCharacterTest, ALocatorIsMeasuredInTheTableEntrysPoseAtItsFirstFrame)
{
    WriteMovingPoseFile("Rise.ani", {{"Head", 10.0f, 20.0f}, {"LeftFoot", -1.875f, -1.875f}});
    WriteMovingPoseFile("Low.ani", {{"Head", 5.0f, 5.0f}});

    FreeParameters();
    CParFileWriter writer;
    AddDemoTemplates(writer);
    AddDemoWorldTemplates(writer);
    const int nGroup = writer.AddGroup();
    writer.AddTemplate(nGroup, "Poses").StringArray({"Rise.ani", "Rise.ani"});
    writer.AddTemplate(nGroup, "LowPoses").StringArray({"Low.ani"});
    const auto table = [&](const char* szName, int nSet) {
        const uint32_t nId = writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize());
        writer.AddTemplate(nGroup, szName).Int(int32_t(writer.TemplateId(nGroup, nSet))).IntArray({0, 10}).IntArray({5, 10});
        return int32_t(nId);
    };
    const int32_t nPoses = table("PoseTable", 0);
    const int32_t nLow = table("LowTable", 1);
    AddObjectTemplate(writer, nGroup, "Poser", CLASS_ID_UNIT, "Knight.vdf", {{UNIT_WORD_ANIMATION_PARAMS, nPoses}});
    AddObjectTemplate(writer, nGroup, "LowPoser", CLASS_ID_UNIT, "Knight.vdf",
                      {{UNIT_WORD_ANIMATION_PARAMS, nPoses}, {UNIT_WORD_ALT_ANIMATION_PARAMS, nLow}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);

    CUnit* pUnit = Make("Poser");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = pUnit->GetCharacterMesh();
    int32_t nHeight = 7;
    EXPECT_EQ(mesh.MeasureLocatorHeight("Head", 0, nHeight), 0) << "not built";
    EXPECT_EQ(nHeight, 7);
    Built(*pUnit);
    const c_VECTOR placed = {3.0f, 4.0f, 5.0f, 1.0f};
    mesh.SetPositionAndAngles(placed, 0.5f, 0.0f, 0.0f);
    struct SCase {
        const char* szLocator;
        int nAnimation;
        int nResult;
        int32_t nHeight;
    } const cases[] = {
        {"Head", 0, 1, 64},
        {"Head", 1, 1, 96},
        {"LeftFoot", 0, 1, -12 - 5}, // the console's foot offset
        {"Tail", 0, 0, 7},
        {"Head", 500, 1, 0},         // not in the table
    };
    for (const SCase& c : cases) {
        nHeight = 7;
        EXPECT_EQ(mesh.MeasureLocatorHeight(c.szLocator, c.nAnimation, nHeight), c.nResult) << c.szLocator << c.nAnimation;
        EXPECT_EQ(nHeight, c.nHeight) << c.szLocator << c.nAnimation;
    }
    c_ENTITY* pMain = mesh.parts[CHARACTER_MAIN_PART].GetUsableEntity();
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->m_vPosition.x, placed.x) << "put back where it stood";
    EXPECT_EQ(pMain->m_vRotation.x, 0.5f);
    EXPECT_EQ(mesh.bodyAnimation, 0);

    CUnit* pLow = Make("LowPoser");
    ASSERT_NE(pLow, nullptr);
    SCharacterMesh& low = Built(*pLow);
    const uint32_t nSet = low.animationSet;
    ASSERT_EQ(low.MeasureLocatorHeight("Head", 0, nHeight), 1);
    EXPECT_EQ(nHeight, 32);
    EXPECT_EQ(low.animationSet, nSet) << "the unit's own set again";
}

// A hero carrying an effect visual places its look as soon as its turn has moved it, so that the visual
// leaves from the hand's new place; without one the look waits for the frame.
TEST_F(CCharacterTest, AHeroCarryingAVisualTakesItsNewPlaceInItsTurn)
{
    CUnit* pHero = Make("Hero");
    ASSERT_NE(pHero, nullptr);
    SCharacterMesh& mesh = Built(*pHero);
    c_ENTITY_MODEL* pMain = mesh.GetPartModel(CHARACTER_MAIN_PART);
    ASSERT_NE(pMain, nullptr);
    const uint8_t anDir[3] = {64, 0, 0};
    pHero->SetPosition({6400, 3200, 4096}, anDir);
    pHero->SyncCarriedEffectEntities();
    EXPECT_FLOAT_EQ(pMain->m_mWorld.m[3][0], 0.0f);
    EXPECT_NE(pHero->GetFlags() & OBJECT_FLAG_POSITION_CHANGED, 0u);

    CGeneric* pVisual = CreateObjectFromParamsBound(GetUpdateIdByName("Spark"));
    ASSERT_NE(pVisual, nullptr);
    pHero->AddItem(pVisual);
    pVisual->Release();
    pHero->SyncCarriedEffectEntities();
    EXPECT_FLOAT_EQ(pMain->m_mWorld.m[3][0], 1000.0f);
    EXPECT_FLOAT_EQ(pMain->m_mWorld.m[3][1], 500.0f);
    EXPECT_EQ(pHero->GetFlags() & (OBJECT_FLAG_POSITION_CHANGED | OBJECT_FLAG_DIRECTION_CHANGED), 0u);
}

// The demo's characters move their bodies: the animations a unit plays pose the jointed body its look
// hangs its head and weapon on, so a swing, a fall and a grazing horse show.
namespace {

// The height of a locator of the unit's body while it plays an animation at a frame (world units).
float LocatorHeightAt(SCharacterMesh& mesh, const char* szLocator, int nAnimation, int nFrame)
{
    mesh.SetBodyAnimation(nAnimation, false);
    mesh.ApplyChangedAnimations(false);
    mesh.SyncPartsAnimation(float(nFrame), false);
    if (c_ENTITY_MODEL* pMain = mesh.GetPartModel(CHARACTER_MAIN_PART))
        pMain->m_nFlags |= ENTITY_LOCATORS_STALE;
    float afPosition[3] = {};
    EXPECT_EQ(mesh.GetLocatorPosition(szLocator, afPosition), 1) << szLocator;
    return afPosition[2];
}

} // namespace

TEST_F(CCharacterTest, ASwingRaisesTheWeaponHandOverTheHeadAndAFallBringsTheHipsDown)
{
    // Units with a look and the whole figures of those without one.
    for (const char* szUnit : {"Swordsman", "Raider", "Knight", "Hero", "Trader", "Mage"}) {
        CUnit* pUnit = Make(szUnit);
        ASSERT_NE(pUnit, nullptr) << szUnit;
        SCharacterMesh& mesh = Built(*pUnit);
        // The first swing of three: at rest, then raised at its eighth frame.
        const float fHandAtRest = LocatorHeightAt(mesh, "RightTool", ANIM_SWING_FIRST, 400);
        const float fHeadAtRest = LocatorHeightAt(mesh, "Head", ANIM_SWING_FIRST, 400);
        const float fHandRaised = LocatorHeightAt(mesh, "RightTool", ANIM_SWING_FIRST, 408);
        EXPECT_GT(fHandRaised, fHeadAtRest) << szUnit;
        EXPECT_GT(fHandRaised - fHandAtRest, 5.0f) << szUnit;
        // The first death: standing, then lying at its last frame.
        const float fHipsStanding = LocatorHeightAt(mesh, "Hips", ANIM_DEATH_FIRST, 800);
        const float fHipsFallen = LocatorHeightAt(mesh, "Hips", ANIM_DEATH_FIRST, 830);
        EXPECT_LT(fHipsFallen, fHipsStanding - 3.0f) << szUnit;
    }
}

TEST_F(CCharacterTest, TheHorseIsJointedAndLowersItsHeadToGraze)
{
    CUnit* pHorse = Make("Horse");
    ASSERT_NE(pHorse, nullptr);
    SCharacterMesh& mesh = Built(*pHorse);
    EXPECT_EQ(PartModelName(mesh, CHARACTER_MAIN_PART), "Character\\Horse.vdf");
    c_ENTITY_MODEL* pBody = mesh.GetPartModel(CHARACTER_MAIN_PART);
    ASSERT_NE(pBody, nullptr);
    for (const char* szBone : {"Neck", "Head", "FrontLeftLeg", "FrontRightLeg", "BackLeftLeg", "BackRightLeg", "PLACE1"})
        EXPECT_GE(pBody->FindLocator(szBone), 0) << szBone;
    // Animation 2 of the mount's table grazes from frame 40 to 70.
    const float fHeadUp = LocatorHeightAt(mesh, "Head", 2, 40);
    const float fHeadDown = LocatorHeightAt(mesh, "Head", 2, 49);
    EXPECT_LT(fHeadDown, fHeadUp - 3.0f);
}


// A look's head draws its face only near the camera; farther away the body draws a face of its own where
// the head stands, so a far knight has a face under its hood. The faces are the draws of the skin effect,
// as a frame draws the parts of the mesh: one near (the look's, at the nearest level) and one far.
TEST_F(CCharacterTest, AKnightHasAFaceNearAndFar)
{
    WriteEffect("human_skin.efx", "");
    CUnit* pKnight = Make("Knight");
    ASSERT_NE(pKnight, nullptr);
    SCharacterMesh& mesh = Built(*pKnight);
    ASSERT_EQ(PartModelName(mesh, 0), "Character\\Head.vdf");
    c_RENDERER::Init();
    // The head stands where the body's "Head" locator carries it (the engine's units).
    mesh.parts[0].GetUsableEntity()->UpdateWorldMatrix(0);
    const c_MATRIX mHead = mesh.GetPartModel(0)->GetRenderMatrix();
    // The bare hands are drawn in the same skin; they are not faces.
    std::vector<c_ENTITY*> arrParts;
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i)
        if (c_ENTITY* pPart = mesh.parts[i].GetUsableEntity(); pPart && PartModelName(mesh, i) != "Character\\Hands.vdf")
            arrParts.push_back(pPart);
    // The camera near, where the look's head is at its nearest level, and at two farther levels.
    for (const float fDistance : {10.0f, 220.0f, 600.0f}) {
        SCOPED_TRACE(fDistance);
        c_ENTITY_CAMERA camera;
        camera.SetOrientation({mHead.m[3][0], mHead.m[3][1] - fDistance, mHead.m[3][2], 0}, {0, 1, 0, 0},
                              {0, 0, 1, 0});
        CRecordingPasses passes;
        passes.m_pLevelCamera = &camera;
        IFramePasses* pSaved = SetFramePasses(&passes);
        GetRenderer()->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        GetRenderer()->SetFrameCamera(&camera);
        PrepareShaderQueues();
        BeginShaderQueues();
        for (c_ENTITY* pPart : arrParts)
            pPart->Update(0);
        for (c_ENTITY* pPart : arrParts)
            pPart->UpdateWorldMatrix(0);
        for (c_ENTITY* pPart : arrParts)
            pPart->UpdateVisibility(0);
        ResetShaderCounters();
        int nFaces = 0;
        for (c_SHADER* pShader : GetShaders()) {
            pShader->SortQueue();
            pShader->DrawQueue(1, 0);
            const auto* pMaterials = dynamic_cast<const c_MATERIAL_SHADER*>(pShader);
            if (pMaterials && ComparePaths(pShader->GetEffectName().GetText(), "human_skin.efx") == 0)
                nFaces += pMaterials->GetObjectsDrawn();
        }
        ClearShaderQueues();
        SetFramePasses(pSaved);
        EXPECT_EQ(nFaces, 1);
    }
    c_RENDERER::Destroy();
}
