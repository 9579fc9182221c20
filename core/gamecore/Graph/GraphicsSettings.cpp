/*
 * Reads and writes the "Graphics" settings key, keeps the process-wide graphics record and turns
 * both into engine settings. EnumerateDisplayModes has to run first, because it fills the mode and
 * multisample lists that the later choices search. InitVideoMode then picks the start-up mode from
 * the command line, the stored values or a fallback. For a device, ApplyGraphicsSettings loads the
 * quality values and applies them, and ApplyRenderDeviceDetailLevel adjusts the detail preset once
 * the device's kind is known.
 */
#include "gamecore/Graph/GraphicsSettings.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/Renderer/StencilShadows.h"
#include "gamecore/Graph/PresentationHelpers.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/SettingsKey.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Counts the terminating null, so at most 259 characters are searched for options.
constexpr int COMMAND_LINE_COPY = 260;
constexpr int MAX_MULTISAMPLE_TYPE = 16;
// Must stay lower case, since it is looked up in the lowered command line.
constexpr const char* RENDERER_OPTION = "-renderer";
constexpr const char* DETAIL_VALUE = "DSettings";
constexpr int DEFAULT_DETAIL_LEVEL = 2;

CRegistryKeyPair GraphicsKey()
{
    return OpenSettingsKey("Graphics");
}

// Opens the key anew on each call, so a value written a moment ago is seen. The stored 32 bits are
// reinterpreted as int: 0xFFFFFFFF reads as -1.
int ReadSetting(const char* szName, uint32_t nDefault)
{
    return int(GraphicsKey().ReadDwordOrDefault(szName, nDefault));
}

// The command line, lower case, cut where the original's fixed buffer ended.
std::string LowerCommandLine(const char* szCommandLine)
{
    std::string strLine = szCommandLine ? szCommandLine : "";
    if (strLine.size() > COMMAND_LINE_COPY - 1)
        strLine.resize(COMMAND_LINE_COPY - 1);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(strLine.begin(), strLine.end(), strLine.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return strLine;
}

// "-renderer" then one separating character then "w,h,full"; nothing after the option reads nothing.
bool ReadRendererOption(const std::string& strLine, size_t nAt, SVideoMode& mode)
{
    // For "-renderer 800,600,1" found at 0 this gives 9 + 1 = 10, the position of "800". A line
    // that ends right after the option has length 9 and is refused below.
    const size_t nValues = nAt + std::strlen(RENDERER_OPTION) + 1;
    if (nValues > strLine.size())
        return false;
    // The numbers go straight into mode as they are read, so "800,600" changes width and height
    // and still returns false; InitVideoMode resets the mode in that case.
    return std::sscanf(strLine.c_str() + nValues, "%d,%d,%d", &mode.m_nWidth, &mode.m_nHeight, &mode.m_bFullScreen) ==
           3;
}

// Needs a non-empty mode list, because front() is the fallback when 640x480 is missing; the caller
// checks this.
void ApplySafeMode(SGraphicsSettings& settings, int nGameKind)
{
    if (nGameKind != GAME_KIND_STILL)
        settings.m_bSkipMenuScene = settings.m_bSkipIntroVideos = 1;
    const auto it = std::find_if(settings.m_arrModes.begin(), settings.m_arrModes.end(),
                                 [](const SDisplayMode& m) { return m.m_nWidth == 640 && m.m_nHeight == 480; });
    const SDisplayMode& mode = it != settings.m_arrModes.end() ? *it : settings.m_arrModes.front();
    settings.m_mode = {mode.m_nWidth, mode.m_nHeight, 0};
    // Any override of 0 or more beats the stored type in ReadMultisampleSetting, so 0 turns
    // multisampling off without changing the stored setting.
    settings.m_nMultisampleOverride = 0;
}

} // namespace

SGraphicsSettings& GetGraphicsSettings()
{
    static SGraphicsSettings s_settings;
    return s_settings;
}

int EnumerateDisplayModes(const std::vector<SDisplayMode>& arrAdapterModes, MultisampleCheckFn pfnCheck)
{
    SGraphicsSettings& settings = GetGraphicsSettings();
    settings.m_arrModes.clear();
    const bool bWindowedMultisample = ReadSetting("EnableMultisampleInWindowedMode", 0) != 0;
    for (const SDisplayMode& mode : arrAdapterModes) {
        if (unsigned(mode.m_nWidth) < 640 || unsigned(mode.m_nHeight) < 480)
            continue;
        // Adapters can report one size several times, for instance per refresh rate; only the
        // first is kept. The search passes full screen so that the desktop limit does not apply.
        if (FindDisplayModeIndex(mode.m_nWidth, mode.m_nHeight, 1) < 0)
            settings.m_arrModes.push_back(mode);
    }
    // Type 0, no multisampling, heads both lists, so they are never empty after this call, even
    // with a null pfnCheck.
    settings.m_arrMultisampleFull.assign(1, 0);
    settings.m_arrMultisampleWindow.assign(1, 0);
    for (int nType = 1; pfnCheck && nType <= MAX_MULTISAMPLE_TYPE; ++nType) {
        if (bWindowedMultisample && pfnCheck(nType, true))
            settings.m_arrMultisampleWindow.push_back(nType);
        if (pfnCheck(nType, false))
            settings.m_arrMultisampleFull.push_back(nType);
    }
    return settings.m_arrModes.empty() ? 0 : 1;
}

