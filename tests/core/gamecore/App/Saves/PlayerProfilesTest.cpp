/*
 * Drives the player-profile functions from outside: a test creates or writes a profile, changes
 * the session, loads again and compares the settings in memory with the files on disk. The current
 * profile, its settings and the online password are state shared by these calls, so the order
 * inside a test matters, and ResetProfileSession stands for a restart between a save and a load.
 * Two helpers go past the profile code: one reads the head of a stored profile, the other writes
 * profiles in older forms. Paths with backslashes go to the game's functions, while Host paths
 * look at the disk directly.
 */
#include "gamecore/App/Saves/PlayerProfiles.h"

#include "core/gamecore/App/ProfileFixture.h"
#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Narrow text compares directly with plain literals and prints readably when a check fails. The
// test with an accented password compares UTF-16 text instead.
std::string Narrow(const CSStringW& str)
{
    return CSStringA::FromWide(str.GetText()).GetText();
}

class PlayerProfiles : public CProfileTest {
protected:
    // Reads the three strings at the head of a profile file.
    static bool ReadHead(const char* szFile, CSStringW& strName, CSStringW& strAccount, CSStringW& strPassword)
    {
        // Opened with the same zlib flags the writer below uses. The fields must be read in stored
        // order, and the && chain stops at the first failure, leaving the later strings as they
        // were.
        CSArchiveOnStream archive(new CSWDFile(szFile, STREAM_READ | StreamZlibLevel(6)));
        return archive.ReadVersion() == PROFILE_VERSION && strName.Read(archive) && strAccount.Read(archive) &&
               strPassword.Read(archive);
    }
    // Writes a profile in an older form: version nVersion, the fields that version has, a custom
    // primary key list and a clear-text password.
    static void WriteOldProfile(const char* szFile, int nVersion, const char16_t* szPassword)
    {
        CSArchiveOnStream archive(new CSWDFile(szFile, STREAM_WRITE | StreamZlibLevel(6)));
        // The version sits in the top byte above a fixed tag: version 4 gives 0x04005453.
        archive.WriteVersion(0x00005453u | uint32_t(nVersion) << 24);
        CSStringW(u"Old").Write(archive);
        CSStringW(u"acct").Write(archive);
        CSStringW(szPassword).Write(archive);
        archive.WriteI32(1000);
        for (int i = 0; i < 3; ++i)
            archive.WriteF32(1.0f);
        // Versions 1 and 2 hold 10 integers here, version 3 holds 12 and version 4 holds 14. A
        // wrong count would shift each later field. The value 7 marks what really came from the
        // file, which the defaults test relies on.
        const int nControlInts = nVersion >= 4 ? 14 : nVersion == 3 ? 12 : 10;
        for (int i = 0; i < nControlInts; ++i)
            archive.WriteI32(7);
        CKeyBindingList keys;
        FillKeyBindings(keys, false);
        // Makes the stored list differ from the standard bindings, so a test can tell a list that
        // was read from one that was filled in.
        keys[0].m_nKey = 99;
        keys.Store(archive);
        if (nVersion >= 2)
            keys.Store(archive);
        for (int i = 0; i < 9; ++i)
            archive.WriteI32(100);
        // Exactly 16 bytes, without the terminating zero of the literal.
        archive.Write("GUIDGUIDGUIDGUID", 16);
        archive.WriteI32(0);
        if (nVersion >= 3)
            archive.WriteI32(0);
        for (int i = 0; i < 256; ++i)
            archive.WriteI32(0);
        // ASSERT leaves only this helper, not the test that called it, so a failed write shows up
        // there as a failed load as well.
        ASSERT_TRUE(archive.Close());
    }
};

