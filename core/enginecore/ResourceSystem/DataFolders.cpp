// Mounting of the file system: its settings, the data, user and output folders and the folder scan.
#include "enginecore/ResourceSystem/FileManager.h"

#include "enginecore/ResourceSystem/FileSystemUtil.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/Array.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/XdgFolders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* PRODUCT_KEY = "Software\\Ostrel Works\\Quellmoor";
// Host paths met in the scan are limited to this length (which also bounds the recursion).
constexpr int MAX_SCAN_PATH = 519;
// Extensions of the data-file list longer than this are cut.
constexpr int MAX_EXTENSION_LENGTH = 259;

struct SFolders {
    CSArray<CSStringA> arrSources;
    CSStringA strDataFolder;
    CSStringA strUserFolder;
    CSStringA strOutputFolder;
    int nSavedGamesMode = 0;
    CSArray<CSStringA> arrExtensions;
    bool bAllFiles = false;
};

// Never destroyed: other statics may still ask for folders during process exit.
SFolders& Folders()
{
    static SFolders* s_pFolders = new SFolders;
    return *s_pFolders;
}

CRegistryKeyPair SettingsKey(const char* szSubKey, CRegistryStore& store = GetRegistryStore())
{
    return store.OpenKeyPair(PRODUCT_KEY).OpenSubKey(szSubKey);
}

bool ReadSetting(const CRegistryKeyPair& key, const char* szName, CSStringA& strOut)
{
    std::string strValue;
    if (!key.ReadString(szName, strValue))
        return false;
    strOut = strValue.c_str();
    return true;
}

bool EndsWith(const CSStringA& strText, const char* szSuffix)
{
    const int nSuffix = int(std::strlen(szSuffix));
    return strText.GetLength() >= nSuffix && std::strcmp(strText.GetText() + strText.GetLength() - nSuffix, szSuffix) == 0;
}

void AppendSeparator(CSStringA& strFolder)
{
    if (!strFolder.IsEmpty() && !EndsWith(strFolder, "\\"))
        strFolder += "\\";
}

// The pieces of a ";" list, each trimmed at both ends.
CSArray<CSStringA> SplitList(const char* szText)
{
    CSArray<CSStringA> arrPieces;
    CSStringA strRest(szText);
    while (!strRest.IsEmpty()) {
        CSStringA strPiece = strRest.CutBeforeAny(";");
        strRest = strRest.MidToEnd(1);
        strPiece.TrimLeft();
        strPiece.TrimRight();
        arrPieces.Add(strPiece);
    }
    return arrPieces;
}

// The shell folders of this host, in the file system's form ("\" separators).
CSStringA DocumentsFolder()
{
    return ToVfsPath(GetXdgFolder("XDG_DOCUMENTS_DIR", "/Documents").c_str());
}

CSStringA LocalAppDataFolder()
{
    return ToVfsPath(GetXdgFolder("XDG_DATA_HOME", "/.local/share").c_str());
}

// This host has no saved-games folder; the modes that ask for one fall back as when it is missing.
bool SavedGamesFolder(CSStringA& /*strOut*/)
{
    return false;
}

// The saved-games mode: absent 0; present but not a DWORD 0, and 0 is written back.
int ReadSavedGamesMode(CRegistryKeyPair& key)
{
    constexpr const char* VALUE = "EnableGamesForWindows";
    if (!key.ValueExists(VALUE))
        return 0;
    uint32_t nMode = 0;
    if (!key.ReadDword(VALUE, nMode)) {
        key.WriteDword(VALUE, 0);
        return 0;
    }
    return nMode <= 2 ? int(nMode) : 0;
}

bool IsModsArchive(const char* szPrefix, const char* szFile)
{
    const size_t nLength = std::strlen(szFile);
    return nLength > 3 && strcasecmp(szFile + nLength - 3, ".wd") == 0 && strcasecmp(szPrefix, "Mods") == 0;
}

