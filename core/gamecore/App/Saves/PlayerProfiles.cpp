/*
 * Keeps the session's one current profile in memory and moves it to and from its folder on disk.
 * CreateProfile picks a free folder, fills the session, saves it and loads it back. LoadProfile
 * reads a file into local values and takes them over once the whole file has been read;
 * SaveProfile writes the session and the current settings. The online password takes its own path
 * through a sealed file beside the profile. Paths that lead to a deletion or to that password file
 * are first checked to lie directly below the Players folder.
 */
#include "gamecore/App/Saves/PlayerProfiles.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/shell/UserSecret.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr int PROFILE_COMPRESSION = 6;
// A profile is not written with less free space than this on the user's disk.
constexpr uint64_t MIN_FREE_DISK_BYTES = 1024 * 1024;
// Both path separators are in the list, so a name without these characters is a single folder
// level.
constexpr const char* RESERVED_FOLDER_CHARACTERS = "\"*/:<>?\\|";

struct SProfileSession {
    CSStringA m_strPath;
    CSStringW m_strPlayerName;
    CSStringW m_strAccount;
    CSStringW m_strPassword;
};

// Built on the first call, so it is ready whatever the order in which static objects are
// initialised.
SProfileSession& Session()
{
    static SProfileSession session;
    return session;
}

// Compares the low 16 bits alone: words such as 0x00010005 and 0x00020005 count as the same kind
// of file, whatever their upper halves hold.
bool IsProfileFile(uint32_t nVersion)
{
    return (nVersion & 0xFFFF) == (PROFILE_VERSION & 0xFFFF);
}

// Opens a profile file as an archive; null when it does not open.
CSArchive* OpenProfileArchive(const char* szFile, int nMode)
{
    // The stream is deleted here if it does not open. Once it has been handed to the archive,
    // deleting the archive is all that a failure needs.
    CSWDFile* pFile = new CSWDFile(szFile, nMode | StreamZlibLevel(PROFILE_COMPRESSION));
    if (!pFile->IsOk()) {
        delete pFile;
        return nullptr;
    }
    CSArchive* pArchive = new CSArchiveOnStream(pFile);
    if (!pArchive->IsOk()) {
        delete pArchive;
        return nullptr;
    }
    return pArchive;
}

bool HasFreeDiskSpace()
{
    const CSStringA strHost = ToHostPath(GetUserFolder());
    struct statvfs info;
    // An empty host path means the current directory. When the free space cannot be found out, the
    // answer is yes, so a failed query does not block saving.
    if (statvfs(strHost.IsEmpty() ? "." : strHost.GetText(), &info) != 0)
        return true;
    // Widened to 64 bits before multiplying, so large disks do not overflow. With 4096-byte
    // blocks, 256 free blocks are exactly 1048576 bytes and pass; 255 do not.
    return uint64_t(info.f_bavail) * info.f_frsize >= MIN_FREE_DISK_BYTES;
}

bool IsPlainFolderName(const char* szName)
{
    // Refuses the empty name and names made of dots alone, such as "." and "..", which would lead
    // to another folder.
    if (!*szName || std::strspn(szName, ".") == std::strlen(szName))
        return false;
    for (const char* p = szName; *p; ++p) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative
        // and count as control characters.
        if (std::strchr(RESERVED_FOLDER_CHARACTERS, *p) || (unsigned char)*p < 32)
            return false;
    }
    return true;
}

CSStringA ProfileFilePath(const CSStringA& strFolder)
{
    return CSStringA(PROFILES_FOLDER) + "\\" + strFolder + "\\" + PROFILE_FILE_NAME;
}

bool ProfileFileExists(const char* szFile)
{
    CFileManager::CWDEntry entry;
    return CFileManager::GetEntry(szFile, entry) != 0;
}

// The folder part of "Players\<folder>\UserInfo.usr"; empty when the path has another shape.
CSStringA ProfileFolderOfPath(const char* szFile)
{
    const size_t nPrefix = std::strlen(PROFILES_FOLDER);
    const size_t nSuffix = std::strlen(PROFILE_FILE_NAME);
    const size_t nLength = std::strlen(szFile);
    // The length test comes first because the later ones index from both ends, and it demands at
    // least one character of folder name. For "Players\Bob\UserInfo.usr" the lengths are 7, 12 and
    // 24: 24 exceeds 21, and the folder is the 24 - 7 - 12 - 2 = 3 characters from index 8.
    if (nLength <= nPrefix + nSuffix + 2 || strncasecmp(szFile, PROFILES_FOLDER, nPrefix) != 0 ||
        !IsVfsSeparator(szFile[nPrefix]) || strcasecmp(szFile + nLength - nSuffix, PROFILE_FILE_NAME) != 0 ||
        !IsVfsSeparator(szFile[nLength - nSuffix - 1]))
        return CSStringA();
    const CSStringA strFolder(szFile + nPrefix + 1, int(nLength - nPrefix - nSuffix - 2));
    // A deeper path such as "Players\a\b\UserInfo.usr" yields "a\b" here and is refused for its
    // separator.
    return IsPlainFolderName(strFolder) ? strFolder : CSStringA();
}

