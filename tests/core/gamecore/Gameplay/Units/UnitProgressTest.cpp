// The magic pool with a held magic club: the club's charge and capacity join the unit's own points,
// spending takes the charge first, and setting fills the own points first, storing only the rest.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "gamecore/Gameplay/Units/UnitStats.h"

using UnitProgressTest = CCombatTestWorld;

namespace {

// The unit's own maximum here; the club holds 50.
constexpr int32_t OWN_MAXIMUM = 100;

} // namespace

TEST_F(UnitProgressTest, AHeldClubsChargeIsSpentFirstAndFilledLast)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 0);
    pUnit->GetStats().m_anMaxima[STATS_MAX_MAGIC_POINTS] = OWN_MAXIMUM;
    auto* pClub = dynamic_cast<CMagicClub*>(Arm(pUnit, "Club"));
    ASSERT_NE(pClub, nullptr);
    ASSERT_EQ(pUnit->GetHeldMagicClub(), pClub);
    const auto set = [&](int32_t nOwn, int32_t nCharge) {
        pUnit->GetStats().m_nMagicPoints = nOwn;
        pClub->SetStoredPoints(nCharge);
    };
    set(50, 30);
    EXPECT_EQ(pUnit->GetMagicPoints(), 80);
    EXPECT_EQ(pUnit->GetMaxMagicPoints(), 150);

    struct Spend {
        int32_t nAmount;
        int nPaid;
        int32_t nOwn, nCharge;
    } const aSpends[] = {{40, 1, 40, 0}, {20, 1, 50, 10}, {81, 0, 50, 30}, {80, 1, 0, 0}};
    for (const Spend& c : aSpends) {
        set(50, 30);
        EXPECT_EQ(pUnit->SpendMagicPoints(c.nAmount), c.nPaid) << c.nAmount;
        EXPECT_EQ(+pUnit->GetStats().m_nMagicPoints, c.nOwn) << c.nAmount;
        EXPECT_EQ(pClub->GetStoredPoints(), c.nCharge) << c.nAmount;
    }

    struct Set {
        int32_t nValue;
        int32_t nOwn, nCharge;
    } const aSets[] = {{120, 100, 20}, {80, 80, 0}, {500, 100, 50}, {-5, 0, 0}};
    for (const Set& c : aSets) {
        set(50, 30);
        pUnit->SetMagicPoints(c.nValue);
        EXPECT_EQ(+pUnit->GetStats().m_nMagicPoints, c.nOwn) << c.nValue;
        EXPECT_EQ(pClub->GetStoredPoints(), c.nCharge) << c.nValue;
    }
    set(100, 20);
    pUnit->AddMagicPoints(-30);
    EXPECT_EQ(+pUnit->GetStats().m_nMagicPoints, 90) << "a loss empties the club first";
    EXPECT_EQ(pClub->GetStoredPoints(), 0);
}