// Mods archives need a non-zero value under "Mods"; a new one is recorded with 0 and stays out.
bool IsModAdmitted(const char* szFile)
{
    CRegistryKeyPair mods = SettingsKey("Mods");
    uint32_t nAdmit = 0;
    if (!mods.ReadDword(szFile, nAdmit)) {
        mods.WriteDword(szFile, 0);
        return false;
    }
    return nAdmit != 0;
}

}  // namespace

// ---- folders ----

int CFileManager::SetDataFolder(const char* szText, CSStringA& strOut)
{
    if (!szText || !*szText)
        return 0;
    CSStringA strFolder(szText);
    strFolder = strFolder.CutBeforeAny(";");
    if (EndsWith(strFolder, "/>"))
        strFolder.DropRight(2);
    for (int i = 0; i < 2 && EndsWith(strFolder, "/"); ++i)
        strFolder.DropRight(1);
    AppendSeparator(strFolder);
    strOut = strFolder;
    return 1;
}

int CFileManager::SetSourceList(const char* szText)
{
    SFolders& folders = Folders();
    folders.arrSources.RemoveAll();
    for (const CSStringA& strPiece : SplitList(szText)) {
        CSStringA strSource;
        if (SetDataFolder(strPiece, strSource))
            folders.arrSources.Add(strSource);
    }
    return folders.arrSources.GetSize();
}

int CFileManager::ReadUserFolders(CSStringA& strDocuments, CSStringA& strAppData, int& nMode)
{
    strDocuments = "";
    strAppData = "";
    nMode = 0;
    CRegistryKeyPair key = OpenSettingsKey(GetRegistryStore());
    CSStringA strSubFolder;
    if (!ReadSetting(key, "MyDocumentsFolder", strSubFolder) || strSubFolder.IsEmpty())
        return 0;
    nMode = ReadSavedGamesMode(key);

    CSStringA strBase;
    if (nMode != 0 && !SavedGamesFolder(strBase) && nMode != 2)
        nMode = 0;
    if (strBase.IsEmpty())
        strBase = DocumentsFolder();
    if (strBase.IsEmpty())
        return 0;
    AppendSeparator(strBase);
    strDocuments = strBase + strSubFolder;

    CSStringA strAppSubFolder;
    if (nMode != 0 && ReadSetting(key, "AppDataFolder", strAppSubFolder) && !strAppSubFolder.IsEmpty()) {
        CSStringA strAppBase = LocalAppDataFolder();
        if (!strAppBase.IsEmpty()) {
            AppendSeparator(strAppBase);
            strAppData = strAppBase + strAppSubFolder;
        }
    }
    return 1;
}

CRegistryKeyPair CFileManager::OpenSettingsKey(CRegistryStore& store)
{
    return SettingsKey("FileSystem", store);
}

int CFileManager::ReadDataPath(CSStringA& strOut)
{
    CSStringA strDataPath;
    return ReadSetting(OpenSettingsKey(GetRegistryStore()), "DataPath", strDataPath) ? SetDataFolder(strDataPath, strOut) : 0;
}

int CFileManager::ReadOutputDir(CSStringA& strOut)
{
    CSStringA strBase;
    if (!ReadSetting(OpenSettingsKey(GetRegistryStore()), "OutputDir", strBase))
        return 0;
    CSStringA strDocuments;
    CSStringA strAppData;
    int nMode = 0;
    if (ReadUserFolders(strDocuments, strAppData, nMode))
        strBase = strAppData.IsEmpty() ? strDocuments : strAppData;
    AppendSeparator(strBase);
    strOut = strBase + "_Debug_\\";
    return 1;
}

// ---- mounting ----

namespace {

// True when the folder (ending with a separator) is one of the mounted sources.
bool IsSourceFolder(const CSStringA& strFolder)
{
    for (const CSStringA& strSource : Folders().arrSources) {
        if (strSource.CompareNoCase(strFolder) == 0)
            return true;
    }
    return false;
}

} // namespace

