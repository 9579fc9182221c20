#pragma once
// The shell's answers to the player selection and the save and load dialog: the profiles of
// PlayerProfiles, the disk space check and the saves of the current
// profile. Installed with the other menu hosts at start-up. Main thread only.
#include "gamecore/Interface/Menu/PlayerProfileHost.h"

class CPlayerProfileMenuHost final : public IPlayerProfileHost {
public:
    void EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>& arrProfiles) override;
    CSStringW GetLastPlayerName() override;
    int LoadPlayerProfile(const char* szPath) override;
    int CreatePlayerProfile(const CSStringW& strName) override;
    int DeletePlayerProfile(const char* szPath) override;
    int CheckFreeDiskSpace(int nMegabytes) override;
    CSStringW GetUserFolder() override;
    int IsUserFolderMode() override;

    void ListSaveFiles(CSArray<SSaveListEntry>& arrSaves) override;
    CSStringA GetNewSaveFileName(int nNumber) override;
    CSStringW BuildNewSaveTitle() override;
    int CheckSaveFile(const char* szFile) override;
    int DeleteSaveFile(const char* szFile) override;
    void SaveGameAs(const char* szFile, const CSStringW& strTitle) override;
    void LoadSave(const char* szFile) override;
    int IsGameRunning() override;
    int PauseForDialog() override;
    void ResumeFromDialog() override;
    void EndGameToMenu() override;
    c_D3DTEXTURE* LoadSavePreviewTexture(const char* szFile) override;
};

// The one host of the run.
CPlayerProfileMenuHost& PlayerProfileMenuHost();
