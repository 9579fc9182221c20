// The unit property natives through a compiled unit: positions, distances and angles, flags, class tests
// and the level, against real objects in a level.
#include "gamecore/ZarnoC/UnitPropertyNatives.h"

#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "NativeTestWorld.h"

#include <string>

using namespace zctest;

namespace {
// The distance natives give this answer when the object, the other object or the level is missing,
// so a script comparing distances takes a missing thing for a remote one.
constexpr int32_t FAR = 1000000;
// The edge of the square test level, 4096, so the last coordinate inside it is 4095.
constexpr int32_t LEVEL_SIZE = 16 * 256;

// Runs the property natives against a knight, a dummy and a crate at known places. The expected
// numbers in the tests follow from the coordinates and facings set here; moving an object means
// working them out again.
class UnitPropertyNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {1390, 1389, 1387, 1386, 1385, 1391, 1384, 1383, 1382, 1381, 1380, 1379, 1378, 1377, 1376,
                1375, 1374, 2292, 1373, 1372, 1371, 1370, 1369, 1367, 1366, 1365, 1364, 1349, 1341, 1340,
                1334, 1328, 1327, 1325, 1324, 1323, 1322, 1265, 1264, 2294, 2293, 1358, 1359, 1362, 1330, 1256, 1326,
                1405, 1261, 1263, 1460};
    }
    // A unit that sees 800 far, without a view angle record.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        AddObjectTemplate(writer, nGroup, "Watcher", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 10}, {UNIT_WORD_SIGHT_RANGE, 800}});
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        // The knight looks east; the dummy stands 500 north of it and looks back south at it.
        m_pKnight = Place<CUnit>("Knight", 1000, 1000, 64);
        // Angles have 256 steps to a full turn and run clockwise: 0 is north, where y grows, 64 is
        // east, where x grows, and 128 is south.
        m_pDummy = Place<CUnit>("Dummy", 1000, 1500, 128);
        // The crate is an object but no unit, so the tests use it where a native must tell the two
        // apart.
        m_pCrate = Place("Crate", 2000, 1000);
        ASSERT_TRUE(m_pKnight && m_pDummy && m_pCrate);
    }

    CUnit* m_pKnight = nullptr;
    CUnit* m_pDummy = nullptr;
    CStoreable* m_pCrate = nullptr;
};
}  // namespace