int CFileManager::Init(const char* szExtensions)
{
    CRegistryKeyPair key = OpenSettingsKey(GetRegistryStore());
    CSStringA strDataPath;
    if (!ReadSetting(key, "DataPath", strDataPath) || strDataPath.IsEmpty()) {
        s_bFileSystemInitialized = 1;
        return 0;
    }
    CSStringA strOutputDir;
    if (!ReadSetting(key, "OutputDir", strOutputDir) || strOutputDir.IsEmpty())
        SetDataFolder(strDataPath, strOutputDir);

    SFolders& folders = Folders();
    CSStringA strDocuments;
    CSStringA strAppData;
    int nMode = 0;
    CSStringA strUserFolder;
    if (ReadUserFolders(strDocuments, strAppData, nMode)) {
        strUserFolder = strDocuments + "\\";
        strDataPath += ";";
        strDataPath += strDocuments;
        if (!strAppData.IsEmpty() && strAppData.Compare(strDocuments) != 0) {
            strDataPath += ";";
            strDataPath += strAppData;
        }
        folders.strOutputFolder = strAppData.IsEmpty() ? strUserFolder : strAppData + "\\";
        folders.nSavedGamesMode = nMode;
    } else {
        strUserFolder = strOutputDir;
        folders.strOutputFolder = strOutputDir;
        folders.nSavedGamesMode = 0;
    }
    AppendSeparator(folders.strOutputFolder);
    Mount(strDataPath, strUserFolder, szExtensions);
    // Profiles and saves go to the user folder; one that lies outside every source would hide what an
    // earlier run wrote there, so it is scanned as well (it does not become a source).
    if (!IsSourceFolder(folders.strUserFolder))
        ScanSources(folders.strUserFolder);
    return 1;
}

void CFileManager::Mount(const char* szSources, const char* szUserFolder, const char* szExtensions)
{
    s_bFileSystemInitialized = 1;
    if (!szSources || !szUserFolder)
        return;
    SFolders& folders = Folders();
    if (SetSourceList(szSources) > 0)
        folders.strDataFolder = folders.arrSources[0];
    folders.strUserFolder = szUserFolder;
    AppendSeparator(folders.strUserFolder);

    folders.arrExtensions.RemoveAll();
    folders.bAllFiles = szExtensions == nullptr;
    if (szExtensions) {
        for (const CSStringA& strExtension : SplitList(szExtensions))
            folders.arrExtensions.Add(strExtension.Left(MAX_EXTENSION_LENGTH));
    }
    if (*szSources)
        ScanSources(szSources);
    RegisterExecutable();
}

void CFileManager::ScanSources(const char* szText)
{
    const CSArray<CSStringA> arrPieces = SplitList(szText);
    for (int i = 0; i < arrPieces.GetSize(); ++i) {
        CSStringA strSource = arrPieces[i];
        if (EndsWith(strSource, "/>"))
            strSource.DropRight(2);
        if (EndsWith(strSource, "\\") || EndsWith(strSource, "/"))
            strSource.DropRight(1);
        if (strSource.IsEmpty())
            continue;
        // "root/prefix": the folder root\prefix is scanned and its names keep the prefix, so folders
        // are written with "\" ("\opt\game/Data"). An element beginning with "/" is a plain host
        // folder ("/opt/game/Data") and has no prefix.
        if (strSource[0] == '/')
            strSource = ToVfsPath(strSource);
        const int nSlash = strSource.FindChar('/');
        const CSStringA strRoot = nSlash < 0 ? strSource : strSource.Left(nSlash);
        const CSStringA strPrefix = nSlash < 0 ? CSStringA() : ToVfsPath(strSource.MidToEnd(nSlash + 1));
        const CSStringA strFolder = nSlash < 0 ? strRoot : JoinVfsPath(strRoot, strPrefix);
        // A first folder scanned into an empty registry cannot meet a known source.
        const bool bSearchSources = i > 0 || GetArchiveCount() > 0;
        ScanFolder(strRoot, strFolder, strPrefix, bSearchSources);
    }
}

