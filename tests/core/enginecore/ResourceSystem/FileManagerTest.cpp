/*
 * Checks the name table behind the file manager: which names a mount registers, which copy wins
 * when several sources hold the same name, and what is removed again. Tests build loose files and
 * small archives with chosen time stamps, mount them, and read the table back through lookups by
 * name or GUID. Later tests register files into a mounted table, walk it, borrow archive handles
 * and run lookups beside registration. Since the table is shared, static state, loops that mount
 * afresh call Unmount first.
 */
#include "enginecore/ResourceSystem/FileManager.h"

#include "VfsTestFixture.h"
#include "common/ErrorCapture.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/WdArchiveWriter.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

struct SEntry {
    const char* szName;
    std::string strBytes;
    // Null writes the entry without a GUID. The pointer is only borrowed, so the GUID must outlive
    // the WriteArchive call.
    const SGuid* pGuid = nullptr;
};

// Builds an archive with a directory time stamp of nUnixTime.
void WriteArchive(const std::string& strHostPath, int64_t nUnixTime, const std::vector<SEntry>& arrEntries)
{
    std::filesystem::create_directories(std::filesystem::path(strHostPath).parent_path());
    CWdArchiveWriter writer;
    ASSERT_TRUE(writer.Open(strHostPath.c_str(), true));
    for (const SEntry& entry : arrEntries) {
        SWdEntryOptions options;
        options.pGuid = entry.pGuid;
        ASSERT_TRUE(writer.AddEntry(entry.szName, entry.strBytes.data(), int(entry.strBytes.size()), options));
    }
    // Converts Unix seconds to Windows file time, which counts 100-nanosecond ticks from 1601,
    // 11644473600 seconds before 1970. For nUnixTime 1000 that gives 11644474600 * 10000000 =
    // 116444746000000000. The stamp is set before Close finishes the archive.
    writer.SetTimeStamp(uint64_t(nUnixTime + 11644473600LL) * 10000000ULL);
    ASSERT_TRUE(writer.Close());
}

const SGuid GUID_A = ParseGuid("11111111-2222-3333-4444-555555555555");
const SGuid GUID_B = ParseGuid("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

// Follows a name to its entry and on to the source row the entry points to, and returns that row's
// path. For a loose file this is its host path, which shows which of several copies won; an
// unknown name gives an empty string.
std::string NameOfRow(const char* szName)
{
    CFileManager::CWDEntry entry;
    CFileManager::CWDInfo info;
    if (!CFileManager::GetEntry(szName, entry) || !CFileManager::GetSourceRow(entry.m_nSource, info))
        return "";
    return info.m_strPath.GetText();
}

}  // namespace

using FileManager = CVfsTest;

TEST_F(FileManager, NamesAreRelativeToTheRootAndMatchWithoutCase)
{
    WriteHostFile("Game/Data/Levels/A.lnd", "level");
    // A forward slash in a source ends the root: what follows it is still scanned but stays part
    // of the names. With Game as root and /Data behind it, the file is Data\Levels\A.lnd; with
    // Game/Data passed through Vfs as a whole it is Levels\A.lnd. Blanks around the source and a
    // trailing backslash change nothing.
    struct Case {
        std::string strSource;
        const char* szName;
    } aCases[] = {
        {Vfs("Game/Data"), "Levels\\A.lnd"},
        {Vfs("Game") + "/Data", "Data\\Levels\\A.lnd"},
        {" " + Vfs("Game") + "/Data\\ ", "Data\\Levels\\A.lnd"},
        {Host("Game/Data") + "/", "Levels\\A.lnd"},  // a host folder as such
    };
    for (const Case& c : aCases) {
        CFileManager::Unmount();
        Mount(c.strSource);
        CFileManager::CWDEntry entry;
        EXPECT_TRUE(CFileManager::GetEntry(c.szName, entry)) << c.strSource;
        std::string strUpper = c.szName;
        for (char& ch : strUpper)
            ch = char(toupper(ch));
        EXPECT_TRUE(CFileManager::GetEntry(strUpper.c_str(), entry)) << "case must not matter";
        std::string strSlashes = c.szName;
        for (char& ch : strSlashes)
            ch = ch == '\\' ? '/' : ch;
        EXPECT_FALSE(CFileManager::GetEntry(strSlashes.c_str(), entry)) << "separators are not normalised";
        // The loose path is the real host path with forward slashes, whichever form of source and
        // name led to it.
        EXPECT_EQ(CFileManager::GetLoosePath(c.szName), Host("Game/Data/Levels/A.lnd").c_str());
    }
}

