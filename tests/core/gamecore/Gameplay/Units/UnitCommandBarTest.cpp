// The unit's answers to the command bar under the demo's game rules: the order a click on a mount
// gives, the reach of the orders the rules check by action code and of a shove, and the commands the
// rules refuse or the unit's stance marks as taken.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "core/gamecore/Gameplay/Units/RidingRulesDouble.h"

class UnitCommandBarTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        // Default order reach 384, shove reach 256, mounting reach 1024.
        ReadWorldWithDemoRules();
        SetCombatRules(&m_rules);
        SetMagicRules(&m_riding);
    }
    void TearDown() override
    {
        SetMagicRules(nullptr);
        SetCombatRules(nullptr);
        CCombatTestWorld::TearDown();
    }

    CTestRules m_rules;
    CRidingRules m_riding;
};

TEST_F(UnitCommandBarTest, AClickOnAMountInReachMountsIt)
{
    CUnit* pRider = Place("Knight", 2000, 2000, 64);
    CUnit* pNear = Place("Horse", 2600, 2000, 192);
    CUnit* pFar = Place("Horse", 2000, 3400, 0);
    EXPECT_EQ(pRider->GetDefaultOrderFor(pNear, 0, 0), 34);
    EXPECT_EQ(pRider->GetDefaultOrderFor(pFar, 0, 0), 0) << "beyond the mounting reach";
    EXPECT_EQ(pRider->GetDefaultOrderFor(nullptr, 0, 0), 0);
    EXPECT_EQ(pRider->GetOrderValue(34, 0, pFar), pRider->GetRadius() + pFar->GetRadius() + 1024)
        << "the order walks there first";
    m_riding.bMayMount = 0;
    EXPECT_EQ(pRider->GetDefaultOrderFor(pNear, 0, 0), 0) << "the rules refuse the ride";
    EXPECT_EQ(pRider->GetOrderValue(34, 0, pNear), 0);
}

TEST_F(UnitCommandBarTest, CodedCommandsAskTheRulesAndShowTheStanceTaken)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 64);
    CUnit* pFoe = Place("Knight", 2300, 2000, 192);
    ASSERT_EQ(pUnit->SetCombatStanceEx(22, 0), 1);
    m_rules.m_nRefusedAction = 24;
    const struct {
        int nType;
        int bDisabled, bRefused, bActive;
        int32_t nReach;
    } cases[] = {
        {48, 0, 0, 1, 0},   // stance 22, taken
        {49, 0, 0, 0, 0},   // stance 23
        {50, 1, 1, 0, 0},   // action 24, refused
        {66, 0, 0, 0, 384}, // action 25 with the flag
        {68, 0, 0, 0, 0},   // no action code: offered, no reach
    };
    for (const auto& c : cases) {
        int bDisabled = -1, bRefused = -1, bActive = -1;
        int32_t nValue = -1;
        EXPECT_EQ(pUnit->CheckOrderTarget(c.nType, bDisabled, bRefused, bActive, nValue), 1) << c.nType;
        EXPECT_EQ(bDisabled, c.bDisabled) << c.nType;
        EXPECT_EQ(bRefused, c.bRefused) << c.nType;
        EXPECT_EQ(bActive, c.bActive) << c.nType;
        EXPECT_EQ(pUnit->GetOrderValue(c.nType, 0, pFoe), c.nReach) << c.nType;
    }

    EXPECT_EQ(pUnit->GetOrderValue(64, 0, pFoe), pUnit->GetRadius() + pFoe->GetRadius() + 256) << "shove reach";
    m_rules.m_nRefusedAction = 38;
    EXPECT_EQ(pUnit->GetOrderValue(64, 0, pFoe), 0) << "the rules refuse the shove";
}

// A refusal that names a second object is one the player can mend (another target, another object): the
// command is disabled but not marked refused, and it carries the rules' out value.
TEST_F(UnitCommandBarTest, ARefusalNamingAnObjectIsDisabledButNotRefusedAndCarriesTheRulesValue)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 64);
    m_rules.m_nRefusedAction = 24;
    const struct {
        uint32_t nObject;
        int32_t nOut;
        int bRefused;
    } cases[] = {{0, 0, 1}, {0, 7, 1}, {0x12345678u, 9, 0}};
    for (const auto& c : cases) {
        m_rules.m_nRefusalObject = c.nObject;
        m_rules.m_nRefusalValue = c.nOut;
        int bDisabled = -1, bRefused = -1, bActive = -1;
        int32_t nValue = -1;
        EXPECT_EQ(pUnit->CheckOrderTarget(50, bDisabled, bRefused, bActive, nValue), 1);
        EXPECT_EQ(bDisabled, 1) << c.nObject;
        EXPECT_EQ(bRefused, c.bRefused) << c.nObject;
        EXPECT_EQ(nValue, c.nOut) << c.nObject;
    }
}
