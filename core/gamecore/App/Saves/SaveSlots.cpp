/*
 * Names, writes, loads and removes saves by slot number. QuickSave and AutoSave build a display
 * name on top of BuildSaveTitle and pass it to RingSave, which picks a slot by probing the files
 * with HasSlot and writes it through SaveGame. BuildSaveTitle asks the campaign script first and
 * falls back to the level's name and play time. The console commands use the same functions and
 * are registered by a static initializer, so no other code has to call for it.
 */
#include "gamecore/App/Saves/SaveSlots.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/FileSystemUtil.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/App/Game/GameScriptSession.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sys/statvfs.h>

namespace {

// Bound to Game.CheckDiskSpace by RegisterSaveCommands. While it is 0, CheckFreeDiskSpace answers
// 1 without touching the disk.
int s_bCheckDiskSpace;

// A file time of 0 stands for "no such file". Before the file manager is initialized the host file
// is looked up directly, so the answer does not depend on the manager being up.
bool HasSlot(int nSlot)
{
    const CSStringA strName = GetSaveFileName(nSlot);
    if (CFileManager::IsInitialized())
        return CFileManager::GetFileTime(strName) != 0;
    return GetLooseFileTime(ToHostPath(strName)) != 0;
}

// The campaign's location event for the current level's world script object; false when there is no
// campaign, no level script or no text.
bool RaiseLocationEvent(int bSaving, CSStringW& strOut)
{
    CGameScriptSession& scripts = GetGameScriptSession();
    CCampaignScriptObject* pCampaign = scripts.GetCampaignScriptObject();
    const CWorld* pLevel = GetCurrentLevel();
    CWorldScriptObject* pLevelScript = pLevel ? scripts.GetLevelScriptObject(pLevel->GetLevelNumber()) : nullptr;
    if (!pCampaign || !pLevelScript)
        return false;
    // Cleared before the event, because the text afterwards decides the result: old text left in
    // strOut would pass for an answer. The early return above leaves strOut as it was.
    strOut = CSStringW();
    pCampaign->CallEvent34(pLevelScript->ToWord(), bSaving, strOut);
    return !strOut.IsEmpty();
}

// Below one hour the format gets two arguments, otherwise three, so each translated format must
// match its own list. 125 seconds give 2 and 5; 3725 give 3725 / 3600 = 1, 62 % 60 = 2 and 5.
// Hours do not wrap at a day: 90000 seconds give 25, 0, 0.
CSStringW FormatPlayTime(int nSeconds)
{
    CSStringW strFormat;
    char16_t szText[256];
    if (nSeconds / 3600 == 0) {
        TranslateHook(strFormat, "translateSaveLoadMinSecFormat");
        const SFormatArg args[] = {SFormatArg::Int32(nSeconds / 60 % 60), SFormatArg::Int32(nSeconds % 60)};
        StrFormatChecked(szText, int(std::size(szText)), strFormat.GetText(), args, int(std::size(args)));
    } else {
        TranslateHook(strFormat, "translateSaveLoadHourMinSecFormat");
        const SFormatArg args[] = {SFormatArg::Int32(nSeconds / 3600), SFormatArg::Int32(nSeconds / 60 % 60),
                                   SFormatArg::Int32(nSeconds % 60)};
        StrFormatChecked(szText, int(std::size(szText)), strFormat.GetText(), args, int(std::size(args)));
    }
    return CSStringW(szText);
}

// Writes the first free slot of a ring of nCount slots from nFirst (the first slot when none is free)
// and then frees the slot after it, so that one slot of the ring is always free and marks where the
// next save goes. The next slot is deleted only once the save is on disk: a failed save loses nothing.
int RingSave(int nFirst, int nCount, const CSStringW& strName)
{
    int nTarget = 0;
    while (nTarget < nCount && HasSlot(nFirst + nTarget))
        ++nTarget;
    const bool bAllTaken = nTarget == nCount;
    if (bAllTaken)
        nTarget = 0;
    if (!SaveGame(GetSaveFileName(nFirst + nTarget), strName)) {
        REPORT_ERROR("Save to slot %d was not written", nFirst + nTarget);
        return -1;
    }
    // The modulo closes the ring. With autosaves in 90000 to 90002 the save goes to 90003, and (3
    // + 1) % 4 = 0 makes 90000 the slot to free. In the two-slot quick-save ring, writing 20001
    // frees 20000 and the next save does the reverse.
    const int nNext = nFirst + (nTarget + 1) % nCount;
    if (!bAllTaken && HasSlot(nNext))
        DeleteSaveFile(GetSaveFileName(nNext));
    return nFirst + nTarget;
}

} // namespace