TEST_F(FileManager, NewestCopyWinsWhateverTheScanOrder)
{
    struct Case {
        int64_t nTimeFirst;
        int64_t nTimeSecond;
        const char* szWinner;
    } aCases[] = {
        {1000, 2000, "second"},
        {2000, 1000, "first"},
        {1500, 1500, "first"},  // a tie keeps the copy registered first
    };
    // The first source is scanned first in all cases, so the winner follows from the times: 1000
    // against 2000 replaces the registered copy, 2000 against 1000 leaves it alone.
    for (const Case& c : aCases) {
        CFileManager::Unmount();
        WriteHostFile("first/Same.txt", "first", c.nTimeFirst);
        WriteHostFile("second/Same.txt", "second", c.nTimeSecond);
        Mount(Vfs("first") + ";" + Vfs("second"));
        EXPECT_EQ(NameOfRow("same.txt"), Host(std::string(c.szWinner) + "/Same.txt"));
        EXPECT_EQ(CFileManager::GetFileTime("Same.txt"), FileTimeOf(std::max(c.nTimeFirst, c.nTimeSecond)));
    }
}

TEST_F(FileManager, ArchiveWithTheLaterDirectoryStampWins)
{
    // Both mount orders must give the same winner, so neither the first nor the last registration
    // may decide.
    for (int nOrder = 0; nOrder < 2; ++nOrder) {
        CFileManager::Unmount();
        // The older archive's file is the newer one on disk: only the directory stamps count.
        WriteArchive(Host("a/Old.wd"), 1000, {{"Data\\X.txt", "old"}, {"Data\\OnlyOld.txt", "o"}});
        WriteArchive(Host("b/New.wd"), 2000, {{"Data\\X.txt", "new"}});
        // Must follow the writing of the archive in each round, since rewriting the file renews
        // its disk time. Old.wd now has disk time 5000 but directory stamp 1000, and loses to
        // stamp 2000.
        SetUnixTime(Host("a/Old.wd"), 5000);
        Mount(nOrder == 0 ? Vfs("a") + ";" + Vfs("b") : Vfs("b") + ";" + Vfs("a"));

        EXPECT_EQ(CFileManager::GetArchiveName("data\\x.txt"), "New.wd");
        // Archives compete name by name: Old.wd loses Data\X.txt but keeps the name that New.wd
        // does not hold.
        EXPECT_EQ(CFileManager::GetArchiveName("Data\\OnlyOld.txt"), "Old.wd");
        EXPECT_EQ(CFileManager::GetFileTime("Data\\X.txt"), FileTimeOf(2000));
        EXPECT_EQ(CFileManager::GetLoosePath("Data\\X.txt"), "") << "an entry has no loose path";
        EXPECT_EQ(CFileManager::GetArchiveName("New.wd"), "") << "the archive file itself is loose";
        EXPECT_EQ(CFileManager::GetArchiveCount(), 2);
        bool bCompressed = false;
        int nSize = 0;
        int nUnpacked = 0;
        ASSERT_TRUE(CFileManager::GetFileInfo("Data\\X.txt", bCompressed, nSize, nUnpacked));
        EXPECT_TRUE(bCompressed);
        // Three is the length of the text "new", so the size also belongs to the winning copy.
        EXPECT_EQ(nUnpacked, 3);
    }
}

TEST_F(FileManager, CopiesWithDifferentGuidsStayReachable)
{
    WriteArchive(Host("a/Old.wd"), 1000, {{"Units\\Hero.dat", "old", &GUID_A}});
    WriteArchive(Host("b/New.wd"), 2000, {{"Units\\Hero.dat", "new", &GUID_B}});
    // The older copy gives up the plain name and is registered as '>' followed by its GUID text,
    // so both copies can still be opened and both GUIDs resolve to a name.
    const std::string strOlderName = ">" + std::string(GuidToString(GUID_A).GetText());
    // With "ab" the older copy is already registered and has to be renamed when the newer one
    // arrives; with "ba" the older one arrives late and goes straight to its '>' name.
    for (const char* szOrder : {"ab", "ba"}) {
        CFileManager::Unmount();
        Mount(szOrder[0] == 'a' ? Vfs("a") + ";" + Vfs("b") : Vfs("b") + ";" + Vfs("a"));
        EXPECT_EQ(CFileManager::GetArchiveName("Units\\Hero.dat"), "New.wd") << szOrder;
        EXPECT_EQ(CFileManager::GetArchiveName(strOlderName.c_str()), "Old.wd") << szOrder;
        EXPECT_EQ(CFileManager::FindNameByGuid(GUID_B), "Units\\Hero.dat");
        EXPECT_EQ(CFileManager::FindNameByGuid(GUID_A), strOlderName.c_str());
    }
}

