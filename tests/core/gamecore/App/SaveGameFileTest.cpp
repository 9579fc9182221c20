/*
 * Saves a running two-level campaign, loads it again and compares saves byte by byte and worlds by
 * checksum. StartGame brings the session to a chosen turn, SaveBytes writes a save and returns the
 * file's content, and the tests then move the world on before loading. Comparing bytes works only
 * if nothing in a save depends on the moment it is written, so the fixture replaces the clock.
 * Damaged saves are edited copies of a good one, and refusing them must leave the running game as
 * it was.
 */
#include "gamecore/App/SaveGameFile.h"

#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/GameRunSummary.h"
#include "gamecore/App/SaveSlots.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/App/WorldClock.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/ScriptSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

// The save time is stored in the file, so with the real clock two saves of the same world could
// differ.
int64_t FixedTime()
{
    return 1700000000;
}

class SaveGameFile : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        SetSaveTimeSource(FixedTime);
    }
    void TearDown() override
    {
        // Takes the fixed clock out again, so that later tests do not inherit it.
        SetSaveTimeSource(nullptr);
        CGameLevelsTest::TearDown();
    }

    // A game on both levels, some turns in.
    void StartGame(int nTurns)
    {
        ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
        GetScriptSession().LoadLevel("Levels\\East.lnd", "", 1);
        // Seeded before the first update, so that the turns start from known words.
        SeedSessionWords(5);
        GetWorldEnvironment().m_nWindTarget = 40;
        for (int i = 0; i < nTurns; ++i)
            WorldUpdate();
    }

    std::string SaveBytes(const char* szName)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function must
        // return a string.
        EXPECT_EQ(SaveGame(szName, u"A save"), 1);
        return ReadHostFile(Host(std::string("user/") + szName));
    }

    // Writes the value lowest byte first: 0x7FFFFFF0 becomes F0 FF FF 7F. The text is taken by
    // value, so the caller's bytes stay as they were and the length does not change; a position
    // past the end throws std::out_of_range.
    static std::string PutU32(std::string strBytes, size_t nAt, uint32_t nValue)
    {
        const char bytes[4] = {char(nValue), char(nValue >> 8), char(nValue >> 16), char(nValue >> 24)};
        return strBytes.replace(nAt, 4, bytes, 4);
    }
    static std::string PutByte(std::string strBytes, size_t nAt, char nValue)
    {
        return strBytes.replace(nAt, 1, 1, nValue);
    }
};

} // namespace

TEST_F(SaveGameFile, SaveLoadAndSaveAgainGivesTheSameBytesAndTheSameWorld)
{
    StartGame(20);
    // Set to 17 before the save and to 30 after it, so that finding 17 again proves the value came
    // from the file.
    AlchemyFormulaIdCounter() = 17;
    const uint32_t nChecksum = ComputeWorldChecksum();
    const std::string strFirst = SaveBytes("first.QuellmoorSave");
    ASSERT_GT(strFirst.size(), size_t(RICH_SAVE_HEADER_SIZE));
    EXPECT_EQ(strFirst.substr(0, 4), "RGMH");

    // The game moves on, then the save takes it back.
    for (int i = 0; i < 7; ++i)
        WorldUpdate();
    AlchemyFormulaIdCounter() = 30;
    // Without a changed world, the equal checksum after loading would prove nothing.
    ASSERT_NE(ComputeWorldChecksum(), nChecksum);
    ASSERT_EQ(LoadGame("first.QuellmoorSave", ""), 1);
    EXPECT_EQ(GetSession().m_nGameTurn, 20);
    EXPECT_EQ(AlchemyFormulaIdCounter(), 17) << "formula ids go on where the save left them";
    EXPECT_EQ(ComputeWorldChecksum(), nChecksum);
    ASSERT_EQ(GetGameLevels().GetSize(), 2);
    EXPECT_TRUE(GetGameLevels()[0]->IsFullyLoaded());
    EXPECT_EQ(GetGameLevels()[1]->GetFileName(), CSStringA("Levels\\East.lnd"));

    // Saved before another turn runs, with the same display name and time; only the file name
    // differs, and it must not show in the bytes.
    EXPECT_EQ(SaveBytes("second.QuellmoorSave"), strFirst);

    // The loaded game plays on as the saved one did.
    for (int i = 0; i < 7; ++i)
        WorldUpdate();
    // This is turn 27, reached from the first save; the second save must reach the same sum after
    // its own 7 turns.
    const uint32_t nAfterLoad = ComputeWorldChecksum();
    ASSERT_EQ(LoadGame("second.QuellmoorSave", ""), 1);
    for (int i = 0; i < 7; ++i)
        WorldUpdate();
    EXPECT_EQ(ComputeWorldChecksum(), nAfterLoad);
}