int FindDisplayModeIndex(int nWidth, int nHeight, int bFullScreen)
{
    const SGraphicsSettings& settings = GetGraphicsSettings();
    // A window must be smaller than the desktop in both directions: on 1920x1080, 1600x900 can be
    // found, while 1920x1080 itself gives -1 even though it is listed.
    if (!bFullScreen && !(nWidth < settings.m_nDesktopWidth && nHeight < settings.m_nDesktopHeight))
        return -1;
    for (size_t i = 0; i < settings.m_arrModes.size(); ++i) {
        if (settings.m_arrModes[i].m_nWidth == nWidth && settings.m_arrModes[i].m_nHeight == nHeight)
            return int(i);
    }
    return -1;
}

const std::vector<int>& GetMultisampleTypes(int bFullScreen)
{
    const SGraphicsSettings& settings = GetGraphicsSettings();
    return bFullScreen ? settings.m_arrMultisampleFull : settings.m_arrMultisampleWindow;
}

int ReadMultisampleSetting(int bFullScreen)
{
    if (!bFullScreen && ReadSetting("EnableMultisampleInWindowedMode", 0) == 0)
        return 0;
    const SGraphicsSettings& settings = GetGraphicsSettings();
    const unsigned nWanted = settings.m_nMultisampleOverride >= 0 ? unsigned(settings.m_nMultisampleOverride)
                                                                   : unsigned(ReadSetting("MultisampleType", 2));
    const std::vector<int>& arrTypes = GetMultisampleTypes(bFullScreen);
    // The list ascends, so walking it backwards finds the highest type not above the wanted one:
    // with 0, 2, 4 a wanted 3 gives 2, 8 gives 4 and 1 gives 0.
    for (auto it = arrTypes.rbegin(); it != arrTypes.rend(); ++it) {
        if (unsigned(*it) <= nWanted)
            return *it;
    }
    return 0;
}

// All four pointers must be valid. The detail level is read before the shadows because a missing
// "Shadows" is derived from it: off at level 0, on at any other.
void LoadGraphicsSettings(int bFullScreen, int* pnMultisample, int* pbHdr, int* pnDetail, int* pbShadows)
{
    *pnMultisample = ReadMultisampleSetting(bFullScreen);
    *pbHdr = ReadSetting("HDRMode", 0);
    *pnDetail = ReadDetailLevel();
    // A missing "Shadows" follows the detail level and is not written.
    *pbShadows = RegistryValueExists(GraphicsKey(), "Shadows") ? ReadSetting("Shadows", 1) : (*pnDetail != 0 ? 1 : 0);
    // Only switches the flag on; a stored 0 leaves it as it was.
    if (ReadSetting("HighQualityShadows", 0))
        s_bHighQualityShadows = 1;
}

// A stored level always wins. Without one the answer depends on what is known of the device: the
// default before any device was made, the software level on a software rasteriser, and the default
// again on hardware.
int ReadDetailLevel()
{
    const SGraphicsSettings& settings = GetGraphicsSettings();
    if (!RegistryValueExists(GraphicsKey(), DETAIL_VALUE)) {
        if (!settings.m_bRenderDeviceKnown)
            return DEFAULT_DETAIL_LEVEL;
        if (settings.m_bSoftwareRasteriser)
            return DETAIL_SOFTWARE_RASTERISER;
    }
    return ReadSetting(DETAIL_VALUE, DEFAULT_DETAIL_LEVEL);
}

void SaveMultisampleSetting(int nMultisample)
{
    GraphicsKey().WriteDword("MultisampleType", uint32_t(nMultisample));
}

// Writing the detail level and shadows explicitly ends their derived defaults: from then on
// ReadDetailLevel ignores the device's kind and the shadows no longer follow the level.
void SaveGraphicsSettings(int nMultisample, int bHdr, int nDetail, int bShadows)
{
    SaveMultisampleSetting(nMultisample);
    CRegistryKeyPair key = GraphicsKey();
    key.WriteDword("HDRMode", uint32_t(bHdr));
    key.WriteDword(DETAIL_VALUE, uint32_t(nDetail));
    key.WriteDword("Shadows", uint32_t(bShadows));
}

// Rebuilds m_arrFiltered on each call and returns its size. The limits are exclusive and are
// ignored with bAll.
int FilterDisplayModes(int bAll, int nMaxWidth, int nMaxHeight)
{
    SGraphicsSettings& settings = GetGraphicsSettings();
    settings.m_arrFiltered.clear();
    for (const SDisplayMode& mode : settings.m_arrModes) {
        if (bAll || (mode.m_nWidth < nMaxWidth && mode.m_nHeight < nMaxHeight))
            settings.m_arrFiltered.push_back(mode);
    }
    return int(settings.m_arrFiltered.size());
}