TEST_F(UnitPropertyNatives, PlaceDistancesAndAnglesAcrossObjectsAndPoints)
{
    const uint32_t K = W(m_pKnight), D = W(m_pDummy), C = W(m_pCrate);
    // 1384 estimates a distance as the longer side plus half the shorter: from (1000, 1000) to
    // (1300, 1400) the sides are 300 and 400, which gives 400 + 150 = 550, where the true distance
    // is 500. Both 1384 without an object and 1383 without a level answer FAR.
    const struct {
        int nNative;
        // The words in the order the native takes them: first the object, then another object, a
        // level, coordinates or a limit.
        std::vector<uint32_t> arrArgs;
        // Relative angles are the direction less the facing. For the knight facing 64, a point to
        // the north gives 0 - 64 = -64, and one to the west 192 - 64 = 128, which is answered as
        // -128. 1375 gives the shorter way round without a sign: 200 - 64 = 136 becomes 256 - 136
        // = 120.
        int32_t nExpected;
    } CASES[] = {
        {1390, {K}, 1000},
        {1389, {D}, 1500},
        {1385, {K}, 64},
        {1384, {K, 1300, 1400}, 400 + 300 / 2},
        {1384, {0, 1300, 1400}, FAR},
        {1383, {K, Level(), 1000, 1300}, 300},
        {1383, {K, 0, 1000, 1300}, FAR},
        {1382, {K, D}, 500},
        {1382, {K, 0}, FAR},
        {1381, {K, 1000, 2000}, 0},
        {1381, {K, 2000, 1000}, 64},
        {1380, {K, Level(), 1000, 0}, 128},
        {1379, {K, D}, 0},
        {1379, {D, K}, 128},
        {1378, {K, 1000, 2000}, -64},
        {1377, {K, Level(), 0, 1000}, -128},
        {1376, {K, D}, -64},
        {1376, {D, K}, 0},
        {1375, {K, 0}, 64},
        {1375, {K, 200}, 120},
        {1374, {K, D}, 128},
        {1374, {D, K}, 64},
        {1373, {K}, 1},
        {1372, {K}, 1},
        {1372, {C}, 1},
        {1366, {K}, 1},
        {1365, {K}, 1},
        {1365, {C}, 0},
        {1364, {K}, 0},
        {1349, {C}, 1},
        {1349, {K}, 0},
        {1341, {C}, 0},
        {1340, {C}, 0},
        {1334, {C}, 0},
        {1328, {K}, LEVEL_SIZE},
        {1327, {C}, LEVEL_SIZE},
        {1325, {K, D}, 1},
        {1325, {K, 0}, 0},
        {1324, {K, Level()}, 1},
        {1323, {K, 0}, 0},
        {1323, {K, 1000}, 0},
        {1323, {K, 1001}, 1},
        {1322, {K, 10, 2000, 20}, 1},
        {1322, {K, 2000, LEVEL_SIZE - 20, 20}, 1},
        {1322, {K, 2000, 2000, 20}, 0},
        {1322, {0, 10, 2000, 20}, 0},
        {1358, {K}, 1},
        {1358, {C}, 1},
        {1359, {C}, 0},
        {1362, {K}, 1},
    };
    // The border rows pin the limits. The knight stands 1000 from the nearest edge, so 1323 says
    // no for 1000 and yes for 1001. 1322 tests a given point instead: y = 4096 - 20 still counts
    // as near the edge with a margin of 20.
    for (const auto& c : CASES) {
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative << " args " << c.arrArgs.size();
    }
}

TEST_F(UnitPropertyNatives, OutArgumentsAndReadBackValues)
{
    // Each output is passed as the address of one integer. The -1 marks an output the native has
    // not written.
    auto* pOut = new int32_t[3]{-1, -1, -1};
    Native(1386, {W(m_pDummy), W(pOut), W(pOut + 1), W(pOut + 2)});
    EXPECT_EQ(pOut[0], 1000);
    EXPECT_EQ(pOut[1], 1500);
    EXPECT_EQ(pOut[2], m_pDummy->GetPosition().z);
    // Without this reset the 1000 and 1500 left by the call above could pass for fresh results.
    pOut[0] = pOut[1] = -1;
    Native(1387, {W(m_pKnight), 0, W(pOut + 1)});
    EXPECT_EQ(pOut[1], 1000) << "a null output is skipped, the other written";

    // 100 from the dummy on the line toward the knight.
    Native(2292, {W(m_pKnight), W(m_pDummy), 100, W(pOut), W(pOut + 1)});
    // The 100 is counted from the second object: 1500 - 100 = 1400. Counted from the knight it
    // would be 1100.
    EXPECT_EQ(pOut[0], 1000);
    EXPECT_EQ(pOut[1], 1400);
    pOut[0] = pOut[1] = -1;
    // 1387 writes the outputs it is given and skips a null one; 2292 writes neither when one is
    // null.
    Native(2292, {W(m_pKnight), W(m_pDummy), 100, W(pOut), 0});
    EXPECT_EQ(pOut[0], -1) << "both outputs are required";
    delete[] pOut;

    // The answer is the address of a text in a signed word. U makes it unsigned first, since
    // widening a negative word would fill the upper half of a 64-bit pointer with ones.
    const auto* szName = reinterpret_cast<const char*>(static_cast<uintptr_t>(U(Native(1371, {W(m_pKnight)}))));
    EXPECT_STREQ(szName, "Knight");
    szName = reinterpret_cast<const char*>(static_cast<uintptr_t>(U(Native(1371, {0}))));
    ASSERT_NE(szName, nullptr) << "the shared empty text";
    EXPECT_STREQ(szName, "");

    EXPECT_EQ(Native(1370, {W(m_pKnight)}), m_pKnight->GetHitPoints());
    EXPECT_GT(Native(1369, {W(m_pKnight)}), 0);
    EXPECT_EQ(Native(1367, {W(m_pKnight)}), 1);
    EXPECT_EQ(Native(1330, {0}), GetSession().m_nGameTurn) << "the turn reads no object";

    int bInWater = 0;
    // The point (-500, 99999) is brought to (0, 4095), so the height must equal the one the level
    // gives there.
    EXPECT_EQ(Native(1391, {W(m_pKnight), U(-500), 99999}), m_level.GetSurfaceHeight(0, LEVEL_SIZE - 1, bInWater))
        << "the point is clamped into the level first";
}

