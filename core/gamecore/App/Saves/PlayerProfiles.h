#pragma once
// Player profiles: a folder below "Players" in the user folder, named after the player, holding
// "UserInfo.usr" (the name, the online account and the settings) and the player's saves. Listing,
// creating, loading, saving and deleting profiles, and the session's current profile. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Session/Settings.h"

#include <cstdint>

// One profile found on disk.
struct SSettingsFile {
    CSStringA m_strPath;   // the profile file, "Players\<folder>\UserInfo.usr"
    CSStringW m_strName;   // the player's name stored in it
};

constexpr const char* PROFILES_FOLDER = "Players";
constexpr const char* PROFILE_FILE_NAME = "UserInfo.usr";
// Profiles of one folder name: the name itself, then the name followed by 1..99.
constexpr int PROFILE_MAX_NUMBER = 99;

// Every profile found, sorted by name without case.
void ListProfiles(CSArray<SSettingsFile>& arrProfiles);
// The player name of a profile file; false when it does not open, is no profile or is cut short.
bool ReadProfileName(const char* szFile, CSStringW& strName);
// "Players" without a loaded profile, else the loaded profile's folder.
CSStringA GetProfileFolder();
// "Interface"\"LastPlayer", empty when absent.
CSStringW GetLastPlayer();
// Loads the last player's profile (or "default" where saved games ask for a profile); true when a
// profile was loaded.
bool LoadStartProfile();
// Creates, saves and loads a new profile; false when its folder name is refused or all are taken.
bool CreateProfile(const CSStringW& strName);
// Loads and applies a profile file; false (settings unchanged) when it is missing or foreign.
bool LoadProfile(const char* szFile);
// Writes the current profile; false without enough disk space or when the file cannot be written.
bool SaveProfile();
// Deletes a profile's folder with everything in it; false when the path is not a profile file
// directly below "Players".
bool DeleteProfile(const char* szFile);
// Empties the online account and resets every settings group.
void ResetProfileDefaults();
// Keeps the online account for this session and saves the profile when one is loaded.
void SetProfileOnlineAccount(const CSStringW& strAccount, const CSStringW& strPassword);

// The folder name of a player name: narrow text, reserved characters replaced by '_', "_" for an
// empty name; empty when the result would not be a plain folder name ("." or "..").
CSStringA MakeProfileFolderName(const CSStringW& strName);

// Session profile state.
const CSStringA& GetCurrentProfilePath();
const CSStringW& GetPlayerName();
const CSStringW& GetOnlineAccountName();
// The online password of this session; never written to the profile file.
const CSStringW& GetOnlinePassword();
// Forgets the loaded profile and the account (tests, shutdown).
void ResetProfileSession();
