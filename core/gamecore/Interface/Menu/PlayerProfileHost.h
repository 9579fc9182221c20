#pragma once
// What the player selection asks of the application shell: the profiles on disk, their creation,
// loading and deletion, and the free room for them; and what the save and load dialog asks: the saves
// of the current profile, their check and deletion, and the save or load it hands over. One interface and one global pointer; the shell
// installs its host at start-up, tests their own. Without one the list is empty and nothing loads,
// is created or deleted. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Menu/SaveListOrder.h"

// One profile found on disk.
struct SPlayerProfileEntry {
    CSStringA m_strPath; // the profile file, "Players\<folder>\UserInfo.usr"
    CSStringW m_strName; // the player's name stored in it
};

class c_D3DTEXTURE;

class IPlayerProfileHost {
public:
    virtual ~IPlayerProfileHost() = default;
    // Every profile found, sorted by name without regard to case.
    virtual void EnumeratePlayerProfiles(CSArray<SPlayerProfileEntry>& arrProfiles) = 0;
    // The name of the player who played last, empty when none.
    virtual CSStringW GetLastPlayerName() = 0;
    // True when the profile file loaded and became the current profile.
    virtual bool LoadPlayerProfile(const char* szPath) = 0;
    // True when a profile of that name was made and loaded.
    virtual bool CreatePlayerProfile(const CSStringW& strName) = 0;
    // True when the profile's folder was deleted.
    virtual bool DeletePlayerProfile(const char* szPath) = 0;
    // True when the user folder's drive has at least that many megabytes free.
    virtual bool CheckFreeDiskSpace(int nMegabytes) = 0;
    // The folder the profiles and saves are written to, as shown to the player.
    virtual CSStringW GetUserFolder() = 0;
    // True when the file system keeps the player's files in the user's own folders.
    virtual bool IsUserFolderMode() = 0;

    // ---- the saves; without a shell none is listed, written, loaded or deleted ----

    // Every save of the current profile's save folder, in the order found, with its title, time stamp
    // and number.
    virtual void ListSaveFiles(CSArray<SSaveListEntry>& /*arrSaves*/) {}
    // The file a new save of that number is written to.
    virtual CSStringA GetNewSaveFileName(int /*nNumber*/) { return CSStringA(); }
    // The suggested title of a new save: the location or level name with the play time.
    virtual CSStringW BuildNewSaveTitle() { return CSStringW(); }
    // 0 loadable, 1 unreadable or of another version, 2 a file it needs is missing.
    virtual int CheckSaveFile(const char* /*szFile*/) { return 1; }
    // True when the save was deleted.
    virtual bool DeleteSaveFile(const char* /*szFile*/) { return false; }
    // Writes the running game to the file (a failure is reported by the shell).
    virtual void SaveGameAs(const char* /*szFile*/, const CSStringW& /*strTitle*/) {}
    // Starts loading the save (a failure is reported by the shell).
    virtual void LoadSave(const char* /*szFile*/) {}
    // A game (not the menu scene) runs.
    virtual bool IsGameRunning() { return false; }
    // Pauses a running game that is not paused yet; true when this call paused it.
    virtual bool PauseForDialog() { return false; }
    // Lets a game paused by PauseForDialog run again.
    virtual void ResumeFromDialog() {}
    // Ends the running game (the hero is kept) and returns to the menu.
    virtual void EndGameToMenu() {}
    // The preview picture stored in a save as a new texture the caller releases; null without one.
    virtual c_D3DTEXTURE* LoadSavePreviewTexture(const char* /*szFile*/) { return nullptr; }
};

IPlayerProfileHost* GetPlayerProfileHost();
// Installs the host (null: none); returns the one installed before.
IPlayerProfileHost* SetPlayerProfileHost(IPlayerProfileHost* pHost);
