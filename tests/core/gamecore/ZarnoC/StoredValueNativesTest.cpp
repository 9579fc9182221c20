// The stored-value natives through a compiled unit: hit points, marks, properties, hero attributes and
// the hero's gold, tally, counters and team words, with the clamps their ranges need.
#include "gamecore/ZarnoC/StoredValueNatives.h"

#include "NativeTestWorld.h"
#include "ScriptStringTestUtil.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/MeshParamsWriter.h"

#include <climits>

using namespace zctest;

namespace {
// Runs natives by number on a placed knight and on a hero that is made but not placed. W turns an
// object or address into an argument word and U does so for a signed number. Effects are then read
// from the C++ object or through a second native, so a wrong setter cannot hide behind a getter
// with the same mistake where the object itself is read.
class StoredValueNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        // The numbers the tests below pass to Native are all in this list.
        return {1565, 1564, 1560, 1559, 1558, 1557, 1422, 1463, 1598, 1561, 1507, 1506,
                1504, 1503, 1502, 1501, 1500, 1499, 1498, 1497, 1495, 1493, 1491, 1488,
                1486, 1475, 1421, 1420, 1415, 1414, 1413, 1409, 1408, 1407, 1562, 1563, 2285, 1533, 1532, 1531,
                1451, 1442, 1419, 1418, 1417, 1416, 1406, 1426, 1425, 1556, 1555, 1554, 1553, 1552};
    }
    // A hero template with flag bits 0x40, 0x20 and 0x1 and a base-skill list shorter than the 40 skills, and
    // game rules whose default duration of a unit's script record does not fit 16 bits.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        // Three base skills are enough to tell two bounds apart: index 3 is a valid skill number
        // but past the list, while 40 is past the skills themselves.
        AddObjectTemplate(writer, nGroup, "TemplateHero", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {UNIT_WORD_CREATURE_FLAGS, 0x61}},
                          {{HERO_WORD_BASE_SKILLS, {11, 12, 13}}});
        // 0x1002D cut to 16 bits is 0x2D, the 45 that the script record test expects.
        AddDemoTemplates(writer, {{21, 0x1002D}});
    }
    void SetUp() override
    {
        // The base set-up runs first because Place and Make below work in the world it prepares.
        CNativeTestWorld::SetUp();
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        m_pHero = Make<CHero>("Hero");
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them again.
        ASSERT_TRUE(m_pKnight && m_pHero);
    }
    // Objects go before the models they point to.
    void TearDown() override
    {
        CNativeTestWorld::TearDown();
        FreeMeshParams();
    }

    CUnit* m_pKnight = nullptr;
    CHero* m_pHero = nullptr;
    // A member rather than a local, so the texts last as long as the test that passes their words
    // to natives.
    sstest::CArenaTexts m_texts;
};
}  // namespace

// Native 1564 sets the hit points and 1565 adds to them. The rows run in order on one knight: the
// 15 comes from adding 5 to the 10 set by the row before it, so rows cannot be moved freely.
// Adding INT_MAX to 15 would overflow a plain 32-bit sum, yet the result must be the maximum.
TEST_F(StoredValueNatives, HitPointsStayBetweenZeroAndTheMaximum)
{
    const uint32_t K = W(m_pKnight);
    const int32_t nMax = m_pKnight->GetMaxHitPoints();
    const struct {
        int nNative;
        int32_t nValue;
        int32_t nExpected;
    } CASES[] = {
        {1564, -5, 0}, {1564, nMax + 1, nMax}, {1564, 10, 10}, {1565, 5, 15}, {1565, INT_MAX, nMax}, {1565, INT_MIN, 0},
    };
    for (const auto& c : CASES) {
        Native(c.nNative, {K, U(c.nValue)});
        EXPECT_EQ(m_pKnight->GetHitPoints(), c.nExpected) << "native " << c.nNative << " with " << c.nValue;
    }
}