// True when the host folder of the profile, links resolved, lies directly inside the Players folder.
bool IsInsidePlayersFolder(const CSStringA& strFolder)
{
    const std::filesystem::path players(ToHostPath(GetUserFolder() + PROFILES_FOLDER).GetText());
    std::error_code error;
    // canonical fails for a path that does not exist, so a missing Players folder or profile
    // folder gives false.
    const std::filesystem::path resolvedPlayers = std::filesystem::canonical(players, error);
    if (error)
        return false;
    const std::filesystem::path resolved = std::filesystem::canonical(players / strFolder.GetText(), error);
    // Comparing the parent, not a text prefix, also refuses a link inside Players that leads
    // elsewhere and a folder nested more deeply.
    return !error && resolved.parent_path() == resolvedPlayers;
}

// The online password is kept beside the profile in a file only its owner may read, never in the
// profile itself (which may be copied or shared): "Players\<folder>\OnlinePassword", its UTF-8 text
// sealed under the user's key, which lies apart from every profile ("SecretKey" in the user folder).
constexpr char PASSWORD_FILE_NAME[] = "OnlinePassword";
constexpr char SECRET_KEY_FILE_NAME[] = "SecretKey";
constexpr size_t MAX_PASSWORD_BYTES = 1024;
// The sealed form adds its mark, nonce and tag.
constexpr size_t MAX_SEALED_BYTES = MAX_PASSWORD_BYTES + 64;

// An empty path means that no password file may be used for this profile; both the writer and the
// reader stop on it.
std::filesystem::path PasswordFileOf(const char* szProfile)
{
    const CSStringA strFolder = ProfileFolderOfPath(szProfile);
    if (strFolder.IsEmpty() || !IsInsidePlayersFolder(strFolder))
        return {};
    const std::filesystem::path players(ToHostPath(GetUserFolder() + PROFILES_FOLDER).GetText());
    return players / strFolder.GetText() / PASSWORD_FILE_NAME;
}

std::filesystem::path SecretKeyFile()
{
    return std::filesystem::path(ToHostPath(GetUserFolder()).GetText()) / SECRET_KEY_FILE_NAME;
}

void WriteRememberedPassword(const char* szProfile, const CSStringW& strPassword)
{
    const std::filesystem::path file = PasswordFileOf(szProfile);
    if (file.empty())
        return;
    std::error_code error;
    // An empty password removes the file, so a password the player has cleared does not come back
    // with the next load.
    if (strPassword.IsEmpty()) {
        std::filesystem::remove(file, error);
        return;
    }
    char szUtf8[MAX_PASSWORD_BYTES + 1];
    std::vector<uint8_t> sealed;
    std::string strError;
    if (WideToUtf8(szUtf8, int(sizeof(szUtf8)), strPassword.GetText()) <= 0 ||
        !SealUserSecret(SecretKeyFile(), szUtf8, sealed, strError)) {
        REPORT_ERROR("The online password could not be kept in \"%s\": %s", file.c_str(), strError.c_str());
        return;
    }
    // Made for its owner alone before a byte is written; a link in its place is not followed.
    const int nFile = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The mode given to open applies just when the file is created. fchmod also narrows a file
    // that was already there, and it runs before the write so that the new content never lies
    // under wider rights. A short write counts as a failure.
    const bool bWritten = nFile >= 0 && fchmod(nFile, 0600) == 0 &&
                          write(nFile, sealed.data(), sealed.size()) == ssize_t(sealed.size());
    if (nFile >= 0)
        close(nFile);
    if (!bWritten)
        REPORT_ERROR("The online password could not be kept in \"%s\"", file.c_str());
}

