/*
 * Holds the horizon, the view-distance override and the sky configuration in one shared state, and
 * passes changes on to the horizon view, the engine and the presentation. The horizon keeps two
 * names: the requested one survives switching the option off, and the loaded one tells what is
 * shown. LoadWorldConfig reads a whole file before it touches that state and starts the blend
 * counters, which CountDownWorldConfigBlends then lowers once per turn.
 */
#include "gamecore/App/Game/WorldConfig.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/HorizonView.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/GamePresentation.h"

#include <cstdio>

namespace {

// Old configuration files carry nine sky names.
constexpr int OLD_SKY_NAME_COUNT = 9;
// Bounds of what a configuration file may claim.
constexpr int32_t MAX_DAY_STATE_KEYS = 4096;

SHorizonState s_horizon;

bool FileExists(const char* szName)
{
    return szName && *szName && CFileManager::GetFileTime(szName) != 0;
}

bool ReadSkyNames(CSArchive& archive, CSArray<CSStringA>& arrNames)
{
    int32_t nCount = 0;
    int32_t nGrowBy = -1;
    // The growth step is read only to get past it. The count is checked before SetSize, so a
    // damaged file cannot ask for a huge array.
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowBy) || nCount < 0 || nCount > MAX_DAY_STATE_KEYS)
        return false;
    arrNames.SetSize(nCount);
    for (CSStringA& strName : arrNames) {
        if (!strName.Read(archive))
            return false;
    }
    return true;
}

// Sky boxes take exactly eleven textures: a file with another count is reported; short lists are
// completed with "<none>" and long ones cut, so the sky never reads past its names.
void FitSkyNames(CSArray<CSStringA>& arrNames, const char* szFile)
{
    if (arrNames.GetSize() == SKY_NAME_COUNT)
        return;
    REPORT_ERROR("Bad WorldConfig file ! (%s: %d sky names)", szFile, arrNames.GetSize());
    while (arrNames.GetSize() < SKY_NAME_COUNT)
        arrNames.Add(CSStringA("<none>"));
    arrNames.SetSize(SKY_NAME_COUNT);
}

bool IsHorizonOptionOn()
{
    // The menu scene shows its horizon whatever the player's setting is.
    return GetCurrentSettings().m_nHorizonObjects != 0 || GetSession().m_bMenuScene;
}

} // namespace

bool ReadDayStateKeys(CSArchive& archive, CSArray<CInterpDayState>& arrKeys)
{
    int32_t nCount = 0;
    int32_t nGrowBy = -1;
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowBy) || nCount < 0 || nCount > MAX_DAY_STATE_KEYS)
        return false;
    arrKeys.SetSize(nCount);
    for (CInterpDayState& key : arrKeys) {
        if (!key.Restore(archive))
            return false;
    }
    return true;
}

bool WriteDayStateKeys(CSArchive& archive, const CSArray<CInterpDayState>& arrKeys)
{
    // The count and growth step come first because ReadDayStateKeys takes both before the keys.
    // After a failed write no further key is stored.
    bool bOk = archive.WriteI32(arrKeys.GetSize()) && archive.WriteI32(arrKeys.GetGrowBy());
    for (const CInterpDayState& key : arrKeys)
        bOk = bOk && key.Store(archive);
    return bOk;
}

void SWorldConfig::Reset()
{
    m_arrSkyNames.RemoveAll();
    m_arrSkyNames.SetSize(SKY_NAME_COUNT);
    m_arrDayStateKeys.RemoveAll();
    for (int32_t& nWord : m_anWords)
        nWord = 0;
}

SHorizonState& GetHorizonState()
{
    return s_horizon;
}

