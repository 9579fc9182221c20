// The natives of world script objects that reach their level, through a compiled unit: the level's
// further scripts, its markers, occupancy near a point, map signs and the neutral answers of a word that
// is no world script object.
#include "gamecore/ZarnoC/LevelScriptNatives.h"

#include "NativeTestWorld.h"
#include "core/gamecore/Graph/DialogLines.h"
#include "ScriptStringTestUtil.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/ScriptArrays.h"
#include "core/gamecore/Sound/CueRecordingSound.h"

using namespace zctest;

namespace {
// Each test reaches the natives through Native(), which takes the object's word first. The level
// under test is the base's flat one of 16 x 16 squares, 256 units to a square, so coordinates
// inside it run from 0 to 4095.
class LevelScriptNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        // BuildCallUnit assembles one command for each number here, and Native() fails the test
        // for a number it cannot find. A test that drives a further native has to add it to this
        // list.
        return {920, 956, 955, 954, 952, 951, 943, 907, 945, 935, 933, 936, 939, 928, 926, 923, 934, 868, 867, 2276, 919,
                870, 869, 883, 927, 2323, 2324, 1329, 872, 871, 942};
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        // A native takes 32-bit words, and W() keeps the low 32 bits of an address, so the
        // out-arguments lie in MEM_ALLOC memory rather than on the stack. The same address also
        // serves as a word that is no world script object.
        m_pInts = static_cast<int32_t*>(MEM_ALLOC(8 * sizeof(int32_t)));
    }
    void TearDown() override
    {
        ThreadFree(m_pInts);
        // This runs before the base releases the world script object and unloads the level that
        // the started scripts belong to.
        GetScriptSession().EndScripts();
        CNativeTestWorld::TearDown();
    }
    // The word a native gets as the address of out-argument i.
    uint32_t Int(int i) const { return W(m_pInts + i); }
    // Markers made here differ in name, number and x; y 200, z 30 and direction 7 are fixed, and
    // the reads through native 939 compare against them.
    void AddMarker(const char* szName, int32_t nNumber, int32_t x)
    {
        Native(928, {Level(), m_texts(szName), U(nNumber), U(x), 200, 30, 7, 0});
    }

    sstest::CArenaTexts m_texts;
    int32_t* m_pInts = nullptr;
};
}  // namespace

TEST_F(LevelScriptNatives, FurtherScriptsOfTheLevelStartFinishAndLeaveAtTheLevelsNextTurn)
{
    EXPECT_EQ(Native(956, {Level()}), 0);
    // A script that cannot be loaded still gets its object.
    const uint32_t nScript = U(Native(954, {Level(), m_texts("Scripts\\Missing.zco")}));
    // The later checks need a real object: with 0 here, native 951 would already answer 1, as it
    // does for null.
    ASSERT_NE(nScript, 0u);
    EXPECT_EQ(Native(956, {Level()}), 1);
    EXPECT_EQ(U(Native(955, {Level(), 0})), nScript);
    EXPECT_EQ(Native(955, {Level(), 1}), 0);
    // Index 0 is the one valid index while a single script exists, so both the index just past the
    // end and a negative one give no object.
    EXPECT_EQ(Native(955, {Level(), U(-1)}), 0);
    EXPECT_EQ(Native(954, {Level(), 0}), 0) << "no script name, no object";

    EXPECT_EQ(Native(951, {nScript}), 0);
    Native(952, {nScript});
    EXPECT_EQ(Native(951, {nScript}), 1);
    EXPECT_EQ(Native(956, {Level()}), 1) << "a finished script stays until the level's turn";
    // The turn is what drops the finished script; marking it through native 952 left the count at
    // 1.
    m_level.UpdateTurn();
    EXPECT_EQ(Native(956, {Level()}), 0);
}