// Empty when there is none; one that others may read, that is not the user's or that the user's key
// does not open is refused. An older file holding the text in the clear is read (bClear says so).
CSStringW ReadRememberedPassword(const char* szProfile, bool& bClear)
{
    bClear = false;
    const std::filesystem::path file = PasswordFileOf(szProfile);
    const int nFile = file.empty() ? -1 : open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (nFile < 0)
        return CSStringW();
    struct stat info {};
    // Bounds the read: at most 1024 + 64 = 1088 bytes are taken, however long the file is.
    std::vector<uint8_t> bytes(MAX_SEALED_BYTES);
    ssize_t nRead = -1;
    // The open descriptor is examined, not the name, so the file checked is the file read. Mode
    // 0600 passes; 0640 fails, since 0640 & 077 is 040. On failure nRead stays -1 and the result
    // is empty.
    if (fstat(nFile, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) == 0)
        nRead = read(nFile, bytes.data(), bytes.size());
    else
        REPORT_ERROR("The online password file \"%s\" may be read by others and was not used (chmod 600 it)", file.c_str());
    close(nFile);
    if (nRead <= 0)
        return CSStringW();
    bytes.resize(size_t(nRead));
    std::string strPlain, strError;
    const EUserSecretOpen opened = OpenUserSecret(SecretKeyFile(), bytes, strPlain, strError);
    if (opened == EUserSecretOpen::Refused) {
        REPORT_ERROR("The online password file \"%s\" was not used: %s", file.c_str(), strError.c_str());
        return CSStringW();
    }
    // Tells LoadProfile to save the profile again, which replaces the clear text with a sealed
    // file.
    bClear = opened == EUserSecretOpen::NotSealed;
    char16_t szPassword[MAX_PASSWORD_BYTES + 1];
    // The buffer counts UTF-16 units, and UTF-8 text never becomes more units than it has bytes,
    // so 1024 bytes and the terminator fit.
    if (strPlain.empty() || strPlain.size() > MAX_PASSWORD_BYTES ||
        Utf8ToWide(szPassword, int(std::size(szPassword)), strPlain.data(), int(strPlain.size())) <= 0)
        return CSStringW();
    return CSStringW(szPassword);
}

} // namespace

// Replaces one character by one: "A/B:C" becomes "A_B_C". Different names can therefore share a
// result, as "A/B" and "A:B" do; CreateProfile tells them apart by a number, and the true name is
// stored inside the profile.
CSStringA MakeProfileFolderName(const CSStringW& strName)
{
    CSStringA strFolder = CSStringA::FromWide(strName.GetText());
    if (strFolder.IsEmpty())
        return CSStringA("_");
    char* pChars = strFolder.GetBuffer(-1);
    if (!pChars)
        return CSStringA();
    for (char* p = pChars; *p; ++p) {
        if (std::strchr(RESERVED_FOLDER_CHARACTERS, *p) || (unsigned char)*p < 32)
            *p = '_';
    }
    strFolder.SetLength(-1);
    // "." and ".." would name the Players folder itself or the user folder.
    return IsPlainFolderName(strFolder) ? strFolder : CSStringA();
}

void ListProfiles(CSArray<SSettingsFile>& arrProfiles)
{
    arrProfiles.RemoveAll();
    CSStringA strPattern = CSStringA(PROFILES_FOLDER) + "\\*\\" + PROFILE_FILE_NAME;
    CSStringA strFile;
    // A negative handle means that nothing was found, and there is then no search to close.
    // Otherwise strFile already holds the first match, hence the loop that tests at its end.
    const int nSearch = CFileManager::FindFirst(strPattern, strFile);
    if (nSearch < 0)
        return;
    do {
        SSettingsFile profile;
        // Files that do not open or are no profile are left out of the list without a report.
        if (ReadProfileName(strFile, profile.m_strName)) {
            profile.m_strPath = strFile;
            arrProfiles.Add(profile);
        }
    } while (CFileManager::FindNext(nSearch, strFile) == 0);
    CFileManager::FindClose(nSearch);
    arrProfiles.Sort([](const SSettingsFile& a, const SSettingsFile& b) { return a.m_strName.CompareNoCase(b.m_strName) < 0; });
}

bool ReadProfileName(const char* szFile, CSStringW& strName)
{
    CSArchive* pArchive = OpenProfileArchive(szFile, STREAM_READ);
    if (!pArchive)
        return false;
    // The version word comes first in the file, and the name is read only if it fits, so a foreign
    // file's bytes are not taken for text.
    const bool bProfile = IsProfileFile(pArchive->ReadVersion());
    const bool bRead = bProfile && strName.Read(*pArchive);
    delete pArchive;
    return bRead;
}

