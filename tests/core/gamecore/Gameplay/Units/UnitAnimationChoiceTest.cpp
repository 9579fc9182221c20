// Animation choice and the look's blend animations: the state, run, gait, move and turn animations of a
// unit on foot, sneaking, ready to fight and in the saddle; the animation classes; the mesh following
// the unit's animation and leaving an animation sequence's root motion; the rider's tilts and a
// riderless mount's own lean; the blend pairs sent to the look; the particles a hit puts on a unit.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "CombatTestWorld.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/PresentationConsole.h"

namespace {

// The blend animation of special update n in this fixture.
int32_t SpecialAnim(int n)
{
    return 1000 + n;
}

} // namespace

class UnitAnimationChoiceTest : public CCombatTestWorld {
protected:
    // Game rules words of the tilts: forward step and return, side step and return.
    static constexpr int32_t TILT_RULES[4] = {10, 4, 10, 5};
    static constexpr int32_t HIT_LIFETIME = 30;

    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "Blade", CLASS_ID_WEAPON, "Blade.vdf", {});
        // A rider's table: idle, the combat idle, the sneaking idle, the two saddle poses.
        const auto nTable = static_cast<int32_t>(AddAnimationTable(
            writer, nGroup, "SaddleAnimations", {{0, 30}, {40, 60}},
            {{31, {70, 90}}, {84, {100, 120}}, {85, {130, 150}}, {87, {160, 180}}, {93, {190, 210}}}));
        AddObjectTemplate(writer, nGroup, "Saddler", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {UNIT_WORD_ANIMATION_PARAMS, nTable}});
        // Hit particles: the dynamic object they are bound to (special update 2), and a unit whose record
        // (word 28) gives them 30 turns, 150 percent and the attachment places 3 and 5.
        const auto nSparkBinding =
            static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "SparkBinding", CLASS_ID_DYNAMIC, "", {}));
        const auto nPlaces =
            static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
        writer.AddTemplate(nGroup, "SparkPlaces").Int(HIT_LIFETIME).Int(150).IntArray({3, 5});
        AddObjectTemplate(writer, nGroup, "Sparker", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {UNIT_WORD_ANIMATION_PARAMS, nTable}, {28, nPlaces}});
        AddObjectTemplate(writer, nGroup, "Dart", CLASS_ID_DYNAMIC, "Dart.vdf", {});
        // Missiles whose template says that a direct hit leaves their model stuck in a unit, and one without.
        AddObjectTemplate(writer, nGroup, "StickyDart", CLASS_ID_MISSILE, "Dart.vdf",
                          {{MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nMissileFlags) / 4, MISSILE_FLAG_STICKS}});
        AddObjectTemplate(writer, nGroup, "PlainDart", CLASS_ID_MISSILE, "Dart.vdf", {});
        const int nRules = writer.AddGroup();
        CParTemplateBuilder rules = writer.AddTemplate(nRules, "GameRules");
        for (int nWord = 0; nWord < 71; ++nWord)
            rules.Int(0);
        for (int32_t nValue : TILT_RULES)
            rules.Int(nValue);
        // Every special update's first word is a distinct blend animation.
        const int nSpecial = writer.AddGroup();
        writer.AddTemplate(nSpecial, "__SPECIAL_UPDATES_FIRST__").Int(0);
        for (int n = 1; n <= SPECIAL_UPDATE_GAME_RULES; ++n) {
            const std::string strName = "__SPECIAL_UPDATE_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "__";
            writer.AddTemplate(nSpecial, strName.c_str())
                .Int(n == SPECIAL_UPDATE_GAME_RULES ? static_cast<int32_t>(writer.TemplateId(nRules, 0))
                     : n == 2                       ? nSparkBinding
                                                    : SpecialAnim(n));
        }
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ReadTestLevel();
    }

    // A saddler riding a horse.
    CUnit* Rider(CUnit*& pHorse)
    {
        pHorse = Place("Horse", 2150, 2000, 0);
        CUnit* pRider = Place("Saddler", 2000, 2000, 0);
        EXPECT_EQ(pRider->MountAtOnce(pHorse), 1);
        return pRider;
    }
    // Weapons drawn, a blade in hand and an opponent remembered.
    void MakeReady(CUnit* pUnit)
    {
        Arm(pUnit, "Blade");
        pUnit->SetWeaponsDrawnFlag(true);
        pUnit->SetCombatTarget(Place("Knight", 3000, 3000, 0));
        ASSERT_TRUE(pUnit->IsRidingReady());
    }
};

