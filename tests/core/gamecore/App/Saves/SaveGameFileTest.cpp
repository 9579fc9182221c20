/*
 * Saves a running two-level game, loads it back and compares world checksums, turn numbers and the
 * bytes of the files. Most refusal tests start from a save the game wrote, change it with the
 * fixture's byte helpers, register the result and expect LoadGame to return 0 with the running
 * game unchanged. A rich save is a header, a picture size with the picture, an information block
 * and last the compressed game state; the old form is that state alone. Tests that change content
 * unpack the state, edit it and pack it again, so the damage reaches the state reader and not just
 * the decompression. The fixed clock set up by the fixture is what makes two saves of one state
 * equal byte for byte.
 */
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Game/ObjectNumbers.h"
#include "gamecore/App/Input/PlayerOrderPath.h"
#include "gamecore/Sound/MusicTrack.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/MemLeakCheck.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/App/Saves/SavePreview.h"
#include "gamecore/App/Saves/SaveSlots.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/Session/ScriptSession.h"
#include "platform/gfx/NullGfxDevice.h"
#include "tools/lib/StreamEncode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A save stores the time it was made, so with a running clock two saves of the same state would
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
        // The clock is taken out before the base class tears down, in the reverse order of SetUp.
        SetSaveTimeSource(nullptr);
        CGameLevelsTest::TearDown();
    }

    // A game on both levels, some turns in.
    void StartGame(int nTurns)
    {
        // A campaign has to run before levels can be put in their slots, here 0 and 1. The seed
        // and the wind target then give the session values of its own that a save must carry.
        ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
        GetScriptSession().LoadLevel("Levels\\East.lnd", "", 1);
        SeedSessionWords(5);
        GetWorldEnvironment().m_nWindTarget = 40;
        for (int i = 0; i < nTurns; ++i)
            WorldUpdate();
    }

    std::string SaveBytes(const char* szName)
    {
        // EXPECT is used because ASSERT does not compile in a function that returns a value. The
        // file is read back from the user folder on the host, past the game's file layer.
        EXPECT_EQ(SaveGame(szName, u"A save"), 1);
        return ReadHostFile(Host(std::string("user/") + szName));
    }

    static std::string PutU32(std::string strBytes, size_t nAt, uint32_t nValue)
    {
        // Lowest byte first: 0x7FFFFFF0 is written as F0 FF FF 7F. The string comes in by value,
        // so the caller's save stays intact and one good save can serve many damaged copies.
        const char bytes[4] = {char(nValue), char(nValue >> 8), char(nValue >> 16), char(nValue >> 24)};
        return strBytes.replace(nAt, 4, bytes, 4);
    }
    static std::string PutByte(std::string strBytes, size_t nAt, char nValue)
    {
        return strBytes.replace(nAt, 1, 1, nValue);
    }
    static uint32_t GetU32(const std::string& strBytes, size_t nAt)
    {
        uint32_t nValue = 0;
        // Starts at the highest byte and shifts down to the lowest. The cast to uint8_t matters,
        // as a negative char such as 0xF0 would otherwise widen with its sign and overwrite the
        // bytes already gathered. The caller must leave four bytes from nAt on.
        for (int i = 3; i >= 0; --i)
            nValue = nValue << 8 | uint8_t(strBytes[nAt + size_t(i)]);
        return nValue;
    }
    // A save written without a picture, given one in front of its information block.
    static std::string WithPicture(const std::string& strSave, const std::string& strPicture)
    {
        const uint32_t nSize = uint32_t(strPicture.size());
        // The picture size is kept twice, at byte 20 of the header and right behind the header,
        // and the two must agree. With a picture of 100 bytes the information block moves from
        // header size + 4 to header size + 104. The save must have no picture yet, because nothing
        // is taken out.
        return PutU32(PutU32(strSave, 20, nSize), RICH_SAVE_HEADER_SIZE, nSize).insert(RICH_SAVE_HEADER_SIZE + 4, strPicture);
    }
    // The old form of a save: its game-state blob alone, the file's last bytes behind their size word.
    static std::string OldForm(const std::string& strSave)
    {
        // Looks back from the end for a word whose value equals the number of bytes behind it. In
        // a save of 5000 bytes with a state of 1200, that word stands at 3796, since 5000 - 3796 -
        // 4 is 1200.
        for (size_t nAt = strSave.size() - 5; nAt > size_t(RICH_SAVE_HEADER_SIZE); --nAt) {
            if (GetU32(strSave, nAt) == strSave.size() - nAt - 4)
                return strSave.substr(nAt + 4);
        }
        // No size word fits the end of the file. The empty text then fails the checks made by the
        // tests.
        return {};
    }
    // The content of a save's compressed game state, and the old-form save of a content.
    static std::string Inflate(const std::string& strBlob)
    {
        // The buffer class takes pointers to writable data, hence the cast, but the stream is
        // opened for reading.
        uint8_t* pData = reinterpret_cast<uint8_t*>(const_cast<char*>(strBlob.data()));
        int nSize = int(strBlob.size());
        CSBuffer stream(&pData, &nSize, STREAM_READ | StreamZlibLevel(6));
        // Room for 1048576 bytes of content. A state has to fit in this to come back whole, and
        // the result is cut to the number of bytes really read.
        std::string strOut(1 << 20, '\0');
        int nRead = 0;
        stream.Read(strOut.data(), &nRead, int(strOut.size()));
        return strOut.substr(0, size_t(nRead));
    }
    static std::string Deflate(const std::string& strContent)
    {
        CEncodedBlock block;
        // Packs at level 6, as Inflate expects. The compressed stream is intact whatever the
        // content holds, so a changed byte gets past the decompression.
        EXPECT_TRUE(EncodeBytes(block, strContent.data(), int(strContent.size()), 6));
        return std::string(reinterpret_cast<const char*>(block.GetData()), size_t(block.GetSize()));
    }
    static std::string ReplaceAll(std::string strBytes, const std::string& strFrom, const std::string& strTo)
    {
        // The search goes on one character behind the last hit, so the new text must not contain
        // the old one beyond its first character, or the loop would not end. The test using this
        // swaps names of equal length, which keeps the stored length words right.
        for (size_t nAt = strBytes.find(strFrom); nAt != std::string::npos; nAt = strBytes.find(strFrom, nAt + 1))
            strBytes.replace(nAt, strFrom.size(), strTo);
        return strBytes;
    }
    // Writes the file on the host and then makes it known to the file manager, in that order, so
    // that the name registered already has its content.
    void RegisterUserFile(const char* szName, const std::string& strBytes)
    {
        WriteHostFile(std::string("user/") + szName, strBytes);
        CFileManager::RegisterFile(Vfs("user").c_str(), szName, nullptr, false, false);
    }
};

} // namespace