// Reserved characters turn into underscores one for one, and an empty name becomes a single
// underscore. A name made of dots alone gives an empty folder name, while "..\.." keeps its dots
// because the replaced backslash leaves ".._..", an ordinary name.
TEST(ProfileFolderName, ReservedCharactersAndDotNames)
{
    struct Case {
        const char16_t* szName;
        const char* szFolder;
    };
    const Case cases[] = {
        {u"Ann", "Ann"}, {u"???", "___"}, {u"", "_"}, {u"a/b\\c:d", "a_b_c_d"},
        {u".", ""}, {u"..", ""}, {u"...", ""}, {u"..\\..", ".._.."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(MakeProfileFolderName(CSStringW(c.szName)).GetText()), c.szFolder) << c.szFolder;
}

TEST_F(PlayerProfiles, CreateSaveListAndLoad)
{
    ASSERT_TRUE(CreateProfile(CSStringW(u"Ann")));
    EXPECT_EQ(std::string(GetCurrentProfilePath().GetText()), "Players\\Ann\\UserInfo.usr");
    EXPECT_EQ(std::string(GetProfileFolder().GetText()), "Players\\Ann");
    EXPECT_EQ(Narrow(GetLastPlayer()), "Ann");
    EXPECT_TRUE(std::filesystem::exists(Host("user/Players/Ann/UserInfo.usr")));

    CSettings& settings = GetCurrentSettings();
    settings.m_nAutoSaveMin = 17;
    settings.m_arrAltKeyBinding[4].m_nKey = 44;
    settings.m_fGammaTotal = 1.7f;
    // The changes have to be saved here, because the next CreateProfile switches the session to
    // another profile with its own settings.
    ASSERT_TRUE(SaveProfile());
    // The name is taken, so the folder gets a number, Ann1, while the first profile's folder stays
    // as it is.
    ASSERT_TRUE(CreateProfile(CSStringW(u"Ann")));
    EXPECT_EQ(std::string(GetCurrentProfilePath().GetText()), "Players\\Ann1\\UserInfo.usr");
    ASSERT_TRUE(CreateProfile(CSStringW(u"bob")));
    EXPECT_EQ(GetCurrentSettings().m_nAutoSaveMin, 5);

    CSArray<SSettingsFile> arrProfiles;
    ListProfiles(arrProfiles);
    ASSERT_EQ(arrProfiles.GetSize(), 3);
    EXPECT_EQ(Narrow(arrProfiles[2].m_strName), "bob") << "sorted by name without case";

    ASSERT_TRUE(LoadProfile("Players\\Ann\\UserInfo.usr"));
    EXPECT_EQ(Narrow(GetPlayerName()), "Ann");
    EXPECT_EQ(GetCurrentSettings().m_nAutoSaveMin, 17);
    EXPECT_EQ(GetCurrentSettings().m_arrAltKeyBinding[4].m_nKey, 44);
    EXPECT_EQ(GetCurrentSettings().m_fGammaTotal, 1.7f) << "the graphics part follows the machine";

    // Ann was loaded after bob was created, so the start profile must follow the last load and not
    // the last creation.
    ResetProfileSession();
    EXPECT_TRUE(LoadStartProfile()) << "the last player is loaded";
    EXPECT_EQ(Narrow(GetPlayerName()), "Ann");

    CErrorCapture errors;
    EXPECT_FALSE(LoadProfile("Players\\Nobody\\UserInfo.usr"));
    WriteHostFile("user/Players/Foreign/UserInfo.usr", "not a profile");
    // The file was written straight to the host disk, so the file manager is told of it before the
    // load is tried.
    CFileManager::RegisterFile(Vfs("user\\").c_str(), "Players\\Foreign\\UserInfo.usr", nullptr, false, false);
    EXPECT_FALSE(LoadProfile("Players\\Foreign\\UserInfo.usr"));
    // Neither failed load replaced the profile that was current before.
    EXPECT_EQ(Narrow(GetPlayerName()), "Ann");
}

TEST_F(PlayerProfiles, PasswordIsNeverWritten)
{
    ASSERT_TRUE(CreateProfile(CSStringW(u"Ann")));
    // There is no SaveProfile call before the head is read back: setting the account writes the
    // profile by itself.
    SetProfileOnlineAccount(CSStringW(u"acct"), CSStringW(u"secret"));
    EXPECT_EQ(Narrow(GetOnlinePassword()), "secret") << "kept for the session";
    CSStringW strName, strAccount, strPassword;
    ASSERT_TRUE(ReadHead("Players\\Ann\\UserInfo.usr", strName, strAccount, strPassword));
    EXPECT_EQ(Narrow(strAccount), "acct");
    EXPECT_TRUE(strPassword.IsEmpty());

    // An older profile holding its password in the clear is read and written again without it: the
    // password goes, sealed, into its own file.
    WriteOldProfile("Players\\Old\\UserInfo.usr", 4, u"clear");
    ASSERT_TRUE(LoadProfile("Players\\Old\\UserInfo.usr"));
    EXPECT_EQ(Narrow(GetOnlinePassword()), "clear");
    // Drops the password held in memory. The second load has to find it on disk, and the head read
    // afterwards shows it is no longer in the profile itself.
    ResetProfileSession();
    ASSERT_TRUE(LoadProfile("Players\\Old\\UserInfo.usr"));
    EXPECT_EQ(Narrow(GetOnlinePassword()), "clear");
    ASSERT_TRUE(ReadHead("Players\\Old\\UserInfo.usr", strName, strAccount, strPassword));
    EXPECT_TRUE(strPassword.IsEmpty());
    EXPECT_EQ(Narrow(strAccount), "acct");
}

// The next start logs in with the remembered password, which lies sealed in a file of the profile's
// folder that only its owner may read; one that others may read, or that the user's key does not open,
// is not used; an older file in the clear is read and sealed at once.
TEST_F(PlayerProfiles, TheOnlinePasswordIsRememberedSealedInAFileOnlyItsOwnerMayRead)
{
    namespace fs = std::filesystem;
    // Reads the raw bytes past the game's own file classes. A file that is not there reads as
    // empty text, in which no password would be found, so the test first asserts that the file
    // exists.
    const auto contents = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    ASSERT_TRUE(CreateProfile(CSStringW(u"Ann")));
    // The accented character makes sure the sealed form brings back the full 16-bit text and not a
    // narrowed one.
    SetProfileOnlineAccount(CSStringW(u"acct"), CSStringW(u"s3cret \u00e9"));
    const fs::path file = fs::path(ToHostPath(GetUserFolder() + "Players\\Ann").GetText()) / "OnlinePassword";
    // The key lies in the user folder itself, beside the profile folders and not inside Ann's.
    const fs::path key = fs::path(ToHostPath(GetUserFolder()).GetText()) / "SecretKey";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, ownerOnly);
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, ownerOnly);
    EXPECT_EQ(contents(file).find("s3cret"), std::string::npos) << "never in the clear";

    ResetProfileSession();
    ASSERT_TRUE(LoadProfile("Players\\Ann\\UserInfo.usr"));
    EXPECT_EQ(std::u16string(GetOnlinePassword().GetText()), u"s3cret \u00e9");

    // The cases run in order and build on each other: the second removes the key, the third puts a
    // different one in its place, and the fourth seals a fresh password under that one. Reordering
    // them changes what each of them tests.
    struct Case {
        const char* szWhat;
        std::function<void()> fnDamage;
        const char* szError;
    } refusals[] = {
        {"others may read it", [&] { fs::permissions(file, fs::perms::group_read, fs::perm_options::add); },
         "may be read by others"},
        {"its key is gone", [&] { fs::remove(key); }, "cannot be read"},
        {"sealed under another key", [&] {
             std::ofstream(key, std::ios::binary) << std::string(32, 'k');
             // A newly created file gets its mode from the process, so it is narrowed to the
             // owner. The load then meets a wrong key and not a wrong mode.
             fs::permissions(key, ownerOnly, fs::perm_options::replace);
         },
         "another key or is damaged"},
        {"one byte changed", [&] {
             // Seals again under the present key. Without this the file would still belong to the
             // first key and be refused for that, with the same message, whatever the changed byte
             // did.
             SetProfileOnlineAccount(CSStringW(u"acct"), CSStringW(u"s3cret"));
             std::string bytes = contents(file);
             bytes.back() ^= 1;
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         },
         "another key or is damaged"},
    };
    for (const Case& c : refusals) {
        c.fnDamage();
        CErrorCapture errors;
        ResetProfileSession();
        // A password that cannot be used does not stop the profile: the load succeeds, the
        // password stays empty and the reason is reported.
        ASSERT_TRUE(LoadProfile("Players\\Ann\\UserInfo.usr")) << c.szWhat;
        EXPECT_TRUE(GetOnlinePassword().IsEmpty()) << c.szWhat;
        EXPECT_TRUE(errors.Contains(c.szError)) << c.szWhat;
        // Takes back the read permission the first case added, so the later cases fail for their
        // own reason. This call throws if the file is gone, so a refused file must still be on
        // disk.
        fs::permissions(file, ownerOnly);
    }

    // The clear text an older game kept is used, and sealed at once.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "older";
    ResetProfileSession();
    ASSERT_TRUE(LoadProfile("Players\\Ann\\UserInfo.usr"));
    EXPECT_EQ(Narrow(GetOnlinePassword()), "older");
    EXPECT_EQ(contents(file).find("older"), std::string::npos);
    // The first load took the clear text and this one must open the sealed form, so both ways to
    // the same password are covered.
    ResetProfileSession();
    ASSERT_TRUE(LoadProfile("Players\\Ann\\UserInfo.usr"));
    EXPECT_EQ(Narrow(GetOnlinePassword()), "older");

    // Forgetting the password removes the file.
    SetProfileOnlineAccount(CSStringW(u"acct"), CSStringW());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PlayerProfiles, OlderVersionsGetTheirDefaults)
{
    for (int nVersion : {1, 3}) {
        WriteOldProfile("Players\\Old\\UserInfo.usr", nVersion, u"");
        ASSERT_TRUE(LoadProfile("Players\\Old\\UserInfo.usr")) << nVersion;
        const CSettings& settings = GetCurrentSettings();
        // Version 1 ends up with 199 although its file holds 99, so its stored list does not reach
        // the settings. Version 3 keeps the 99.
        EXPECT_EQ(settings.m_arrKeyBinding[0].m_nKey, nVersion == 1 ? 199 : 99) << nVersion;
        EXPECT_EQ(settings.m_arrAltKeyBinding[11].m_nKey, nVersion == 1 ? 46 : 59) << "version 1 has no second list";
        // The file's control integers are all 7, so the 1 and the 0 expected here are defaults.
        // The horizontal look below is 7 for version 3, which does store it.
        EXPECT_EQ(settings.m_nAutoAimMagic, 1);
        EXPECT_EQ(settings.m_nAutoAimShoot, 0);
        EXPECT_EQ(settings.m_nInvertedHorizontalLook, nVersion == 1 ? 0 : 7);
        EXPECT_EQ(settings.m_nShowNetPlayersNames, nVersion == 1 ? 1 : 0);
        EXPECT_EQ(settings.m_arrVolumes[SOUND_VOLUME_MUSIC], 100);
        EXPECT_EQ(settings.m_nHorizonObjects, 1);
    }
}

