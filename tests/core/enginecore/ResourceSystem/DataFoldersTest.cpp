/*
 * Checks how the file manager turns configured folder texts and registry values into sources, a
 * data folder, a user folder and an output folder. Most tests write files below the fixture's
 * temporary folder, set registry values or mount a source list directly, and then look at which
 * names got registered. Settings have to be in place before Init or Mount runs, and a second mount
 * in the same test is preceded by Unmount.
 */
#include "enginecore/ResourceSystem/FileManager.h"

#include "VfsTestFixture.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "tools/lib/WdArchiveWriter.h"

#include <cstdlib>

namespace {

constexpr const char* FILE_SYSTEM_KEY = "Software\\Ostrel Works\\Quellmoor\\FileSystem";
constexpr const char* MODS_KEY = "Software\\Ostrel Works\\Quellmoor\\Mods";

CRegistryKeyPair Key(const char* szPath)
{
    return GetRegistryStore().OpenKeyPair(szPath);
}

// Sets an environment variable for a scope.
class CEnvironment {
public:
    CEnvironment(const char* szName, const std::string& strValue) : m_strName(szName)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* szOld = std::getenv(szName))
            m_strOld = szOld, m_bHadOld = true;
        setenv(szName, strValue.c_str(), 1);
    }
    ~CEnvironment()
    {
        if (m_bHadOld)
            setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else
            unsetenv(m_strName.c_str());
    }

private:
    std::string m_strName;
    std::string m_strOld;
    // Tells a variable that was set to an empty text from one that was not set, so the destructor
    // knows whether to restore or to unset it.
    bool m_bHadOld = false;
};

}  // namespace

using DataFolders = CVfsTest;

TEST_F(DataFolders, SourceTextsAreNormalised)
{
    // SetDataFolder takes the first folder of a semicolon list, drops trailing separators and a
    // trailing '>', and ends it with one backslash. Forward slashes inside the path stay:
    // C:\Game/Data/> becomes C:\Game/Data and then C:\Game/Data\.
    struct Case {
        const char* szText;
        int nResult;
        const char* szFolder;
    } aCases[] = {
        {"", 0, ""},
        {"C:\\Game\\Data", 1, "C:\\Game\\Data\\"},
        {"C:\\Game\\Data\\;D:\\Other", 1, "C:\\Game\\Data\\"},
        {"C:\\Game/Data/>", 1, "C:\\Game/Data\\"},
        {"C:\\Game//", 1, "C:\\Game\\"},
    };
    for (const Case& c : aCases) {
        CSStringA strFolder("unchanged");
        EXPECT_EQ(CFileManager::SetDataFolder(c.szText, strFolder), c.nResult) << c.szText;
        if (c.nResult) {
            EXPECT_EQ(strFolder, c.szFolder) << c.szText;
        }
    }

    // Blanks around an item are trimmed and the empty item between the two semicolons does not
    // count, which leaves two sources.
    ASSERT_EQ(CFileManager::SetSourceList("  C:\\Game\\Data\\ ;; D:\\Mods/Extra/> "), 2);
    EXPECT_EQ(CFileManager::GetSource(0), "C:\\Game\\Data\\");
    EXPECT_EQ(CFileManager::GetSource(1), "D:\\Mods/Extra\\");
}

TEST_F(DataFolders, ModArchivesNeedTheirSwitch)
{
    CWdArchiveWriter writer;
    std::filesystem::create_directories(m_dir.Path() / "data/Mods");
    ASSERT_TRUE(writer.Open(Host("data/Mods/Extra.wd").c_str(), false));
    ASSERT_TRUE(writer.AddEntry("Extra\\Item.txt", "item", 4));
    ASSERT_TRUE(writer.Close());
    WriteHostFile("data/Mods/Readme.txt", "loose files in Mods are not gated");

    Mount(Vfs("data"));
    EXPECT_FALSE(IsRegistered("Extra\\Item.txt"));
    EXPECT_TRUE(IsRegistered("Mods\\Readme.txt"));
    // Starts at 7 so that the 0 checked below must come from the registry and not from the initial
    // value.
    uint32_t nSwitch = 7;
    ASSERT_TRUE(Key(MODS_KEY).ReadDword("Extra.wd", nSwitch)) << "a new archive is recorded";
    EXPECT_EQ(nSwitch, 0u);

    // The switch is a value named after the archive file. Setting it to 1 lets the next mount
    // register the archive's entries.
    Key(MODS_KEY).WriteDword("Extra.wd", 1);
    CFileManager::Unmount();
    Mount(Vfs("data"));
    EXPECT_TRUE(IsRegistered("Extra\\Item.txt"));
}

