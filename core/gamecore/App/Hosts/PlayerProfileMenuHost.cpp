/*
 * Answers the player and save dialogs by passing each question on to the profile, save-slot and
 * session functions, so the dialogs need not know them. The host has no state of its own: lists
 * are built afresh on each call, and the profile, the session and the pause live behind the
 * functions it calls. The one job with logic of its own is finding the saves, where a local helper
 * runs one file search per pattern and appends what it finds.
 */
#include "gamecore/App/Hosts/PlayerProfileMenuHost.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Saves/SaveSlots.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

// The saves of the folder whose names match the pattern, in the order the search finds them.
void ListSavesMatching(const CSStringA& strFolder, const char* szPattern, CSArray<SSaveListEntry>& arrSaves)
{
    CSStringA strFile;
    const int nSearch = CFileManager::FindFirst((strFolder + szPattern).GetText(), strFile);
    // A negative handle means that nothing matched, so there is no search to close.
    if (nSearch < 0)
        return;
    // FindFirst has already delivered the first name, so the body runs before FindNext is asked;
    // FindNext answers 0 while it has another name.
    do {
        SSaveListEntry entry;
        entry.m_strFile = strFile;
        SSaveFileDetails details;
        ReadSaveFileDetails(strFile.GetText(), entry.m_strTitle, details);
        entry.m_nTime = uint64_t(details.m_nTime);
        entry.m_nNumber = GetSaveSlotNumber(strFile.GetText());
        arrSaves.Add(entry);
    } while (CFileManager::FindNext(nSearch, strFile) == 0);
    CFileManager::FindClose(nSearch);
}

} // namespace

void CPlayerProfileMenuHost::EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>& arrProfiles)
{
    CSArray<SSettingsFile> arrFound;
    ListProfiles(arrFound);
    arrProfiles.RemoveAll();
    for (const SSettingsFile& found : arrFound) {
        SPlayerProfileEntry entry;
        entry.m_strPath = found.m_strPath;
        entry.m_strName = found.m_strName;
        arrProfiles.Add(entry);
    }
}

CSStringW CPlayerProfileMenuHost::GetLastPlayerName()
{
    return GetLastPlayer();
}

bool CPlayerProfileMenuHost::LoadPlayerProfile(const char* szPath)
{
    return LoadProfile(szPath) ? 1 : 0;
}

bool CPlayerProfileMenuHost::CreatePlayerProfile(const CSStringW& strName)
{
    return CreateProfile(strName) ? 1 : 0;
}

bool CPlayerProfileMenuHost::DeletePlayerProfile(const char* szPath)
{
    return DeleteProfile(szPath) ? 1 : 0;
}

bool CPlayerProfileMenuHost::CheckFreeDiskSpace(int nMegabytes)
{
    // The leading :: picks the global function; without it this method would call itself without
    // end.
    return ::CheckFreeDiskSpace(nMegabytes);
}

CSStringW CPlayerProfileMenuHost::GetUserFolder()
{
    return CSStringW::FromAnsi(::GetUserFolder().GetText());
}

bool CPlayerProfileMenuHost::IsUserFolderMode()
{
    return CFileManager::GetSavedGamesMode() != 0 ? 1 : 0;
}

void CPlayerProfileMenuHost::ListSaveFiles(CSArray<SSaveListEntry>& arrSaves)
{
    // The pattern is appended straight to the folder, so the separator has to be there: "Saves"
    // and "*.sav" would otherwise search for "Saves*.sav". An empty folder stays empty, which also
    // keeps the index of the last character valid.
    CSStringA strFolder = GetSaveFolder();
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += "\\";
    // Emptied once here, because the helper only appends and the second search must keep the first
    // one's entries.
    arrSaves.RemoveAll();
    ListSavesMatching(strFolder, "*.sav", arrSaves);
    ListSavesMatching(strFolder, (CSStringA("*.") + SAVE_FILE_EXTENSION).GetText(), arrSaves);
}

CSStringA CPlayerProfileMenuHost::GetNewSaveFileName(int nNumber)
{
    return GetSaveFileName(nNumber);
}

CSStringW CPlayerProfileMenuHost::BuildNewSaveTitle()
{
    CSStringW strTitle;
    BuildSaveTitle(strTitle);
    return strTitle;
}

int CPlayerProfileMenuHost::CheckSaveFile(const char* szFile)
{
    return ::CheckSaveFile(szFile);
}

bool CPlayerProfileMenuHost::DeleteSaveFile(const char* szFile)
{
    return ::DeleteSaveFile(szFile);
}

void CPlayerProfileMenuHost::SaveGameAs(const char* szFile, const CSStringW& strTitle)
{
    // The player learns whether the game is kept: a full disk and a failed write say so.
    const char* szMessage = "translateMessageNotEnoughDiskSpaceForSave";
    // SaveGame runs only when the space check passes; otherwise the message set above stands and
    // nothing is written.
    if (::CheckFreeDiskSpace(SAVE_MIN_FREE_MEGABYTES))
        szMessage = SaveGame(szFile, strTitle) ? "translateConsoleSaveMessage" : "translateMessageSaveFailed";
    GetUserInterface().AddScreenDisplayMessage(TranslateText(szMessage));
}

void CPlayerProfileMenuHost::LoadSave(const char* szFile)
{
    LoadGame(szFile, "BkgCampaignLoadProgress");
}

bool CPlayerProfileMenuHost::IsGameRunning()
{
    return GetSession().m_bGameRunning;
}

bool CPlayerProfileMenuHost::PauseForDialog()
{
    return RequestGamePause();
}

void CPlayerProfileMenuHost::ResumeFromDialog()
{
    // Clears the pause without asking who set it; whether PauseForDialog took effect is known only
    // from its return value.
    SetPauseMode(0);
}

void CPlayerProfileMenuHost::EndGameToMenu()
{
    EndCurrentGame(1, 1, 0);
}

c_D3DTEXTURE* CPlayerProfileMenuHost::LoadSavePreviewTexture(const char* szFile)
{
    return LoadSavePreview(szFile);
}

CPlayerProfileMenuHost& PlayerProfileMenuHost()
{
    static CPlayerProfileMenuHost s_host;
    return s_host;
}