// 1558 sets or clears a mark that 1557 reads. A null object gives 0 from 1558 but -1 from 1463,
// where 0 could be taken for a group index.
TEST_F(StoredValueNatives, MarksLifeAndPlace)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(U(Native(1558, {K, 1})), K) << "the object comes back";
    EXPECT_EQ(Native(1557, {K}), 1);
    Native(1558, {K, 0});
    EXPECT_EQ(Native(1557, {K}), 0);
    EXPECT_EQ(Native(1558, {0, 1}), 0);
    EXPECT_EQ(Native(1463, {0}), -1);
    EXPECT_EQ(Native(1463, {K}), m_pKnight->GetGroupIndex());

    // The order matters: 1559 takes the life that 1598 then gives back together with full hit
    // points, and 1560 comes last because it takes the knight's linked flag away.
    Native(1559, {K});
    EXPECT_FALSE(m_pKnight->HasFlag(OBJECT_FLAG_ALIVE));
    Native(1598, {K});
    EXPECT_TRUE(m_pKnight->HasFlag(OBJECT_FLAG_ALIVE)) << "revived";
    EXPECT_EQ(m_pKnight->GetHitPoints(), m_pKnight->GetMaxHitPoints());
    Native(1560, {K});
    EXPECT_FALSE(m_pKnight->HasFlag(OBJECT_FLAG_LINKED));
}

// A property is keyed by a name or by a number. 1506, 1504 and 1507 store, 1499 and 1500 read a
// number, 1497 and 1498 read the text, 1503 drops one numbered key and 1501 clears the named
// property too. The reads answer 1 when they fill the output and 0 when they cannot.
TEST_F(StoredValueNatives, PropertiesKeepNumbersAsTextAndReadBackOnlyWholeNumbers)
{
    const uint32_t K = W(m_pKnight);
    sstest::CVarA text;
    // The start value -7 is stored by no call here, so finding it again proves that a read left
    // the output alone.
    auto* pOut = new int32_t(-7);
    Native(1506, {K, m_texts("Rank"), 12});
    EXPECT_EQ(Native(1499, {K, m_texts("rank"), W(pOut)}), 1) << "names match without case";
    EXPECT_EQ(*pOut, 12);
    // The text begins with digits on purpose: a parser that stops at the first bad character would
    // return 12 here.
    Native(1504, {K, m_texts("Rank"), m_texts("12x")});
    *pOut = -7;
    EXPECT_EQ(Native(1499, {K, m_texts("Rank"), W(pOut)}), 0);
    EXPECT_EQ(*pOut, -7) << "a text that is no whole number leaves out unchanged";
    // The failed number read has not harmed the property, whose text is still whole.
    EXPECT_EQ(Native(1497, {K, m_texts("Rank"), text.Word()}), 1);
    EXPECT_EQ(text.Text(), "12x");

    // The same store under a numeric key. The sign has to survive both ways, as the number -3 and
    // as the text "-3".
    Native(1507, {K, 5, U(-3)});
    EXPECT_EQ(Native(1500, {K, 5, W(pOut)}), 1);
    EXPECT_EQ(*pOut, -3);
    EXPECT_EQ(Native(1498, {K, 5, text.Word()}), 1);
    EXPECT_EQ(text.Text(), "-3");
    Native(1503, {K, 5});
    EXPECT_EQ(Native(1500, {K, 5, W(pOut)}), 0);
    // The answer 1 shows that the property still exists, so a null value is not a way to remove
    // it.
    Native(1504, {K, m_texts("Rank"), 0});
    EXPECT_EQ(Native(1497, {K, m_texts("Rank"), text.Word()}), 1) << "a null value changes nothing";
    Native(1501, {K});
    EXPECT_EQ(Native(1497, {K, m_texts("Rank"), text.Word()}), 0);

    CErrorCapture errors;
    // Rank is stored again because 1501 has just cleared it. Without this the next read would
    // answer 0 for a missing property and say nothing about the bad output word.
    Native(1506, {K, m_texts("Rank"), 1});
    EXPECT_EQ(Native(1497, {K, m_texts("Rank"), 0x1000}), 0) << "a word of no string variable";
    EXPECT_EQ(errors.Count(), 1u);
    delete pOut;
}