void SetLevelHorizon(bool bKeepRequest, const char* szName)
{
    if (FileExists(szName)) {
        // Noted even when the option is off, so that SetHorizonEnabled can load it later.
        if (!bKeepRequest)
            s_horizon.m_strRequested = szName;
        // A name that differs only in case counts as the same file and is not loaded again.
        if (IsHorizonOptionOn() && s_horizon.m_strLoaded.CompareNoCase(szName) != 0) {
            s_horizon.m_strLoaded = szName;
            GetHorizonView().LoadHorizonObjects(szName);
        }
        return;
    }
    if (!bKeepRequest)
        s_horizon.m_strRequested = CSStringA();
    if (!s_horizon.m_strLoaded.IsEmpty()) {
        s_horizon.m_strLoaded = CSStringA();
        GetHorizonView().ClearHorizon();
    }
}

void ReloadHorizon()
{
    // Loads the file even though its name is unchanged, which SetLevelHorizon would skip.
    if (FileExists(s_horizon.m_strLoaded))
        GetHorizonView().LoadHorizonObjects(s_horizon.m_strLoaded);
}

// Without bClearNames only the view is emptied, and ReloadHorizon can still bring the objects
// back.
void ClearHorizonState(bool bClearNames)
{
    if (bClearNames) {
        s_horizon.m_strRequested = CSStringA();
        s_horizon.m_strLoaded = CSStringA();
    }
    GetHorizonView().ClearHorizon();
}

int SetHorizonEnabled(bool bEnabled)
{
    if (GetSession().m_bMenuScene)
        return 0;
    if (bEnabled) {
        if (!s_horizon.m_strRequested.IsEmpty()) {
            s_horizon.m_strLoaded = s_horizon.m_strRequested;
            GetHorizonView().LoadHorizonObjects(s_horizon.m_strLoaded);
        }
    } else if (!s_horizon.m_strLoaded.IsEmpty()) {
        // Only the loaded name goes; the requested one stays for the next time the option is
        // switched on.
        s_horizon.m_strLoaded = CSStringA();
        GetHorizonView().ClearHorizon();
    }
    return 1;
}

void SetHorizonPentagram(const char* szText)
{
    s_horizon.m_strPentagram = szText ? szText : "";
    if (s_horizon.m_strPentagram.IsEmpty()) {
        s_horizon.m_nFadePercent = 0;
        GetHorizonView().SetHorizonFade(0.0f);
        return;
    }
    int nFirst = 0;
    int nSecond = 0;
    int nCommandStart = 0;
    const char* szRest = s_horizon.m_strPentagram.GetText();
    // A text with one number updates only the first value and sends no command.
    if (std::sscanf(szRest, " %d", &nFirst) != 1)
        return;
    s_horizon.m_nPentagramFirst = nFirst;
    // The skipped number and %n do not count as results, so success is 1. For "20 6 abc" the
    // second number is 6 and the command starts at offset 5, "abc".
    if (std::sscanf(szRest, " %*d %d %n", &nSecond, &nCommandStart) != 1)
        return;
    s_horizon.m_nPentagramSecond = nSecond;
    GetHorizonView().AddPentagramCommand(nFirst, nSecond, szRest + nCommandStart);
}

void SetHorizonFade(int32_t nPercent)
{
    s_horizon.m_nFadePercent = nPercent;
    // The percentage is kept even without a level, but the view then gets 0. With a level, 40
    // becomes 0.4.
    const bool bShown = GetCurrentLevel() && nPercent != 0;
    GetHorizonView().SetHorizonFade(bShown ? float(nPercent) * 0.01f : 0.0f);
}

void SetViewDistancePercent(int32_t nPercent)
{
    if (nPercent >= VIEW_DISTANCE_NO_OVERRIDE + 1) {
        // Saved only when an override begins; a second percentage on top of the first would
        // otherwise save the overridden distance as the player's own.
        if (s_horizon.m_nViewDistancePercent == VIEW_DISTANCE_NO_OVERRIDE)
            s_horizon.m_fSavedViewDistance = EngineSettings().m_fViewDistanceOption;
        s_horizon.m_nViewDistancePercent = nPercent;
        SetViewDistance(float(nPercent) * 0.01f);
        return;
    }
    if (s_horizon.m_nViewDistancePercent != VIEW_DISTANCE_NO_OVERRIDE)
        SetViewDistance(s_horizon.m_fSavedViewDistance);
    s_horizon.m_fSavedViewDistance = float(VIEW_DISTANCE_NO_OVERRIDE);
    s_horizon.m_nViewDistancePercent = VIEW_DISTANCE_NO_OVERRIDE;
}

