#include "gamecore/App/Saves/SaveGameFile.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/SystemInfo.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/App/Game/EntityStreaming.h"
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/LoadProgress.h"
#include "gamecore/App/Network/PacketReplay.h"
#include "gamecore/App/Saves/SaveGameState.h"
#include "gamecore/App/Saves/SavePreview.h"
#include "gamecore/App/Saves/SaveSlots.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/SavedGames.h"
#include "gamecore/Session/Session.h"
#include "platform/io/LittleEndian.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int SAVE_ZLIB_LEVEL = 6;
constexpr int SAVE_FILE_BUFFER_SIZE = 0x10000;
constexpr int BLOB_GROW_STEP = 0x40000;
// The three texts of the saved-game header: 1024 UTF-16 code units each, terminator included.
constexpr int HEADER_TEXT_UNITS = 1024;
constexpr int HEADER_GAME_ID_OFFSET = 24;
constexpr int HEADER_GAME_NAME_OFFSET = 40;
constexpr int HEADER_SAVE_NAME_OFFSET = 2088;
constexpr int HEADER_LEVEL_NAME_OFFSET = 4136;
// The game identifier of the saved-game header (the header's own GUID field, fixed for the game).
constexpr SGuid SAVE_HEADER_GAME_ID = {0x51E11A00, 0x5A7E, 0x4C0D, {0x9E, 0x3A, 0x51, 0x7B, 0x2D, 0x64, 0x0F, 0x21}};
// Mixed into the game data's identity: builds that speak another network protocol must change it.
constexpr uint32_t GAME_DATA_IDENTITY_MIX = 0x5A7E0124;

using CRichSaveHeader = std::vector<uint8_t>;

// A text cut to 1023 characters, little-endian, with its terminator.
void PutHeaderText(uint8_t* p, const CSStringW& strText)
{
    const int nLength = strText.GetLength() < HEADER_TEXT_UNITS ? strText.GetLength() : HEADER_TEXT_UNITS - 1;
    for (int i = 0; i < nLength; ++i) {
        p[2 * i] = uint8_t(strText[i]);
        p[2 * i + 1] = uint8_t(strText[i] >> 8);
    }
}

CRichSaveHeader FillRichSaveHeader(const CSStringW& strDisplayName, const CSStringW& strLocation, int nPictureSize)
{
    CRichSaveHeader header(RICH_SAVE_HEADER_SIZE, 0);
    StoreLE32(&header[0], RICH_SAVE_MAGIC);
    StoreLE32(&header[4], 1);
    StoreLE32(&header[8], RICH_SAVE_HEADER_SIZE);
    // The picture offset counts from the end of the header and passes over the picture's size word.
    StoreLE32(&header[12], 4);
    StoreLE32(&header[20], uint32_t(nPictureSize));
    StoreLE32(&header[HEADER_GAME_ID_OFFSET], SAVE_HEADER_GAME_ID.nData1);
    header[HEADER_GAME_ID_OFFSET + 4] = uint8_t(SAVE_HEADER_GAME_ID.nData2);
    header[HEADER_GAME_ID_OFFSET + 5] = uint8_t(SAVE_HEADER_GAME_ID.nData2 >> 8);
    header[HEADER_GAME_ID_OFFSET + 6] = uint8_t(SAVE_HEADER_GAME_ID.nData3);
    header[HEADER_GAME_ID_OFFSET + 7] = uint8_t(SAVE_HEADER_GAME_ID.nData3 >> 8);
    std::memcpy(&header[HEADER_GAME_ID_OFFSET + 8], SAVE_HEADER_GAME_ID.abData4, 8);
    CSStringW strGameName;
    TranslateHook(strGameName, "translateMainWndTitle");
    PutHeaderText(&header[HEADER_GAME_NAME_OFFSET], strGameName);
    PutHeaderText(&header[HEADER_SAVE_NAME_OFFSET], strDisplayName);
    PutHeaderText(&header[HEADER_LEVEL_NAME_OFFSET], strLocation);
    return header;
}

int64_t CurrentTime()
{
    return int64_t(std::time(nullptr));
}

SaveTimeFn s_pfnSaveTime = CurrentTime;

// Saves written by an earlier run lie in the user folder, which the file system scans only when it is
// also a data folder: such a save is registered when it is asked for.
void FindSaveInUserFolder(const char* szFile)
{
    CFileManager::CWDEntry entry;
    if (!CFileManager::GetEntry(szFile, entry))
        CFileManager::RegisterFileNoReplace(GetUserFolder(), szFile);
}