TEST_F(LevelScriptNatives, AWordThatIsNoWorldScriptObjectGetsTheNeutralAnswer)
{
    // A row holds the native, its arguments with the object first, and the expected answer. That
    // answer is not 0 throughout: 951 counts a missing script as finished, while 943, 935 and 868
    // answer -1.
    const struct {
        int nIndex;
        std::vector<uint32_t> arrArgs;
        int32_t nNeutral;
    } CASES[] = {
        {956, {0}, 0},  {951, {0}, 1},  {943, {0}, -1}, {907, {0}, 0}, {945, {0}, 0}, {942, {0}, 0},
        {935, {0, 0}, -1}, {868, {0, 512, 512, 1, 0}, -1}, {2276, {0, 512, 512, 64}, 0},
    };
    for (const auto& c : CASES) {
        std::vector<uint32_t> arrArgs = c.arrArgs;
        EXPECT_EQ(Native(c.nIndex, arrArgs), c.nNeutral) << "native " << c.nIndex << " on null";
        // The second pass puts in the address of allocated memory that is no object. A native that
        // merely tested for null would go on to read the integers as a level script.
        arrArgs[0] = W(m_pInts);
        EXPECT_EQ(Native(c.nIndex, arrArgs), c.nNeutral) << "native " << c.nIndex << " on a forged word";
    }
    // The same natives on the real object show that the neutral answers above come from the word
    // and not from the level; 907 gives 16 squares of 256 units, which is 4096.
    EXPECT_EQ(Native(943, {Level()}), m_level.GetLevelNumber());
    EXPECT_EQ(Native(907, {Level()}), 16 * 256);
    EXPECT_EQ(Native(945, {Level()}), 1);
}

TEST_F(LevelScriptNatives, TheLevelCountsTheTurnsItWasActive)
{
    // The count is compared with its value before the turns, so the test does not depend on what
    // setting up the level has counted.
    const int32_t nBefore = Native(942, {Level()});
    m_level.UpdateTurn();
    m_level.UpdateTurn();
    EXPECT_EQ(Native(942, {Level()}), nBefore + 2);
}

TEST_F(LevelScriptNatives, TheLevelsScriptWordIsKeptWholeAndClosesTheLevelWhileSet)
{
    const CStoreable* pKnight = Place("Knight", 1000, 1000);
    ASSERT_NE(pKnight, nullptr);
    // 0x12345678 would lose bytes if the word were kept narrower, and -1 would lose its sign. The
    // 0 comes last to show that clearing the word opens the level again.
    for (const int32_t nWord : {0x12345678, -1, 0}) {
        Native(2324, {Level(), U(nWord)});
        EXPECT_EQ(Native(2323, {Level()}), nWord);
        EXPECT_EQ(Native(1329, {W(pKnight)}), nWord) << "an object reads the word of its level";
        EXPECT_EQ(m_level.IsClosed(), nWord != 0);
    }
    // The 7 is a witness: the writes of 9 below go through a null and a forged word, and the last
    // check finds the 7 still in place.
    Native(2324, {Level(), 7});
    // Made but not placed, so it is a live object with no level whose word could be read.
    const CStoreable* pLoose = Make("Knight");
    for (const uint32_t nWord : {0u, W(m_pInts)}) {
        Native(2324, {nWord, 9});
        EXPECT_EQ(Native(2323, {nWord}), 0);
        EXPECT_EQ(Native(1329, {nWord}), 0);
    }
    EXPECT_EQ(Native(1329, {W(pLoose)}), 0) << "an object in no level";
    EXPECT_EQ(Native(2323, {Level()}), 7);
}