TEST_F(UnitPropertyNatives, FlagsAndLinksNeedAUnit)
{
    Native(1265, {W(m_pKnight), 1});
    EXPECT_EQ(Native(1264, {W(m_pKnight)}), 1);
    Native(1265, {W(m_pKnight), 0});
    EXPECT_EQ(Native(1264, {W(m_pKnight)}), 0);
    // The bit is set on the crate directly, so the 0 must come from the crate being no unit and
    // not from a clear bit.
    m_pCrate->SetFlags(m_pCrate->GetFlags() | 0x400);
    EXPECT_EQ(Native(1264, {W(m_pCrate)}), 0) << "a passive is no unit";

    // The link has to hold the dummy first; otherwise the 0 after passing the crate could not show
    // that the link was cleared.
    Native(2294, {W(m_pKnight), W(m_pDummy)});
    EXPECT_EQ(U(Native(2293, {W(m_pKnight)})), W(m_pDummy));
    Native(2294, {W(m_pKnight), W(m_pCrate)});
    EXPECT_EQ(Native(2293, {W(m_pKnight)}), 0) << "anything but a fighting unit clears the link";
}

TEST_F(UnitPropertyNatives, AWordOfNoLiveObjectIsReportedAndAnsweredNeutrally)
{
    auto* pStale = Make<CUnit>("Knight");
    const uint32_t nStale = W(pStale);
    // The last entry is this unit, as nothing was made after it. The list has to give it up before
    // the Release below, so that the fixture does not keep an object that is gone. The word taken
    // earlier then names no live object.
    m_arrMade.pop_back();
    pStale->Release();
    CErrorCapture errors;
    // The neutral answer depends on the native: FAR for a distance, 0 for a coordinate or a class
    // test. Each of the three bad words, two stale and one that was never an object, adds one
    // report.
    EXPECT_EQ(Native(1384, {nStale, 0, 0}), FAR);
    EXPECT_EQ(Native(1390, {0xdead0000}), 0);
    EXPECT_EQ(Native(1365, {nStale}), 0);
    EXPECT_EQ(errors.Count(), 3u);
    // Starting again from zero makes the next count speak for the null object alone.
    errors.Clear();
    EXPECT_EQ(Native(1390, {0}), 0);
    EXPECT_EQ(errors.Count(), 0u) << "a null object is a normal script value";
}

TEST_F(UnitPropertyNatives, AGlowLastsItsTurnsOnAUnitOnly)
{
    // The words after the object are the effect, its strength and its turns. With 2 turns the glow
    // outlives the first UpdateTurn and ends in the second.
    Native(1256, {W(m_pKnight), 5, 70, 2});
    EXPECT_EQ(m_pKnight->GetTimedEffect(), 5);
    EXPECT_EQ(m_pKnight->GetTimedEffectStrength(), 70);
    m_pKnight->UpdateTurn();
    EXPECT_EQ(m_pKnight->GetTimedEffect(), 5);
    m_pKnight->UpdateTurn();
    EXPECT_EQ(m_pKnight->GetTimedEffect(), 0) << "the glow ends when its turns run out";
    // On a crate there is nothing to read back; the call only has to return.
    Native(1256, {W(m_pCrate), 5, 70, 2});
}