TEST_F(FileManager, ReRegisteringAFileReplacesEverythingItBrought)
{
    WriteArchive(Host("data/Pack.wd"), 1000, {{"A.txt", "a"}, {"B.txt", "b"}});
    Mount(Vfs("data"));
    ASSERT_EQ(CFileManager::GetArchiveName("B.txt"), "Pack.wd");

    WriteArchive(Host("data/Pack.wd"), 2000, {{"A.txt", "a2"}});
    // Registering Pack.wd again first has to drop what its former version brought. Merely adding
    // the new entries would leave B.txt pointing into an archive that no longer holds it.
    CFileManager::RegisterFile(Vfs("data").c_str(), "Pack.wd", nullptr, true, false);
    CFileManager::CWDEntry entry;
    EXPECT_TRUE(CFileManager::GetEntry("A.txt", entry));
    EXPECT_FALSE(CFileManager::GetEntry("B.txt", entry)) << "a name the new version no longer holds";
    EXPECT_EQ(CFileManager::GetFileTime("A.txt"), FileTimeOf(2000));
}

TEST_F(FileManager, DamagedArchiveRegistersNothingAndKeepsOlderCopies)
{
    WriteHostFile("data/Shared.txt", "loose", 1000);
    // Stamp 9000 beats the loose file's 1000, so had even one entry been taken over before the
    // damage was noticed, Shared.txt would no longer be loose.
    WriteArchive(Host("data/Broken.wd"), 9000, {{"Shared.txt", "packed"}, {"Other.txt", "x"}});
    // A trailer pointing before the start of the file.
    std::string strBytes = ReadHostFile(Host("data/Broken.wd"));
    // The last four bytes become 2147483647 in little-endian order, far more than the size of the
    // file.
    strBytes.replace(strBytes.size() - 4, 4, std::string("\xff\xff\xff\x7f", 4));
    WriteHostFile("data/Broken.wd", strBytes);

    CErrorCapture errors;
    Mount(Vfs("data"));
    CFileManager::CWDEntry entry;
    EXPECT_FALSE(CFileManager::GetEntry("Other.txt", entry));
    EXPECT_FALSE(CFileManager::GetEntry("Broken.wd", entry));
    ASSERT_TRUE(CFileManager::GetEntry("Shared.txt", entry)) << "a broken archive displaces nothing";
    EXPECT_TRUE(entry.IsLoose());
    EXPECT_GE(errors.Count(), 1u);
    EXPECT_EQ(CFileManager::GetArchiveCount(), 0);
}

TEST_F(FileManager, DataFileHeadersDecideWhatIsRegistered)
{
    WriteHostFile("data/Plain.par", "no header here");
    WriteHostFile("data/Tiny.par", "abc");
    WriteHostFile("data/Tiny.txt", "abc");
    // Header flags say compressed, but the file is plain.
    WriteHostFile("data/Liar.par", std::string("\xff\xa1\xd0\x11\x07\x00\x00\x00rest", 12));
    // The header takes 3 signature bytes, 1 flags byte and 4 id bytes, so the content starts at 8
    // and 15 - 8 = 7 bytes remain. The literal is split before "content" because c is a hex digit
    // and would become part of the escape.
    WriteHostFile("data/Id.par", std::string("\xff\xa1\xd0\x10\x07\x00\x00\x00" "content", 15));
    CErrorCapture errors;
    Mount(Vfs("data"));

    struct Case {
        const char* szName;
        bool bRegistered;
        int nOffset;
        int nId;
    } aCases[] = {
        {"Plain.par", true, 0, 0},
        {"Tiny.par", false, 0, 0},   // a listed extension needs a 4-byte probe
        {"Tiny.txt", true, 0, 0},    // other extensions are not probed
        {"Liar.par", false, 0, 0},
        {"Id.par", true, 8, 7},
    };
    for (const Case& c : aCases) {
        CFileManager::CWDEntry entry;
        ASSERT_EQ(CFileManager::GetEntry(c.szName, entry) == 1, c.bRegistered) << c.szName;
        if (c.bRegistered) {
            EXPECT_EQ(entry.m_nOffset, c.nOffset) << c.szName;
            EXPECT_EQ(entry.m_nId, c.nId) << c.szName;
        }
    }
    // Starts as true so that the check for false proves that GetFileInfo wrote it.
    bool bCompressed = true;
    int nSize = 0;
    int nUnpacked = 0;
    ASSERT_TRUE(CFileManager::GetFileInfo("Id.par", bCompressed, nSize, nUnpacked));
    EXPECT_FALSE(bCompressed);
    EXPECT_EQ(nSize, 7) << "the size of a loose data file leaves out its header";
    EXPECT_EQ(nUnpacked, 7);
}