TEST_F(LevelScriptNatives, MarkersKeepTheirOrderAndOnlyKnownNamesAreTouched)
{
    // Number 3 is added before number 1, so the smallest number found first cannot come from the
    // order of adding.
    AddMarker("Coin", 3, 1000);
    AddMarker("Coin", 1, 1100);
    AddMarker("NoSuchKind", 2, 1200);
    EXPECT_EQ(Native(935, {Level(), m_texts("Coin")}), 1) << "the smallest number comes first";
    EXPECT_EQ(Native(933, {Level(), m_texts("Coin")}), 2);
    EXPECT_EQ(Native(935, {Level(), m_texts("NoSuchKind")}), -1) << "an unknown name adds no marker";

    // An existing marker is not changed by adding it again; a placement moves it.
    AddMarker("Coin", 3, 3000);
    // The repeated add passed x 3000, yet the read gives the first x, 1000.
    EXPECT_EQ(Native(939, {Level(), m_texts("Coin"), 3, Int(0), Int(1), Int(2), Int(3)}), 1);
    EXPECT_EQ(m_pInts[0], 1000);
    EXPECT_EQ(m_pInts[2], 30);
    EXPECT_EQ(m_pInts[3], 7);
    // This moves the marker to 1500, 1600, 40; of the direction 0x1FF the low byte 0xFF remains.
    Native(926, {Level(), m_texts("Coin"), 3, 1500, 1600, 40, 0x1FF});
    EXPECT_EQ(Native(939, {Level(), m_texts("Coin"), 3, Int(0), Int(1), Int(2), Int(3)}), 1);
    EXPECT_EQ(m_pInts[1], 1600);
    EXPECT_EQ(m_pInts[3], 0xFF) << "the direction keeps its low byte";
    Native(927, {Level(), m_texts("Coin"), 3, 1700});
    EXPECT_EQ(Native(939, {Level(), m_texts("Coin"), 3, Int(0), Int(1), Int(2), Int(3)}), 1);
    EXPECT_EQ(m_pInts[0], 1700);
    EXPECT_EQ(m_pInts[1], 1600) << "the script API passes no y: it stays";

    // The array starts with a foreign 99. Native 934 replaces the contents rather than appending,
    // so the size becomes 2 and the first entry is marker number 1.
    auto* pNumbers = new CScriptIntArray();
    pNumbers->Add(99);
    Native(934, {Level(), m_texts("Coin"), W(pNumbers)});
    EXPECT_EQ(pNumbers->GetSize(), 2);
    EXPECT_EQ((*pNumbers)[0], 1);
    Native(934, {Level(), m_texts("NoSuchKind"), W(pNumbers)});
    EXPECT_EQ(pNumbers->GetSize(), 2) << "an unknown name leaves the array alone";
    delete pNumbers;

    // A missing marker answers 0 and zeroes the out-arguments.
    Native(923, {Level(), m_texts("Coin"), 3});
    EXPECT_EQ(Native(936, {Level(), m_texts("Coin"), 3}), 0);
    // The integers still hold the last read, x 1700 among them, so the zeros checked next must
    // have been written by this call.
    EXPECT_EQ(Native(939, {Level(), m_texts("Coin"), 3, Int(0), Int(1), Int(2), Int(3)}), 0);
    EXPECT_EQ(m_pInts[0], 0);
    EXPECT_EQ(m_pInts[3], 0);
    // Marker 1 still exists, so the 0 comes from the null address given for the first
    // out-argument.
    EXPECT_EQ(Native(939, {Level(), m_texts("Coin"), 1, 0, Int(1), Int(2), Int(3)}), 0) << "a null out-argument";
}

// Levels hold no map of a byte per square: every point of a real level answers 0, and only a forged
// world script object is reported.
TEST_F(LevelScriptNatives, TheSquareByteIsZeroEverywhereAndAForgedObjectIsReported)
{
    // The last field is the number of errors expected: a null object is answered quietly, while
    // 0xdead0000, which names no live object, is reported once.
    const struct {
        uint32_t nSelf;
        int32_t x, y;
        size_t nReports;
    } CASES[] = {{Level(), 2048, 2048, 0}, {Level(), -300, 2048, 0}, {0, 2048, 2048, 0}, {0xdead0000, 2048, 2048, 1}};
    for (const auto& c : CASES) {
        // A capture for each case makes its count start at zero.
        CErrorCapture errors;
        EXPECT_EQ(Native(920, {c.nSelf, U(c.x), U(c.y)}), 0) << c.nSelf;
        EXPECT_EQ(errors.Count(), c.nReports) << c.nSelf;
    }
}

TEST_F(LevelScriptNatives, OccupancyNearAPointSearchesAtMostTheCappedRadius)
{
    // The occupied 32-unit square lies five squares (160 units) east of the point.
    m_level.SetSquareOccupied(2048 / 32 + 5, 2048 / 32, true);
    EXPECT_EQ(Native(919, {Level(), 2048 + 160, 2048}), 1);
    EXPECT_EQ(Native(919, {Level(), 2048, 2048}), 0);
    // 159 units stop just short of the square's edge and 160 reach it, which fixes the boundary of
    // the search.
    EXPECT_EQ(Native(2276, {Level(), 2048, 2048, 159}), 0);
    EXPECT_EQ(Native(2276, {Level(), 2048, 2048, 160}), 1);
    // From x 2008 the square's edge is 200 units away. An uncapped radius of 1000 would find it;
    // the cap of 160 does not.
    EXPECT_EQ(Native(2276, {Level(), 2048 - 40, 2048, 1000}), 0) << "1000 searches as 160";
    // The point lies in square 0, 0, so most of the search area falls at negative squares.
    EXPECT_EQ(Native(2276, {Level(), 5, 5, 1000}), 0) << "squares outside the grid are skipped";
}