// The whole file, read through the file system; false (reported) when it cannot be read.
bool ReadWholeFile(const char* szFile, std::vector<uint8_t>& arrOut)
{
    FindSaveInUserFolder(szFile);
    CSWDFile file(szFile, STREAM_READ, SAVE_FILE_BUFFER_SIZE);
    if (!file.IsOk()) {
        REPORT_ERROR("Save %s cannot be opened", szFile);
        return false;
    }
    uint8_t chunk[SAVE_FILE_BUFFER_SIZE];
    for (;;) {
        const int nRead = file.Read(chunk, int(sizeof(chunk)));
        arrOut.insert(arrOut.end(), chunk, chunk + nRead);
        if (nRead < int(sizeof(chunk)))
            break;
    }
    if (file.GetState() & STREAM_ERROR) {
        REPORT_ERROR("Save %s cannot be read", szFile);
        return false;
    }
    return true;
}

// The whole save; false (reported) when it cannot be read or is empty.
bool ReadSaveBytes(const char* szFile, std::vector<uint8_t>& arrOut)
{
    if (!ReadWholeFile(szFile, arrOut))
        return false;
    if (arrOut.empty()) {
        REPORT_ERROR("Save %s is empty (0 bytes)", szFile);
        return false;
    }
    return true;
}

// A reading archive over bytes the caller keeps.
class CMemoryArchive : public CSArchive {
public:
    CMemoryArchive(const uint8_t* pData, int nSize, int nMode) : m_pData(const_cast<uint8_t*>(pData)), m_nSize(nSize)
    {
        Attach(new CSBuffer(&m_pData, &m_nSize, nMode));
    }
    ~CMemoryArchive() override { Close(); }

private:
    uint8_t* m_pData;
    int m_nSize;
};

// Where the parts of a save in the current form lie in its bytes.
struct SSaveFileParts {
    const uint8_t* pPicture = nullptr;
    int nPictureSize = 0;
    int nInfoOffset = 0;
    const uint8_t* pBlob = nullptr;
    int nBlobSize = 0;
};

// Finds the preview and the blob of a file in the current form, every size bounded by the bytes left;
// false (reported) for a file whose sizes cannot be right.
bool LocateSaveFileParts(const char* szFile, const std::vector<uint8_t>& arrFile, SSaveFileParts& parts,
                         SSaveInfo& info)
{
    const int64_t nFileSize = int64_t(arrFile.size());
    if (nFileSize < RICH_SAVE_HEADER_SIZE + 4) {
        REPORT_ERROR("Save %s ends inside its header", szFile);
        return false;
    }
    const int64_t nPictureSize = int32_t(LoadLE32(&arrFile[RICH_SAVE_HEADER_SIZE]));
    parts.nInfoOffset = RICH_SAVE_HEADER_SIZE + 4;
    if (nPictureSize < 0 || nPictureSize > nFileSize - parts.nInfoOffset) {
        REPORT_ERROR("Save %s gives its picture %lld bytes, more than it holds", szFile, (long long)nPictureSize);
        return false;
    }
    parts.pPicture = arrFile.data() + parts.nInfoOffset;
    parts.nPictureSize = int(nPictureSize);
    parts.nInfoOffset += int(nPictureSize);
    CMemoryArchive archive(arrFile.data() + parts.nInfoOffset, int(nFileSize - parts.nInfoOffset), STREAM_READ);
    if (ReadSaveInfo(archive, info) != 0)
        return false;
    int32_t nBlobSize = 0;
    const int64_t nLeft = ArchiveBytesLeft(archive);
    if (!archive.ReadI32(nBlobSize) || nBlobSize <= 0 || nBlobSize > nLeft - 4) {
        REPORT_ERROR("Save %s gives its game state %d bytes, more than it holds", szFile, nBlobSize);
        return false;
    }
    parts.nBlobSize = nBlobSize;
    parts.pBlob = arrFile.data() + nFileSize - nLeft + 4;
    return true;
}

bool SaveFileExists(const char* szFile)
{
    if (!szFile)
        return false;
    FindSaveInUserFolder(szFile);
    return CFileManager::GetFileTime(szFile) != 0;
}