TEST_F(SaveGameFile, SaveLoadAndSaveAgainGivesTheSameBytesAndTheSameWorld)
{
    StartGame(20);
    // The formula counter and the level option get values that are changed again before the load,
    // so finding 17 and 6 afterwards proves they came from the save.
    AlchemyFormulaIdCounter() = 17;
    SetLevelsOption(6);
    const uint32_t nChecksum = ComputeWorldChecksum();
    const std::string strFirst = SaveBytes("first.QuellmoorSave");
    ASSERT_GT(strFirst.size(), size_t(RICH_SAVE_HEADER_SIZE));
    EXPECT_EQ(strFirst.substr(0, 4), "RGMH");

    // The game moves on, then the save takes it back.
    for (int i = 0; i < 7; ++i)
        WorldUpdate();
    AlchemyFormulaIdCounter() = 30;
    SetLevelsOption(2);
    // Guards the test itself: if the seven turns had not changed the checksum, its return after
    // the load would prove nothing.
    ASSERT_NE(ComputeWorldChecksum(), nChecksum);
    ASSERT_EQ(LoadGame("first.QuellmoorSave", ""), 1);
    EXPECT_EQ(GetSession().m_nGameTurn, 20);
    EXPECT_EQ(AlchemyFormulaIdCounter(), 17) << "formula ids go on where the save left them";
    EXPECT_EQ(GetLevelsOption(), 6);
    EXPECT_EQ(ComputeWorldChecksum(), nChecksum);
    ASSERT_EQ(GetGameLevels().GetSize(), 2);
    EXPECT_TRUE(GetGameLevels()[0]->IsFullyLoaded());
    EXPECT_EQ(GetGameLevels()[1]->GetFileName(), CSStringA("Levels\\East.lnd"));

    // The two file names differ, yet the bytes must match, so the content may not depend on the
    // name it is saved under.
    EXPECT_EQ(SaveBytes("second.QuellmoorSave"), strFirst);

    // The loaded game plays on as the saved one did.
    for (int i = 0; i < 7; ++i)
        WorldUpdate();
    // The first run of seven turns continues from the loaded game, and the second starts from a
    // save made at that same point. Equal checksums show that what steers later turns is restored
    // too, not only what is visible right after the load.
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
    // The removal takes effect with the next turn. It leaves one script in the running game, so
    // finding two after the load means they were read and not simply kept.
    GetScriptSession().GetWorldScriptObject(0, 0)->RequestRemoval();
    WorldUpdate();
    ASSERT_EQ(GetScriptSession().GetWorldScriptObjectCount(0), 1);

    ASSERT_EQ(LoadGame("scripts.QuellmoorSave", ""), 1);
    ASSERT_EQ(GetScriptSession().GetWorldScriptObjectCount(0), 2);
    EXPECT_EQ(GetScriptSession().GetWorldScriptObjectCount(1), 0);
    CSStringA strName;
    EXPECT_TRUE(GetScriptSession().GetWorldScriptObject(0, 1)->GetAttribute("Name", strName));
    // Index 1 holds the script created second, so the order survives and not just the number.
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
    // Moves the world on from the saved turn, so the checksum at the end can match only through
    // the load.
    for (int i = 0; i < 7; ++i)
        WorldUpdate();

    EXPECT_EQ(HasRichSaveHeader("earlier.QuellmoorSave"), 1);
    // The result 1 shows that the header check had registered the file again when it found it.
    // Taking it out before each call makes the next function find the file by itself instead of
    // profiting from the one before.
    ASSERT_EQ(CFileManager::UnregisterFile("earlier.QuellmoorSave"), 1);

    SSaveInfo info;
    // ReadSaveFileHeader returns 0 for success and 1 for a missing file, the other way round from
    // LoadGame and SaveGame.
    EXPECT_EQ(ReadSaveFileHeader("earlier.QuellmoorSave", info), 0);
    ASSERT_EQ(CFileManager::UnregisterFile("earlier.QuellmoorSave"), 1);
    ASSERT_EQ(LoadGame("earlier.QuellmoorSave", ""), 1);
    EXPECT_EQ(ComputeWorldChecksum(), nChecksum);
}