TEST_F(UnitAnimationChoiceTest, TheStatePoseFollowsSaddleSneakingAndReadiness)
{
    CUnit* pWalker = Place("Saddler", 1000, 1000, 0);
    EXPECT_EQ(pWalker->GetStateAnimation(), ANIM_IDLE);
    pWalker->SetUnitFlags(pWalker->GetUnitFlags() | UNIT_SNEAKING);
    EXPECT_EQ(pWalker->GetStateAnimation(), ANIM_SNEAK_IDLE);

    CUnit* pFighter = Place("Saddler", 1500, 1000, 0);
    Arm(pFighter, "Blade");
    pFighter->SetWeaponsDrawnFlag(true);
    EXPECT_FALSE(pFighter->IsRidingReady()) << "drawn, but no opponent and no fight";
    MakeReady(pFighter);
    EXPECT_EQ(pFighter->GetStateAnimation(), 1) << "the combat idle of the table";

    CUnit* pHorse = nullptr;
    CUnit* pRider = Rider(pHorse);
    EXPECT_EQ(pRider->GetStateAnimation(), 84);
    MakeReady(pRider);
    EXPECT_EQ(pRider->GetStateAnimation(), 85);
    // The knight's table has no entry 85: a ready knight in the saddle still sits in 84.
    CUnit* pHorse2 = Place("Horse", 4150, 2000, 0);
    CUnit* pKnight = Place("Knight", 4000, 2000, 0);
    ASSERT_EQ(pKnight->MountAtOnce(pHorse2), 1);
    MakeReady(pKnight);
    EXPECT_EQ(pKnight->GetStateAnimation(), 84);

    // The idle of a unit in the saddle is its saddle pose.
    pRider->SetCombatTarget(nullptr);
    pRider->SetWeaponsDrawnFlag(false);
    pRider->UpdateIdleAnimation();
    EXPECT_EQ(pRider->GetAnimIndex(), 84);
}

TEST_F(UnitAnimationChoiceTest, TheSaddleAnimationsFollowTheChainsGaitAndAMountKeepsItsOwn)
{
    CUnit* pHorse = nullptr;
    CUnit* pRider = Rider(pHorse);
    const struct {
        uint8_t nGait;
        int nRun, nGaitAnim, nHorseGait;
    } cases[] = {
        {GAIT_BACKWARDS, 93, -1, -1},
        {GAIT_WALK, 87, 90, ANIM_MOUNT_GAIT},
        {GAIT_TROT, 88, 91, ANIM_MOUNT_GAIT},
        {GAIT_GALLOP, 89, 91, ANIM_MOUNT_GALLOP_GAIT},
        {0, 87, -1, -1},
    };
    for (const auto& c : cases) {
        pHorse->SetGaitFlags(c.nGait);
        EXPECT_EQ(pRider->GetRunAnimation(), c.nRun) << int(c.nGait);
        EXPECT_EQ(pRider->GetGaitAnimation(), c.nGaitAnim) << int(c.nGait);
        EXPECT_EQ(pHorse->GetGaitAnimation(), c.nHorseGait) << int(c.nGait);
    }
    EXPECT_EQ(pRider->GetMoveAnimation(false), 86);
    EXPECT_EQ(pRider->GetTurnAnimation(true), 95);
    EXPECT_EQ(pRider->GetTurnAnimation(false), 94);
    EXPECT_EQ(pHorse->GetMoveAnimation(true), ANIM_MOUNT_MOVE) << "a mount that is a unit keeps its own move";

    CUnit* pWalker = Place("Saddler", 1000, 1000, 0);
    EXPECT_EQ(pWalker->GetMoveAnimation(false), -1);
    EXPECT_EQ(pWalker->GetTurnAnimation(true), pWalker->GetRunAnimation());
    pWalker->SetUnitFlags(pWalker->GetUnitFlags() | UNIT_SNEAKING);
    EXPECT_EQ(pWalker->GetRunAnimation(), ANIM_SNEAK_WALK);
    EXPECT_EQ(pWalker->GetMoveAnimation(true), ANIM_SNEAK_WALK);
}

