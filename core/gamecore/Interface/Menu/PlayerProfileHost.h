#pragma once
// What the player selection asks of the application shell: the profiles on disk, their creation,
// loading and deletion, and the free room for them. One interface and one global pointer; the shell
// installs its host at start-up, tests their own. Without one the list is empty and nothing loads,
// is created or deleted. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

// One profile found on disk.
struct SPlayerProfileEntry {
    CSStringA m_strPath; // the profile file, "Players\<folder>\UserInfo.usr"
    CSStringW m_strName; // the player's name stored in it
};

class IPlayerProfileHost {
public:
    virtual ~IPlayerProfileHost() = default;
    // Every profile found, sorted by name without regard to case.
    virtual void EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>& arrProfiles) = 0;
    // The name of the player who played last, empty when none.
    virtual CSStringW GetLastPlayerName() = 0;
    // 1 when the profile file loaded and became the current profile.
    virtual int LoadPlayerProfile(const char* szPath) = 0;
    // 1 when a profile of that name was made and loaded.
    virtual int CreatePlayerProfile(const CSStringW& strName) = 0;
    // 1 when the profile's folder was deleted.
    virtual int DeletePlayerProfile(const char* szPath) = 0;
    // 1 when the user folder's drive has at least that many megabytes free.
    virtual int CheckFreeDiskSpace(int nMegabytes) = 0;
    // The folder the profiles and saves are written to, as shown to the player.
    virtual CSStringW GetUserFolder() = 0;
    // 1 when the file system keeps the player's files in the user's own folders.
    virtual int IsUserFolderMode() = 0;
};

IPlayerProfileHost* GetPlayerProfileHost();
// Installs the host (null: none); returns the one installed before.
IPlayerProfileHost* SetPlayerProfileHost(IPlayerProfileHost* pHost);