// Reads a save of either form whole and its information block; for the current form also where its
// picture and its game state lie (an old save leaves the parts empty). False when the file is
// missing, unreadable or refused.
bool ReadSaveFileFrame(const char* szFile, std::vector<uint8_t>& arrFile, SSaveFileParts& parts, SSaveInfo& info)
{
    if (!SaveFileExists(szFile) || !ReadSaveBytes(szFile, arrFile))
        return false;
    if (arrFile.size() >= 4 && LoadLE32(arrFile.data()) == RICH_SAVE_MAGIC)
        return LocateSaveFileParts(szFile, arrFile, parts, info);
    if (arrFile.size() > size_t(INT32_MAX))
        return false;
    CMemoryArchive archive(arrFile.data(), int(arrFile.size()), STREAM_READ | StreamZlibLevel(SAVE_ZLIB_LEVEL));
    return archive.IsOk() && ReadSaveInfo(archive, info) == 0;
}

enum class ELoadOutcome { REFUSED, DAMAGED, LOADED };

// The game a load ends keeps its levels' built ground for the loaded levels whose files are the same,
// for the length of the load.
class CKeptGroundDuringLoad {
public:
    CKeptGroundDuringLoad() { BeginKeepingLevelGround(); }
    ~CKeptGroundDuringLoad() { EndKeepingLevelGround(); }
    CKeptGroundDuringLoad(const CKeptGroundDuringLoad&) = delete;
    CKeptGroundDuringLoad& operator=(const CKeptGroundDuringLoad&) = delete;
};

ELoadOutcome ReadGameStateFrom(CSArchive& archive, int nPlayerIndex)
{
    SSaveInfo info;
    if (ReadSaveInfo(archive, info) != 0)
        return ELoadOutcome::REFUSED;
    const CKeptGroundDuringLoad keptGround;
    EndCurrentGame(0, 0, 0);
    BeginNotingReadLevels();
    BeginNotingScriptReads();
    BeginNotingReadHouses();
    const bool bRead = ReadGameStateFields(archive, nPlayerIndex) && archive.IsOk();
    // What a read that stops early made and nothing owns goes with the game it was building: the levels
    // join its list, and what its saved counts still count once it has ended goes after it.
    EndNotingReadLevels(!bRead);
    if (!bRead)
        EndCurrentGame(0, 0, 0);
    EndNotingReadHouses(!bRead);
    EndNotingScriptReads(!bRead);
    if (!bRead)
        return ELoadOutcome::DAMAGED;
    // The state must end where its data end: reading past the last field lets the inflater check the
    // data's checksum, which a changed byte anywhere in the blob fails.
    uint8_t nExtra = 0;
    if (archive.Read(&nExtra, 1) != 0 || (archive.GetState() & STREAM_ERROR)) {
        REPORT_ERROR("Saved game state does not end where its data end");
        return ELoadOutcome::DAMAGED;
    }
    return ELoadOutcome::LOADED;
}

ELoadOutcome ReadGameStateBlob(const uint8_t* pBlob, int nBlobSize, int nPlayerIndex)
{
    CMemoryArchive archive(pBlob, nBlobSize, STREAM_READ | StreamZlibLevel(SAVE_ZLIB_LEVEL));
    if (!archive.IsOk())
        return ELoadOutcome::REFUSED;
    GetSession().m_bReadingHostState = nPlayerIndex >= 0;
    const ELoadOutcome outcome = ReadGameStateFrom(archive, nPlayerIndex);
    GetSession().m_bReadingHostState = 0;
    return outcome;
}

} // namespace

void SetSaveTimeSource(SaveTimeFn pfnTime)
{
    s_pfnSaveTime = pfnTime ? pfnTime : CurrentTime;
}

void WriteSaveInfo(CSArchive& archive, const CSStringW& strDisplayName)
{
    archive.WriteVersion(SAVE_VERSION_WORD);
    CSStringA strVersion;
    GetExeVersionString(strVersion);
    strVersion.Write(archive);
    strDisplayName.Write(archive);
    archive.WriteU64(uint64_t(s_pfnSaveTime()));
    const SGuid identity = GetParFileRecord();
    archive.Write(&identity, int(sizeof(identity)));
    int32_t nLevels = 0;
    int32_t nFullLevels = 0;
    for (CWorld* pLevel : GetGameLevels()) {
        nLevels += pLevel ? 1 : 0;
        nFullLevels += pLevel && pLevel->IsFullyLoaded() ? 1 : 0;
    }
    archive.WriteI32(nLevels);
    archive.WriteI32(nFullLevels);
    WriteModSaveInfos(archive);
}