TEST_F(SaveGameFile, TheHeaderCarriesTheNamesAndTheInfoBlockTheWholeName)
{
    StartGame(1);
    // Longer than the 1023 characters the header can hold, so the cut name in the header and the
    // whole one in the information block can be told apart.
    const CSStringW strLong(std::u16string(1100, u'x').c_str());
    ASSERT_EQ(SaveGame("long.QuellmoorSave", strLong), 1);
    const std::string strBytes = ReadHostFile(Host("user/long.QuellmoorSave"));
    ASSERT_GT(strBytes.size(), size_t(RICH_SAVE_HEADER_SIZE + 4));
    // Without a screen there is no picture: its size is 0 in the header and in front of it.
    EXPECT_EQ(strBytes.substr(20, 4), std::string(4, '\0'));
    EXPECT_EQ(strBytes.substr(RICH_SAVE_HEADER_SIZE, 4), std::string(4, '\0'));
    // The save name is cut to 1023 characters and terminated.
    EXPECT_EQ(strBytes[2088 + 2 * 1022], 'x');
    // Each character takes two bytes, low byte first: the last kept one, number 1022, starts at
    // 2088 + 2044 = 4132, and the terminator at 4134.
    EXPECT_EQ(strBytes[2088 + 2 * 1023], '\0');
    EXPECT_EQ(HasRichSaveHeader("long.QuellmoorSave"), 1);

    SSaveInfo info;
    ASSERT_EQ(ReadSaveFileHeader("long.QuellmoorSave", info), 0);
    EXPECT_EQ(info.m_strDisplayName.GetLength(), 1100);
    EXPECT_EQ(info.m_nTime, FixedTime());
    EXPECT_EQ(info.m_nLevels, 2);
    EXPECT_EQ(info.m_nFullLevels, 2);
    EXPECT_EQ(ReadSaveFileHeader("missing.QuellmoorSave", info), 1);

    // The folder's index lists the readable saves by file name.
    WriteHostFile("user/junk.QuellmoorSave", "not a save");
    ASSERT_EQ(SaveGame("Saves\\000002.QuellmoorSave", u"Second"), 1);
    // Saved after 000002 but listed before it, so the index follows the file names and not the
    // order of saving.
    ASSERT_EQ(SaveGame("Saves\\000001.QuellmoorSave", u"First"), 1);
    EXPECT_EQ(ReadHostFile(Host("user/Saves/_files_.txt")),
              "000001.QuellmoorSave\t->\tFirst\r\n000002.QuellmoorSave\t->\tSecond\r\n");
}

TEST_F(SaveGameFile, ADamagedSaveIsRefusedAndTheRunningGameGoesOn)
{
    StartGame(12);
    const std::string strGood = SaveBytes("good.QuellmoorSave");
    // The running game is now at turn 17 and the save at turn 12. A damaged save that was partly
    // taken over would show in the turn number or the checksum.
    for (int i = 0; i < 5; ++i)
        WorldUpdate();
    const uint32_t nChecksum = ComputeWorldChecksum();
    const int nTurn = GetSession().m_nGameTurn;

    // A fixed seed gives the same random bytes on each run, as many as the good save has, so the
    // size alone does not give them away.
    std::mt19937 random(7);
    std::string strRandom(strGood.size(), '\0');
    for (char& c : strRandom)
        c = char(random());
    struct Case {
        const char* szName;
        std::function<std::string(std::string)> damage;
    };
    // The game state is the last part of the file, so 200 bytes before the end lies inside its
    // compressed data.
    const size_t nBlobAt = strGood.size() - 200;
    // The cases damage one layer each: the length, the picture size, the compressed state, the
    // version word and the whole content. That word opens the information block with its lowest
    // byte first, so offset 2 is its third byte and offset 3 the version number in its top byte.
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
        CFileManager::RegisterFile(Vfs("user").c_str(), "bad.QuellmoorSave", nullptr, false, false);
        // The checks are repeated for each case because all cases run against the same game. A
        // refusal that disturbed it would otherwise be blamed on a later case.
        EXPECT_EQ(LoadGame("bad.QuellmoorSave", ""), 0) << c.szName;
        EXPECT_EQ(GetSession().m_nGameTurn, nTurn) << c.szName;
        EXPECT_EQ(ComputeWorldChecksum(), nChecksum) << c.szName;
        EXPECT_EQ(GetGameLevels().GetSize(), 2) << c.szName;
    }
    EXPECT_EQ(LoadGame("missing.QuellmoorSave", ""), 0);
    EXPECT_EQ(ComputeWorldChecksum(), nChecksum);
    // The good save still loads.
    EXPECT_EQ(LoadGame("good.QuellmoorSave", ""), 1);
    EXPECT_EQ(GetSession().m_nGameTurn, 12);
}