TEST_F(LevelScriptNatives, MapSignsBelongToNoPlayerAndNoObject)
{
    // The sign is kept in squares: 600 / 256 is 2 and 300 / 256 is 1.
    const int32_t nId = Native(868, {Level(), 600, 300, 4, 9});
    ASSERT_GT(nId, 0);
    ASSERT_EQ(m_level.GetMapSigns().GetSize(), 1);
    const CMapSign& sign = m_level.GetMapSigns()[0];
    EXPECT_EQ(sign.m_anValues[MAP_SIGN_X], 2);
    EXPECT_EQ(sign.m_anValues[MAP_SIGN_Y], 1);
    EXPECT_EQ(sign.m_anValues[MAP_SIGN_OWNER], -1);
    // The point that placed the sign also removes it. The reference taken above points into the
    // array and must not be read after this call.
    Native(867, {Level(), 600, 300});
    EXPECT_EQ(m_level.GetMapSigns().GetSize(), 0);
}

TEST_F(LevelScriptNatives, SoundsAtObjectsAreHeardOnlyWhereTheirLevelIsShown)
{
    CCueRecordingSound sound;
    // The recorder is a local object, so the previous sound has to be put back before the test
    // returns; the shown level is restored with it.
    IGameSound* pPrevious = SetGameSound(&sound);
    CWorld* pPreviousLevel = GetCurrentLevel();
    const CStoreable* pCoin = Place("Coin", 1000, 1000);
    ASSERT_NE(pCoin, nullptr);

    SetCurrentLevel(nullptr);
    Native(870, {Level(), m_texts("Bell"), W(pCoin), 1, 2});
    EXPECT_TRUE(sound.m_arrPlayed.empty()) << "no level is shown";
    SetCurrentLevel(&m_level);
    // Native 870 takes no value for the part after the slash and gets 2, while 869 passes its own,
    // 5. The two calls after them have a null cue name and a null object and add nothing to the
    // record.
    Native(870, {Level(), m_texts("Bell"), W(pCoin), 1, 2});
    Native(869, {Level(), m_texts("Gong"), W(pCoin), 1, 2, 5});
    Native(870, {Level(), 0, W(pCoin), 1, 2});
    Native(870, {Level(), m_texts("Bell"), 0, 1, 2});
    EXPECT_EQ(sound.m_arrPlayed, (std::vector<std::string>{"Bell/2", "Gong/5"}));

    SetCurrentLevel(pPreviousLevel);
    SetGameSound(pPrevious);
}

TEST_F(LevelScriptNatives, SoundsAtPointsArePlayedOnTheGroundOfTheirOwnLevelWhereItIsShown)
{
    CCueRecordingSound sound;
    IGameSound* pPrevious = SetGameSound(&sound);
    CWorld* pPreviousLevel = GetCurrentLevel();
    int bInWater = 0;
    // The height is asked of the level rather than written into the table, where the letter G
    // stands in its place.
    const std::string strGround = std::to_string(m_level.GetSurfaceHeight(1000, 1200, bInWater));
    const uint32_t nBell = m_texts("Bell");
    // A level shown east of this one hears the point in its own frame, 16 squares further west.
    CWorld east;
    // Both directions are linked. The point's x in the eastern level's frame is 1000 - 16 * 256 =
    // -3096.
    m_level.SetNeighbour(LEVEL_LINK_EAST, &east);
    east.SetNeighbour(LEVEL_LINK_WEST, &m_level);
    CWorld stranger;
    // Rows with a null text expect silence: an unlinked level or none shown, no cue, a point just
    // outside the level (x -1, or y 4096 where 4095 is the last), and a null or forged object.
    const struct {
        int nIndex;
        std::vector<uint32_t> arrArgs;
        CWorld* pShown;
        const char* szPlayed;
    } CASES[] = {
        {872, {Level(), nBell, 1000, 1200, 3, 4}, &m_level, "Bell/2 at 1000,1200,G 3-4"},
        {871, {Level(), nBell, 1000, 1200, 3, 4, 5}, &m_level, "Bell/5 at 1000,1200,G 3-4"},
        {872, {Level(), nBell, 1000, 1200, 3, 4}, &east, "Bell/2 at -3096,1200,G 3-4"},
        {872, {Level(), nBell, 1000, 1200, 3, 4}, &stranger, nullptr},
        {872, {Level(), nBell, 1000, 1200, 3, 4}, nullptr, nullptr},
        {872, {Level(), 0, 1000, 1200, 3, 4}, &m_level, nullptr},
        {872, {Level(), nBell, U(-1), 1200, 3, 4}, &m_level, nullptr},
        {871, {Level(), nBell, 1000, 16 * 256, 3, 4, 5}, &m_level, nullptr},
        {872, {0, nBell, 1000, 1200, 3, 4}, &m_level, nullptr},
        {872, {W(m_pInts), nBell, 1000, 1200, 3, 4}, &m_level, nullptr},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.nIndex << " at " << int32_t(c.arrArgs[2]) << "," << int32_t(c.arrArgs[3]));
        sound.m_arrPlayed.clear();
        SetCurrentLevel(c.pShown);
        Native(c.nIndex, c.arrArgs);
        if (!c.szPlayed) {
            EXPECT_TRUE(sound.m_arrPlayed.empty());
            continue;
        }
        ASSERT_EQ(sound.m_arrPlayed.size(), 1u);
        std::string strExpected = c.szPlayed;
        // The first G in the text is replaced, so a cue name in the table must not contain a
        // capital G.
        if (const size_t nAt = strExpected.find('G'); nAt != std::string::npos)
            strExpected.replace(nAt, 1, strGround);
        EXPECT_EQ(sound.m_arrPlayed[0], strExpected);
    }
    // The neighbour is a local object and the level is a member that outlives it, so the link must
    // go before the test returns or the level would keep a dangling pointer.
    m_level.SetNeighbour(LEVEL_LINK_EAST, nullptr);
    SetCurrentLevel(pPreviousLevel);
    SetGameSound(pPrevious);
}