TEST_F(UnitAnimationChoiceTest, AnimationNumbersFallIntoTheirClasses)
{
    CUnit* pUnit = Place("Saddler", 1000, 1000, 0);
    const struct {
        int n;
        bool bWalk, bGait, bLocomotion, bTurn, bTurnOrStop, bSwim;
    } cases[] = {
        {4, true, false, true, false, false, false},   {8, false, true, true, false, false, false},
        {12, false, false, false, true, true, false},  {15, false, false, false, false, true, false},
        {32, true, false, true, false, false, false},  {76, false, false, false, false, false, false},
        {86, true, false, true, false, false, false},  {90, false, true, true, false, false, false},
        {92, true, false, true, false, false, false},  {95, false, false, false, true, true, false},
        {210, true, false, true, false, false, false}, {216, false, false, true, false, false, true},
        {3, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pUnit->IsWalkAnimation(c.n), c.bWalk) << c.n;
        EXPECT_EQ(pUnit->IsGaitAnimation(c.n), c.bGait) << c.n;
        EXPECT_EQ(pUnit->IsLocomotionAnimation(c.n), c.bLocomotion) << c.n;
        EXPECT_EQ(pUnit->IsTurnAnimation(c.n), c.bTurn) << c.n;
        EXPECT_EQ(pUnit->IsTurnOrStopAnimation(c.n), c.bTurnOrStop) << c.n;
        EXPECT_EQ(pUnit->IsSwimAnimation(c.n), c.bSwim) << c.n;
    }
    for (int8_t nState :
         {int8_t(ACTION_STATE_MOVE), int8_t(ACTION_STATE_READINESS_ON_MOVE), int8_t(ACTION_STATE_TURN)}) {
        pUnit->SetActionState(nState);
        EXPECT_EQ(pUnit->IsInMoveAction(), nState != ACTION_STATE_TURN) << int(nState);
    }
}

TEST_F(UnitAnimationChoiceTest, TheMeshFollowsTheAnimationAndAnotherOneEndsTheRootMotion)
{
    CUnit* pUnit = Place("Saddler", 1000, 1000, 0);
    ASSERT_TRUE(pUnit->StartAnimation(84));
    EXPECT_EQ(pUnit->GetCharacterMesh().bodyAnimation, 84);
    pUnit->StartAnimationAction(true);
    ASSERT_TRUE(pUnit->GetUnitFlags() & UNIT_ROOT_MOTION);
    pUnit->SetFlags(pUnit->GetFlags() & ~OBJECT_FLAG_POSITION_CHANGED);

    // The same animation again keeps the root motion; another one ends it and places the mesh anew.
    ASSERT_TRUE(pUnit->StartAnimation(84));
    EXPECT_TRUE(pUnit->GetUnitFlags() & UNIT_ROOT_MOTION);
    ASSERT_TRUE(pUnit->StartAnimation(85));
    EXPECT_FALSE(pUnit->GetUnitFlags() & UNIT_ROOT_MOTION);
    EXPECT_TRUE(pUnit->HasFlag(OBJECT_FLAG_POSITION_CHANGED));
    EXPECT_EQ(pUnit->GetCharacterMesh().bodyAnimation, 85);
}

