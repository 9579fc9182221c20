/*
 * Adapts the profile, save folder and disk space functions to the interface of the profile menu,
 * turning their results into the menu's own entry type, wide strings and 0 or 1 answers. The calls
 * are passed straight on.
 */
#include "gamecore/App/PlayerProfileMenuHost.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/App/PlayerProfiles.h"
#include "gamecore/App/SaveSlots.h"

void CPlayerProfileMenuHost::EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>& arrProfiles)
{
    CSArray<SSettingsFile> arrFound;
    ListProfiles(arrFound);
    // Emptied first, so a repeated listing replaces the entries and does not add them twice.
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

int CPlayerProfileMenuHost::LoadPlayerProfile(const char* szPath)
{
    return LoadProfile(szPath) ? 1 : 0;
}

int CPlayerProfileMenuHost::CreatePlayerProfile(const CSStringW& strName)
{
    return CreateProfile(strName) ? 1 : 0;
}

int CPlayerProfileMenuHost::DeletePlayerProfile(const char* szPath)
{
    return DeleteProfile(szPath) ? 1 : 0;
}

int CPlayerProfileMenuHost::CheckFreeDiskSpace(int nMegabytes)
{
    // The qualifier selects the global function; without it this method would call itself without
    // end.
    return ::CheckFreeDiskSpace(nMegabytes);
}

CSStringW CPlayerProfileMenuHost::GetUserFolder()
{
    // The folder is a narrow string, while the menu shows wide text.
    return CSStringW::FromAnsi(::GetUserFolder().GetText());
}

int CPlayerProfileMenuHost::IsUserFolderMode()
{
    return CFileManager::GetSavedGamesMode() != 0 ? 1 : 0;
}

CPlayerProfileMenuHost& PlayerProfileMenuHost()
{
    static CPlayerProfileMenuHost s_host;
    return s_host;
}