// 1495 and 1493 store a hero attribute as number or text, 1488 and 1486 read it, and 1491 removes
// it. As with properties, names match without regard to case.
TEST_F(StoredValueNatives, HeroAttributesAndHeroNativesNeedAHero)
{
    const uint32_t H = W(m_pHero), K = W(m_pKnight);
    sstest::CVarA text;
    auto* pOut = new int32_t(0);
    Native(1495, {H, m_texts("Kills"), 3});
    EXPECT_EQ(Native(1488, {H, m_texts("KILLS"), W(pOut)}), 1);
    EXPECT_EQ(*pOut, 3);
    Native(1493, {H, m_texts("Title"), m_texts("Reeve")});
    EXPECT_EQ(Native(1486, {H, m_texts("Title"), text.Word()}), 1);
    EXPECT_EQ(text.Text(), "Reeve");
    Native(1491, {H, m_texts("Title")});
    EXPECT_EQ(Native(1486, {H, m_texts("Title"), text.Word()}), 0);
    // The store on the knight gives no sign of failure by itself; the read after it shows that
    // nothing was kept.
    Native(1495, {K, m_texts("Kills"), 3});
    EXPECT_EQ(Native(1488, {K, m_texts("Kills"), W(pOut)}), 0) << "a knight is no hero";
    delete pOut;

    // For a unit that is no hero the getters answer -1, which cannot be mistaken for an empty
    // value of 0.
    EXPECT_EQ(Native(1408, {K}), -1);
    Native(1409, {H, 77});
    EXPECT_EQ(Native(1408, {H}), 77);
    // This setter is checked on the field itself, not through a getter native.
    Native(1407, {H, 5});
    EXPECT_EQ(m_pHero->m_nTeamValue, 5);
    EXPECT_EQ(Native(1475, {K}), -1);
}

TEST_F(StoredValueNatives, GoldTallyAndCountersSaturateInsteadOfWrapping)
{
    const uint32_t H = W(m_pHero);
    // A negative amount ends at 0 and leaves no debt behind: the 250 that follows reads back as
    // exactly 250, not 240.
    Native(1420, {H, U(-10)});
    EXPECT_EQ(Native(1421, {H}), 0);
    Native(1420, {H, 250});
    EXPECT_EQ(Native(1421, {H}), 250);

    // 1414 adds to the tally. INT_MAX plus 5 stays at INT_MAX, and INT_MAX plus INT_MIN is -1,
    // which is raised to 0.
    Native(1414, {H, INT_MAX});
    Native(1414, {H, 5});
    EXPECT_EQ(Native(1415, {H}), INT_MAX);
    Native(1414, {H, U(INT_MIN)});
    EXPECT_EQ(Native(1415, {H}), 0);

    // Counter numbers outside the five slots go to the nearest one: 9 lands in slot 4 and -3 in
    // slot 0. Unlike gold and tally, a counter may go negative and stops at INT_MIN. The second
    // row for slot 2 and for slot 1 relies on the limit reached by the row before it.
    const struct {
        int32_t nCounter;
        int32_t nDelta;
        int nSlot;
        int32_t nExpected;
    } CASES[] = {
        {9, 4, 4, 4},        {-3, 2, 0, 2}, {2, INT_MAX, 2, INT_MAX}, {2, 1, 2, INT_MAX}, {1, INT_MIN, 1, INT_MIN},
        {1, -1, 1, INT_MIN},
    };
    for (const auto& c : CASES) {
        Native(1413, {H, U(c.nCounter), U(c.nDelta)});
        // The expected values are totals, so they hold only if the counters of a new hero start at
        // 0.
        EXPECT_EQ(m_pHero->m_anReserved[c.nSlot], c.nExpected) << "counter " << c.nCounter << " + " << c.nDelta;
    }
}

// Both ends are tried: -5 ends at 0 and INT_MAX at the knight's own maximum, with no wrap to a
// negative number.
TEST_F(StoredValueNatives, MagicPointsStayInTheirRange)
{
    const uint32_t K = W(m_pKnight);
    Native(1562, {K, U(-5)});
    EXPECT_EQ(m_pKnight->GetMagicPoints(), 0);
    Native(1563, {K, INT_MAX});
    EXPECT_EQ(m_pKnight->GetMagicPoints(), m_pKnight->GetMaxMagicPoints());
}

