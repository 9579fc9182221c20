/*
 * Tests which marks are drawn over units, targets and the hero, and which crosshair the hero's aim
 * shows. Three choosing functions are called directly: they take the objects and the interface's
 * targets, and give back marker numbers without drawing anything. ChooseUnitLevelMarkers compares
 * a unit's reach with the hero's place, ChooseObjectMarkers picks from team, target and level-up
 * marks, and ChooseCrosshairMarker goes by the aiming state. The fixture supplies a loaded level,
 * its own parameters and replaceable combat rules; the last test draws an empty frame to see what
 * it resets.
 */
#include "gamecore/App/Game/WorldMarkers.h"

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "tools/lib/ParWriter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int HERO_PARTY = 5;
// The level marks are numbered in a row, so LEVEL_MARK + n is the mark for attack level n.
constexpr int LEVEL_MARK = MARKER_UNIT_LEVEL_FIRST;

// The demo's game rules (attack levels 1 and 2 at 150 and 200 percent) and two scouts that see 300
// units ahead, 16 direction steps to either side and 100 units all around; the sentinel's params forbid
// the strike mark. Rules that let every unit strike with its third weapon unless the test refuses it.
class UnitLevelMarkersTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        // Parameters loaded so far are dropped first, because the fixture reads a file of its own
        // below.
        FreeParameters();
        CParFileWriter writer;
        AddDemoTemplates(writer);
        const int nGroup = AddDemoWorldTemplates(writer);
        // The id of the template that will be added next, taken from the group's present size. The
        // scouts store it as their view angle, so ScoutView has to be the very next template added
        // to this group.
        const auto nView =
            static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
        writer.AddTemplate(nGroup, "ScoutView").Int(16);
        // The two units differ only in name and flags; the flag 0x4000 is what keeps the strike
        // mark from the sentinel.
        for (const auto& [szName, nFlags] : {std::pair{"Scout", 0}, std::pair{"Sentinel", 0x4000}})
            AddObjectTemplate(writer, nGroup, szName, CLASS_ID_UNIT, "Knight.vdf",
                              {{PARAMS_WORD_MAX_HIT_POINTS, 100},
                               {PARAMS_WORD_UNIT_FLAGS, nFlags},
                               {UNIT_WORD_SIGHT_RANGE, 300},
                               {UNIT_WORD_VIEW_ANGLE, nView},
                               {UNIT_WORD_CLOSE_RANGE, 100}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        SetCombatRules(&m_rules);
    }
    void TearDown() override
    {
        // The rules are a member of the fixture, so the global pointer to them is cleared before
        // the fixture goes.
        SetCombatRules(nullptr);
        CLoadedLevelTest::TearDown();
    }
    CTestRules m_rules;
};