TEST_F(SaveGameFile, EveryWorldScriptOfALevelComesBackInItsOrder)
{
    StartGame(3);
    for (const char* szName : {"first", "second"}) {
        CWorldScriptObject* pScript = GetScriptSession().CreateWorldScriptObject(*GetGameLevels()[0], "Scripts\\None.zco");
        pScript->SetAttribute("Name", szName);
    }
    const std::string strSaved = SaveBytes("scripts.QuellmoorSave");
    // With the first script gone, "second" is the only one left, at index 0. The load has to bring
    // back both, with "second" at index 1 again.
    GetScriptSession().GetWorldScriptObject(0, 0)->RequestRemoval();
    WorldUpdate();
    ASSERT_EQ(GetScriptSession().GetWorldScriptObjectCount(0), 1);

    ASSERT_EQ(LoadGame("scripts.QuellmoorSave", ""), 1);
    ASSERT_EQ(GetScriptSession().GetWorldScriptObjectCount(0), 2);
    EXPECT_EQ(GetScriptSession().GetWorldScriptObjectCount(1), 0);
    CSStringA strName;
    EXPECT_TRUE(GetScriptSession().GetWorldScriptObject(0, 1)->GetAttribute("Name", strName));
    EXPECT_STREQ(strName.GetText(), "second");
    EXPECT_EQ(SaveBytes("again.QuellmoorSave"), strSaved);
}

TEST_F(SaveGameFile, ASaveOfAnEarlierRunLoadsFromTheUserFolder)
{
    StartGame(20);
    const uint32_t nChecksum = ComputeWorldChecksum();
    SaveBytes("earlier.QuellmoorSave");
    // A new run knows only the files its scan found: the user folder is not among them.
    ASSERT_EQ(CFileManager::UnregisterFile("earlier.QuellmoorSave"), 1);
    for (int i = 0; i < 7; ++i)
        WorldUpdate();

    SSaveInfo info;
    // Here 0 means success and 1 failure, the reverse of SaveGame and LoadGame.
    EXPECT_EQ(ReadSaveFileHeader("earlier.QuellmoorSave", info), 0);
    // The result 1 shows that reading the header had registered the file again. It is taken out
    // once more so that LoadGame has to find it by itself.
    ASSERT_EQ(CFileManager::UnregisterFile("earlier.QuellmoorSave"), 1);
    ASSERT_EQ(LoadGame("earlier.QuellmoorSave", ""), 1);
    EXPECT_EQ(ComputeWorldChecksum(), nChecksum);
}

TEST_F(SaveGameFile, TheHeaderCarriesTheNamesAndTheInfoBlockTheWholeName)
{
    StartGame(1);
    // Longer than the 1023 characters the header can hold, so that the header and the info block
    // give different lengths.
    const CSStringW strLong(std::u16string(1100, u'x').c_str());
    ASSERT_EQ(SaveGame("long.QuellmoorSave", strLong), 1);
    const std::string strBytes = ReadHostFile(Host("user/long.QuellmoorSave"));
    ASSERT_GT(strBytes.size(), size_t(RICH_SAVE_HEADER_SIZE + 4));
    // Without a screen there is no picture: its size is 0 in the header and in front of it.
    EXPECT_EQ(strBytes.substr(20, 4), std::string(4, '\0'));
    EXPECT_EQ(strBytes.substr(RICH_SAVE_HEADER_SIZE, 4), std::string(4, '\0'));
    // The save name is cut to 1023 characters and terminated.
    EXPECT_EQ(strBytes[2088 + 2 * 1022], 'x');
    EXPECT_EQ(strBytes[2088 + 2 * 1023], '\0');
    EXPECT_EQ(HasRichSaveHeader("long.QuellmoorSave"), 1);

    SSaveInfo info;
    ASSERT_EQ(ReadSaveFileHeader("long.QuellmoorSave", info), 0);
    // All 1100 characters come back, so this name is read from the info block and not from the
    // header's shortened copy.
    EXPECT_EQ(info.m_strDisplayName.GetLength(), 1100);
    EXPECT_EQ(info.m_nTime, FixedTime());
    EXPECT_EQ(info.m_nLevels, 2);
    EXPECT_EQ(info.m_nFullLevels, 2);
    EXPECT_EQ(ReadSaveFileHeader("missing.QuellmoorSave", info), 1);

    // The folder's index lists the readable saves by file name.
    WriteHostFile("user/junk.QuellmoorSave", "not a save");
    ASSERT_EQ(SaveGame("Saves\\000002.QuellmoorSave", u"Second"), 1);
    ASSERT_EQ(SaveGame("Saves\\000001.QuellmoorSave", u"First"), 1);
    // 000002 was saved first but is listed second: the order is that of the file names, not of
    // saving.
    EXPECT_EQ(ReadHostFile(Host("user/Saves/_files_.txt")),
              "000001.QuellmoorSave\t->\tFirst\r\n000002.QuellmoorSave\t->\tSecond\r\n");
}