TEST_F(UnitAnimationChoiceTest, ARiderTiltsWithTheSaddleGaitsAndARiderlessMountLeansOnItsOwn)
{
    CUnit* pHorse = nullptr;
    CUnit* pRider = Rider(pHorse);
    // Reining in while the saddle walks: the rider tilts forward toward the wanted speed by 10 a turn.
    pRider->SetRidingChainValue(25, -1);
    pRider->SetAnimIndex(87);
    pRider->SetTurnLean(4);
    for (int i = 0; i < 2; ++i)
        pRider->UpdateMountTilt();
    EXPECT_EQ(pRider->GetLeanForward(), 20);
    EXPECT_EQ(pRider->GetLeanSide(), 20) << "two steps of 10 toward 5 x the turn lean";
    pRider->UpdateMountTilt();
    EXPECT_EQ(pRider->GetLeanForward(), 25) << "never past the wanted speed";
    // Out of the saddle's gaits both tilts fall back.
    pRider->SetAnimIndex(84);
    pRider->UpdateMountTilt();
    EXPECT_EQ(pRider->GetLeanForward(), 21);
    EXPECT_EQ(pRider->GetLeanSide(), 15);
    // The tilts go to the look as blend animations, sorted by animation: forward 17, and for a positive
    // side tilt of a chain that does not back 16.
    const SLeanBlend& blend = pRider->GetLeanBlend();
    EXPECT_EQ(blend.anAnim[0], SpecialAnim(16));
    EXPECT_EQ(blend.anWeight[0], 150);
    EXPECT_EQ(blend.anAnim[1], SpecialAnim(17));
    EXPECT_EQ(blend.anWeight[1], 210);

    // A riderless mount (a unit too) leans forward in its own walk as the base unit does.
    CUnit* pLoose = Place("Horse", 5000, 5000, 0);
    pLoose->SetGaitFlags(GAIT_WALK | GAIT_BRAKE);
    pLoose->SetRidingChainValue(30, -1);
    pLoose->SetAnimIndex(ANIM_WALK);
    pLoose->UpdateMountTilt();
    EXPECT_EQ(pLoose->GetLeanForward(), 10);
    EXPECT_EQ(pLoose->GetLeanBlend().anAnim[1], SpecialAnim(14))
        << "the mount's own forward lean animation, after the absent side pair";
}

TEST_F(UnitAnimationChoiceTest, TheBlendPairsShowTheScriptLeanOrTheRidingAimAndTheMountsPitch)
{
    CUnit* pUnit = Place("Saddler", 1000, 1000, 0);
    pUnit->SetLean(false, 64, -32);
    pUnit->UpdateMountTilt();
    const SLeanBlend& blend = pUnit->GetLeanBlend();
    EXPECT_EQ(blend.anAnim[0], SpecialAnim(21));
    EXPECT_EQ(blend.anWeight[0], 250);
    EXPECT_EQ(blend.anAnim[1], SpecialAnim(22));
    EXPECT_EQ(blend.anWeight[1], -125);
    EXPECT_EQ(blend.anAnim[2], 0);

    // In the saddle the mount's pitch joins the lean, and the pairs stay sorted by animation.
    CUnit* pHorse = nullptr;
    CUnit* pRider = Rider(pHorse);
    const uint8_t anPitched[3] = {0, 16, 0};
    pHorse->SetPosition(pHorse->GetPosition(), anPitched);
    pRider->SetLean(false, 0, 8);
    pRider->UpdateMountTilt();
    const SLeanBlend& ridden = pRider->GetLeanBlend();
    EXPECT_EQ(ridden.anAnim[0], SpecialAnim(18));
    EXPECT_EQ(ridden.anWeight[0], 62);
    EXPECT_EQ(ridden.anAnim[1], SpecialAnim(22));
    EXPECT_EQ(ridden.anWeight[1], 31);
}

TEST_F(UnitAnimationChoiceTest, AHitPutsParticlesOnAShownBuiltUnitAtOneOfItsPlacesWithoutTheSharedGenerator)
{
    CUnit* pUnit = Place("Sparker", 1000, 1000, 0);
    CGeneric* pDart = Make("Dart");
    const size_t nCarried = pUnit->GetItems().size();
    // Not shown, or its mesh not built: nothing.
    pUnit->SpawnHitParticles(*pDart);
    pUnit->SetShownCountdown(5);
    pUnit->SpawnHitParticles(*pDart);
    EXPECT_EQ(pUnit->GetItems().size(), nCarried);
    // A unit without a hit particle record gets none either.
    CUnit* pPlain = Place("Saddler", 2000, 1000, 0);
    pPlain->SetShownCountdown(5);
    pPlain->GetCharacterMesh().flags |= CHARACTER_BUILT;
    pPlain->SpawnHitParticles(*pDart);
    pPlain->GetCharacterMesh().flags &= ~CHARACTER_BUILT;
    EXPECT_TRUE(pPlain->GetItems().empty());

    const int32_t nSeed = s_nGameRandomSeed;
    pUnit->GetCharacterMesh().flags |= CHARACTER_BUILT;
    for (int i = 0; i < 4; ++i)
        pUnit->SpawnHitParticles(*pDart);
    pUnit->GetCharacterMesh().flags &= ~CHARACTER_BUILT;
    EXPECT_EQ(s_nGameRandomSeed, nSeed) << "where particles sit is no draw of the shared generator";
    ASSERT_EQ(pUnit->GetItems().size(), nCarried + 4);
    for (size_t i = nCarried; i < pUnit->GetItems().size(); ++i) {
        auto* pParticles = dynamic_cast<CDynamic*>(pUnit->GetItems()[i].Get());
        ASSERT_NE(pParticles, nullptr);
        EXPECT_EQ(pParticles->GetParamsId(), GetUpdateIdByName("SparkBinding"));
        EXPECT_EQ(pParticles->GetLifeTime(), HIT_LIFETIME);
        EXPECT_EQ(pParticles->GetSource(), pUnit);
        EXPECT_TRUE(pParticles->GetAttachPoint() == 3 || pParticles->GetAttachPoint() == 5)
            << int(pParticles->GetAttachPoint());
        EXPECT_EQ(pParticles->GetEntityHolder().GetScale(), 150);
    }
}