TEST_F(FileManager, ReceivedFilesNeverShadowNamesNorLeaveTheirFolder)
{
    WriteHostFile("data/Known.txt", "original", 1000);
    Mount(Vfs("data"));
    WriteHostFile("inbox/Known.txt", "from a peer", 5000);
    WriteHostFile("inbox/New.txt", "from a peer", 5000);
    // Lies next to inbox, so the two names that begin with a parent step lead to a file that
    // exists; they are refused for their form and not because nothing is found.
    WriteHostFile("secret.txt", "outside");

    CErrorCapture errors;
    struct Case {
        const char* szName;
        int nResult;
    } aCases[] = {
        {"Known.txt", 0},       // newer, yet it must not replace the registered copy
        {"New.txt", 1},
        {"..\\secret.txt", 0},
        {"../secret.txt", 0},
        {"\\secret.txt", 0},
        {"C:secret.txt", 0},
        {"", 0},
    };
    // A refused name must leave the table as it was, which the lookups after the loop confirm:
    // Known.txt still points into data although the copy in inbox is newer.
    for (const Case& c : aCases)
        EXPECT_EQ(CFileManager::RegisterFileNoReplace(Vfs("inbox").c_str(), c.szName), c.nResult) << c.szName;
    EXPECT_EQ(NameOfRow("Known.txt"), Host("data/Known.txt"));
    EXPECT_EQ(NameOfRow("New.txt"), Host("inbox/New.txt"));
    CFileManager::CWDEntry entry;
    EXPECT_FALSE(CFileManager::GetEntry("..\\secret.txt", entry));
}

TEST_F(FileManager, UnregisteringAnArchiveRemovesAllItsNames)
{
    WriteArchive(Host("data/Pack.wd"), 1000, {{"A.txt", "a", &GUID_A}, {"B.txt", "b"}});
    WriteHostFile("data/Loose.txt", "l");
    Mount(Vfs("data"));
    // The archive's own name is matched without case. Its entries go with it, as does the GUID
    // lookup for A.txt, and a second call finds nothing and answers 0.
    EXPECT_EQ(CFileManager::UnregisterFile("pack.wd"), 1);
    CFileManager::CWDEntry entry;
    EXPECT_FALSE(CFileManager::GetEntry("A.txt", entry));
    EXPECT_FALSE(CFileManager::GetEntry("B.txt", entry));
    EXPECT_EQ(CFileManager::FindNameByGuid(GUID_A), "");
    EXPECT_TRUE(CFileManager::GetEntry("Loose.txt", entry));
    EXPECT_EQ(CFileManager::UnregisterFile("Pack.wd"), 0);
}

TEST_F(FileManager, WalkVisitsEveryNameOnce)
{
    for (int i = 0; i < 300; ++i)
        WriteHostFile("data/F" + std::to_string(i) + ".txt", "x");
    Mount(Vfs("data"));
    std::set<std::string> setNames;
    // The position is a cursor that NextEntry moves on and sets to 0 at the end. A caller that
    // wants just the names may pass null for the entry.
    int nPosition = CFileManager::StartPosition();
    CSStringA strName;
    while (CFileManager::NextEntry(nPosition, strName, nullptr))
        EXPECT_TRUE(setNames.insert(strName.GetText()).second) << strName.GetText();
    EXPECT_EQ(nPosition, 0);
    EXPECT_EQ(int(setNames.size()), CFileManager::GetNameCount());
    EXPECT_EQ(setNames.size(), 301u) << "300 files and the executable";
}

