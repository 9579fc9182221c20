// The record and level-point natives through a compiled unit: class tests of templates by name, record
// words, the level border and distances between points of levels.
#include "gamecore/ZarnoC/RecordNatives.h"

#include "NativeTestWorld.h"
#include "ScriptStringTestUtil.h"
#include "enginecore/Misc/Console.h"

#include <string>

using namespace zctest;

namespace {
// Each test calls natives by number through Native() and compares the returned word. The tests
// share the world's templates and the Marker template added here.
class RecordNatives : public CNativeTestWorld {
protected:
    // These are the numbers the tests below pass to Native(), so a test that calls a further
    // native has to extend the list.
    std::vector<int> Natives() const override
    {
        return {716, 717, 725, 726, 727, 729, 732, 733, 2295, 2296, 739, 740, 741, 749, 708, 711, 712, 713, 1812};
    }
    // A storeable whose words 2 and 10 scripts read.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        // The two words differ, 0x44 and 77, so a native that reads the wrong one fails: 2296 must
        // return the first and 2295 the second.
        AddObjectTemplate(writer, nGroup, "Marker", CLASS_ID_STOREABLE, "Marker.vdf",
                          {{PARAMS_WORD_LOOK_FLAGS, 0x44}, {10, 77}});
    }

    // As a member, the arena lasts for the whole test body, as do the texts passed to the natives.
    sstest::CArenaTexts m_texts;
};
}  // namespace

TEST_F(RecordNatives, TemplatesAreTestedByTheirClassAndRead)
{
    // Names that fit stand beside names that don't. An unknown template name, or a null one, has
    // to give 0.
    const struct {
        int nNative;
        const char* szName;
        int32_t nExpected;
    } CASES[] = {
        {717, "Gateway", 1},  {717, "Knight", 0}, {716, "Knight", 0},  {727, "Knight", 1}, {727, "Coin", 0},
        {729, "Coin", 1},     {726, "Coin", 1},   {725, "Coin", 0},    {725, "Crate", 1},  {732, "Sword", 1},
        {733, "Sword", 1},    {733, "Knight", 0}, {727, "NoSuch", 0},  {727, nullptr, 0},  {2296, "Marker", 0x44},
        {2295, "Marker", 77}, {2295, "Sword", 0}, {2296, "NoSuch", 0},
    };
    // A null name is passed as the word 0 and not as an empty text.
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, {c.szName ? m_texts(c.szName) : 0}), c.nExpected)
            << "native " << c.nNative << " " << (c.szName ? c.szName : "null");
}

// A typed view is the named template's parameter record when the template is of the view's class, so its
// getters read the template's words: the weapon view of a shield or a knight is none.
TEST_F(RecordNatives, TheTypedViewsOfATemplateReadItsWords)
{
    // 713 accepts both the shield and the longsword while 712 accepts only the longsword, so a
    // view also takes templates of a more special class.
    const struct {
        int nNative;
        const char* szName;
        bool bView;
    } CASES[] = {
        {713, "Shield", true},  {713, "Longsword", true}, {713, "Knight", false}, {713, "NoSuch", false},
        {712, "Longsword", true}, {712, "Shield", false}, {708, "Longsword", false}, {711, "SparkBolt", true},
        {711, "Shield", false},
    };
    for (const auto& c : CASES) {
        // Native() returns a signed word; the cast lets it be compared as an address.
        const auto nView = static_cast<uint32_t>(Native(c.nNative, {m_texts(c.szName)}));
        EXPECT_EQ(nView != 0, c.bView) << "native " << c.nNative << " " << c.szName;
    }
    const auto nShield = static_cast<uint32_t>(Native(713, {m_texts("Shield")}));
    uint32_t nShieldId = 0;
    // An assertion, because the id is used to reach the template's record right below.
    ASSERT_TRUE(FindUpdateIdByName("Shield", nShieldId));
    EXPECT_EQ(nShield, GetUpdateInfo(nShieldId)->GetSlotsAddress());
    // The weight getter reads word 9.
    EXPECT_EQ(Native(1812, {nShield}), static_cast<int32_t>(GetUpdateInfo(nShieldId)->GetWord(9)));
    // Without this, two zero words would also satisfy the comparison above.
    EXPECT_GT(Native(1812, {nShield}), 0);
}

TEST_F(RecordNatives, PointsOfLevelsAndTheBorder)
{
    const uint32_t L = Level();
    // A point is three words: level, x, y. 739 takes a margin as fourth word, and 16 * 256 - 20 =
    // 4076 lies exactly 20 from 4096, so the limit itself counts as border. For offsets 300 and
    // 400, 741 gives the larger plus half the smaller, 550, and 740 the true distance, 500. Points
    // of different levels give 1000000.
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
    } CASES[] = {
        {739, {L, 10, 2000, 20}, 1},
        {739, {L, 2000, 2000, 20}, 0},
        {739, {L, 2000, 16 * 256 - 20, 20}, 1},
        {739, {0, 10, 2000, 20}, 0},
        {741, {L, 0, 0, L, 300, 400}, 400 + 300 / 2},
        {740, {L, 0, 0, L, 300, 400}, 500},
        {741, {L, 0, 0, 0, 300, 400}, 1000000},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative;
}

TEST_F(RecordNatives, PrintObjectWritesItsTemplateAndPlace)
{
    // Static, because a lambda without captures, as the plain callback pointer needs, can still
    // reach it; it is cleared since it outlives one run of the test.
    static std::vector<std::string> s_arrPrinted;
    s_arrPrinted.clear();
    const ScriptTextCallbackFn pfnPrevious = GetScriptTextCallback();
    SetScriptTextCallback([](const char* szText) { s_arrPrinted.push_back(szText); });
    // Switched on just for the two calls and off again before the previous callback is put back,
    // so later tests find the old state.
    GetConsole().Execute("Script.TextToCallback 1", false, false);
    // 300 is 0x012C and 400 is 0x0190, the place printed after the name.
    Native(749, {W(Place("Coin", 300, 400))});
    Native(749, {0});
    GetConsole().Execute("Script.TextToCallback 0", false, false);
    SetScriptTextCallback(pfnPrevious);
    EXPECT_EQ(s_arrPrinted, (std::vector<std::string>{"Coin(0x012C,0x0190)", "null"}));
}