// Cuts the path at its last backslash: "Players\Bob\UserInfo.usr" gives "Players\Bob".
CSStringA GetProfileFolder()
{
    const CSStringA& strPath = Session().m_strPath;
    int nLast = -1;
    for (int i = 0; i < strPath.GetLength(); ++i) {
        if (strPath[i] == '\\')
            nLast = i;
    }
    return nLast < 0 ? CSStringA(PROFILES_FOLDER) : strPath.Left(nLast);
}

CSStringW GetLastPlayer()
{
    std::string strValue;
    if (!OpenSettingsKey("Interface").ReadString("LastPlayer", strValue))
        return CSStringW();
    return CSStringW::FromAnsi(strValue.c_str());
}

// Outside the saved-games mode a missing or unloadable last profile gives false and creates
// nothing. In that mode the search falls back to the name "default", and a new profile of that
// name is made when nothing could be loaded.
bool LoadStartProfile()
{
    const bool bGamesFolder = CFileManager::GetSavedGamesMode() != 0;
    CSStringW strName = GetLastPlayer();
    if (strName.IsEmpty()) {
        if (!bGamesFolder)
            return false;
        strName = u"default";
    }
    CSArray<SSettingsFile> arrProfiles;
    ListProfiles(arrProfiles);
    for (const SSettingsFile& profile : arrProfiles) {
        // Names are compared exactly here, unlike the sorting of the list. The first match
        // decides: if it does not load, later profiles of the same name are not tried.
        if (profile.m_strName == strName) {
            if (LoadProfile(profile.m_strPath))
                return true;
            break;
        }
    }
    return bGamesFolder && CreateProfile(CSStringW(u"default"));
}

bool CreateProfile(const CSStringW& strName)
{
    const CSStringA strFolder = MakeProfileFolderName(strName);
    if (strFolder.IsEmpty()) {
        REPORT_ERROR("Refused to create a profile whose folder name would be \"%s\"",
                     CSStringA::FromWide(strName.GetText()).GetText());
        return false;
    }
    CSStringA strFile = ProfileFilePath(strFolder);
    // Tries "Bob", then "Bob1" up to "Bob99". When "Bob99" is taken as well, i has reached 100 and
    // creation fails with the session still unchanged.
    for (int i = 1; ProfileFileExists(strFile); ++i) {
        if (i > PROFILE_MAX_NUMBER)
            return false;
        char szNumber[16];
        std::snprintf(szNumber, sizeof(szNumber), "%d", i);
        strFile = ProfileFilePath(strFolder + szNumber);
    }
    // SaveProfile takes the path and the name from the session, so both must be set before it
    // runs. ResetProfileDefaults clears the account but leaves these two alone.
    Session().m_strPath = strFile;
    Session().m_strPlayerName = strName;
    ResetProfileDefaults();
    // Loading the new file back also applies the settings and records the player as the last one.
    return SaveProfile() && LoadProfile(strFile);
}

bool LoadProfile(const char* szFile)
{
    if (!szFile || !ProfileFileExists(szFile))
        return false;
    CSArchive* pArchive = OpenProfileArchive(szFile, STREAM_READ);
    if (!pArchive)
        return false;
    if (!IsProfileFile(pArchive->ReadVersion())) {
        delete pArchive;
        return false;
    }
    CSStringW strName;
    CSStringW strAccount;
    CSStringW strStoredPassword;
    int32_t nSize = 0;
    // The fields must be read in the order in which SaveProfile writes them. Their results are not
    // tested one by one: the archive's state is asked once, after the settings.
    strName.Read(*pArchive);
    strAccount.Read(*pArchive);
    strStoredPassword.Read(*pArchive);
    pArchive->ReadI32(nSize);
    // A copy takes what is read, so a file that turns out damaged leaves the running settings and
    // the session as they were.
    CSettings settings(GetCurrentSettings());
    settings.Load(*pArchive);
    const bool bWhole = pArchive->IsOk();
    delete pArchive;
    if (!bWhole) {
        REPORT_ERROR("The player profile \"%s\" is damaged and was not loaded", szFile);
        return false;
    }

    SProfileSession& session = Session();
    session.m_strPath = szFile;
    session.m_strPlayerName = strName;
    session.m_strAccount = strAccount;
    // The password is kept sealed in a file of its own. One found in the clear, in that file or in the
    // profile itself (an older profile), is taken and sealed at once, and the profile written again
    // without it.
    bool bClearPassword = false;
    // The sealed file wins; the profile's own password field is used just when that file gives
    // nothing.
    session.m_strPassword = ReadRememberedPassword(szFile, bClearPassword);
    if (session.m_strPassword.IsEmpty())
        session.m_strPassword = strStoredPassword;
    GetCurrentSettings() = settings;
    ApplySettings(GetCurrentSettings(), false);
    OpenSettingsKey("Interface").WriteString("LastPlayer", CSStringA::FromWide(strName.GetText()).GetText());
    // Saves again when the stored settings have another size than this program writes, or when a
    // password was found in the clear. The result is not used: the profile counts as loaded even
    // if this save fails.
    if (nSize != CSettings::STORED_SIZE || !strStoredPassword.IsEmpty() || bClearPassword)
        SaveProfile();
    return true;
}