// A state damaged inside (one byte changed in its content, its compression intact) is read some way
// before it is refused; whatever that partial read made goes with the refusal (the sanitizer build's
// leak check sees every block nothing points to any more).
TEST_F(SaveGameFile, ARefusedLoadFreesEverythingItsPartialReadMade)
{
    StartGame(6);
    // The old form has no header or information block, so the changes below fall on the game state
    // alone.
    const std::string strContent = Inflate(OldForm(SaveBytes("good.QuellmoorSave")));
    // Also keeps the step of the loop below above zero, which a content shorter than 48 bytes
    // would not.
    ASSERT_GT(strContent.size(), 1000u);
    // A clean starting count, so that blocks found at the end belong to the loads and not to the
    // game started above.
    ASSERT_EQ(LeakCheckUnreachableBlocks(), 0u) << "the running game leaks nothing";
    int nRefused = 0;
    // About 48 places spread over the state, each tried with two changes. A content of 4800 bytes
    // gives steps of 100, from 64 to 4764, and so 96 loads.
    for (size_t nAt = 64; nAt < strContent.size(); nAt += strContent.size() / 48) {
        // 0x7F flips the low seven bits and 0xFF flips the top bit as well, so a byte can become
        // both a wrong size and a negative one.
        for (const char nChange : {char(0x7F), char(0xFF)}) {
            std::string strDamaged = strContent;
            strDamaged[nAt] = char(strDamaged[nAt] ^ nChange);
            RegisterUserFile("inside.QuellmoorSave", Deflate(strDamaged));
            CErrorCapture reports;
            // A change in a plain value may still load, and the game then goes on from that state.
            // So the refusals are counted, and not demanded of each change.
            if (LoadGame("inside.QuellmoorSave", "") == 0)
                ++nRefused;
        }
    }
    EXPECT_GT(nRefused, 10) << "the changes reach deep into the state";
    EXPECT_EQ(LeakCheckUnreachableBlocks(), 0u) << "every block nothing points to is listed above";
}

// A save's script unit carries the count of the instances that run it. A damaged count lower than the
// instances read with it is refused: read as the unit's own count, it let the unit go while instances
// still ran it (freed twice when the game ended), and where the running game's unit of the GUID stood in
// for it, it went after its first instance while the read still pointed the next one at it.
TEST_F(SaveGameFile, AUnitCountedLowerThanTheInstancesThatRunItIsRefused)
{
    // An id of its own, so that its bytes can be searched for in the saved state.
    constexpr SGuid GUID_SHARED = {0x5a7ed, 3, 4, {5, 6}};
    CZCAsmGen unit;
    zctest::BuildHostUnit(unit);
    ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Shared.zco").c_str(), unit, GUID_SHARED, SCRIPT_KIND_GLOBAL));
    // The unit was written after the data folder was mounted. Mounting again, with the zco
    // extension, lets the game find it.
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");
    StartGame(3);
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(GetScriptSession().CreateGlobalScriptObject("Scripts\\Shared.zco"), nullptr);
    const auto unitCount = [&] {
        CZarnoCVM* pUnit = nullptr;
        // The lookup itself adds no reference: with two instances the count read here is 2. A unit
        // that is not in the cache counts as 0.
        return FindScriptUnitByGuid(GUID_SHARED, pUnit) ? pUnit->GetRefCount() : 0;
    };
    ASSERT_EQ(unitCount(), 2);
    const std::string strContent = Inflate(OldForm(SaveBytes("shared.QuellmoorSave")));
    // The unit's stored form: its count, then its GUID.
    const size_t nGuidAt = strContent.find(std::string(reinterpret_cast<const char*>(&GUID_SHARED), sizeof(SGuid)));
    ASSERT_NE(nGuidAt, std::string::npos);
    // Confirms that the word before the GUID really is the count, 2 for two instances, before it
    // is overwritten.
    ASSERT_EQ(GetU32(strContent, nGuidAt - 4), 2u);
    ASSERT_EQ(LoadGame("shared.QuellmoorSave", ""), 1);
    EXPECT_EQ(unitCount(), 2) << "each instance read holds the unit once";
    ASSERT_EQ(LeakCheckUnreachableBlocks(), 0u);

    const uint32_t nChecksum = ComputeWorldChecksum();
    // Now the state says 1 while two instances in it still name the unit.
    RegisterUserFile("counted.QuellmoorSave", Deflate(PutU32(strContent, nGuidAt - 4, 1)));
    for (const bool bLiveUnit : {false, true}) {
        // In the second round the test holds the unit itself, so the running game's copy has a
        // count of 3 throughout the refused load.
        CZarnoCVM* pLive = bLiveUnit ? GetOrLoadScriptUnit(GUID_SHARED) : nullptr;
        CErrorCapture reports;
        EXPECT_EQ(LoadGame("counted.QuellmoorSave", ""), 0) << bLiveUnit;
        EXPECT_TRUE(reports.Contains("counted.QuellmoorSave")) << bLiveUnit;
        EXPECT_EQ(ComputeWorldChecksum(), nChecksum) << bLiveUnit;
        EXPECT_EQ(GetScriptSession().GetGlobalScriptObjectCount(), 2) << bLiveUnit;
        // Two instances, plus the test's own hold in the second round. A lower number would mean
        // the refused load had given back a reference it did not take, a higher one that it had
        // kept one.
        EXPECT_EQ(unitCount(), bLiveUnit ? 3 : 2) << bLiveUnit;
        if (pLive)
            pLive->Release();
    }
    EndCurrentGame(0, 0, 0);
    // With the game ended no instance holds the unit any more, so an entry left in the cache would
    // be a reference that was not given back.
    EXPECT_EQ(GetScriptUnitCacheCount(), 0);
    EXPECT_EQ(LeakCheckUnreachableBlocks(), 0u) << "every block nothing points to is listed above";
}