TEST_F(UnitAnimationChoiceTest, OnlyADirectHitOfAMissileMadeToStickLeavesItsModelInTheUnit)
{
    CUnit* pUnit = Place("Sparker", 1000, 1000, 0);
    pUnit->SetShownCountdown(5);
    pUnit->GetCharacterMesh().flags |= CHARACTER_BUILT;
    const struct {
        const char* szMissile;
        bool bDirect;
        size_t nStuck;
    } cases[] = {{"StickyDart", true, 1}, {"StickyDart", false, 0}, {"PlainDart", true, 0}};
    for (const auto& c : cases) {
        CRef<CMissile> missile(new CMissile);
        missile->BindParams(GetUpdateIdByName(c.szMissile));
        const size_t nBefore = pUnit->GetItems().size();
        missile->DeliverHit(pUnit, pUnit->GetPosition(), 1, 0, c.bDirect, false);
        EXPECT_EQ(pUnit->GetItems().size() - nBefore, c.nStuck) << c.szMissile << " direct " << c.bDirect;
    }
    pUnit->GetCharacterMesh().flags &= ~CHARACTER_BUILT;
}

// A unit out of the active area gets the look update alone: it plays its idle on only while the units'
// idle switch is on, and otherwise stands as the turn left it.
TEST_F(UnitAnimationChoiceTest, TheLookUpdatePlaysTheIdleOnlyWhileTheSwitchIsOn)
{
    CUnit* pStill = Place("Saddler", 1000, 1000, 0);
    CUnit* pPlaying = Place("Saddler", 1500, 1000, 0);
    const int nFrame = pStill->GetAnimFrame();
    ASSERT_EQ(pPlaying->GetAnimFrame(), nFrame);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pStill->UpdateVisual(), 1);
    PresentationVars().UnitIdleAnimation = 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pPlaying->UpdateVisual(), 1);
    PresentationVars().UnitIdleAnimation = 0;
    EXPECT_EQ(pStill->GetAnimFrame(), nFrame);
    EXPECT_NE(pPlaying->GetAnimFrame(), nFrame);
}

// A living unit's look stands its mesh's entity height above the unit's place; a dead one's lies at it.
TEST_F(UnitAnimationChoiceTest, TheLookStandsTheMeshsEntityHeightAboveALivingUnit)
{
    CUnit* pUnit = Place("Saddler", 1000, 1000, 0);
    auto* pParams = const_cast<CGameMeshParams*>(pUnit->GetEntityHolder().GetMeshParams());
    ASSERT_NE(pParams, nullptr);
    const int16_t nSaved = pParams->heightOffset;
    pParams->heightOffset = 64;
    c_VECTOR position;
    float afAngles[3];
    pUnit->GetLookPlacement(position, afAngles);
    const float fAlive = position.z;
    pUnit->SetFlags(pUnit->GetFlags() & ~OBJECT_FLAG_ALIVE);
    pUnit->GetLookPlacement(position, afAngles);
    pParams->heightOffset = nSaved;
    EXPECT_FLOAT_EQ(fAlive - position.z, 64 * 0.15625f);
}