void CFileManager::ScanFolder(const char* szRoot, const char* szFolder, const char* szPrefix, bool bSearchSources)
{
    const CSStringA strHostFolder = ToHostPath(szFolder);
    if (strHostFolder.GetLength() > MAX_SCAN_PATH)
        return;
    DIR* pDir = opendir(strHostFolder.IsEmpty() ? "." : strHostFolder.GetText());
    if (!pDir)
        return;
    while (const dirent* pRecord = readdir(pDir)) {
        const char* szFile = pRecord->d_name;
        // A "\" inside a host name cannot be told from a folder separator in the file system.
        if (!std::strcmp(szFile, ".") || !std::strcmp(szFile, "..") || std::strchr(szFile, '\\'))
            continue;
        const CSStringA strHostPath = ToHostPath(JoinVfsPath(szFolder, szFile));
        struct stat info;
        if (strHostPath.GetLength() > MAX_SCAN_PATH || stat(strHostPath, &info) != 0)
            continue;
        const CSStringA strName = szPrefix && *szPrefix ? JoinVfsPath(szPrefix, szFile) : CSStringA(szFile);
        if (S_ISDIR(info.st_mode)) {
            ScanFolder(szRoot, JoinVfsPath(szFolder, szFile), strName, bSearchSources);
            continue;
        }
        if (!S_ISREG(info.st_mode))
            continue;
        if (IsModsArchive(szPrefix ? szPrefix : "", szFile) && !IsModAdmitted(szFile))
            continue;
        SFindData find;
        find.m_nFileSize = info.st_size;
        find.m_nWriteTime = GetLooseFileTime(strHostPath);
        RegisterFile(szRoot, strName, &find, bSearchSources, true);
    }
    closedir(pDir);
}

bool CFileManager::IsDataFileExtension(const char* szPath)
{
    const SFolders& folders = Folders();
    if (folders.bAllFiles)
        return true;
    const char* szDot = szPath ? std::strrchr(szPath, '.') : nullptr;
    if (!szDot)
        return false;
    for (const CSStringA& strExtension : folders.arrExtensions) {
        if (strExtension.CompareNoCase(szDot + 1) == 0)
            return true;
    }
    return false;
}

void CFileManager::ResetFolders()
{
    SFolders& folders = Folders();
    folders.arrSources.RemoveAll();
    folders.strDataFolder = "";
    folders.strUserFolder = "";
    folders.strOutputFolder = "";
    folders.nSavedGamesMode = 0;
    folders.arrExtensions.RemoveAll();
    folders.bAllFiles = false;
}

void CFileManager::Unmount()
{
    ResetSearches();
    ResetRegistry();
    ResetFolders();
    s_bFileSystemInitialized = 0;
}

int CFileManager::IsInitialized()
{
    return s_bFileSystemInitialized;
}

int CFileManager::GetSourceCount()
{
    return Folders().arrSources.GetSize();
}

CSStringA CFileManager::GetSource(int nIndex)
{
    const SFolders& folders = Folders();
    return (nIndex >= 0 && nIndex < folders.arrSources.GetSize()) ? PrivateCopy(folders.arrSources[nIndex]) : CSStringA();
}

CSStringA CFileManager::GetDataFolder()
{
    return PrivateCopy(Folders().strDataFolder);
}

int CFileManager::GetSavedGamesMode()
{
    return Folders().nSavedGamesMode;
}

CSStringA GetUserFolder()
{
    return PrivateCopy(Folders().strUserFolder);
}

CSStringA GetOutputFolder()
{
    return PrivateCopy(Folders().strOutputFolder);
}