TEST_F(UnitPropertyNatives, AnObjectsLevelScriptIsTheLevelsFirstWorldScriptObject)
{
    const CWorldScriptObject* pScript = GetScriptSession().CreateWorldScriptObject(m_level, "Scripts\\Test.zco");
    ASSERT_NE(pScript, nullptr);
    // The test never links the knight to the script object, so the answer has to come through the
    // level they share.
    EXPECT_EQ(U(Native(1326, {W(m_pKnight)})), pScript->ToWord());
    EXPECT_EQ(Native(1326, {0}), 0);
    GetScriptSession().EndScripts();
}

TEST_F(UnitPropertyNatives, AFollowerTakesItsHostWithTheFollowSwitchesAndOnlyAFollowerDoes)
{
    auto* pSpark = Place<CDynamic>("Spark", 1100, 1000);
    ASSERT_NE(pSpark, nullptr);
    // The words are the follower, its host, the switch for following the yaw and the switch for
    // keeping the height.
    Native(1405, {W(pSpark), W(m_pKnight), 1, 0});
    EXPECT_EQ(pSpark->GetHost(), m_pKnight);
    EXPECT_TRUE(pSpark->GetFlags() & DYNAMIC_FLAG_FOLLOW_YAW);
    EXPECT_FALSE(pSpark->GetFlags() & DYNAMIC_FLAG_KEEP_HEIGHT);
    // The knight is no follower, so this call only has to return.
    Native(1405, {W(m_pKnight), W(m_pDummy), 1, 1});
    // A null host lets the spark go, yet the switches are still applied: the last word turns on
    // the flag that the first call left off.
    Native(1405, {W(pSpark), 0, 0, 1});
    EXPECT_EQ(pSpark->GetHost(), nullptr);
    EXPECT_TRUE(pSpark->GetFlags() & DYNAMIC_FLAG_KEEP_HEIGHT);
}

TEST_F(UnitPropertyNatives, AUnitNoticesWithItsOwnSightAndAllRoundWhenAsked)
{
    // The watcher looks east: the dummy 500 north lies within its sight range but off its facing; the
    // crate 1500 east lies beyond its range.
    CUnit* pWatcher = Place<CUnit>("Watcher", 1000, 1000, 64);
    const uint32_t V = W(pWatcher);
    // Asking for all round drops the test of the facing but not that of the range. With a range of
    // 800 the dummy at 500 is noticed only all round, and the crate at 2500 - 1000 = 1500 not even
    // then.
    const struct {
        uint32_t nObject;
        int32_t bAllRound;
        int32_t nExpected;
    } CASES[] = {
        {W(m_pDummy), 1, 1}, {W(m_pDummy), 0, 0}, {W(Place("Crate", 2500, 1000)), 1, 0}, {0, 1, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Native(1263, {V, c.nObject, U(c.bAllRound)}), c.nExpected) << c.nObject << " " << c.bAllRound;
    EXPECT_EQ(Native(1263, {W(m_pCrate), W(m_pDummy), 1}), 0) << "a crate sees nothing";
    EXPECT_EQ(Native(1261, {V}), 0) << "no view angle record";
    EXPECT_EQ(Native(1261, {W(m_pCrate)}), 0);
}

TEST_F(UnitPropertyNatives, AnObjectsIdTextNamesWhatMakesItAgain)
{
    // Copies the text into a string at once, so the checks do not depend on how long the native's
    // own text lives.
    const auto Text = [this](uint32_t nObject) {
        return std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(U(Native(1460, {nObject})))));
    };
    EXPECT_EQ(Text(W(m_pCrate)), "Crate");
    // rfind with position 0 tests only the beginning: a unit's text may go on after the template
    // name, while the crate's must match in full.
    EXPECT_EQ(Text(W(m_pKnight)).rfind("Knight", 0), 0u) << Text(W(m_pKnight));
    EXPECT_EQ(Text(0), "");
}