int ReadSaveInfo(CSArchive& archive, SSaveInfo& info)
{
    const uint32_t nVersion = archive.ReadVersion();
    if (!archive.IsOk() || (nVersion & 0xFFFF) != (SAVE_VERSION_WORD & 0xFFFF) || ((nVersion >> 16) & 0xFF) != SAVE_KIND ||
        (nVersion >> 24) > (SAVE_VERSION_WORD >> 24)) {
        REPORT_ERROR("Save of kind or version %08X is not read by this program", nVersion);
        return 1;
    }
    CSStringA strProgramVersion;
    uint64_t nTime = 0;
    if (!strProgramVersion.Read(archive) || !info.m_strDisplayName.Read(archive) || !archive.ReadU64(nTime) ||
        archive.Read(&info.m_identity, int(sizeof(info.m_identity))) != int(sizeof(info.m_identity)) ||
        !archive.ReadI32(info.m_nLevels) || !archive.ReadI32(info.m_nFullLevels) ||
        (IsArchiveVersionAtLeast(archive, SAVE_VERSION_MOD_LIST) && !SkipModSaveInfos(archive)) || !archive.IsOk()) {
        REPORT_ERROR("Save information block is damaged");
        return 1;
    }
    info.m_nTime = int64_t(nTime);
    return 0;
}

int WriteGameState(CSArchive& archive, const CSStringW& strDisplayName, bool bJoining)
{
    WriteSaveInfo(archive, strDisplayName);
    return WriteGameStateFields(archive, bJoining) && archive.IsOk() ? 1 : 0;
}

int BuildSaveBlobs(uint8_t*& pBlob, int& nBlobSize, const CSStringW& strDisplayName, bool bPreview, uint8_t*& pPng,
                   int& nPngSize, bool bJoining)
{
    pBlob = nullptr;
    nBlobSize = 0;
    pPng = nullptr;
    nPngSize = 0;
    int nResult = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pBlob, &nBlobSize, STREAM_WRITE | StreamZlibLevel(SAVE_ZLIB_LEVEL), -1,
                                               BLOB_GROW_STEP));
        nResult = archive.IsOk() && WriteGameState(archive, strDisplayName, bJoining);
        nResult = archive.Close() && nResult;
    }
    if (!nResult) {
        REPORT_ERROR("The game state could not be written");
        ThreadFree(pBlob);
        pBlob = nullptr;
        nBlobSize = 0;
        return 0;
    }
    if (bPreview)
        SaveScreenshotPng(pPng, nPngSize);
    return 1;
}

int BuildJoinGameState(uint8_t*& pBlob, int& nBlobSize)
{
    uint8_t* pPng = nullptr;
    int nPngSize = 0;
    return BuildSaveBlobs(pBlob, nBlobSize, CSStringW(), false, pPng, nPngSize, true);
}

int SaveGame(const char* szFile, const CSStringW& strDisplayName)
{
    if (!szFile || !CheckFreeDiskSpace(SAVE_MIN_FREE_MEGABYTES))
        return 0;
    uint8_t* pBlob = nullptr;
    uint8_t* pPng = nullptr;
    int nBlobSize = 0;
    int nPngSize = 0;
    if (!BuildSaveBlobs(pBlob, nBlobSize, strDisplayName, true, pPng, nPngSize, false))
        return 0;
    CSStringW strLocation;
    if (!BuildSaveLocationName(strLocation))
        strLocation = strDisplayName;
    const CRichSaveHeader header = FillRichSaveHeader(strDisplayName, strLocation, nPngSize);

    int nResult = 0;
    {
        // The file system writes a temporary file and renames it over the save only once every byte is on
        // disk: a failed save leaves the earlier file of the name as it was.
        CSArchiveOnStream archive(new CSWDFile(szFile, STREAM_WRITE, SAVE_FILE_BUFFER_SIZE));
        if (archive.IsOk()) {
            archive.Write(header.data(), int(header.size()));
            archive.WriteI32(nPngSize);
            if (nPngSize > 0)
                archive.Write(pPng, nPngSize);
            WriteSaveInfo(archive, strDisplayName);
            archive.WriteI32(nBlobSize);
            archive.Write(pBlob, nBlobSize);
            nResult = archive.IsOk() ? 1 : 0;
        }
        nResult = archive.Close() && nResult;
    }
    ThreadFree(pBlob);
    ThreadFree(pPng);
    if (!nResult) {
        REPORT_ERROR("Save %s could not be written", szFile);
        return 0;
    }
    WriteSaveIndex(szFile);
    CountGameSaved(GetSession().m_nGameTurn);
    return 1;
}