TEST_F(SaveGameFile, AStateThatHoldsALevelTwiceIsRefusedAndTheRunningGamePlaysOn)
{
    StartGame(6);
    CArray<CWorld*>& arrLevels = GetGameLevels();
    CWorld* pWest = arrLevels[0];
    CWorld* pEast = arrLevels[1];
    // A third level of the first one's file, in its own slot.
    CWorld* pThird = OpenGameLevel("Levels\\West.lnd", 2);
    ASSERT_NE(pThird, nullptr);
    // Each state is written by the game's own writer from the levels arranged for the moment.
    const auto saveWith = [&](std::initializer_list<CWorld*> levels, CWorld* pCurrent) {
        // The level list and the current level are changed only for the time of one save and then
        // put back, because the next case builds on the same three levels.
        CWorld* pWasCurrent = GetCurrentLevel();
        arrLevels.RemoveAll();
        for (CWorld* pLevel : levels)
            arrLevels.Add(pLevel);
        SetCurrentLevel(pCurrent);
        const std::string strSave = SaveBytes("arranged.QuellmoorSave");
        arrLevels.RemoveAll();
        for (CWorld* pLevel : {pWest, pEast, pThird})
            arrLevels.Add(pLevel);
        SetCurrentLevel(pWasCurrent);
        // Kept in the old form, so that the arranged state alone decides whether the load is
        // refused.
        return OldForm(strSave);
    };
    struct Case {
        const char* szName;
        std::string strSave;
    };
    // The entries are built from top to bottom, and each writes arranged.QuellmoorSave anew. The
    // last one saves the proper pair of West and East before its text is edited, so the file left
    // on disk is a valid save.
    const Case cases[] = {
        {"one level in two slots", saveWith({pWest, pWest}, pWest)},
        {"one level in its slot and another", saveWith({pWest, pEast, pWest}, pWest)},
        {"one file in two levels", saveWith({pWest, pEast, pThird}, pWest)},
        {"a current level the game does not hold", saveWith({pWest, pEast}, pThird)},
        {"one file under two names",
         Deflate(ReplaceAll(Inflate(saveWith({pWest, pEast}, pWest)), "Levels\\East.lnd", "LEVELS\\west.LND"))},
    };
    // Loads that last valid file. It also takes the third level out of the running game, which is
    // why two levels are expected from here on.
    ASSERT_EQ(LoadGame("arranged.QuellmoorSave", ""), 1) << "the arranging leaves a game that saves and loads";
    for (int i = 0; i < 3; ++i)
        WorldUpdate();
    for (const Case& c : cases) {
        // Taken anew for each case, as the game plays three turns after each refusal.
        const uint32_t nChecksum = ComputeWorldChecksum();
        RegisterUserFile("twice.QuellmoorSave", c.strSave);
        CErrorCapture reports;
        EXPECT_EQ(LoadGame("twice.QuellmoorSave", ""), 0) << c.szName;
        EXPECT_TRUE(reports.Contains("twice.QuellmoorSave")) << c.szName;
        EXPECT_EQ(ComputeWorldChecksum(), nChecksum) << c.szName;
        ASSERT_EQ(GetGameLevels().GetSize(), 2) << c.szName;
        // Turns after the refusal show that the levels still work, which an unchanged checksum
        // alone would not.
        for (int i = 0; i < 3; ++i)
            WorldUpdate();
        EXPECT_EQ(GetGameLevels()[1]->GetFileName(), CSStringA("Levels\\East.lnd")) << c.szName;
    }
}