TEST_F(StoredValueNatives, AScriptSetsAndClearsTheLevelGainedAndGivenItemMarks)
{
    // Several rows start with a second flag set, to show that a native changes its own bit and
    // keeps the others. The 7 in the second row shows that a value other than 1 also switches the
    // mark on. 1531 and 1532 want a hero, while 1533 works on a plain unit too.
    const struct {
        int nNative;
        bool bHero;
        int32_t bOn;
        uint32_t nFlagsBefore, nFlagsAfter;
    } CASES[] = {
        {1532, true, 1, 0, UNIT_GIVEN_ITEM},
        {1531, true, 7, UNIT_GIVEN_ITEM, UNIT_GIVEN_ITEM | UNIT_GIVEN_CARD},
        {1532, true, 0, UNIT_GIVEN_ITEM | UNIT_GIVEN_CARD, UNIT_GIVEN_CARD},
        {1531, true, 0, UNIT_GIVEN_CARD | UNIT_RESTRICTED_HERO, UNIT_RESTRICTED_HERO},
        {1532, false, 1, 0, 0}, // a knight is no hero
        {1533, false, 1, 0, UNIT_LEVEL_GAINED},
        {1533, false, 0, UNIT_LEVEL_GAINED | UNIT_GIVEN_ITEM, UNIT_GIVEN_ITEM},
        {1533, true, 1, UNIT_GIVEN_CARD, UNIT_GIVEN_CARD | UNIT_LEVEL_GAINED},
    };
    for (const auto& c : CASES) {
        CUnit* pUnit = c.bHero ? m_pHero : m_pKnight;
        // Setting the whole flag word first makes the rows independent of each other.
        pUnit->SetUnitFlags(c.nFlagsBefore);
        Native(c.nNative, {W(pUnit), U(c.bOn)});
        EXPECT_EQ(pUnit->GetUnitFlags(), c.nFlagsAfter) << c.nNative << " " << c.bHero << " " << c.bOn;
    }
    m_pKnight->SetUnitFlags(0);
    Native(1533, {W(Place("Crate", 1500, 1000)), 1});
    EXPECT_EQ(m_pKnight->GetUnitFlags(), 0u) << "a crate is no unit";
}

// 2285 sets the block with 1 and lifts it with 0, and only the lifting puts the weapons away.
TEST_F(StoredValueNatives, LiftingTheOrderBlockEndsTheHerosFightingStance)
{
    const uint32_t H = W(m_pHero);
    // The weapons are drawn before the block is set, so the later check can tell which of the two
    // calls cleared the flag.
    m_pHero->SetWeaponsDrawnFlag(true);
    Native(2285, {H, 1});
    EXPECT_TRUE(m_pHero->GetUnitFlags() & UNIT_RESTRICTED_HERO);
    EXPECT_TRUE(m_pHero->GetUnitFlags() & UNIT_WEAPONS_DRAWN) << "setting the block leaves the weapons drawn";
    Native(2285, {H, 0});
    EXPECT_FALSE(m_pHero->GetUnitFlags() & UNIT_RESTRICTED_HERO);
    EXPECT_FALSE(m_pHero->GetUnitFlags() & UNIT_WEAPONS_DRAWN);
    Native(2285, {W(m_pKnight), 1});
    EXPECT_FALSE(m_pKnight->GetUnitFlags() & UNIT_RESTRICTED_HERO) << "a knight is no hero";
}

TEST_F(StoredValueNatives, AUnitsScriptWordsNameItsLootScripts)
{
    // 1451 writes list 0 and 1442 writes list 1. The -1 is stored as given and not clamped to 0.
    const struct {
        int nNative;
        int nList;
        int32_t nValue;
    } CASES[] = {{1451, 0, 17}, {1442, 1, 23}, {1451, 0, -1}};
    for (const auto& c : CASES) {
        Native(c.nNative, {W(m_pKnight), U(c.nValue)});
        EXPECT_EQ(m_pKnight->GetLootScript(c.nList), c.nValue) << c.nNative;
    }
    Native(1442, {W(Place("Crate", 1500, 1000)), 5});
    CErrorCapture errors;
    Native(1442, {0xdead0000, 5});
    EXPECT_EQ(errors.Count(), 1u) << "a forged word is reported";
    // The value from the table is still there, so neither the crate call nor the forged one
    // reached the knight.
    EXPECT_EQ(m_pKnight->GetLootScript(1), 23);
}