TEST_F(PlayerProfiles, HundredFoldersOfOneNameAreTheLimit)
{
    ASSERT_TRUE(CreateProfile(CSStringW(u"Bob")));
    // Together with the plain Bob folder this takes each number up to and including
    // PROFILE_MAX_NUMBER. One byte per file is enough, since an occupied name counts even when its
    // content is no profile.
    for (int i = 1; i <= PROFILE_MAX_NUMBER; ++i) {
        const std::string strFile = "Players\\Bob" + std::to_string(i) + "\\UserInfo.usr";
        CSWDFile file(strFile.c_str(), STREAM_WRITE);
        file.Write("x", 1);
        ASSERT_TRUE(file.Close());
    }
    EXPECT_FALSE(CreateProfile(CSStringW(u"Bob")));
}

TEST_F(PlayerProfiles, DeletionStaysInsideThePlayersFolder)
{
    ASSERT_TRUE(CreateProfile(CSStringW(u"Ann")));
    // Bob is created last and is therefore the current profile, which is what lets the end of the
    // test check that deleting him clears the current path.
    ASSERT_TRUE(CreateProfile(CSStringW(u"Bob")));
    WriteHostFile("user/keep.txt", "keep");
    WriteHostFile("outside/keep.txt", "keep");
    // A link inside Players that leads out of it. A deletion that followed it would reach
    // outside/keep.txt.
    std::filesystem::create_symlink(Host("outside"), Host("user/Players/Link"));

    CErrorCapture errors;
    // These paths try to leave through dot-dot at the start and in the middle, name the Players
    // folder itself, go through the link, or begin in another folder.
    for (const char* szFile : {"Players\\..\\UserInfo.usr", "Players\\.\\UserInfo.usr", "Players\\UserInfo.usr",
                               "Players\\Ann\\..\\..\\UserInfo.usr", "Players\\Link\\UserInfo.usr", "Other\\Ann\\UserInfo.usr"})
        EXPECT_FALSE(DeleteProfile(szFile)) << szFile;
    EXPECT_TRUE(std::filesystem::exists(Host("outside/keep.txt")));
    EXPECT_TRUE(std::filesystem::exists(Host("user/keep.txt")));
    EXPECT_TRUE(std::filesystem::exists(Host("user/Players/Ann/UserInfo.usr")));

    EXPECT_TRUE(DeleteProfile("Players\\Bob\\UserInfo.usr"));
    // Deleting a profile removes its whole folder, not just the UserInfo.usr named in the call.
    EXPECT_FALSE(std::filesystem::exists(Host("user/Players/Bob")));
    EXPECT_TRUE(GetCurrentProfilePath().IsEmpty()) << "the loaded profile was deleted";
    CSArray<SSettingsFile> arrProfiles;
    ListProfiles(arrProfiles);
    EXPECT_EQ(arrProfiles.GetSize(), 1);
}

} // namespace