namespace {

// Restores the game from a blob; szSource names the save (or the received state) in the reports.
int RestoreGameStateFrom(const uint8_t* pBlob, int nBlobSize, const char* szSource, int nPlayerIndex)
{
    if (!pBlob || nBlobSize <= 0)
        return 0;
    // The running game as it is now, so that a load that fails part-way can put it back.
    uint8_t* pBefore = nullptr;
    uint8_t* pUnusedPng = nullptr;
    int nBeforeSize = 0;
    int nUnusedPngSize = 0;
    const bool bHadGame = GetSession().m_nGameKind != GAME_KIND_NONE &&
                          BuildSaveBlobs(pBefore, nBeforeSize, CSStringW(), false, pUnusedPng, nUnusedPngSize, false);
    const ELoadOutcome outcome = ReadGameStateBlob(pBlob, nBlobSize, nPlayerIndex);
    if (outcome == ELoadOutcome::DAMAGED) {
        REPORT_ERROR("%s is damaged; the game goes back to where it was before the load", szSource);
        EndCurrentGame(0, 0, 0);
        if (bHadGame && ReadGameStateBlob(pBefore, nBeforeSize, -1) != ELoadOutcome::LOADED)
            EndCurrentGame(0, 0, 0);
    }
    ThreadFree(pBefore);
    if (outcome != ELoadOutcome::LOADED)
        return 0;
    PrepareWorldView(0);
    OpenPacketReplay();
    CountGameLoaded(GetSession().m_nGameTurn);
    return 1;
}

} // namespace

int RestoreGameState(const uint8_t* pBlob, int nBlobSize, const char* szLoadName, int nPlayerIndex)
{
    // The received game shows its load as a saved one does: its levels' steps move the progress.
    SSaveInfo info;
    if (pBlob && nBlobSize > 0) {
        CMemoryArchive archive(pBlob, nBlobSize, STREAM_READ | StreamZlibLevel(SAVE_ZLIB_LEVEL));
        if (archive.IsOk() && ReadSaveInfo(archive, info) == 0) {
            BeginLoadProgress(szLoadName, info.m_nFullLevels);
            SetLoadProgressCaption(info.m_strDisplayName);
        }
    }
    const int nRestored = RestoreGameStateFrom(pBlob, nBlobSize, "Received game state", nPlayerIndex);
    EndLoadProgress();
    return nRestored;
}

int ReadGameState(CSArchive& archive, const char* /*szLoadName*/, int nPlayerIndex)
{
    return ReadGameStateFrom(archive, nPlayerIndex) == ELoadOutcome::LOADED ? 1 : 0;
}

int LoadGame(const char* szFile, const char* szLoadName)
{
    std::vector<uint8_t> arrFile;
    if (!szFile || !ReadSaveBytes(szFile, arrFile))
        return 0;
    const CSStringA strSource = CSStringA("Save ") + szFile;
    if (arrFile.size() >= 4 && LoadLE32(arrFile.data()) == RICH_SAVE_MAGIC) {
        SSaveFileParts parts;
        SSaveInfo info;
        if (!LocateSaveFileParts(szFile, arrFile, parts, info))
            return 0;
        BeginLoadProgress(szLoadName, info.m_nFullLevels);
        SetLoadProgressCaption(info.m_strDisplayName);
        const int nLoaded = RestoreGameStateFrom(parts.pBlob, parts.nBlobSize, strSource, -1);
        AdvanceLoadProgress(LOAD_STEP_VISIBLE_OBJECTS);
        EndLoadProgress();
        return nLoaded;
    }
    // A save of the old form is the blob's content as one compressed stream.
    if (arrFile.size() > size_t(INT32_MAX))
        return 0;
    return RestoreGameStateFrom(arrFile.data(), int(arrFile.size()), strSource, -1);
}

int HasRichSaveHeader(const char* szFile)
{
    if (!szFile)
        return 0;
    FindSaveInUserFolder(szFile);
    CSWDFile file(szFile, STREAM_READ);
    uint32_t nMagic = 0;
    return file.IsOk() && file.ReadU32(nMagic) && nMagic == RICH_SAVE_MAGIC ? 1 : 0;
}

int ReadSaveFileHeader(const char* szFile, SSaveInfo& info)
{
    std::vector<uint8_t> arrFile;
    SSaveFileParts parts;
    return ReadSaveFileFrame(szFile, arrFile, parts, info) ? 0 : 1;
}

