/*
 * Checks name search over the mounted files: the wildcard matcher by itself, then searches through
 * CFileManager, then the making of temporary names. Each fixture test writes host files under a
 * "data" folder and mounts it, which fills the registry that the searches read. A search starts
 * with FindFirst, which already delivers the first name, goes on with FindNext until that stops
 * returning 0, and ends with FindClose, which gives the slot back. Search slots and registered
 * names are shared static state of CFileManager, so a search left open would show up in the slot
 * counts checked here.
 */
#include "enginecore/ResourceSystem/FileSearch.h"

#include "VfsTestFixture.h"

#include <set>

namespace {

std::set<std::string> SearchAll(const char* szPattern)
{
    // A set drops duplicates and sorts by bytes, so callers compare which names were found, not
    // the order of delivery.
    std::set<std::string> setNames;
    CSStringA strName;
    const int nHandle = CFileManager::FindFirst(szPattern, strName);
    // A negative handle means that nothing matched. No slot is held then, so there is nothing to
    // close.
    if (nHandle < 0)
        return setNames;
    // The body runs before the first FindNext because FindFirst has already put a name in strName;
    // a plain while loop would lose that name.
    do
        setNames.insert(strName.GetText());
    while (CFileManager::FindNext(nHandle, strName) == 0);
    // Reaching the end does not free the slot, so the close is needed even after FindNext has run
    // out of names.
    CFileManager::FindClose(nHandle);
    return setNames;
}

}  // namespace