TEST_F(FileManager, TwoHandlesPerArchiveAreLent)
{
    WriteArchive(Host("data/Pack.wd"), 1000, {{"A.txt", "a"}});
    WriteHostFile("data/Loose.txt", "l");
    Mount(Vfs("data"));
    CFileManager::CWDEntry archiveEntry;
    CFileManager::CWDEntry looseEntry;
    ASSERT_TRUE(CFileManager::GetEntry("A.txt", archiveEntry));
    ASSERT_TRUE(CFileManager::GetEntry("Loose.txt", looseEntry));

    int ahFile[3] = {-1, -1, -1};
    std::atomic<int>* apBusy[3] = {};
    int64_t nSize = 0;
    // Only archives lend handles: a loose file's source row and the index -1 are turned down.
    EXPECT_EQ(CFileManager::AcquireArchiveHandle(looseEntry.m_nSource, ahFile[0], apBusy[0], nSize), 0);
    EXPECT_EQ(CFileManager::AcquireArchiveHandle(-1, ahFile[0], apBusy[0], nSize), 0);
    // A successful call yields the file handle, the archive's size and a pointer to the flag that
    // marks the handle as lent. The borrower gives the handle back by storing 0 in that flag,
    // without another call to the manager.
    ASSERT_EQ(CFileManager::AcquireArchiveHandle(archiveEntry.m_nSource, ahFile[0], apBusy[0], nSize), 1);
    ASSERT_EQ(CFileManager::AcquireArchiveHandle(archiveEntry.m_nSource, ahFile[1], apBusy[1], nSize), 1);
    EXPECT_NE(ahFile[0], ahFile[1]);
    EXPECT_EQ(nSize, int64_t(std::filesystem::file_size(Host("data/Pack.wd"))));
    // Both handles are out, so a third request answers 0 at once instead of waiting or opening
    // another.
    EXPECT_EQ(CFileManager::AcquireArchiveHandle(archiveEntry.m_nSource, ahFile[2], apBusy[2], nSize), 0);

    // More archives arrive while both handles are lent; the lent flags must stay where they were.
    for (int i = 0; i < 20; ++i) {
        const std::string strName = "More" + std::to_string(i) + ".wd";
        WriteArchive(Host("late/" + strName), 1000, {{"M.txt", "m"}});
        CFileManager::RegisterFile(Vfs("late").c_str(), strName.c_str(), nullptr, true, false);
    }
    // Pack.wd and the 20 late archives make 21. However the manager stores them, the flag pointers
    // handed out earlier must stay valid, because the next line writes through one of them.
    ASSERT_EQ(CFileManager::GetArchiveCount(), 21);
    apBusy[1]->store(0);
    ASSERT_EQ(CFileManager::AcquireArchiveHandle(archiveEntry.m_nSource, ahFile[2], apBusy[2], nSize), 1);
    EXPECT_EQ(ahFile[2], ahFile[1]);

    // Shutdown closes what is free and leaves a lent handle usable.
    apBusy[2]->store(0);
    CFileManager::CloseArchiveHandles();
    char c = 0;
    EXPECT_EQ(pread(ahFile[0], &c, 1, 0), 1) << "the lent handle stays open";
    // One handle is still lent and the other has been closed, so nothing is left to lend.
    EXPECT_EQ(CFileManager::AcquireArchiveHandle(archiveEntry.m_nSource, ahFile[2], apBusy[2], nSize), 0)
        << "a closed handle is never lent";
    // Gives back the last lent handle before the fixture is torn down.
    apBusy[0]->store(0);
}

TEST_F(FileManager, LookupsRunBesideRegistration)
{
    SDataFileOptions header;
    // The GUID goes into the file's header, so the reader can look Fixed.par up by name and by
    // GUID.
    header.pGuid = &GUID_A;
    std::filesystem::create_directories(m_dir.Path() / "data");
    ASSERT_TRUE(WriteDataFile(Host("data/Fixed.par").c_str(), "fixed", 5, header));
    for (int i = 0; i < 400; ++i)
        WriteHostFile("late/L" + std::to_string(i) + ".txt", "x");
    Mount(Vfs("data"));

    std::atomic<bool> bStop{false};
    // The reader only counts misses, and the main thread checks the total after join.
    std::atomic<int> nMisses{0};
    // Until told to stop, the reader looks up an entry that registration must not disturb, then
    // walks up to 50 names while the table grows. The names it meets are not checked, as they
    // depend on timing; the walk just has to get through a changing table.
    std::thread reader([&] {
        while (!bStop.load()) {
            CFileManager::CWDEntry entry;
            if (!CFileManager::GetEntry("Fixed.par", entry) || CFileManager::FindNameByGuid(GUID_A) != "Fixed.par")
                ++nMisses;
            int nPosition = CFileManager::StartPosition();
            CSStringA strName;
            for (int i = 0; i < 50 && CFileManager::NextEntry(nPosition, strName, &entry); ++i) {
            }
        }
    });
    for (int i = 0; i < 400; ++i)
        CFileManager::RegisterFile(Vfs("late").c_str(), ("L" + std::to_string(i) + ".txt").c_str(), nullptr, true, false);
    // The reader uses this function's locals by reference, so it has to be stopped and joined
    // before they go out of scope.
    bStop = true;
    reader.join();
    EXPECT_EQ(nMisses.load(), 0);
    EXPECT_EQ(CFileManager::GetNameCount(), 402) << "the data file, the executable and 400 late names";
}