int ReadSaveFileDetails(const char* szFile, CSStringW& strTitle, SSaveFileDetails& details)
{
    SSaveInfo info;
    if (ReadSaveFileHeader(szFile, info) != 0)
        return 0;
    strTitle = info.m_strDisplayName;
    details.m_nTime = info.m_nTime;
    details.m_identity = info.m_identity;
    return 1;
}

int CheckSaveFile(const char* szFile)
{
    if (!SaveFileExists(szFile))
        return SAVE_FILE_MISSING;
    SSaveInfo info;
    return ReadSaveFileHeader(szFile, info) == 0 ? SAVE_FILE_LOADABLE : SAVE_FILE_UNREADABLE;
}

c_D3DTEXTURE* LoadSavePreview(const char* szFile)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    std::vector<uint8_t> arrFile;
    SSaveFileParts parts;
    SSaveInfo info;
    if (!pInterface || !ReadSaveFileFrame(szFile, arrFile, parts, info))
        return nullptr;
    if (parts.pBlob)
        return parts.nPictureSize > 0 ? pInterface->LoadTextureFromMemory(parts.pPicture, parts.nPictureSize) : nullptr;
    // A save of the old form keeps its picture in a JPEG beside it.
    const char* szDot = std::strrchr(szFile, '.');
    if (!szDot)
        return nullptr;
    const CSStringA strPicture = CSStringA(szFile, int(szDot - szFile + 1)) + "jpg";
    std::vector<uint8_t> arrPicture;
    if (!SaveFileExists(strPicture) || !ReadWholeFile(strPicture, arrPicture) || arrPicture.empty() ||
        arrPicture.size() > size_t(INT32_MAX))
        return nullptr;
    return pInterface->LoadTextureFromMemory(arrPicture.data(), int(arrPicture.size()));
}

SGuid GetGameDataIdentity()
{
    SGuid identity = GetParFileRecord();
    identity.nData1 ^= GAME_DATA_IDENTITY_MIX;
    return identity;
}

void WriteSaveIndex(const char* szFile)
{
    // With the platform's saved-games folder the index is the platform's business.
    if (!szFile || CFileManager::GetSavedGamesMode() != 0)
        return;
    const char* szSlash = std::strrchr(szFile, '\\');
    const char* szDot = std::strrchr(szFile, '.');
    const CSStringA strFolder = szSlash ? CSStringA(szFile, int(szSlash - szFile)) : CSStringA();
    const CSStringA strExtension = szDot && (!szSlash || szDot > szSlash) ? CSStringA(szDot + 1) : CSStringA(SAVE_FILE_EXTENSION);

    CSArray<CSStringA> arrNames;
    CFileManager::FindNamesInFolder(strFolder, (CSStringA("*.") + strExtension).GetText(), arrNames);
    CSWDFile index(strFolder.IsEmpty() ? CSStringA(SAVE_INDEX_FILE_NAME) : strFolder + "\\" + SAVE_INDEX_FILE_NAME,
                   STREAM_WRITE | STREAM_TEXT);
    if (!index.IsOk())
        return;
    for (const CSStringA& strName : arrNames) {
        CSStringW strTitle;
        SSaveFileDetails details;
        if (!ReadSaveFileDetails(strName, strTitle, details))
            continue;
        const char* szBase = std::strrchr(strName.GetText(), '\\');
        const CSStringA strLine = CSStringA(szBase ? szBase + 1 : strName.GetText()) + "\t->\t" +
                                  CSStringA::FromWide(strTitle.GetText()) + "\n";
        index.Write(strLine.GetText(), strLine.GetLength());
    }
    index.Close();
}

namespace {

// The save file as the game folders and the shell's tools (input capture) reach it.
class CSaveGameFiles : public ISavedGames {
public:
    bool SaveGame(const char* szFile, const char* szDisplayName) override
    {
        return ::SaveGame(szFile, CSStringW::FromAnsi(szDisplayName ? szDisplayName : ""));
    }
    bool LoadGame(const char* szFile) override { return ::LoadGame(szFile, szFile); }
    bool CheckFreeDiskSpace(int nMegabytes) override { return ::CheckFreeDiskSpace(nMegabytes); }
};

CSaveGameFiles s_saveGameFiles;
[[maybe_unused]] const bool s_bSaveGameFilesInstalled = (SetSavedGames(&s_saveGameFiles), true);

} // namespace
