/*
 * Saves through SaveGame, QuickSave and AutoSave while a level is running, then looks in the save
 * folder on disk to see which slots were written, replaced or removed. The ring tests follow the
 * order of slots over several saves, and the full-disk test uses a process-wide file size limit to
 * make writes fail. The remaining tests cover the conversion between slot numbers and file names,
 * the display names, and the refusal to load during a network game.
 */
#include "gamecore/App/Saves/SaveSlots.h"

#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Starts each test on a running level, so that there is a game to save. The base class must be set
// up first, because starting the level builds on it.
class SaveSlots : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        StartOnWestLevel();
    }

    // Builds the path by itself instead of calling GetSaveFileName, so a wrong name there shows up
    // as a missing slot. Slot 7 becomes 000007.QuellmoorSave; such a six-digit name takes 21 bytes
    // with its terminator, within the 32 of the buffer.
    bool SlotOnDisk(int nSlot) const
    {
        char szName[32];
        std::snprintf(szName, sizeof(szName), "%06d.QuellmoorSave", nSlot);
        return std::filesystem::exists(m_dir.Path() / "user" / "Players" / "Single" / szName);
    }
    // Slots come back in ascending order and missing ones are left out, so the result can be
    // compared directly with a literal list.
    std::vector<int> SlotsOnDisk(int nFirst, int nCount) const
    {
        std::vector<int> arrSlots;
        for (int i = 0; i < nCount; ++i)
            if (SlotOnDisk(nFirst + i))
                arrSlots.push_back(nFirst + i);
        return arrSlots;
    }
};

// Makes writes of more than nBytes to any file fail (as on a full disk) while it lives.
class CFileSizeLimit {
public:
    // The limit applies to the whole process, so an object of this class should live only around
    // the writes that are meant to fail.
    explicit CFileSizeLimit(rlim_t nBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ ends the process by default. With the signal ignored, the oversized write
        // returns an error instead, which the save code can handle.
        m_pfnOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit is kept from the old values, because an
        // unprivileged process could not raise it again in the destructor.
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        // The limit goes back before the signal handler, so there is no moment when a large write
        // could meet the low limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_pfnOldHandler);
    }

private:
    rlimit m_old{};
    void (*m_pfnOldHandler)(int) = nullptr;
};

} // namespace

TEST_F(SaveSlots, FileNamesAndSlotNumbers)
{
    EXPECT_EQ(GetSaveFolder(), CSStringA("Players\\Single"));
    EXPECT_EQ(GetSaveFileName(20000), CSStringA("Players\\Single\\020000.QuellmoorSave"));
    EXPECT_EQ(GetSaveFileName(7), CSStringA("Players\\Single\\000007.QuellmoorSave"));
    // The number comes from the last path component, with or without the extension, and is read as
    // decimal despite leading zeros: 000012 gives 12. The dot in the folder a.b must not be taken
    // for the start of an extension. A name without a number, an empty name and null all give -1.
    const struct {
        const char* szFile;
        int nSlot;
    } cases[] = {
        {"Players\\Anna\\Single\\090003.QuellmoorSave", 90003}, {"000012.QuellmoorSave", 12},
        {"a.b\\000005", 5},  {"Players\\Single\\quick.QuellmoorSave", -1}, {"", -1}, {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSaveSlotNumber(c.szFile), c.nSlot) << (c.szFile ? c.szFile : "null");
}

TEST_F(SaveSlots, TheQuickSaveRingKeepsOneSlotFree)
{
    // With two slots the ring alternates: the second save writes 20001 and removes 20000, which is
    // then the free slot that the third save takes.
    EXPECT_EQ(QuickSave(), 20000);
    EXPECT_EQ(SlotsOnDisk(20000, 2), std::vector<int>({20000}));
    EXPECT_EQ(QuickSave(), 20001);
    EXPECT_EQ(SlotsOnDisk(20000, 2), std::vector<int>({20001}));
    EXPECT_EQ(QuickSave(), 20000);
    EXPECT_EQ(SlotsOnDisk(20000, 2), std::vector<int>({20000}));
}

TEST_F(SaveSlots, TheAutosaveRingWritesTheFirstFreeSlotAndFreesTheNext)
{
    // Slots 90000 and 90001 are filled by hand, so the first autosave takes 90002 and finds 90003
    // already free. The next one takes 90003, and the slot to free wraps round to 90000.
    for (int nSlot : {90000, 90001})
        ASSERT_EQ(SaveGame(GetSaveFileName(nSlot), u"earlier"), 1);
    EXPECT_EQ(AutoSave(), 90002);
    EXPECT_EQ(SlotsOnDisk(90000, 4), std::vector<int>({90000, 90001, 90002}));
    EXPECT_EQ(AutoSave(), 90003);
    EXPECT_EQ(SlotsOnDisk(90000, 4), std::vector<int>({90001, 90002, 90003}));

    // With all four taken the first is written over and nothing is deleted.
    ASSERT_EQ(SaveGame(GetSaveFileName(90000), u"earlier"), 1);
    EXPECT_EQ(AutoSave(), 90000);
    EXPECT_EQ(SlotsOnDisk(90000, 4), std::vector<int>({90000, 90001, 90002, 90003}));
    SSaveInfo info;
    ASSERT_EQ(ReadSaveFileHeader(GetSaveFileName(90000), info), 0);
    // The list of slots looks the same whether or not 90000 was rewritten; only the changed
    // display name proves that it was.
    EXPECT_NE(info.m_strDisplayName, CSStringW(u"earlier"));
}

TEST_F(SaveSlots, ASaveThatFailsOnAFullDiskLosesNoEarlierSave)
{
    ASSERT_EQ(QuickSave(), 20000);
    const std::string strPath = Host("user/Players/Single/020000.QuellmoorSave");
    // The contents are kept in memory before the failing saves, so the later comparison covers
    // every byte and not just the presence of the file.
    const std::string strBefore = ReadHostFile(strPath);
    ASSERT_EQ(SaveGame(GetSaveFileName(5), u"kept"), 1);
    const std::string strKept = ReadHostFile(Host("user/Players/Single/000005.QuellmoorSave"));
    {
        // 4096 bytes is too little for a save here, so both calls must report failure, each in its
        // own way: QuickSave with -1 and SaveGame with 0. The limit ends with this block.
        CFileSizeLimit limit(4096);
        EXPECT_EQ(QuickSave(), -1);
        EXPECT_EQ(SaveGame(GetSaveFileName(5), u"replacement"), 0);
    }
    EXPECT_EQ(SlotsOnDisk(20000, 2), std::vector<int>({20000}));
    EXPECT_EQ(ReadHostFile(strPath), strBefore);
    EXPECT_EQ(ReadHostFile(Host("user/Players/Single/000005.QuellmoorSave")), strKept);
    // No temporary file is left beside the saves.
    int nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path() / "user" / "Players" / "Single"))
        nFiles += entry.path().extension() == ".QuellmoorSave" ? 1 : 0;
    EXPECT_EQ(nFiles, 2);
}