TEST_F(LevelScriptNatives, AChatStartsOnlyForAKnownDialogAndUnitsThatMayJoinAndTakesTheNextChatId)
{
    CLanguageFileWriter writer;
    // The dialog has to be in the loaded language file, because the chat natives refuse a key the
    // translator does not know.
    writer.AddDialog("Greeting", Lines({Line(2, "translateLine", "", {1}, 0), Line(1, "translateLine", "", {}, 0)}));
    std::filesystem::create_directories(m_dir.Path() / "data/Language");
    ASSERT_TRUE(writer.WriteFile(Host("data/Language/English.lan")));
    Mount(Vfs("data"), "wd;zco");
    ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    CUnit* pKnight = Place<CUnit>("Knight", 1000, 1000);
    CUnit* pGuard = Place<CUnit>("Knight", 1200, 1000);
    const CStoreable* pCoin = Place("Coin", 1400, 1000);
    ASSERT_TRUE(pKnight && pGuard && pCoin);
    const int32_t nFirstId = GetSession().m_nChatCounter;
    // 7 and 8 come back below as the chat's script object and user value; the knight joins as
    // participant 1 and the second object as participant 2.
    const auto Chat = [&](const char* szKey, const void* pSecond) {
        Native(883, {Level(), 7, 8, szKey ? m_texts(szKey) : 0, 1, W(pKnight), 2, W(pSecond)});
    };
    Chat("Unknown", pGuard);
    Chat(nullptr, pGuard);
    Chat("Greeting", pCoin);
    // The guard is the same unit that is accepted further down, so this flag alone makes the
    // difference.
    pGuard->SetFlags(pGuard->GetFlags() | UNIT_FLAG_RESTRICTED);
    Chat("Greeting", pGuard);
    EXPECT_EQ(GetChatDialogs().GetSize(), 0) << "an unknown dialog, no key, a coin or a restricted unit";
    // A refused chat must not use up an id, or the counter would run ahead of the chats that
    // really started.
    EXPECT_EQ(GetSession().m_nChatCounter, nFirstId);

    pGuard->SetFlags(pGuard->GetFlags() & ~UNIT_FLAG_RESTRICTED);
    Chat("Greeting", pGuard);
    ASSERT_EQ(GetChatDialogs().GetSize(), 1);
    const CChatDialogInfo& chat = GetChatDialogs()[0];
    // The chat takes the counter's value before it is raised, which is why the counter ends one
    // higher.
    EXPECT_EQ(chat.m_nSeed, nFirstId);
    EXPECT_EQ(chat.m_nLevelIndex, m_level.GetLevelNumber());
    EXPECT_EQ(chat.m_nScriptObject, 7);
    EXPECT_EQ(chat.m_nUserValue, 8);
    EXPECT_EQ(chat.m_aParticipants[0].m_pUnit, pKnight);
    EXPECT_EQ(chat.m_aParticipants[1].m_pUnit, pGuard);
    EXPECT_EQ(GetSession().m_nChatCounter, nFirstId + 1);
    // The chat holds pointers to the two units, so it is dropped before TearDown releases them.
    ResetChatDialogs();
    CTranslator::FreeTables();
}