// Saves keep the world configurations' day-state keys in the day state's own order, as the level and
// configuration files do; the saves this program wrote before read in the index order they hold.
TEST_F(SaveGameFile, DayStateKeysKeepTheDayStatesOwnOrderAndEarlierSavesStillLoad)
{
    StartGame(2);
    CSArray<CInterpDayState>& arrKeys = GetHorizonState().m_current.m_arrDayStateKeys;
    arrKeys.SetSize(2);
    for (int nKey = 0; nKey < 2; ++nKey) {
        // Each value differs from its neighbours, 0, 1, 2 for the first key and 100, 101, 102 for
        // the second, so two values that changed places are noticed.
        for (int i = 0; i < DAY_STATE_VALUES; ++i)
            arrKeys[nKey].m_afValues[i] = float(100 * nKey + i);
    }
    // A copy to compare with, since the array itself is emptied and then filled again by each
    // load.
    const std::vector<CInterpDayState> arrSaved(arrKeys.begin(), arrKeys.end());
    std::string strOwnOrder;
    // The index order is simply the array as it lies in memory, while the key's own Store writes
    // the other order.
    const std::string strIndexOrder(reinterpret_cast<const char*>(arrSaved.data()), 2 * sizeof(CInterpDayState));
    {
        CEncodedBlock block;
        CSStream* pStream = block.Open(0, 4096);
        ASSERT_NE(pStream, nullptr);
        for (const CInterpDayState& key : arrSaved)
            ASSERT_TRUE(key.Store(*pStream));
        ASSERT_TRUE(block.Finish());
        strOwnOrder.assign(reinterpret_cast<const char*>(block.GetData()), size_t(block.GetSize()));
    }
    // A value with distinctive bytes, so the place of this word can be found in the state. Stored
    // low byte first it reads 0D F0 AD 0B, the text searched for below.
    AlchemyFormulaIdCounter() = 0x0BADF00D;
    const std::string strState = Inflate(OldForm(SaveBytes("keys.QuellmoorSave")));
    const size_t nKeysAt = strState.find(strOwnOrder);
    ASSERT_NE(nKeysAt, std::string::npos) << "the writer stores the day state's own order";
    // The formula-id word; behind it the end state's words and empty texts, then the player-command
    // layer's block, which closes the save. Earlier saves hold that block empty (one word 0).
    const std::string strFormula("\x0D\xF0\xAD\x0B", 4);
    // Searched from the end, because the word belongs to the closing part of the state.
    const size_t nFormulaAt = strState.rfind(strFormula);
    ASSERT_NE(nFormulaAt, std::string::npos);
    // Skips the formula word itself, 4 bytes, and the 24 bytes of end state behind it.
    const size_t nBlockAt = nFormulaAt + 28;
    const std::string strEmptyBlock(4, '\0');

    // Builds an earlier save from the present one: the state up to the closing block, an empty
    // block in its place, and the older version word at the start. The keys are then overwritten
    // in index order at the place found above.
    std::string strEarlier = PutU32(strState.substr(0, nBlockAt) + strEmptyBlock, 0, 0x25015653);
    strEarlier.replace(nKeysAt, strOwnOrder.size(), strIndexOrder);
    std::string strOtherWriter = PutU32(strState.substr(0, nBlockAt) + strEmptyBlock, 0, 0x24015653);
    // Erased only after the closing block was exchanged, because its place was worked out with the
    // formula word still there. This version keeps the keys in the day state's own order.
    strOtherWriter.erase(nFormulaAt, 4);
    const struct {
        const char* szName;
        std::string strContent;
    } cases[] = {
        {"this version", strState},
        {"this program's earlier version", strEarlier},
        {"another writer's version", strOtherWriter},
    };
    for (const auto& c : cases) {
        // Empties the running game's keys, so the two found after the load can only come from the
        // save.
        arrKeys.RemoveAll();
        RegisterUserFile("keys.QuellmoorSave", Deflate(c.strContent));
        ASSERT_EQ(LoadGame("keys.QuellmoorSave", ""), 1) << c.szName;
        ASSERT_EQ(arrKeys.GetSize(), 2) << c.szName;
        for (int nKey = 0; nKey < 2; ++nKey)
            EXPECT_EQ(std::memcmp(arrKeys[nKey].m_afValues, arrSaved[nKey].m_afValues, sizeof(CInterpDayState)), 0)
                << c.szName << ", key " << nKey;
    }
}

// The player-command layer's block brings the order and object numbering back, and the music the game
// asked for: the next order of the loaded game carries the number the saved game would have given.
TEST_F(SaveGameFile, TheCommandLayersBlockBringsBackTheNumberingAndTheMusicRequest)
{
    StartGame(4);
    CPlayerOrderPath orders;
    // The previous path is kept and put back at the end, because orders is a local object and must
    // not stay set once the test has returned.
    IPlayerOrderPath* pPreviousOrders = SetPlayerOrderPath(&orders);
    orders.SetNextCommandNumber(41);
    SetNextObjectNumber(77);
    RequestMusicTrack("BattleTheme");
    SaveBytes("layer.QuellmoorSave");
    // Both numbers and the music request are set back before the load, so 41, 77 and the waiting
    // track must come from the file.
    orders.SetNextCommandNumber(1);
    SetNextObjectNumber(1);
    ResetMusicRequest();
    ASSERT_EQ(IsMusicPlaying(), 0);

    ASSERT_EQ(LoadGame("layer.QuellmoorSave", ""), 1);
    EXPECT_EQ(orders.GetNextCommandNumber(), 41);
    EXPECT_EQ(GetNextObjectNumber(), 77);
    EXPECT_EQ(IsMusicPlaying(), 1) << "the requested track waits to play";
    ResetMusicRequest();
    SetPlayerOrderPath(pPreviousOrders);
}