TEST_F(DataFolders, DocumentsFolderBecomesUserFolderAndSource)
{
    CEnvironment documents("XDG_DOCUMENTS_DIR", Host("docs"));
    CEnvironment appData("XDG_DATA_HOME", Host("share"));
    WriteHostFile("game/Levels/A.lnd", "level");
    WriteHostFile("docs/My Games/Quellmoor/Saves/Old.sav", "written earlier");

    struct Case {
        const char* szMode;   // null: absent; "text": a value of the wrong type
        uint32_t nMode;
        int nEffectiveMode;
        const char* szOutputBelow;
    } aCases[] = {
        {nullptr, 0, 0, "docs/My Games/Quellmoor/"},
        {"dword", 0, 0, "docs/My Games/Quellmoor/"},
        {"dword", 1, 0, "docs/My Games/Quellmoor/"},   // this host has no saved-games folder
        {"dword", 2, 2, "share/Quellmoor/"},
        {"text", 0, 0, "docs/My Games/Quellmoor/"},
    };
    // The user folder stays below the documents folder in all the modes; only mode 2 moves the
    // output folder to the application data folder.
    for (const Case& c : aCases) {
        CFileManager::Unmount();
        CRegistryKeyPair key = Key(FILE_SYSTEM_KEY);
        key.WriteString("DataPath", Vfs("game"));
        key.WriteString("MyDocumentsFolder", "My Games\\Quellmoor");
        key.WriteString("AppDataFolder", "Quellmoor");
        // Each case starts without the value, so neither a mode nor a value type is carried over
        // from the case before.
        key.DeleteValue("EnableGamesForWindows");
        if (c.szMode && std::string(c.szMode) == "dword")
            key.WriteDword("EnableGamesForWindows", c.nMode);
        else if (c.szMode)
            key.WriteString("EnableGamesForWindows", "yes");

        // The sav extension is not in this list, and Old.sav is registered all the same.
        ASSERT_EQ(CFileManager::Init("wd;lnd"), 1);
        EXPECT_EQ(CFileManager::GetSavedGamesMode(), c.nEffectiveMode) << (c.szMode ? c.szMode : "absent") << c.nMode;
        EXPECT_EQ(GetUserFolder(), (Vfs("docs/My Games/Quellmoor") + "\\").c_str());
        EXPECT_EQ(GetOutputFolder(), Vfs(c.szOutputBelow).c_str());
        EXPECT_EQ(CFileManager::GetDataFolder(), (Vfs("game") + "\\").c_str());
        EXPECT_TRUE(IsRegistered("Levels\\A.lnd"));
        EXPECT_TRUE(IsRegistered("Saves\\Old.sav")) << "the documents folder is a source too";
        if (c.szMode && std::string(c.szMode) == "text") {
            uint32_t nWritten = 9;
            EXPECT_TRUE(key.ReadDword("EnableGamesForWindows", nWritten));
            EXPECT_EQ(nWritten, 0u) << "an unreadable mode is reset";
        }
    }
    CSStringA strDebug;
    ASSERT_EQ(CFileManager::ReadOutputDir(strDebug), 0) << "no OutputDir";
    // The value has to exist for ReadOutputDir to answer 1, but its text is not used: the result
    // is the _Debug_ folder below the user folder.
    Key(FILE_SYSTEM_KEY).WriteString("OutputDir", "ignored when documents exist");
    ASSERT_EQ(CFileManager::ReadOutputDir(strDebug), 1);
    EXPECT_EQ(strDebug, (Vfs("docs/My Games/Quellmoor") + "\\_Debug_\\").c_str());
}

TEST_F(DataFolders, WithoutDocumentsTheOutputDirIsTheUserFolder)
{
    CRegistryKeyPair key = Key(FILE_SYSTEM_KEY);
    // The folder game is not created, yet it still counts as a source and is still what
    // ReadDataPath returns, being first in the list. The output folder is searched as well without
    // adding to the source count of 2.
    key.WriteString("DataPath", Vfs("game") + ";" + Vfs("more"));
    key.WriteString("OutputDir", Vfs("out"));
    WriteHostFile("more/Extra.txt", "every file is probed here");
    WriteHostFile("out/Players/Ada/UserInfo.usr", "written by an earlier run");
    // A null list has every file probed for a header, so the files here need at least the four
    // bytes that a probe reads.
    ASSERT_EQ(CFileManager::Init(nullptr), 1);
    EXPECT_EQ(GetUserFolder(), (Vfs("out") + "\\").c_str());
    EXPECT_EQ(GetOutputFolder(), (Vfs("out") + "\\").c_str());
    EXPECT_EQ(CFileManager::GetSourceCount(), 2);
    EXPECT_TRUE(IsRegistered("Extra.txt")) << "a missing first source is skipped";
    EXPECT_TRUE(IsRegistered("Players\\Ada\\UserInfo.usr")) << "what an earlier run wrote to the user folder is found";
    CSStringA strDataPath;
    ASSERT_EQ(CFileManager::ReadDataPath(strDataPath), 1);
    EXPECT_EQ(strDataPath, (Vfs("game") + "\\").c_str());
}

TEST_F(DataFolders, NoDataPathMountsNothing)
{
    // Init answers 0 without a DataPath but still leaves the manager initialized. Its table is
    // empty: even the executable, which a mount adds, is absent.
    EXPECT_EQ(CFileManager::Init("wd"), 0);
    EXPECT_EQ(CFileManager::IsInitialized(), 1);
    EXPECT_EQ(CFileManager::GetNameCount(), 0);
    CSStringA strDataPath;
    EXPECT_EQ(CFileManager::ReadDataPath(strDataPath), 0);
}

TEST_F(DataFolders, MountRegistersTheExecutable)
{
    // This test writes no data files; the entry comes from mounting alone. The table name keeps
    // the .exe extension, while the stored name goes without it.
    Mount(Vfs("data"));
    CFileManager::CWDEntry entry;
    ASSERT_TRUE(CFileManager::GetEntry("Quellmoor.exe", entry));
    EXPECT_EQ(entry.m_nId, 0x4745);
    EXPECT_EQ(entry.m_strStoredName, "Quellmoor");
    ASSERT_NE(entry.GetGuid(), nullptr);
    EXPECT_EQ(CFileManager::FindNameByGuid(*entry.GetGuid()), "Quellmoor.exe");
}