bool IsViewDistanceOverrideActive()
{
    return s_horizon.m_nViewDistancePercent != VIEW_DISTANCE_NO_OVERRIDE;
}

void SetViewDistanceAfterOverride(float fValue)
{
    // During an override the new setting is only remembered, and ending the override applies it.
    if (IsViewDistanceOverrideActive())
        s_horizon.m_fSavedViewDistance = fValue;
}

void LoadWorldConfig(const char* szFile, bool bKeys, bool bNames, int32_t nTransitionTicks)
{
    if (!FileExists(szFile))
        return;
    // Read into a local first, so a file that fails halfway leaves the running configuration as it
    // was.
    SWorldConfig read;
    {
        CSArchiveOnStream archive(new CSWDFile(szFile, STREAM_READ));
        bool bOk = archive.IsOk() && ReadSkyNames(archive, read.m_arrSkyNames) &&
                   ReadDayStateKeys(archive, read.m_arrDayStateKeys);
        for (int32_t& nWord : read.m_anWords)
            bOk = bOk && archive.ReadI32(nWord);
        if (!bOk) {
            REPORT_ERROR("Bad WorldConfig file ! (%s cannot be read)", szFile);
            return;
        }
    }
    FitSkyNames(read.m_arrSkyNames, szFile);
    if (bKeys) {
        // The first configuration has nothing to blend from and takes effect at once, whatever the
        // transition time.
        const bool bBlend = nTransitionTicks >= 1 && s_horizon.m_bDayStateKeysValid;
        if (bBlend)
            s_horizon.m_previous.m_arrDayStateKeys = s_horizon.m_current.m_arrDayStateKeys;
        // For 30 ticks both counters start at 30. Only the remaining one falls, and the total
        // keeps the full length until the blend ends.
        s_horizon.m_nDayStateBlendTotal = s_horizon.m_nDayStateBlendRemaining = bBlend ? nTransitionTicks : 0;
        s_horizon.m_current.m_arrDayStateKeys = read.m_arrDayStateKeys;
        s_horizon.m_bDayStateKeysValid = 1;
    }
    if (bNames) {
        const bool bBlend = nTransitionTicks >= 1 && s_horizon.m_bSkyNamesValid;
        if (bBlend)
            s_horizon.m_previous.m_arrSkyNames = s_horizon.m_current.m_arrSkyNames;
        s_horizon.m_nSkyBlendTotal = s_horizon.m_nSkyBlendRemaining = bBlend ? nTransitionTicks : 0;
        s_horizon.m_current.m_arrSkyNames = read.m_arrSkyNames;
        s_horizon.m_bSkyNamesValid = 1;
        GetGamePresentation().ApplySkyBoxDayState();
    }
}

bool CountDownWorldConfigBlends()
{
    // The end of the day-state blend is not reported; only the sky names need the sky box applied
    // again.
    if (s_horizon.m_nDayStateBlendRemaining > 0 && --s_horizon.m_nDayStateBlendRemaining == 0)
        s_horizon.m_nDayStateBlendTotal = 0;
    if (s_horizon.m_nSkyBlendRemaining > 0 && --s_horizon.m_nSkyBlendRemaining == 0) {
        s_horizon.m_nSkyBlendTotal = 0;
        return true;
    }
    return false;
}

void ResetHorizonAndWorldConfig()
{
    ClearHorizonState(true);
    SetHorizonPentagram("");
    // Must come before the state is replaced, because the saved view distance it gives back to the
    // engine is part of that state.
    SetViewDistancePercent(VIEW_DISTANCE_NO_OVERRIDE);
    s_horizon = SHorizonState();
    // A fresh SWorldConfig has no sky names at all; Reset gives it the eleven empty ones.
    s_horizon.m_current.Reset();
    s_horizon.m_previous.Reset();
}