TEST_F(SaveSlots, TheDisplayNamesTellTheLevelAndThePlayTime)
{
    // The hook is global and is put back at the end of the test. The loop uses EXPECT rather than
    // ASSERT, so a mismatch does not return early and leave the replacement in place for other
    // tests.
    const TranslateFn pfnOld = TranslateHook;
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        const std::string strKey = szKey;
        // The fixed formats make the expected titles independent of any language file. A key not
        // listed here comes back as its own text.
        strText = strKey == "translateSaveLoadMinSecFormat"       ? CSStringW(u"%d min %d s")
                  : strKey == "translateSaveLoadHourMinSecFormat" ? CSStringW(u"%d h %d min %d s")
                  : strKey == "translateQuickSaveNamePrefix"      ? CSStringW(u"Quick: ")
                  : strKey == "translateAutosaveName"             ? CSStringW(u"Auto")
                                                                  : CSStringW::FromAnsi(szKey);
        return 1;
    };
    // The cases sit on both sides of the format change: 3599 seconds is 59 * 60 + 59 and still
    // uses minutes and seconds, while 3600 switches to the format with hours and shows zero
    // minutes and seconds.
    const struct {
        int nSeconds;
        const char16_t* szTitle;
    } cases[] = {{3599, u"Levels\\West.lnd 59 min 59 s"}, {3600, u"Levels\\West.lnd 1 h 0 min 0 s"},
                 {0, u"Levels\\West.lnd 0 min 0 s"}};
    for (const auto& c : cases) {
        GetSession().m_nGameSeconds = c.nSeconds;
        CSStringW strTitle;
        BuildSaveTitle(strTitle);
        EXPECT_EQ(strTitle, CSStringW(c.szTitle)) << CSStringA::FromWide(strTitle.GetText()).GetText();
        CSStringW strQuick;
        BuildQuickSaveName(strQuick);
        EXPECT_EQ(strQuick, CSStringW(u"Quick: ") + strTitle);
    }
    TranslateHook = pfnOld;
}

// Loaded on one machine of a network game, a save would leave the other players going on without it.
TEST_F(SaveSlots, ASaveIsNotLoadedDuringANetworkGame)
{
    ASSERT_EQ(SaveGame(GetSaveFileName(7), u"before"), 1);
    // Moving the turn counter on after saving makes a load visible: if the save were loaded, the
    // counter would drop back by 5.
    GetSession().m_nGameTurn += 5;
    const int nTurn = GetSession().m_nGameTurn;
    GetSession().m_bNetworkGame = 1;
    GetConsole().Execute("Game.Load 7", false, false);
    EXPECT_EQ(GetSession().m_nGameTurn, nTurn);
    EXPECT_EQ(GetSession().m_bNetworkGame, 1);
    GetSession().m_bNetworkGame = 0;
    // Outside a network game the same save loads.
    GetConsole().Execute("Game.Load 7", false, false);
    EXPECT_EQ(GetSession().m_nGameTurn, nTurn - 5);
}
