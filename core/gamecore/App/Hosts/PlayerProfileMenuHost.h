#pragma once
// The shell's answers to the player selection and the save and load dialog: the profiles of
// PlayerProfiles, the disk space check and the saves of the current
// profile. Installed with the other menu hosts at start-up. Main thread only.
#include "gamecore/Interface/Menu/PlayerProfileHost.h"

class CPlayerProfileMenuHost final : public IPlayerProfileHost {
public:
    void EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>& arrProfiles) override;
    CSStringW GetLastPlayerName() override;
    bool LoadPlayerProfile(const char* szPath) override;
    bool CreatePlayerProfile(const CSStringW& strName) override;
    bool DeletePlayerProfile(const char* szPath) override;
    bool CheckFreeDiskSpace(int nMegabytes) override;
    CSStringW GetUserFolder() override;
    bool IsUserFolderMode() override;

    void ListSaveFiles(CSArray<SSaveListEntry>& arrSaves) override;
    CSStringA GetNewSaveFileName(int nNumber) override;
    CSStringW BuildNewSaveTitle() override;
    int CheckSaveFile(const char* szFile) override;
    bool DeleteSaveFile(const char* szFile) override;
    void SaveGameAs(const char* szFile, const CSStringW& strTitle) override;
    void LoadSave(const char* szFile) override;
    bool IsGameRunning() override;
    bool PauseForDialog() override;
    void ResumeFromDialog() override;
    void EndGameToMenu() override;
    c_D3DTEXTURE* LoadSavePreviewTexture(const char* szFile) override;
};

// The one host of the run.
CPlayerProfileMenuHost& PlayerProfileMenuHost();
