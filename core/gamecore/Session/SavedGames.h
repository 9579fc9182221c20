#pragma once
// Saving and loading the running game as one file. Game folders and the shell's tools (input capture)
// reach it through GetSavedGames(); a stand-in serves until the save-game file is installed. Main thread
// only.

class ISavedGames {
public:
    virtual ~ISavedGames() = default;

    // Writes the running game to szFile (a name in the user folder) with its display name; true on
    // success, false after reporting why not.
    virtual bool SaveGame(const char* szFile, const char* szDisplayName) = 0;
    // Replaces the running game by the one saved in szFile; true on success, false after reporting why
    // not.
    virtual bool LoadGame(const char* szFile) = 0;
    // True when the user folder's drive has at least nMegabytes free (or the check is off).
    virtual bool CheckFreeDiskSpace(int nMegabytes) = 0;
};

// The installed implementation: the stand-in unless another one is installed.
ISavedGames& GetSavedGames();
// Installs pSavedGames (null: the stand-in again); returns the one installed before.
ISavedGames* SetSavedGames(ISavedGames* pSavedGames);