CSStringA GetSaveFolder()
{
    if (CFileManager::GetSavedGamesMode() != 0)
        return CSStringA();
    CSStringA strFolder = GetProfileFolder();
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += "\\";
    return strFolder + "Single";
}

// GetSaveFolder returns its folder without a closing backslash, so one is added here. An empty
// folder must get none: the result is then the bare file name.
CSStringA GetSaveFileName(int nSlot)
{
    char szName[64];
    std::snprintf(szName, sizeof(szName), "%06d.%s", nSlot, SAVE_FILE_EXTENSION);
    CSStringA strFolder = GetSaveFolder();
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += "\\";
    return strFolder + szName;
}

int GetSaveSlotNumber(const char* szFile)
{
    if (!szFile)
        return -1;
    const char* szSlash = std::strrchr(szFile, '\\');
    const char* szBase = szSlash ? szSlash + 1 : szFile;
    const char* szDot = std::strrchr(szBase, '.');
    // "%d" reads decimal whatever the leading zeros, so "020000" comes back as 20000 and undoes
    // the padding of GetSaveFileName.
    const CSStringA strNumber = szDot ? CSStringA(szBase, int(szDot - szBase)) : CSStringA(szBase);
    int nSlot = -1;
    return std::sscanf(strNumber.GetText(), "%d", &nSlot) == 1 ? nSlot : -1;
}

void GetLevelDisplayName(CSStringW& strName, int& nSeconds)
{
    strName = CSStringW();
    nSeconds = 0;
    const CWorld* pLevel = GetCurrentLevel();
    if (!pLevel)
        return;
    const CSStringA& strLevel = pLevel->GetFileName();
    // A level file name without a translation is shown as it is.
    if (CTranslator::HasText(strLevel))
        TranslateHook(strName, strLevel);
    else
        strName = CSStringW::FromAnsi(strLevel);
    nSeconds = GetSession().m_nGameSeconds;
}

void BuildSaveTitle(CSStringW& strTitle)
{
    // The flag 0 asks for the title; BuildSaveLocationName raises the same event with 1, so the
    // campaign can answer the two differently. Whatever strTitle holds after a refusal is
    // replaced, since GetLevelDisplayName resets it first.
    if (RaiseLocationEvent(0, strTitle))
        return;
    int nSeconds = 0;
    GetLevelDisplayName(strTitle, nSeconds);
    strTitle = strTitle + u" " + FormatPlayTime(nSeconds);
}

void BuildQuickSaveName(CSStringW& strName)
{
    CSStringW strTitle;
    BuildSaveTitle(strTitle);
    TranslateHook(strName, "translateQuickSaveNamePrefix");
    // Nothing is put between prefix and title, so any space or colon has to come from the
    // translated prefix. BuildAutoSaveName adds its own ": ".
    strName = strName + strTitle;
}

void BuildAutoSaveName(CSStringW& strName)
{
    // Looked up once per process.
    static const CSStringW s_strAutoSave = [] {
        CSStringW strText;
        TranslateHook(strText, "translateAutosaveName");
        return strText;
    }();
    CSStringW strTitle;
    BuildSaveTitle(strTitle);
    strName = s_strAutoSave + u": " + strTitle;
}

bool BuildSaveLocationName(CSStringW& strName)
{
    return RaiseLocationEvent(1, strName);
}

int QuickSave()
{
    CSStringW strName;
    BuildQuickSaveName(strName);
    return RingSave(QUICK_SAVE_FIRST_SLOT, QUICK_SAVE_SLOT_COUNT, strName);
}

int AutoSave()
{
    CSStringW strName;
    BuildAutoSaveName(strName);
    return RingSave(AUTO_SAVE_FIRST_SLOT, AUTO_SAVE_SLOT_COUNT, strName);
}