// The demo's hero is no template hero: its flags only offer it to single-player games (0x10).
TEST_F(StoredValueNatives, AHeroReadsItsTemplatesFlagsAndBaseSkills)
{
    // T carries the template values set in AddTemplates, H is the demo hero and K stands for a
    // unit that is no hero.
    const uint32_t T = W(Make<CHero>("TemplateHero")), H = W(m_pHero), K = W(m_pKnight);
    const struct {
        int nNative;
        uint32_t nHero;
        int32_t nArgument;
        int32_t nExpected;
    } CASES[] = {
        {1419, T, 0, 0x61}, {1416, T, 0, 1}, {1417, T, 0, 1},  {1418, T, 0, 11}, {1418, T, 2, 13},
        {1418, T, 3, 0},    {1418, T, 40, 0}, {1418, T, -1, 0}, {1419, H, 0, 0x10}, {1416, H, 0, 0},
        {1419, K, 0, 0},    {1418, K, 0, 0},  {1416, 0, 0, 0},  {1417, 0, 0, 0},
    };
    for (const auto& c : CASES) {
        // 1418 takes a skill index as its second argument; the other natives here take the hero
        // alone.
        const std::vector<uint32_t> args = c.nNative == 1418 ? std::vector<uint32_t>{c.nHero, U(c.nArgument)}
                                                             : std::vector<uint32_t>{c.nHero};
        EXPECT_EQ(Native(c.nNative, args), c.nExpected) << c.nNative << " " << c.nArgument;
    }
    CErrorCapture errors;
    EXPECT_EQ(Native(1419, {0xdead0000}), 0);
    EXPECT_EQ(errors.Count(), 1u);
}

// A remark needs a hero with a talk controller and a kind that is not negative; the calls that
// lack one of these must count no playback.
TEST_F(StoredValueNatives, AHeroRemarksOnlyWithAVoiceAndAKind)
{
    auto* pTalk = new CHeroTalkCtrl;
    pTalk->Bind(m_pHero, m_pHero->GetParamsWord(HERO_WORD_REMARK_SET));
    m_pHero->SetTalkCtrl(pTalk);
    // Kind 0 speaks at once; each remark starts a silence, so only the first that reaches the voice plays.
    const struct {
        // The row that plays stands last: after it the silence would also swallow a call that was
        // wrongly accepted.
        uint32_t nHero;
        int32_t nKind;
        int nPlayed;
    } CASES[] = {{W(m_pKnight), 0, 0}, {W(m_pHero), -1, 0}, {0, 0, 0}, {W(m_pHero), 0, 1}};
    for (const auto& c : CASES) {
        // The played count belongs to the class and not to one controller, so the test compares
        // the difference and not the total.
        const int nBefore = CHeroTalkCtrl::GetPlayedCount();
        Native(1406, {c.nHero, U(c.nKind)});
        EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount() - nBefore, c.nPlayed) << c.nHero << " " << c.nKind;
    }
    m_pHero->SetTalkCtrl(nullptr);
    // With the controller gone the call has nothing to speak through; the test asks only that it
    // returns.
    Native(1406, {W(m_pHero), 0});
}

// 1426 tells whether an object's model has a point of the given kind, and 1425 also writes its
// place and direction in the world. The slot lies 20 along x and 30 up, with direction 200.
TEST_F(StoredValueNatives, AModelPointTurnsWithItsObject)
{
    // The models are stored before the crate is placed, and the assertion below checks that the
    // crate has found its own.
    AddDemoMeshParams(GetMeshParamsStore());
    CStoreable* pPost = Place("Crate", 1000, 1000);
    // The holder gives out the model as const, but the test has to add a slot to it. The model
    // goes away in TearDown through FreeMeshParams.
    auto* pModel = const_cast<CGameMeshParams*>(pPost->GetEntityHolder().GetMeshParams());
    ASSERT_TRUE(pModel && pModel->name == "Crate.vdf");
    CGameMeshParams::SSlot slot;
    slot.x = 20;
    slot.z = 30;
    slot.angle0 = 200;
    slot.locatorKind = 13;
    InsertMeshParamsSlot(*pModel, slot);
    const uint32_t P = W(pPost);
    const int32_t z = pPost->GetPosition().z;
    auto* pOut = new int32_t[4]{-1, -1, -1, -1};
    const uint32_t X = W(&pOut[0]), Y = W(&pOut[1]), Z = W(&pOut[2]), D = W(&pOut[3]);
    // A full turn is 256, so yaw 128 is half a turn: x goes from 1000 + 20 to 1000 - 20, and the
    // direction 200 + 128 = 328 wraps to 72. Height is not affected by yaw. Point 12 is absent
    // from the model, and a failed call leaves the outputs as they were.
    const struct {
        uint8_t nYaw;
        uint32_t nObject;
        int32_t nPoint;
        bool bAllOutputs;
        int32_t nResult;
        int32_t anOut[4];
    } CASES[] = {
        {0, P, 13, true, 1, {1020, 1000, z + 30, 200}},
        {128, P, 13, true, 1, {980, 1000, z + 30, 72}},
        {128, P, 13, false, 1, {980, -1, z + 30, -1}},
        {0, P, 12, true, 0, {-1, -1, -1, -1}},
        {0, W(m_pKnight), 13, true, 0, {-1, -1, -1, -1}},
        {0, 0, 13, true, 0, {-1, -1, -1, -1}},
    };
    for (const auto& c : CASES) {
        const uint8_t anDir[3] = {c.nYaw, 0, 0};
        pPost->SetPosition({1000, 1000, z}, anDir);
        // Refilled for each row, so -1 means that this call wrote nothing there and not that an
        // older result was kept.
        std::fill(pOut, pOut + 4, -1);
        EXPECT_EQ(Native(1426, {c.nObject, U(c.nPoint)}), c.nResult);
        // Null words for y and direction must be skipped while x and z are still written.
        const uint32_t nY = c.bAllOutputs ? Y : 0, nD = c.bAllOutputs ? D : 0;
        EXPECT_EQ(Native(1425, {c.nObject, U(c.nPoint), X, nY, Z, nD}), c.nResult);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pOut[i], c.anOut[i]) << "yaw " << int(c.nYaw) << " point " << c.nPoint << " output " << i;
    }
    CErrorCapture errors;
    EXPECT_EQ(Native(1426, {0xdead0000, 13}), 0);
    EXPECT_EQ(errors.Count(), 1u);
    delete[] pOut;
}