// Safe mode comes first, then the renderer option, then the stored mode. A malformed renderer
// option returns 0 without trying the stored values, and safe mode is passed over when no display
// mode is known.
int ReadVideoModeSettings(const char* szCommandLine, int nGameKind)
{
    SGraphicsSettings& settings = GetGraphicsSettings();
    const std::string strLine = LowerCommandLine(szCommandLine);
    if (strLine.find("-safemode") != std::string::npos && !settings.m_arrModes.empty()) {
        ApplySafeMode(settings, nGameKind);
        return 1;
    }
    if (const size_t nAt = strLine.find(RENDERER_OPTION); nAt != std::string::npos)
        return ReadRendererOption(strLine, nAt, settings.m_mode) ? 1 : 0;
    CRegistryKeyPair key = GraphicsKey();
    // A partly stored mode counts as none, so a stored width is never combined with a default
    // height.
    if (!key.ValueExists("Width") || !key.ValueExists("Height") || !key.ValueExists("FullScreen"))
        return 0;
    settings.m_mode = {int(key.ReadDwordOrDefault("Width", 1024)), int(key.ReadDwordOrDefault("Height", 768)),
                       int(key.ReadDwordOrDefault("FullScreen", 1))};
    return 1;
}

void WriteVideoModeSettings(int nWidth, int nHeight, int bFullScreen)
{
    CRegistryKeyPair key = GraphicsKey();
    key.WriteDword("Width", uint32_t(nWidth));
    key.WriteDword("Height", uint32_t(nHeight));
    key.WriteDword("FullScreen", uint32_t(bFullScreen));
}

int InitVideoMode(const char* szCommandLine, int nGameKind)
{
    SGraphicsSettings& settings = GetGraphicsSettings();
    const std::string strLine = LowerCommandLine(szCommandLine);
    // Decided before the mode is chosen, so the flag holds whichever way the function returns.
    settings.m_bSaveLastFrame = strLine.find("-lastframe") != std::string::npos ||
                                strLine.find("-demo") != std::string::npos || ReadSetting("SaveLastFrame", 0) != 0;
    // A mode that was read is still checked against the list, since the display may have changed
    // since it was stored.
    if (ReadVideoModeSettings(szCommandLine, nGameKind) &&
        FindDisplayModeIndex(settings.m_mode.m_nWidth, settings.m_mode.m_nHeight, settings.m_mode.m_bFullScreen) >= 0)
        return 1;
    // Clears whatever the failed attempt left in the record, such as half of a renderer option.
    settings.m_mode = SVideoMode();
    if (FindDisplayModeIndex(1024, 768, 1) < 0) {
        if (settings.m_arrModes.empty())
            return 0;
        settings.m_mode = {settings.m_arrModes.front().m_nWidth, settings.m_arrModes.front().m_nHeight, 1};
    }
    // Only the fallback is written, so the next start finds it stored; a mode accepted above, from
    // the command line for example, returns earlier and is not saved here.
    WriteVideoModeSettings(settings.m_mode.m_nWidth, settings.m_mode.m_nHeight, 1);
    return 1;
}

// Level 2 and any unknown number end in the high preset, so a strange stored value still selects a
// complete preset.
void ApplyDetailLevelPreset(int nDetail)
{
    if (nDetail == 0)
        ApplyQualityPresetLow();
    else if (nDetail == 1)
        ApplyQualityPresetMedium();
    else if (nDetail == DETAIL_SOFTWARE_RASTERISER)
        ApplyQualityPresetSoftware();
    else
        ApplyQualityPresetHigh();
}

void ApplyGraphicsSettings(int bFullScreen)
{
    int nMultisample = 0, bHdr = 0, nDetail = 0, bShadows = 0;
    LoadGraphicsSettings(bFullScreen, &nMultisample, &bHdr, &nDetail, &bShadows);
    EngineSettings().m_nMultisampleType = nMultisample;
    // The preset goes first so that the separately stored shadow and HDR values have the last
    // word.
    ApplyDetailLevelPreset(nDetail);
    EngineSettings().m_bDynamicShadows = bShadows;
    EngineSettings().m_bHdr = bHdr != 0;
    // The software rasteriser's level draws the high level's particles.
    SetParticleDetailLevel(nDetail == DETAIL_SOFTWARE_RASTERISER ? 2 : nDetail);
}

void ApplyRenderDeviceDetailLevel(bool bSoftwareRasteriser)
{
    SGraphicsSettings& settings = GetGraphicsSettings();
    const bool bNamed = RegistryValueExists(GraphicsKey(), DETAIL_VALUE);
    // Both fields must be set before ReadDetailLevel runs below, because it consults them when no
    // level is stored. With a stored level the preset from ApplyGraphicsSettings stands.
    settings.m_bRenderDeviceKnown = 1;
    settings.m_bSoftwareRasteriser = bSoftwareRasteriser ? 1 : 0;
    // The shadow switch and the particle level are the same at both levels a missing value can mean.
    if (!bNamed)
        ApplyDetailLevelPreset(ReadDetailLevel());
}