int CheckFreeDiskSpace(int nMegabytes)
{
    if (!s_bCheckDiskSpace)
        return 1;
    const CSStringA strHost = ToHostPath(GetUserFolder());
    // statvfs fails on a path that does not exist, so the user folder is created before it is
    // asked about.
    if (!strHost.IsEmpty())
        CreateFolderPath((strHost + "/").GetText());
    struct statvfs info;
    if (statvfs(strHost.IsEmpty() ? "." : strHost.GetText(), &info) != 0)
        return 0;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both sides are
    // computed in 64 bits, as the byte counts of large drives do not fit in 32. For 10 megabytes
    // the limit is 10485760 bytes, or 2560 blocks of 4096.
    return uint64_t(info.f_bavail) * info.f_frsize >= uint64_t(nMegabytes) * 1048576u ? 1 : 0;
}

int DeleteSavePreviewJpg(const char* szFile)
{
    const char* szDot = szFile ? std::strrchr(szFile, '.') : nullptr;
    if (!szDot)
        return 0;
    // The + 1 keeps the dot: "020000." plus "jpg".
    const CSStringA strPreview = CSStringA(szFile, int(szDot - szFile + 1)) + "jpg";
    return CFileManager::GetFileTime(strPreview) != 0 && CFileManager::DeleteFile(strPreview);
}

int DeleteSaveFile(const char* szFile)
{
    if (!szFile || !CFileManager::DeleteFile(szFile))
        return 0;
    // Reached only once the save itself is gone, so a failed deletion keeps its preview. The
    // result is ignored, because a save need not have such a picture.
    DeleteSavePreviewJpg(szFile);
    return 1;
}

namespace {

// Takes any slot number and frees no neighbour. A save put into 20000 or 20001 this way counts as
// taken when RingSave next probes the quick-save ring.
void SaveCommand(int nSlot)
{
    CSStringW strTitle;
    BuildSaveTitle(strTitle);
    const CSStringA strFile = GetSaveFileName(nSlot);
    if (SaveGame(strFile, strTitle))
        GetConsole().Print("Saved %s.\n", strFile.GetText());
    else
        GetConsole().Print("Save %s was not written.\n", strFile.GetText());
}

void LoadCommand(int nSlot)
{
    // A save loaded on one machine of a network game would leave the others playing without it.
    if (IsNetworkSession()) {
        GetConsole().Print("Saves are not loaded during a network game.\n");
        return;
    }
    const CSStringA strFile = GetSaveFileName(nSlot);
    // Checked first, so that a save that cannot load says why and the running game goes on untouched.
    const int nCheck = CheckSaveFile(strFile);
    if (nCheck != SAVE_FILE_LOADABLE)
        GetConsole().Print(nCheck == SAVE_FILE_MISSING ? "Save %s does not exist.\n"
                                                       : "Save %s cannot be read or is of another version.\n",
                           strFile.GetText());
    else if (LoadGame(strFile, ""))
        GetConsole().Print("Loaded %s.\n", strFile.GetText());
    else
        GetConsole().Print("Save %s was not loaded.\n", strFile.GetText());
}

// The slot number is dropped here; RingSave has already reported a failed write.
void QuickSaveCommand()
{
    QuickSave();
}

void AutoSaveCommand()
{
    AutoSave();
}

bool RegisterSaveCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Game.Save", SaveCommand, "saves the game into a slot"),
        ConsoleCommand("Game.Load", LoadCommand, "loads the game from a slot"),
        ConsoleCommand("Game.QuickSave", QuickSaveCommand, "saves the game into the quick-save slot"),
        ConsoleCommand("Game.AutoSave", AutoSaveCommand, "saves the game into the autosave slot"),
        ConsoleVar("Game.CheckDiskSpace", s_bCheckDiskSpace, 1, "a save first checks there is room on the disk"),
    };
    return RegisterConsoleDecls(decls);
}
// Its initialization performs the registration at startup; the value itself is never read.
[[maybe_unused]] const bool s_bSaveCommandsRegistered = RegisterSaveCommands();

} // namespace

// Returns szOut, so the call can stand inside an expression. A path longer than the buffer is cut
// and still terminated; nSize must be positive.
const char* UserFolderPath(const char* szFile, char* szOut, int nSize)
{
    const CSStringA strPath = ToHostPath(JoinVfsPath(GetUserFolder().GetText(), szFile).GetText());
    std::snprintf(szOut, size_t(nSize), "%s", strPath.GetText());
    return szOut;
}
