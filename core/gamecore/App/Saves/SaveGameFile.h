#pragma once
// Save game files: one file holds a picture of the running game (a PNG preview) and everything needed
// to rebuild it. Layout: the 8232-byte saved-game header (magic "RGMH"), the preview's int32 size and
// bytes, the save-info block, then the int32 size and bytes of the game-state blob: a zlib stream of an
// object-graph archive holding the save-info block again and the game-state fields. Saves written
// before the header existed are one zlib stream of the blob's content.
//
// A save never changes the game. A load reads and checks the whole file before it touches the running
// game; a load that fails part-way puts the game back as it was before the load. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Session/ModRecords.h"

class CSArchive;
class c_D3DTEXTURE;

// The save-info block's version word: "SV", kind 1 (saves), version 0x28.
constexpr uint32_t SAVE_VERSION_WORD = 0x28015653;
constexpr uint32_t SAVE_KIND = 1;
// Versions the reader tests.
constexpr uint32_t SAVE_VERSION_EDGE_MARGINS = 0x0C015653;
constexpr uint32_t SAVE_VERSION_LEVELS_OPTION = 0x12015653;
constexpr uint32_t SAVE_VERSION_WORLD_STEPS = 0x13015653;
constexpr uint32_t SAVE_VERSION_DEBUG_USED = 0x20015653;
constexpr uint32_t SAVE_VERSION_UNIT_REFRESH = 0x21015653;
constexpr uint32_t SAVE_VERSION_FORMULA_IDS = 0x25015653;
// Saves of this program before this version hold the day-state keys' values in index order; all other
// saves, those of other writers included, in the day state's own order.
constexpr uint32_t SAVE_VERSION_DAY_STATE_ORDER = 0x26015653;
// Saves of this program from this version end with the in-game interface's state; older ones load with
// the interface as a game start leaves it.
constexpr uint32_t SAVE_VERSION_INTERFACE_STATE = 0x27015653;
// Saves of this program from this version hold the player-command layer's block (the command bar and
// numbers, the interface, camera, sound and presentation states, the music request and the delayed
// sounds); older ones hold it empty, with the interface's state at their end.
constexpr uint32_t SAVE_VERSION_COMMAND_LAYER = 0x28015653;

constexpr int RICH_SAVE_HEADER_SIZE = 8232;
constexpr uint32_t RICH_SAVE_MAGIC = 0x484D4752;
constexpr const char* SAVE_FILE_EXTENSION = "QuellmoorSave";
constexpr const char* SAVE_INDEX_FILE_NAME = "_files_.txt";

// What the save-info block tells about a save.
struct SSaveInfo {
    CSStringW m_strDisplayName;
    // Seconds since 1970-01-01 UTC.
    int64_t m_nTime = 0;
    SGuid m_identity = {};
    int32_t m_nLevels = 0;
    int32_t m_nFullLevels = 0;
};

// What the save dialogs show of a save beside its title.
struct SSaveFileDetails {
    // Seconds since 1970-01-01 UTC.
    int64_t m_nTime = 0;
    SGuid m_identity = {};
};

// Whether a save can be loaded, as the load dialog asks before it loads.
enum ESaveFileCheck { SAVE_FILE_LOADABLE = 0, SAVE_FILE_UNREADABLE = 1, SAVE_FILE_MISSING = 2 };

// Writes a save of the running game; 1 when the file was written. Nothing is written (0) with less than
// 10 MB free on the user folder's drive or when the file cannot be written; an earlier file of the name
// stays as it was.
int SaveGame(const char* szFile, const CSStringW& strDisplayName);
// The game-state blob (a compressed archive) and, with bPreview, the PNG preview; the caller frees both
// with ThreadFree. 0 when the state could not be written.
int BuildSaveBlobs(uint8_t*& pBlob, int& nBlobSize, const CSStringW& strDisplayName, bool bPreview, uint8_t*& pPng,
                   int& nPngSize, bool bJoining);
// The blob for a peer that joins a network game.
int BuildJoinGameState(uint8_t*& pBlob, int& nBlobSize);

// The save-info block; ReadSaveInfo returns 0 when it was read and 1 when it is refused (another kind,
// a newer version, or damaged data, reported).
void WriteSaveInfo(CSArchive& archive, const CSStringW& strDisplayName);
int ReadSaveInfo(CSArchive& archive, SSaveInfo& info);
// The save-info block and the game-state fields; 1 when everything was written.
int WriteGameState(CSArchive& archive, const CSStringW& strDisplayName, bool bJoining);

// Reads a save of either form and restores the game: 1 on success, 0 when the file cannot be read, is
// refused or is damaged (reported; the running game is left as it was).
int LoadGame(const char* szFile, const char* szLoadName);
// Restores the game from a blob (nPlayerIndex -1 for a save, else the joining player's slot).
int RestoreGameState(const uint8_t* pBlob, int nBlobSize, const char* szLoadName, int nPlayerIndex);
// Reads the save-info block of a save of either form; 1 when the file does not exist or cannot be read,
// else ReadSaveInfo's result.
int ReadSaveFileHeader(const char* szFile, SSaveInfo& info);
// 1 when the file opens and begins with "RGMH".
int HasRichSaveHeader(const char* szFile);
// The title and details of a save; 1 when they were read, 0 when the file is missing, unreadable,
// damaged or of another kind or version.
int ReadSaveFileDetails(const char* szFile, CSStringW& strTitle, SSaveFileDetails& details);
// SAVE_FILE_LOADABLE when the save's frame and information block read whole; SAVE_FILE_MISSING when
// the file does not exist; SAVE_FILE_UNREADABLE otherwise. The running game is not touched.
int CheckSaveFile(const char* szFile);
// The preview picture of a save (the PNG of the current form, the JPEG beside an old one) as a new
// texture of the render device; null without a device, without a picture or for a damaged file.
c_D3DTEXTURE* LoadSavePreview(const char* szFile);
// The identity of the game data that network peers compare: the parameter file's identity record
// with a fixed word mixed into its first word, so that peers of another protocol never match.
SGuid GetGameDataIdentity();
// The clock that dates saves (seconds since 1970); null puts back the system clock.
using SaveTimeFn = int64_t (*)();
void SetSaveTimeSource(SaveTimeFn pfnTime);

// Rewrites the "_files_.txt" index of the save's folder: one line per readable save.
void WriteSaveIndex(const char* szFile);