TEST_F(SaveGameFile, ADamagedSaveIsRefusedAndTheRunningGameGoesOn)
{
    StartGame(12);
    const std::string strGood = SaveBytes("good.QuellmoorSave");
    // The game goes from turn 12 to 17, so a refused load that still changed something would show
    // in the turn or the checksum.
    for (int i = 0; i < 5; ++i)
        WorldUpdate();
    const uint32_t nChecksum = ComputeWorldChecksum();
    const int nTurn = GetSession().m_nGameTurn;

    // A fixed seed gives the same bytes in every run, so a failing case can be repeated.
    std::mt19937 random(7);
    std::string strRandom(strGood.size(), '\0');
    for (char& c : strRandom)
        c = char(random());
    struct Case {
        const char* szName;
        // Takes its text by value, so each case starts from the undamaged save.
        std::function<std::string(std::string)> damage;
    };
    // Counted from the end to land in the game state. The save must be longer than the 300 bytes
    // cut below, as sizes are unsigned and a shorter one would wrap around.
    const size_t nBlobAt = strGood.size() - 200;
    // The header is followed by the 4-byte picture size, which is 0 here, and then directly by the
    // version word. Its byte 2 tells the kind of save and byte 3, the highest, the version, hence
    // the offsets + 4 + 2 and + 4 + 3.
    const Case cases[] = {
        {"cut inside the header", [](std::string s) { return s.substr(0, 100); }},
        {"cut inside the game state", [](std::string s) { return s.substr(0, s.size() - 300); }},
        {"cut by one byte", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"picture larger than the file", [](std::string s) { return PutU32(s, RICH_SAVE_HEADER_SIZE, 0x7FFFFFF0); }},
        {"a flipped bit in the game state", [nBlobAt](std::string s) { return PutByte(s, nBlobAt, char(s[nBlobAt] ^ 0x10)); }},
        {"another kind of save", [](std::string s) { return PutByte(s, RICH_SAVE_HEADER_SIZE + 4 + 2, 7); }},
        {"a newer version",
         [](std::string s) { return PutByte(s, RICH_SAVE_HEADER_SIZE + 4 + 3, char((SAVE_VERSION_WORD >> 24) + 1)); }},
        {"random bytes", [&strRandom](std::string) { return strRandom; }},
        {"random bytes behind the magic", [&strRandom](std::string) { return "RGMH" + strRandom; }},
    };
    for (const Case& c : cases) {
        WriteHostFile("user/bad.QuellmoorSave", c.damage(strGood));
        // The file was written past the file manager, so it is registered by hand; the load then
        // fails over its content and not because it was not found.
        CFileManager::RegisterFile(Vfs("user").c_str(), "bad.QuellmoorSave", nullptr, false, false);
        // EXPECT lets the remaining cases run after a failure, and the case name tells which one
        // it was.
        EXPECT_EQ(LoadGame("bad.QuellmoorSave", ""), 0) << c.szName;
        EXPECT_EQ(GetSession().m_nGameTurn, nTurn) << c.szName;
        EXPECT_EQ(ComputeWorldChecksum(), nChecksum) << c.szName;
        EXPECT_EQ(GetGameLevels().GetSize(), 2) << c.szName;
    }
    EXPECT_EQ(LoadGame("missing.QuellmoorSave", ""), 0);
    EXPECT_EQ(ComputeWorldChecksum(), nChecksum);
    // The good save still loads.
    EXPECT_EQ(LoadGame("good.QuellmoorSave", ""), 1);
    // Back from turn 17 to 12, so the load really took place after all the refused ones.
    EXPECT_EQ(GetSession().m_nGameTurn, 12);
}