TEST_F(SaveGameFile, TheLoadChecksTellLoadableSavesFromMissingAndDamagedOnes)
{
    StartGame(2);
    const std::string strGood = SaveBytes("good.QuellmoorSave");
    CSStringW strTitle;
    SSaveFileDetails details;
    ASSERT_EQ(ReadSaveFileDetails("good.QuellmoorSave", strTitle, details), 1);
    EXPECT_EQ(std::u16string(strTitle.GetText()), u"A save");
    EXPECT_EQ(details.m_nTime, FixedTime());
    const SGuid record = GetParFileRecord();
    EXPECT_EQ(std::memcmp(&details.m_identity, &record, sizeof(SGuid)), 0);
    EXPECT_EQ(CheckSaveFile("good.QuellmoorSave"), SAVE_FILE_LOADABLE);

    RegisterUserFile("cut.QuellmoorSave", strGood.substr(0, strGood.size() - 300));
    RegisterUserFile("old.QuellmoorSave", OldForm(strGood));
    RegisterUserFile("empty.QuellmoorSave", "");
    // The mod list's count behind the information block's texts, times, identity and level counts.
    const size_t nInfoAt = RICH_SAVE_HEADER_SIZE + 4;
    // The first text is counted in bytes and follows the version word and its own length word,
    // hence the 8.
    const size_t nNameAt = nInfoAt + 8 + GetU32(strGood, nInfoAt + 4);
    // The save name is counted in characters of two bytes. For "A save" the mod count lies 4 + 12
    // + 8 + 16 + 8 = 48 bytes behind the start of the name.
    const size_t nModsAt = nNameAt + 4 + 2 * GetU32(strGood, nNameAt) + 8 + 16 + 8;
    // Checks the offsets just worked out: no mods are in use, so the word found there must be 0.
    ASSERT_EQ(GetU32(strGood, nModsAt), 0u);
    // A count far larger than the file could hold. It has to be refused as unreadable, not
    // followed.
    RegisterUserFile("mods.QuellmoorSave", PutU32(strGood, nModsAt, 0x7FFFFFFF));
    const struct {
        const char* szFile;
        int nCheck;
    } cases[] = {{"missing.QuellmoorSave", SAVE_FILE_MISSING},
                 {"cut.QuellmoorSave", SAVE_FILE_UNREADABLE},
                 {"empty.QuellmoorSave", SAVE_FILE_UNREADABLE},
                 {"mods.QuellmoorSave", SAVE_FILE_UNREADABLE},
                 {"old.QuellmoorSave", SAVE_FILE_LOADABLE}};
    for (const auto& c : cases) {
        CErrorCapture reports;
        EXPECT_EQ(CheckSaveFile(c.szFile), c.nCheck) << c.szFile;
        EXPECT_EQ(ReadSaveFileDetails(c.szFile, strTitle, details), c.nCheck == SAVE_FILE_LOADABLE ? 1 : 0) << c.szFile;
        // Only an unreadable save makes a report. A missing one is an ordinary answer and stays
        // silent.
        EXPECT_EQ(reports.Count() > 0, c.nCheck == SAVE_FILE_UNREADABLE) << c.szFile << ": an unreadable save says why";
        if (c.nCheck == SAVE_FILE_UNREADABLE) {
            EXPECT_EQ(LoadGame(c.szFile, ""), 0) << c.szFile;
        }
    }
    CErrorCapture reports;
    EXPECT_EQ(LoadGame("empty.QuellmoorSave", ""), 0);
    EXPECT_TRUE(reports.Contains("empty.QuellmoorSave is empty"));
    EXPECT_EQ(GetSession().m_nGameTurn, 2) << "checks leave the running game alone";

    // Peers compare the parameter file's identity with the program's own word mixed into it.
    const SGuid identity = GetGameDataIdentity();
    EXPECT_NE(identity.nData1, record.nData1);
    // The program's word changes the first field only, so the rest of the identity must still
    // equal the record.
    EXPECT_EQ(std::memcmp(&identity.nData2, &record.nData2, sizeof(SGuid) - 4), 0);
}

TEST_F(SaveGameFile, ThePreviewComesFromTheSaveOrFromThePictureBesideAnOldOne)
{
    StartGame(1);
    const std::string strSave = SaveBytes("plain.QuellmoorSave");
    ASSERT_EQ(GetU32(strSave, RICH_SAVE_HEADER_SIZE), 0u) << "no screen, no picture";
    std::vector<uint32_t> arrPixels(8 * 6, 0x00336699u);
    uint8_t* pPng = nullptr;
    int nPngSize = 0;
    ASSERT_EQ(EncodePreviewPng(arrPixels.data(), 8, 6, pPng, nPngSize), 1);
    const std::string strPng(reinterpret_cast<const char*>(pPng), size_t(nPngSize));
    // The encoder hands over a block that the caller frees. The bytes were copied into the string
    // first.
    ThreadFree(pPng);
    RegisterUserFile("pictured.QuellmoorSave", WithPicture(strSave, strPng));
    RegisterUserFile("old.QuellmoorSave", OldForm(strSave));
    RegisterUserFile("pictured_old.QuellmoorSave", OldForm(strSave));
    // PNG bytes under a .jpg name. The preview is expected to load all the same, so the name only
    // leads to the picture and does not fix its format.
    RegisterUserFile("pictured_old.jpg", strPng);

    // Asked before a device exists, so the answer must be null even though the save holds a
    // picture.
    EXPECT_EQ(LoadSavePreview("pictured.QuellmoorSave"), nullptr) << "no render device";
    SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* { return new CNullGfxDevice(params); });
    InitEngineSettings();
    static int s_nWindow;
    ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
    for (const char* szFile : {"pictured.QuellmoorSave", "pictured_old.QuellmoorSave"}) {
        c_D3DTEXTURE* pTexture = LoadSavePreview(szFile);
        ASSERT_NE(pTexture, nullptr) << szFile;
        EXPECT_EQ(pTexture->m_nSrcWidth, SAVE_PREVIEW_SIZE) << szFile;
        // The width is brought to SAVE_PREVIEW_SIZE and the height follows the 8 by 6 picture, so
        // the shape is kept: a width of 400 would give a height of 300.
        EXPECT_EQ(pTexture->m_nSrcHeight, SAVE_PREVIEW_SIZE * 6 / 8) << szFile;
        // Given back while the interface still exists, since it is destroyed below.
        GetD3DInterface()->ReleaseTexture(pTexture, 0);
    }
    for (const char* szFile : {"plain.QuellmoorSave", "old.QuellmoorSave", "missing.QuellmoorSave"})
        EXPECT_EQ(LoadSavePreview(szFile), nullptr) << szFile;
    c_D3DINTERFACE::Destroy();
    SetGfxDeviceFactory(nullptr);
    FreeEngineSettings();
    EXPECT_EQ(LoadGame("pictured.QuellmoorSave", ""), 1) << "a picture does not stand in the way of the load";
}

