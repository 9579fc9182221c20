#pragma once
// Where saves go and what they are called: the profile's save folder, numbered file names, the
// two-slot quick-save ring and the four-slot autosave ring, the display names of saves, the free-space
// check that guards every save, and deletion of saves. The ring state lives only in the files: the free
// slot is found again on every save. Main thread only.
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

constexpr int SAVE_MIN_FREE_MEGABYTES = 10;
constexpr int QUICK_SAVE_FIRST_SLOT = 20000;
constexpr int QUICK_SAVE_SLOT_COUNT = 2;
constexpr int AUTO_SAVE_FIRST_SLOT = 90000;
constexpr int AUTO_SAVE_SLOT_COUNT = 4;

// The current profile's folder and "Single"; empty with the platform's saved-games folder.
CSStringA GetSaveFolder();
// The folder, "%06d." of the slot and the save extension ("Players\Anna\Single\020000.QuellmoorSave").
CSStringA GetSaveFileName(int nSlot);
// The slot number of a file name (its part after the last '\' and before the last '.'); -1 when that is
// no number.
int GetSaveSlotNumber(const char* szFile);

// Ring saves; the slot written, or -1 when nothing was written (reported).
int QuickSave();
int AutoSave();

// The display names: the campaign's location name for the current level, else the level's name and
// the play time; a quick save's name has the quick-save prefix, an autosave's the autosave name.
void BuildSaveTitle(CSStringW& strTitle);
void BuildQuickSaveName(CSStringW& strName);
void BuildAutoSaveName(CSStringW& strName);
// The current level's name (translated when the language knows it) and the play time in seconds;
// empty and 0 without a current level.
void GetLevelDisplayName(CSStringW& strName, int& nSeconds);
// The campaign's location name of the current level for a save's header; false when it gives none.
bool BuildSaveLocationName(CSStringW& strName);

// 1 when the check is off ("Game.CheckDiskSpace" 0) or the user folder's drive has at least that many
// megabytes free for the user; 0 otherwise and when the drive cannot be asked.
int CheckFreeDiskSpace(int nMegabytes);
// Host path of a file name in the user folder.
const char* UserFolderPath(const char* szFile, char* szOut, int nSize);
// Deletes a save (and the old-style preview beside it); 1 when a file was deleted.
int DeleteSaveFile(const char* szFile);
int DeleteSavePreviewJpg(const char* szFile);