bool SaveProfile()
{
    const SProfileSession& session = Session();
    if (session.m_strPath.IsEmpty())
        return false;
    // Checked before the file is opened for writing, so a nearly full disk leaves the stored
    // profile untouched. The player is told which folder is short of space.
    if (!HasFreeDiskSpace()) {
        CSStringW strFormat;
        TranslateHook(strFormat, "translateMessageNotEnoughDiskSpaceInfo");
        const CSStringW strFolder = CSStringW::FromAnsi(GetUserFolder().GetText());
        const SFormatArg arg = SFormatArg::TextW(strFolder.GetText());
        char16_t szMessage[512];
        StrFormatChecked(szMessage, int(std::size(szMessage)), strFormat.GetText(), &arg, 1);
        GetSettingsTarget().ShowScreenMessage(szMessage);
        return false;
    }
    CSArchive* pArchive = OpenProfileArchive(session.m_strPath, STREAM_WRITE);
    if (!pArchive)
        return false;
    pArchive->WriteVersion(PROFILE_VERSION);
    session.m_strPlayerName.Write(*pArchive);
    session.m_strAccount.Write(*pArchive);
    // The password field stays in the stored form, always empty: the password has a file of its own.
    CSStringW().Write(*pArchive);
    // This failing does not fail the save: it reports its own errors, and the profile is written
    // without the password either way.
    WriteRememberedPassword(session.m_strPath, session.m_strPassword);
    pArchive->WriteI32(CSettings::STORED_SIZE);
    GetCurrentSettings().Store(*pArchive);
    // Closed explicitly before the deletion, because the result of closing decides whether the
    // save succeeded.
    const bool bWritten = pArchive->Close() != 0;
    delete pArchive;
    return bWritten;
}

// The path must pass two tests before anything is removed: its text must have the shape of a
// profile path, and its folder, with links resolved, must lie directly in Players. A null path
// fails the first.
bool DeleteProfile(const char* szFile)
{
    const CSStringA strFolder = szFile ? ProfileFolderOfPath(szFile) : CSStringA();
    if (strFolder.IsEmpty() || !IsInsidePlayersFolder(strFolder)) {
        REPORT_ERROR("Refused to delete \"%s\": it is no profile in the Players folder", szFile ? szFile : "");
        return false;
    }
    // Deleting the current profile forgets it first; otherwise a later SaveProfile would still
    // write to the deleted path. strFolder is a copy, so the reset cannot change it even if szFile
    // points into the session's own path.
    if (!Session().m_strPath.IsEmpty() && ProfileFolderOfPath(Session().m_strPath).CompareNoCase(strFolder) == 0)
        ResetProfileSession();
    return DeleteFolderRecursive(CSStringA(PROFILES_FOLDER) + "\\" + strFolder) != 0;
}

// The path and the player's name stay, so a following SaveProfile writes the defaults into the
// same profile.
void ResetProfileDefaults()
{
    Session().m_strAccount = CSStringW();
    Session().m_strPassword = CSStringW();
    ResetSettings(GetCurrentSettings(), true, true, true, true, true);
}

void SetProfileOnlineAccount(const CSStringW& strAccount, const CSStringW& strPassword)
{
    Session().m_strAccount = strAccount;
    Session().m_strPassword = strPassword;
    // Without a loaded profile the account lives in memory alone and is gone after
    // ResetProfileSession.
    if (!Session().m_strPath.IsEmpty())
        SaveProfile();
}

// The reference leads into the session itself, as do those of the getters below: its text changes
// with the next load, creation or reset, so a caller that needs the old value must copy it.
const CSStringA& GetCurrentProfilePath()
{
    return Session().m_strPath;
}

const CSStringW& GetPlayerName()
{
    return Session().m_strPlayerName;
}

const CSStringW& GetOnlineAccountName()
{
    return Session().m_strAccount;
}

const CSStringW& GetOnlinePassword()
{
    return Session().m_strPassword;
}

// Clears memory alone; the profile and password files on disk stay, as do the current settings.
void ResetProfileSession()
{
    Session() = SProfileSession();
}