TEST_F(SaveGameFile, EveryLoadPutsOneLevelsResurrectionPointWhereItsTeleportDestinationWas)
{
    CLevelFileBuilder repaired(8, 8);
    // Destination 1 stands at 700, 900 with direction 64, the values the resurrection point must
    // take over. Destination 2 is there to show that other numbers are left alone.
    repaired.Marker("MARKER_TELEPORT_DEST", 1, 700, 900, 4096, 64).Marker("MARKER_TELEPORT_DEST", 2, 100, 100, 4096);
    ASSERT_TRUE(repaired.WriteFile(Host("data/Levels/Map_B09.lnd").c_str()));
    // Mounting again makes the game see the level file just written.
    CFileManager::Unmount();
    Mount(Vfs("data"));
    StartGame(1);
    GetScriptSession().LoadLevel("Levels\\Map_B09.lnd", "", 2);
    ASSERT_EQ(GetGameLevels().GetSize(), 3);
    SaveBytes("repair.QuellmoorSave");

    // The second round loads a save made after the first one had already replaced the marker, so
    // the change must hold when it meets its own result.
    for (int nLoad = 0; nLoad < 2; ++nLoad) {
        ASSERT_EQ(LoadGame(nLoad == 0 ? "repair.QuellmoorSave" : "again.QuellmoorSave", ""), 1);
        CWorld* pLevel = GetGameLevels()[2];
        // A negative index means that the marker is not there.
        EXPECT_LT(pLevel->FindMarkerExact("MARKER_TELEPORT_DEST", 1), 0);
        EXPECT_GE(pLevel->FindMarkerExact("MARKER_TELEPORT_DEST", 2), 0) << "other numbers stay";
        CSPoint3D position;
        uint8_t nDirection = 0;
        ASSERT_TRUE(pLevel->GetMarkerPosition("MARKER_RESSURECT", 3, position, nDirection));
        EXPECT_EQ(position.x, 700);
        EXPECT_EQ(position.y, 900);
        EXPECT_EQ(nDirection, 64);
        SaveBytes("again.QuellmoorSave");
    }
}

TEST_F(SaveGameFile, ALoadKeepsTheBuiltGroundOfALevelWhoseFileIsTheSameAndRebuildsAChangedOne)
{
    StartGame(1);
    SaveBytes("ground.QuellmoorSave");
    // Reads the ground really built for a level, with -1 when there is none, so a level without
    // ground fails the comparison and does not crash the test.
    const auto firstVertexHeight = [](int nLevel) {
        const c_LEVEL_TERRAIN* pTerrain = GetGameLevels()[nLevel]->GetLevelTerrain();
        return pTerrain && !pTerrain->m_arrLargeNodes.empty() ? pTerrain->m_arrLargeNodes[0]->m_pVertices[0].z : -1.0f;
    };
    ASSERT_FLOAT_EQ(firstVertexHeight(0), TerrainHeightOfSample(4096));

    // The same files: no ground is built again, and each level shows its own.
    const int nBuilds = CountTerrainGroundBuilds();
    ASSERT_EQ(LoadGame("ground.QuellmoorSave", ""), 1);
    // An unchanged build count shows that the ground was taken over from the running game and not
    // built again.
    EXPECT_EQ(CountTerrainGroundBuilds(), nBuilds);
    for (int nLevel = 0; nLevel < 2; ++nLevel) {
        const CWorld* pLevel = GetGameLevels()[nLevel];
        ASSERT_NE(pLevel->GetLevelTerrain(), nullptr);
        // Guards against a mix-up: both levels have the same height here, so only the name tells
        // whose ground a level shows.
        EXPECT_EQ(pLevel->GetLevelTerrain()->m_strName, pLevel->GetFileName());
        EXPECT_FLOAT_EQ(firstVertexHeight(nLevel), TerrainHeightOfSample(4096));
    }
    EXPECT_TRUE(GetLevelTerrainSlots().arrKept.empty()) << "the load ends with no ground set aside";

    // West's file raised by 904 altitude units, its size the same: West is built from the new file.
    CLevelFileBuilder raised(8, 8, 5000);
    raised.Object(Line("Signpost", 1100, 900)).Object(Line("Herb", 700, 1500)).Object(Line("Herb", 300, 300));
    ASSERT_TRUE(raised.WriteFile(Host("data/Levels/West.lnd").c_str()));
    // The level file was replaced on the host, so the data folder is mounted again before the same
    // save is loaded a second time.
    CFileManager::Unmount();
    Mount(Vfs("data"));
    ASSERT_EQ(LoadGame("ground.QuellmoorSave", ""), 1);
    EXPECT_GT(CountTerrainGroundBuilds(), nBuilds);
    EXPECT_FLOAT_EQ(firstVertexHeight(0), TerrainHeightOfSample(5000));
    // East's file did not change, so its ground must keep the old height while West's rises.
    EXPECT_FLOAT_EQ(firstVertexHeight(1), TerrainHeightOfSample(4096));
    EXPECT_NE(GetGameLevels()[0]->GetLevelTerrain(), GetGameLevels()[1]->GetLevelTerrain());
}
