#pragma once
// The parameter file: every item group with its templates and the research list, read once at start-up
// and kept for the run. Templates are known by a 32-bit id (group index << 16 | template index, 0 for
// none) and by name; special templates by their number from "__SPECIAL_UPDATES_FIRST__". Callers read
// parameter blocks through CUpdateInfo's typed accessors, never by arithmetic on slots.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Guid.h"
#include "gamecore/Session/ParamsInfo.h"

class CSArchive;

constexpr const char* PAR_FILE_NAME = "Parameters\\Quellmoor.par";
// "PAR" and a zero byte.
constexpr int32_t PAR_FILE_MAGIC = 0x00524150;
constexpr uint16_t PAR_FILE_VERSION = 0x0600;
// Largest parameter file read into memory.
constexpr int PAR_FILE_MAX_BYTES = 0x20000000;
constexpr const char* SPECIAL_UPDATES_FIRST = "__SPECIAL_UPDATES_FIRST__";
// The special template whose first word names the game-rules template.
constexpr int SPECIAL_UPDATE_GAME_RULES = 23;

// Reads the parameter file of the file system and builds the name maps. 1 when read; 0 (the tables
// then empty) when it is missing, not a parameter file or damaged (damage reported).
int LoadParameters();
// Reads magic, version and both arrays into the session's tables (no maps). 1 when read whole.
int ReadParFile(CSArchive& archive);
// Writes magic, version and both arrays in the file's form.
bool WriteParFile(CSArchive& archive, const CArray<CItemInfo>& arrGroups, const CArray<CResearchInfo>& arrResearch);
// Builds the template-name and research-name maps and the special-templates base from the tables.
void BuildParameterMaps();
// Empties both tables and both maps.
void FreeParameters();

// The tables as read.
const CArray<CItemInfo>& GetItemGroups();
const CArray<CResearchInfo>& GetResearchList();

// Template id of a name (0 when unknown); templates of group 0 have no name.
uint32_t GetUpdateIdByName(const char* szName);
bool FindUpdateIdByName(const char* szName, uint32_t& nIdOut);
// Research index of a name; entry 0 has no name.
bool FindResearchIndexByName(const char* szName, int& nIndexOut);
// The template of an id (group bits 16..30); null when outside the tables.
const CUpdateInfo* GetUpdateInfo(uint32_t nId);
// Parameter nWord of the template, a list of texts, becomes the one text (null: empty). The template is
// shared: everything made from it sees the change. False when there is no such template or list.
bool SetTemplateStringList(uint32_t nId, int nWord, const char* szText);

// Template ids in saved data are stored as names: i32 length and characters (0 for none). Reading an
// unknown or damaged name gives 0; false only when the archive failed. pbNamedOut, when given, tells
// whether a name stood there at all, known or not (forms that follow a name with more words need it).
bool ReadUpdateIdByName(CSArchive& archive, uint32_t& nIdOut, bool* pbNamedOut = nullptr);
// An id beyond its group's templates writes the group's template 0; an id outside the groups writes 0.
// True when a name was written.
bool WriteUpdateIdAsName(uint32_t nId, CSArchive& archive);

// Template id of "__SPECIAL_UPDATES_FIRST__", 0 when absent.
uint32_t GetSpecialUpdatesBase();
// The first parameter word of special template n (templates counted from template 0 of the group that
// holds "__SPECIAL_UPDATES_FIRST__"); 0 when there is no such template.
uint32_t GetSpecialUpdateParams(int n);
// The game-rules template: the one named by the first word of special template 23, looked up once per
// loaded file. An empty template (every word 0) when the file has none.
const CUpdateInfo& GetGameRulesParams();

// The identity of the game data that saves record and network peers compare: the GUID of the file's
// data-file header (zero when none), its last 8 bytes mixed with a 64-bit hash of the file's contents,
// so that two different files under one GUID do not pass as the same data.
SGuid GetParFileRecord();
// The 64-bit hash of the contents of the loaded file (0 before a load).
uint64_t GetParFileContentHash();