TEST_F(UnitLevelMarkersTest, UnitsOfTheHerosPartyShowTheLevelTheyNeedToReachItWhileItsSlot8WeaponIsDrawn)
{
    auto* pHero = Place<CHero>("Hero", 2000, 1700);
    pHero->GetPartyNums().AddSorted(HERO_PARTY);
    struct Case {
        const char* szWhat;
        const char* szUnit;
        // The hero is at y 1700 and the scout sees 300 units. At 1500 it is 200 away and needs no
        // raised level; at 1300 it is 400 away, within 150 percent (450); at 1150 it is 550 away,
        // within 200 percent (600). At 1000 the 700 units are beyond both, which gives the mark
        // after the last level.
        int y;
        bool bHeroWeaponDrawn, bSameParty, bAlive, bStrikeRefused;
        std::vector<int> arrMarkers;
    };
    // The scout stands at y 1500 facing +y, towards the hero.
    const Case cases[] = {
        {"within its own reach", "Scout", 1500, true, true, true, false, {MARKER_UNIT_STRIKE, LEVEL_MARK + 0}},
        {"400 away", "Scout", 1300, true, true, true, false, {MARKER_UNIT_STRIKE, LEVEL_MARK + 1}},
        {"550 away", "Scout", 1150, true, true, true, false, {MARKER_UNIT_STRIKE, LEVEL_MARK + 2}},
        {"beyond the widest level", "Scout", 1000, true, true, true, false, {MARKER_UNIT_STRIKE, LEVEL_MARK + 3}},
        {"the rules refuse the strike", "Scout", 1500, true, true, true, true, {LEVEL_MARK}},
        {"params forbid the strike mark", "Sentinel", 1500, true, true, true, false, {LEVEL_MARK}},
        {"weapon put away", "Scout", 1500, false, true, true, false, {}},
        {"another party", "Scout", 1500, true, false, true, false, {}},
        {"dead", "Scout", 1500, true, true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        auto* pUnit = Place<CUnit>(c.szUnit, 2000, c.y);
        // The other party number is one the hero does not have, so the two share no party.
        pUnit->GetPartyNums().AddSorted(c.bSameParty ? HERO_PARTY : HERO_PARTY + 1);
        if (!c.bAlive)
            pUnit->SetFlags(pUnit->GetFlags() & ~OBJECT_FLAG_ALIVE);
        // Sets the hero's unit flags as a whole in each round, since the same hero serves all
        // cases and would otherwise keep the last state.
        pHero->SetUnitFlags(c.bHeroWeaponDrawn ? UNIT_SLOT8_WEAPON_DRAWN : 0);
        // The value -1 matches no action, so the rules then refuse nothing.
        m_rules.m_nRefusedAction = c.bStrikeRefused ? RULES_ACTION_THIRD_WEAPON_ATTACK : -1;
        int anMarkers[2] = {-1, -1};
        const int nCount = ChooseUnitLevelMarkers(*pUnit, pHero, anMarkers);
        // The returned count says how many of the two slots are filled; the rest keep -1 and are
        // not compared. The order counts too: the strike mark comes before the level mark.
        EXPECT_EQ(std::vector<int>(anMarkers, anMarkers + nCount), c.arrMarkers);
        // Taken out again so that the next case has a single unit near the hero.
        pUnit->RemoveFromLevel(1);
    }
    // With the weapon drawn, the zeros below can only come from the missing hero and from the
    // coin, which is no unit.
    pHero->SetUnitFlags(UNIT_SLOT8_WEAPON_DRAWN);
    int anMarkers[2];
    EXPECT_EQ(ChooseUnitLevelMarkers(*Place("Scout", 2000, 1500), nullptr, anMarkers), 0) << "no hero";
    EXPECT_EQ(ChooseUnitLevelMarkers(*Place("Coin", 2000, 1500), pHero, anMarkers), 0) << "no unit";
}

// The marks the interface chose for its aim and pointer targets come after the team and level marks and
// before the level-up mark; the crosshair's own second forms are not drawn over the aim target.
TEST_F(UnitLevelMarkersTest, TheInterfacesTargetsShowTheMarkersItChoseForThem)
{
    auto* pHero = Place<CHero>("Hero", 2000, 1700);
    auto* pScout = Place<CUnit>("Scout", 2000, 1500);
    auto* pCoin = Place("Coin", 2100, 1500);
    // Level-up marks need this switch and running ticks. Both are global, so the old switch value
    // is kept and put back at the end.
    const int bLevelUpMarker = std::exchange(PresentationVars().LevelUpMarker, 1);
    GetPresentationState().m_nLevelUpTicks = 10;
    struct Case {
        const char* szWhat;
        CStoreable* pObject;
        // In order: the aim target and its marker, the pointer target and its marker, and whether
        // the hero aims by its action. A marker of -1 means that the interface chose none. The
        // weapon crosshair's second form is left out while that last value is 0 and shown as an
        // ordinary mark, 37, when it is 1.
        SCursorTargets targets;
        // A team of -1 gives the hero no team mark. The hero's rows also show what gives way: with
        // team 2 the aim mark is not drawn, and the pointer mark 3 takes the place of the level-up
        // mark although its ticks are running.
        int nHeroTeam;
        std::vector<int> arrMarkers;
    };
    const Case cases[] = {
        {"aim target", pScout, {pScout, 0, nullptr, -1, 0}, -1, {0}},
        {"aim target before pointer target", pScout, {pScout, 1, pScout, 22, 0}, -1, {1}},
        {"the spell crosshair's second form", pScout, {pScout, MARKER_SPELL_CROSSHAIR_ALT, pScout, 22, 0}, -1, {22}},
        {"the shot crosshair's second form", pScout, {pScout, MARKER_WEAPON_CROSSHAIR_ALT, nullptr, -1, 0}, -1, {}},
        {"that form while aiming otherwise", pScout, {pScout, MARKER_WEAPON_CROSSHAIR_ALT, nullptr, -1, 1}, -1, {37}},
        {"pointer target", pCoin, {pScout, 0, pCoin, 12, 0}, -1, {12}},
        {"pointer target without a marker", pCoin, {nullptr, -1, pCoin, -1, 0}, -1, {}},
        {"neither target", pScout, {pCoin, 0, pCoin, 12, 0}, -1, {}},
        {"the hero's team mark first", pHero, {pHero, 0, nullptr, -1, 0}, 2, {MARKER_TEAM_FIRST + 2}},
        {"the hero as pointer target", pHero, {nullptr, -1, pHero, 3, 0}, -1, {3}},
        {"the hero's level-up mark last", pHero, {pScout, 0, pCoin, 12, 0}, -1, {MARKER_LEVEL_UP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The hero is shared by all cases, so its team is set anew each time.
        pHero->m_nTeam = c.nHeroTeam;
        SObjectMarker arrMarkers[2] = {};
        const int nCount = ChooseObjectMarkers(*c.pObject, pHero, c.targets, arrMarkers);
        std::vector<int> arrNumbers;
        for (int i = 0; i < nCount; ++i)
            arrNumbers.push_back(arrMarkers[i].m_nNumber);
        EXPECT_EQ(arrNumbers, c.arrMarkers);
    }
    // Ends the level-up mark for tests that follow in the same process.
    GetPresentationState().m_nLevelUpTicks = -1;
    PresentationVars().LevelUpMarker = bLevelUpMarker;
}

// The crosshair follows the hero's aiming state; it shows its second form when the interface chose that
// form for the aim target, and the weapon's not while the hero aims by its action.
TEST_F(UnitLevelMarkersTest, TheAimingStateAndTheAimTargetsMarkerChooseTheCrosshair)
{
    CStoreable* pTarget = Place<CUnit>("Scout", 2000, 1500);
    struct Case {
        const char* szWhat;
        int nState;
        SCursorTargets targets;
        // The marker is -1 when no crosshair is drawn. nOther is the form not shown, the
        // counterpart of nMarker, and bSpell tells the spell's pair from the weapon's. A second
        // form needs a target as well as the chosen marker: with a null target the first form
        // stays.
        int nMarker, nOther, bSpell;
    };
    const Case cases[] = {
        {"aiming a shot", HERO_STATE_AIMING, {}, MARKER_WEAPON_CROSSHAIR, MARKER_WEAPON_CROSSHAIR_ALT, 0},
        {"shot at a chosen target",
         HERO_STATE_AIMING,
         {pTarget, MARKER_WEAPON_CROSSHAIR_ALT, nullptr, -1, 0},
         MARKER_WEAPON_CROSSHAIR_ALT,
         MARKER_WEAPON_CROSSHAIR,
         0},
        {"a chosen marker without target",
         HERO_STATE_AIMING,
         {nullptr, MARKER_WEAPON_CROSSHAIR_ALT, nullptr, -1, 0},
         MARKER_WEAPON_CROSSHAIR,
         MARKER_WEAPON_CROSSHAIR_ALT,
         0},
        {"shot aimed by the action", HERO_STATE_AIMING, {nullptr, -1, nullptr, -1, 1}, -1, -1, 0},
        {"aiming a spell", HERO_STATE_AIMING_ALT, {}, MARKER_SPELL_CROSSHAIR, MARKER_SPELL_CROSSHAIR_ALT, 1},
        {"spell at a chosen target",
         HERO_STATE_AIMING_ALT,
         {pTarget, MARKER_SPELL_CROSSHAIR_ALT, nullptr, -1, 1},
         MARKER_SPELL_CROSSHAIR_ALT,
         MARKER_SPELL_CROSSHAIR,
         1},
        {"not aiming", 0, {pTarget, MARKER_WEAPON_CROSSHAIR_ALT, nullptr, -1, 0}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        int nOther = 0, bSpell = 0;
        EXPECT_EQ(ChooseCrosshairMarker(c.nState, c.targets, nOther, bSpell), c.nMarker);
        // Without a crosshair the two output values have no meaning, so they are not compared.
        if (c.nMarker >= 0) {
            EXPECT_EQ(nOther, c.nOther);
            EXPECT_EQ(bSpell, c.bSpell);
        }
    }
}

// Only a crosshair drawn in the frame corrects the aim: a frame without one leaves none of the last.
TEST(WorldMarkers, AFrameWithoutACrosshairLeavesNoAimCorrection)
{
    // The 9 plays the part of a correction left by an earlier frame; the empty frame drawn next
    // has to remove it before the elevation is read.
    SetCameraAimCorrection(9);
    DrawWorldMarkers({});
    // Without a game camera the elevation is that of a look straight down.
    EXPECT_EQ(GetCameraAimElevation(), 192);
}

} // namespace
