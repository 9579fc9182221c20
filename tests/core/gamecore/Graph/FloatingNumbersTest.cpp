/*
 * Follows floating hit numbers from a hit to their removal. QueueFloatingNumber accepts or refuses
 * a hit, AgeFloatingNumbers lifts the queued numbers and ends them at their lifetime, and
 * DrawFloatingNumbers draws them and drops those off the screen. The list, the switches and the
 * session are global, so both fixtures clear the list after each test and the first also resets
 * the variables and the session.
 */
#include "gamecore/Graph/FloatingNumbers.h"

#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"
#include "WorldTextFixture.h"

#include <gtest/gtest.h>

namespace {

// Gives a hit that is accepted under the default switches, so a test changes only the field it is
// about. The colour is left at its default.
SFloatingNumberHit UnitHitByOwnHero(int nValue)
{
    SFloatingNumberHit hit;
    hit.m_eCause = FLOATING_PARTY_OWN_HERO;
    hit.m_eTarget = FLOATING_PARTY_UNIT;
    hit.m_nDistance = 300;
    hit.x = 1024;
    hit.y = 1024;
    hit.z = 4096;
    hit.m_nValue = nValue;
    return hit;
}

class FloatingNumbers : public ::testing::Test {
protected:
    void TearDown() override
    {
        ClearFloatingNumbers();
        PresentationVars() = SPresentationVars();
        GetSession() = SSession();
    }
    CTestPresentationHost m_host;
};

TEST_F(FloatingNumbers, TheOptionAndTheSwitchesDecideWhatFloats)
{
    // A number floats only when the own hero is the cause: the rows with another cause are refused
    // even at distance 0 or 10. The range is inclusive, so 1280 passes and 1281 does not.
    const struct {
        const char* szCase;
        EFloatingNumberParty eCause, eTarget;
        int nDistance;
        bool bOption, bNetwork, bQueued;
    } cases[] = {
        {"own hero hits a unit", FLOATING_PARTY_OWN_HERO, FLOATING_PARTY_UNIT, 300, true, false, true},
        {"option off", FLOATING_PARTY_OWN_HERO, FLOATING_PARTY_UNIT, 300, false, false, false},
        {"out of range", FLOATING_PARTY_OWN_HERO, FLOATING_PARTY_UNIT, 1281, true, false, false},
        {"at the range", FLOATING_PARTY_OWN_HERO, FLOATING_PARTY_OBJECT, 1280, true, false, true},
        {"a unit hits the own hero", FLOATING_PARTY_UNIT, FLOATING_PARTY_OWN_HERO, 0, true, false, false},
        {"another hero strikes", FLOATING_PARTY_OTHER_HERO, FLOATING_PARTY_UNIT, 10, true, false, false},
        {"a unit hits another hero", FLOATING_PARTY_UNIT, FLOATING_PARTY_OTHER_HERO, 10, true, false, false},
        {"network game", FLOATING_PARTY_OWN_HERO, FLOATING_PARTY_OTHER_HERO, 10, true, true, true},
    };
    for (const auto& c : cases) {
        ClearFloatingNumbers();
        m_host.m_bShowHitNumbers = c.bOption;
        GetSession().m_bNetworkGame = c.bNetwork;
        SFloatingNumberHit hit = UnitHitByOwnHero(7);
        hit.m_eCause = c.eCause;
        hit.m_eTarget = c.eTarget;
        hit.m_nDistance = c.nDistance;
        EXPECT_EQ(QueueFloatingNumber(hit), c.bQueued) << c.szCase;
        EXPECT_EQ(GetFloatingNumbers().GetSize(), c.bQueued ? 1 : 0) << c.szCase;
    }
    // The last case left the option on and the session in a network game, so this switch alone
    // makes the difference for a hit that would otherwise be queued.
    PresentationVars().FloatingNumbersNetwork = 0;
    EXPECT_FALSE(QueueFloatingNumber(UnitHitByOwnHero(7)));
}

TEST_F(FloatingNumbers, TextCarriesTheColourAndTheNumberStartsAboveTheBox)
{
    SFloatingNumberHit hit = UnitHitByOwnHero(12);
    ASSERT_TRUE(QueueFloatingNumber(hit));
    // The first hit kept the default colour, which shows up as 0xFFFFFFFF in its text; only the
    // second carries this one.
    hit.m_nColour = 0xFF20A040;
    ASSERT_TRUE(QueueFloatingNumber(hit));
    const CSArray<CHitInfo>& arr = GetFloatingNumbers();
    EXPECT_EQ(arr[0].m_strText, CSStringW(u"<0xFFFFFFFF>12"));
    EXPECT_EQ(arr[1].m_strText, CSStringW(u"<0xFF20A040>12"));
    EXPECT_EQ(arr[0].z, 4096 + 16);
    EXPECT_EQ(arr[0].m_nAge, 0);
}

TEST_F(FloatingNumbers, NumbersRiseAndGoAtTheirLifetime)
{
    ASSERT_TRUE(QueueFloatingNumber(UnitHitByOwnHero(3)));
    const int32_t nStart = GetFloatingNumbers()[0].z;
    for (int nTick = 1; nTick < 50; ++nTick)
        AgeFloatingNumbers();
    ASSERT_EQ(GetFloatingNumbers().GetSize(), 1);
    // The 49 ageings so far lift the number by 2 each, 98 in all. The 50th reaches the default
    // lifetime and removes it.
    EXPECT_EQ(GetFloatingNumbers()[0].z, nStart + 49 * 2);
    AgeFloatingNumbers();
    EXPECT_EQ(GetFloatingNumbers().GetSize(), 0);

    // Without a lifetime a number takes the whole rise and goes at its first ageing.
    PresentationVars().FloatingNumberLifetime = 0;
    ASSERT_TRUE(QueueFloatingNumber(UnitHitByOwnHero(3)));
    AgeFloatingNumbers();
    EXPECT_EQ(GetFloatingNumbers().GetSize(), 0);
}

class FloatingNumbersDrawn : public CWorldTextTest {
protected:
    void TearDown() override
    {
        ClearFloatingNumbers();
        CWorldTextTest::TearDown();
    }
};

TEST_F(FloatingNumbersDrawn, FadeFromTheFadeAgeAndOffScreenNumbersAreDropped)
{
    SFloatingNumberHit near = UnitHitByOwnHero(5);
    near.x = near.y = 0;
    ASSERT_TRUE(QueueFloatingNumber(near));
    SFloatingNumberHit far = near;
    // Puts the second number 400 squares of 256 units away in x, which is off the screen. It stays
    // in the list through the ageing and goes only when drawing finds it there.
    far.x = 256 * 400;
    ASSERT_TRUE(QueueFloatingNumber(far));
    for (int nTick = 0; nTick < 35; ++nTick)
        AgeFloatingNumbers();
    DrawFloatingNumbers();
    ASSERT_EQ(GetFloatingNumbers().GetSize(), 1);
    ASSERT_EQ(m_host.m_arrTexts.size(), 1u);
    EXPECT_EQ(m_host.m_arrTexts[0].nFont, INTERFACE_FONT_NUMBERS);
    EXPECT_EQ(m_host.m_arrTexts[0].nAlpha, 255);
    EXPECT_NEAR(m_host.m_arrTexts[0].x, 32.0f, 1.0f);
    // Fourteen more ageings bring the age from 35 to 49, one short of the lifetime, so the number
    // is still there to be drawn.
    for (int nTick = 35; nTick < 49; ++nTick)
        AgeFloatingNumbers();
    // With the markers layer off nothing is drawn and nothing is dropped.
    InterfaceSwitches().m_bMarkers = 0;
    DrawFloatingNumbers();
    InterfaceSwitches().m_bMarkers = 1;
    EXPECT_EQ(m_host.m_arrTexts.size(), 1u);
    EXPECT_EQ(GetFloatingNumbers().GetSize(), 1);
    DrawFloatingNumbers();
    ASSERT_EQ(m_host.m_arrTexts.size(), 2u);
    // The fade takes the 15 ticks from age 35 to 50, so each tick is worth 255 / 15 = 17. At age
    // 49 one tick is left, hence 17; at age 35 all 15 are left, hence the 255 above.
    EXPECT_EQ(m_host.m_arrTexts[1].nAlpha, 17);
}

} // namespace