// 1555 stores a full record, 1556 does the same with the default duration from the rules, 1554
// resets it, 1553 tells whether the first value is set and 1552 reads the duration. The kind is
// kept in 8 bits and the duration in 16.
TEST_F(StoredValueNatives, AUnitsScriptRecordKeepsItsWidthsAndTakesTheRulesDurationByDefault)
{
    const uint32_t K = W(m_pKnight);
    // 0x1FF cut to a signed byte is -1 and 0x10005 cut to 16 bits is 5. The two values between
    // them keep their 32 bits.
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int8_t nKind;
        int32_t nFirst, nSecond;
        int16_t nDuration;
    } CASES[] = {
        {1555, {K, 0x1FF, 7, 8, 0x10005}, -1, 7, 8, 5}, // kind and duration cut
        {1554, {K}, 0, -1, -1, 0},
        {1556, {K, 3, 0, U(-4)}, 3, 0, -4, 45}, // the rules' default duration, cut
        {1555, {K, 1, U(-1), 2, U(-7)}, 1, -1, 2, -7},
    };
    for (const auto& c : CASES) {
        Native(c.nNative, c.arrArgs);
        const SUnitScriptRecord& record = m_pKnight->GetScriptRecord();
        EXPECT_EQ(record.m_nKind, c.nKind) << c.nNative;
        EXPECT_EQ(record.m_nFirst, c.nFirst) << c.nNative;
        EXPECT_EQ(record.m_nSecond, c.nSecond) << c.nNative;
        EXPECT_EQ(record.m_nDuration, c.nDuration) << c.nNative;
        // A first value of 0 counts as set. The last row has kind 1 but a first value of -1, and
        // so answers 0.
        EXPECT_EQ(Native(1553, {K}), c.nFirst >= 0 ? 1 : 0) << c.nNative;
        EXPECT_EQ(Native(1552, {K}), c.nDuration) << c.nNative;
    }

    CErrorCapture errors;
    const uint32_t nCrate = W(Place("Crate", 1500, 1000));
    // The three words stand for no object, an object that is no unit, and the address of a text.
    for (const uint32_t nWord : {0u, nCrate, m_texts("forged")}) {
        Native(1555, {nWord, 1, 2, 3, 4});
        Native(1556, {nWord, 1, 2, 3});
        Native(1554, {nWord});
        EXPECT_EQ(Native(1553, {nWord}), 0);
        EXPECT_EQ(Native(1552, {nWord}), 0);
    }
    // The -7 is what the last row of the table left behind.
    EXPECT_EQ(m_pKnight->GetScriptRecord().m_nDuration, -7) << "no other unit's record changes";
    // Several natives get the forged word in turn, so the test asks for a report without fixing
    // their number.
    EXPECT_GT(errors.Count(), 0u) << "the forged word is reported";
}
