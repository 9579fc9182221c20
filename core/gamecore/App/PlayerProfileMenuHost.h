#pragma once
// The shell's answers to the player selection: the profiles of PlayerProfiles and the disk space
// check of the saves. Installed with the other menu hosts at start-up. Main thread only.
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
};

// The one host of the run.
CPlayerProfileMenuHost& PlayerProfileMenuHost();