TEST(MatchWildcard, Patterns)
{
    // The table fixes the pattern rules: case and the two slashes are equal, "*" and "?" stop at a
    // separator, ">" crosses folders, and the pattern must cover the whole name. So "Levels\*"
    // takes "Levels\A.lnd" but not "Levels\Sub\B.lnd", and "*" matches an empty name where "?"
    // needs one character. The last row cannot match, as the name has no "c"; a matcher that
    // retries every star against every position would take extremely long to find that out.
    struct Case {
        const char* szName;
        const char* szPattern;
        int nMatch;
    } aCases[] = {
        {"Levels\\A.lnd", "levels\\a.LND", 1},
        {"Levels\\A.lnd", "Levels/A.lnd", 1},
        {"Levels/A.lnd", "Levels\\A.lnd", 1},
        {"Levels\\A.lnd", "Levels\\*.lnd", 1},
        {"Levels\\Sub\\B.lnd", "Levels\\*.lnd", 0},
        {"Levels\\Sub\\B.lnd", "Levels\\>.lnd", 1},
        {"Levels\\Sub\\B.lnd", "Levels\\*>.lnd", 1},
        {"Levels\\A.lnd", "Levels\\?.lnd", 1},
        {"Levels\\AB.lnd", "Levels\\?.lnd", 0},
        {"Levels\\A.lnd", "Level?\\A.lnd", 1},
        {"Levels\\A.lnd", "Levels?A.lnd", 0},
        {"Levels\\A.lnd", "Levels\\A", 0},
        {"Levels\\A.lnd", "Levels\\*", 1},
        {"Levels\\Sub\\B.lnd", "Levels\\*", 0},
        {"Levels\\Sub\\B.lnd", ">", 1},
        {"", "*", 1},
        {"", "?", 0},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*a*c", 0},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(MatchWildcard(c.szName, c.szPattern), c.nMatch) << c.szName << " ~ " << c.szPattern;
}

using FileSearch = CVfsTest;

TEST_F(FileSearch, StarStaysInItsFolderAndGreaterDescends)
{
    WriteHostFile("data/Levels/A.lnd", "level a");
    WriteHostFile("data/Levels/B.txt", "b");
    WriteHostFile("data/Levels/Sub/C.lnd", "level c");
    // Mounting comes after the writing, so that all three files are there to be registered. Found
    // names are relative to the mounted folder, with backslashes and the case of the host files,
    // whatever the pattern looked like.
    Mount(Vfs("data"));
    EXPECT_EQ(SearchAll("Levels\\*.lnd"), (std::set<std::string>{"Levels\\A.lnd"}));
    EXPECT_EQ(SearchAll("levels\\>.LND"), (std::set<std::string>{"Levels\\A.lnd", "Levels\\Sub\\C.lnd"}));
    // Both searches above have ended, so a count other than 0 would mean that a slot was left
    // behind.
    EXPECT_EQ(CFileManager::GetSearchSlotCount(), 0);
}

// A search in one folder finds the same names as a walk of the whole registry would, whatever the
// case and separators of the pattern, follows later registrations and unregistrations, and delivers
// its names in name order.
TEST_F(FileSearch, SearchesInOneFolderSeeThatFoldersNamesOnly)
{
    for (const char* szFile : {"data/Levels/B.txt", "data/Levels/a.txt", "data/Levels/Sub/C.txt", "data/Top.txt",
                               "data/Other/D.txt"})
        WriteHostFile(szFile, "x");
    Mount(Vfs("data"));
    // The rows cover a fixed folder in another case, a nested folder, the root, a wildcard in the
    // folder part and a folder that does not exist. "Lev*\*.txt" has two parts, so it finds the
    // files in Levels but not Levels\Sub\C.txt.
    struct Case {
        const char* szPattern;
        std::set<std::string> setExpected;
    } const aCases[] = {
        {"LEVELS/*.txt", {"Levels\\B.txt", "Levels\\a.txt"}},
        {"levels\\sub\\?.txt", {"Levels\\Sub\\C.txt"}},
        {"*.txt", {"Top.txt"}},
        {"Lev*\\*.txt", {"Levels\\B.txt", "Levels\\a.txt"}},
        {"Nowhere\\*.txt", {}},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(SearchAll(c.szPattern), c.setExpected) << c.szPattern;

    // SearchAll would hide the order, so this search is walked by hand. Byte order would put
    // "B.txt" (0x42) before "a.txt" (0x61); order without case puts "a.txt" first.
    CSStringA strName;
    const int nHandle = CFileManager::FindFirst("Levels\\*.txt", strName);
    EXPECT_EQ(strName, "Levels\\a.txt") << "name order, without case";
    EXPECT_EQ(CFileManager::FindNext(nHandle, strName), 0);
    EXPECT_EQ(strName, "Levels\\B.txt");
    CFileManager::FindClose(nHandle);

    // Unregistering takes the name out of the registry while the host file stays on disk, so the
    // next search shows that results come from the registry and not from the folder.
    CFileManager::UnregisterFile("Levels\\a.txt");
    WriteHostFile("data/Levels/E.txt", "x");
    // E.txt was written after the mount, so it has to be registered by hand before a search can
    // find it.
    CFileManager::RegisterFile(Vfs("data").c_str(), "Levels\\E.txt", nullptr, false, false);
    EXPECT_EQ(SearchAll("Levels\\*.txt"), (std::set<std::string>{"Levels\\B.txt", "Levels\\E.txt"}));
    CFileManager::Unmount();
    EXPECT_EQ(SearchAll("Levels\\*.txt"), (std::set<std::string>{}));
}

// Handles are slot indexes. FindNext gives 0 for another name, -1 at the end and -2 for a handle
// that is not open; FindClose gives -1 when it closed the search and -2 when there was none to
// close.
TEST_F(FileSearch, SlotsAreReusedAndTrimmed)
{
    WriteHostFile("data/A.txt", "a");
    WriteHostFile("data/B.txt", "b");
    Mount(Vfs("data"));
    CSStringA strName;
    EXPECT_EQ(CFileManager::FindFirst("*.none", strName), -1);
    EXPECT_EQ(CFileManager::GetSearchSlotCount(), 0) << "a search that finds nothing leaves no slot";

    // Two searches are open at once with the same pattern; each has its own slot and its own
    // position in the names.
    const int nFirst = CFileManager::FindFirst("*.txt", strName);
    const int nSecond = CFileManager::FindFirst("*.txt", strName);
    ASSERT_EQ(nFirst, 0);
    ASSERT_EQ(nSecond, 1);
    EXPECT_EQ(CFileManager::FindClose(nFirst), -1);
    // Slot 0 is free now, but slot 1 behind it is still in use and must keep its index, so the
    // count stays at 2.
    EXPECT_EQ(CFileManager::GetSearchSlotCount(), 2);
    EXPECT_EQ(CFileManager::FindNext(nFirst, strName), -2);
    EXPECT_EQ(CFileManager::FindClose(nFirst), -2);
    // FindFirst delivered the first of the two names, so one more follows and the call after it
    // reports the end.
    EXPECT_EQ(CFileManager::FindNext(nSecond, strName), 0);
    EXPECT_EQ(CFileManager::FindNext(nSecond, strName), -1);
    EXPECT_EQ(CFileManager::FindClose(nSecond), -1);
    // Closing the last open slot trims the free slot 0 along with it, taking the count from 2 to
    // 0.
    EXPECT_EQ(CFileManager::GetSearchSlotCount(), 0);
    EXPECT_EQ(CFileManager::FindNext(7, strName), -2);
    EXPECT_EQ(CFileManager::FindClose(-1), -2);
}

TEST_F(FileSearch, TempNamesCountUpFromTheLargestKey)
{
    // The new name is the largest existing one plus one. After 9 comes 10, so digits carry in
    // decimal, yet "1a" goes to "1b". "!9999999" sorts below "00000009" because "!" comes before
    // "0", so it does not count as the largest. "99999999" wraps round to all zeros, and an empty
    // folder starts there.
    struct Case {
        std::vector<const char*> arrFiles;
        const char* szExpected;
    } aCases[] = {
        {{}, "FontsCache\\00000000.tmp"},
        {{"00000009.tmp", "00000003.tmp"}, "FontsCache\\00000010.tmp"},
        {{"00000009.tmp", "!9999999.tmp"}, "FontsCache\\00000010.tmp"},
        {{"99999999.tmp"}, "FontsCache\\00000000.tmp"},
        {{"0000001a.tmp"}, "FontsCache\\0000001b.tmp"},
    };
    for (const Case& c : aCases) {
        // Each case starts unmounted and with an emptied data folder, so that names left from the
        // case before cannot be the largest key.
        CFileManager::Unmount();
        std::filesystem::remove_all(m_dir.Path() / "data");
        // The folder is made by hand because the first case writes no file that would create it.
        std::filesystem::create_directories(m_dir.Path() / "data");
        for (const char* szFile : c.arrFiles)
            WriteHostFile(std::string("data/FontsCache/") + szFile, "");
        Mount(Vfs("data"));
        EXPECT_EQ(CFileManager::MakeTempFileName(), c.szExpected);
    }
}
