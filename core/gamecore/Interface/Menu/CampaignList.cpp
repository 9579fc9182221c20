/*
 * Finds compiled scripts through the file manager and uses their directory entries to tell
 * campaigns from other scripts and to name them, without running any. Only the difficulty query
 * creates an instance, runs its start command and releases it again.
 */
#include "gamecore/Interface/Menu/CampaignList.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

namespace {

bool FindCampaignEntry(const char* szFile, CFileManager::CWDEntry& entry)
{
    // An entry with a negative source counts as not found, for the lists and the names alike.
    return CFileManager::FindEntry(szFile, entry) && entry.m_nSource >= 0;
}

} // namespace

void ListCompiledScripts(const char* szFolder, CSArray<CSStringA>& arrFiles)
{
    CSArray<CSStringA> arrFound;
    CFileManager::FindNamesInFolder(szFolder, "*.zco", arrFound);
    arrFiles.RemoveAll();
    CFileManager::CWDEntry entry;
    // Validity is tested first; a script that passes must also have a directory entry, since its
    // kind and name are read from there.
    for (const CSStringA& strFile : arrFound)
        if (IsCompiledScriptValid(strFile) && FindCampaignEntry(strFile, entry))
            arrFiles.Add(strFile);
}

void ListCampaigns(CSArray<CSStringA>& arrFiles)
{
    CSArray<CSStringA> arrScripts;
    ListCompiledScripts(CAMPAIGNS_FOLDER, arrScripts);
    arrFiles.RemoveAll();
    CFileManager::CWDEntry entry;
    for (const CSStringA& strFile : arrScripts)
        if (FindCampaignEntry(strFile, entry) && entry.m_nId == CAMPAIGN_SCRIPT_KIND)
            arrFiles.Add(strFile);
}

int HasCampaigns()
{
    CSArray<CSStringA> arrFiles;
    ListCampaigns(arrFiles);
    return arrFiles.GetSize() > 0 ? 1 : 0;
}

void GetCampaignNames(const CSArray<CSStringA>& arrFiles, CSArray<CSStringW>& arrNames)
{
    arrNames.SetSize(arrFiles.GetSize());
    for (int i = 0; i < arrFiles.GetSize(); ++i) {
        CFileManager::CWDEntry entry;
        // Cleared first, so a file without an entry or a stored name keeps its place with an empty
        // text and the indexes still match arrFiles.
        arrNames[i] = CSStringW();
        if (FindCampaignEntry(arrFiles[i], entry) && !entry.m_strStoredName.IsEmpty())
            TranslateHook(arrNames[i], entry.m_strStoredName);
    }
}

SCampaignDifficulties GetCampaignDifficulties(const char* szFile)
{
    SCampaignDifficulties result;
    SScriptInstance* pInstance = CreateScriptInstanceByName(szFile, nullptr);
    if (!pInstance)
        return result;
    // The instance initialises itself as it would for a game, so the level its data then select is the
    // one to preselect. A unit without the command is left as its creation made it.
    CallScriptCommand(SCRIPT_COMMAND_START, pInstance);
    const CZarnoCVM* pUnit = pInstance->m_pUnit;
    CSStringW strName;
    // The number of rows is not asked for: the first row without a text ends the list.
    for (int nRow = 0; pUnit && pUnit->GetDifficultyText(nRow, strName); ++nRow)
        result.arrNames.Add(strName);
    if (result.arrNames.GetSize() == 1 && result.arrNames[0].IsEmpty())
        result.arrNames.RemoveAll();
    else if (result.arrNames.GetSize() > 0)
        result.nDefault = pUnit->SelectDifficultyRow(pInstance->GetData());
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
    return result;
}
