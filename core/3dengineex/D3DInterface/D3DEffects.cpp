/*
 * Hands out shared effects: LoadEffect turns a file name and the current settings into a cache
 * path, looks it up in s_arrEffects and, on a miss, reads the cached text or the source with its
 * includes expanded, builds the effect and stores its holder. The tables own the holders, so
 * callers keep plain pointers that last until ReleaseAllEffects. Techniques and parameters travel
 * as handles, index plus one, which leaves 0 free for "none"; the setters subtract the one again.
 * Effects send their states to one static manager, which forwards them to the interface.
 */
#include "3dengineex/D3DInterface/D3DEffects.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// The colour that marks an effect drawn by the stand-in.
constexpr uint32_t STANDIN_EFFECT_COLOUR = 0xFFFF00FF;
// The effect's own text is depth 0 and a file at depth 8 may not include another, which also ends
// a file that includes itself.
constexpr int MAX_INCLUDE_DEPTH = 8;
// Effect files larger than this are refused as damaged.
constexpr int MAX_EFFECT_FILE = 1 << 20;

// One entry per cache path, and so per file name and flag word. bReloaded tells whether pHolder
// was made since the reload mode was last switched on; outside that mode it is not looked at.
struct SSharedEffect {
    SEffectHolder* pHolder;
    std::string strKey;
    int bReloaded;
};

std::vector<SSharedEffect> s_arrEffects;
// Records a reload replaced: a user that refuses the new effect (a material shader whose flags changed)
// goes on with its old one, so they live until every effect is released.
std::vector<SEffectHolder*> s_arrReplaced;
// While set, FindSharedEffect hides the entries that have not been rebuilt yet, so the next
// LoadEffect of each one reads its file again.
int s_bReloadMode = 0;

// Sends effect state through the interface's cached setters.
class CEffectStateManager final : public IGfxEffectStateManager {
public:
    GfxResult SetRenderState(uint32_t nState, uint32_t nValue) override
    {
        // The interface is looked up at each call and not stored, so the static manager can exist
        // before the interface does and after it is gone; without one the call fails.
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        return pInterface ? pInterface->SetRenderState(nState, nValue) : GFXERR_INVALIDCALL;
    }
    GfxResult SetTexture(uint32_t nStage, CGfxResource* pTexture) override
    {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        return pInterface ? pInterface->SetTexture(nStage, pTexture) : GFXERR_INVALIDCALL;
    }
    GfxResult SetProgram(CGfxProgram* pProgram) override
    {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        return pInterface ? pInterface->SetProgram(pProgram) : GFXERR_INVALIDCALL;
    }
};
// Static because effects keep a pointer to it: it has to outlive each effect it is set on.
CEffectStateManager s_stateManager;

// A name from data stays inside the data folders: no parent steps, no rooted or drive paths.
bool IsSafeDataName(const std::string& strName)
{
    if (strName.empty() || strName[0] == '/' || strName[0] == '\\' || (strName.size() > 1 && strName[1] == ':'))
        return false;
    std::string strPart;
    // Runs one step past the end with a made-up '/', so the last part is tested like the others:
    // "a/.." is refused, while "a..b/c" passes because no whole part equals "..".
    for (size_t i = 0; i <= strName.size(); ++i) {
        const char c = i < strName.size() ? strName[i] : '/';
        if (c == '/' || c == '\\') {
            if (strPart == "..")
                return false;
            strPart.clear();
        } else {
            strPart += c;
        }
    }
    return true;
}

// Reads a file of the file system whole; false for a missing or empty (or oversized) file.
bool ReadWholeFile(const char* szPath, std::string& strText, bool& bOpened)
{
    c_MX_FILE* pFile = OpenResourceFile(szPath, false, true);
    // Kept apart from the return value so that callers can tell a missing file from one that is
    // there but unusable.
    bOpened = pFile != nullptr;
    if (!pFile)
        return false;
    const int nSize = pFile->GetSize();
    if (nSize <= 0 || nSize > MAX_EFFECT_FILE) {
        pFile->Release();
        return false;
    }
    strText.resize(size_t(nSize));
    // A short read trims the text to the bytes delivered; a negative result counts as 0 and leaves
    // it empty.
    strText.resize(size_t(std::max(pFile->Read(strText.data(), nSize), 0)));
    pFile->Release();
    return true;
}

// Replaces '#include "name"' lines by the named files, resolved against the effect's own folder.
bool ExpandIncludes(const std::string& strFolder, const std::string& strText, std::string& strOut, int nDepth)
{
    std::istringstream input(strText);
    std::string strLine;
    while (std::getline(input, strLine)) {
        const size_t nStart = strLine.find_first_not_of(" \t");
        // A directive counts when it is the first thing on its line after blanks and tabs. Other
        // lines are copied, each ended with a newline even if the last one had none.
        if (nStart == std::string::npos || strLine.compare(nStart, 8, "#include") != 0) {
            strOut += strLine + "\n";
            continue;
        }
        const size_t nOpen = strLine.find('"', nStart), nClose = strLine.rfind('"');
        const std::string strName = nOpen != std::string::npos && nClose > nOpen
                                        ? strLine.substr(nOpen + 1, nClose - nOpen - 1) : std::string();
        // The folder is handed down unchanged, so a nested include is also resolved from the
        // effect's folder, not from the folder of the file that names it.
        const std::string strPath = strFolder + strName;
        // A line without a quoted name leaves strName empty, which IsSafeDataName refuses, so a
        // malformed directive ends here too.
        if (nDepth >= MAX_INCLUDE_DEPTH || !IsSafeDataName(strName)) {
            REPORT_ERROR("Cannot open [%s] !", strPath.c_str());
            return false;
        }
        std::string strIncluded;
        bool bOpened = false;
        if (!ReadWholeFile(strPath.c_str(), strIncluded, bOpened)) {
            if (bOpened)
                REPORT_ERROR(nullptr);
            else
                REPORT_ERROR("Cannot open [%s] !", strPath.c_str());
            return false;
        }
        // The included text goes straight into strOut at the place of its directive. On failure
        // strOut keeps what was added so far, so the caller has to drop it.
        if (!ExpandIncludes(strFolder, strIncluded, strOut, nDepth + 1))
            return false;
    }
    return true;
}

// Splits at white space, so the blank that GetEffectVariantFlags puts after each name, the last
// one included, yields no empty macro.
std::vector<std::string> SplitMacros(const std::string& strMacros)
{
    std::vector<std::string> arrMacros;
    std::istringstream words(strMacros);
    std::string strWord;
    while (words >> strWord)
        arrMacros.push_back(strWord);
    return arrMacros;
}

// Linear search by path. In reload mode an entry that still holds its old effect counts as
// missing, which makes LoadEffect build a new one for it.
SEffectHolder* FindSharedEffect(const std::string& strKey)
{
    for (SSharedEffect& entry : s_arrEffects) {
        if (ComparePaths(entry.strKey.c_str(), strKey.c_str()) != 0)
            continue;
        if (!s_bReloadMode || entry.bReloaded)
            return entry.pHolder;
    }
    return nullptr;
}

// Frees effect and holder together; a holder whose effect is null is fine here.
void FreeHolder(SEffectHolder* pHolder)
{
    delete pHolder->m_pEffect;
    delete pHolder;
}

// Takes over the holder. In reload mode it replaces the holder of an existing entry, so the table
// neither grows nor holds a path twice; an unknown path is appended as usual.
void AddSharedEffect(SEffectHolder* pHolder, const std::string& strKey)
{
    if (s_bReloadMode) {
        for (SSharedEffect& entry : s_arrEffects) {
            if (ComparePaths(entry.strKey.c_str(), strKey.c_str()) != 0)
                continue;
            entry.bReloaded = 1;
            // The old holder is set aside, not freed, because users may still hold its pointer.
            s_arrReplaced.push_back(entry.pHolder);
            entry.pHolder = pHolder;
            return;
        }
    }
    s_arrEffects.push_back({pHolder, strKey, 1});
}

// Makes the effect from its text; the stand-in with a report when the text is damaged or its programs
// do not build on this device.
CGfxEffect* CreateEffect(CGfxDevice& device, const std::string& strText, const std::string& strMacros,
                         const char* szPath)
{
    std::string strError;
    CGfxEffect* pEffect = CGfxEffect::Create(device, strText, SplitMacros(strMacros), strError);
    // Each technique is built now, so a failure shows at load time and not in the middle of a
    // frame. One failing technique discards the whole effect, and the null pointer then ends the
    // loop.
    for (int i = 0; pEffect && i < pEffect->GetTechniqueCount(); ++i) {
        if (pEffect->ValidateTechnique(i) != GFX_OK) {
            // The message is put together before the delete, since the technique name and the
            // failed program are read through the effect.
            strError = "technique " + pEffect->GetTechniqueName(i) + " does not build on this device";
            if (const CGfxProgram* pFailed = pEffect->GetFailedProgram(i))
                strError += ": " + pFailed->m_strError;
            delete pEffect;
            pEffect = nullptr;
        }
    }
    if (pEffect)
        return pEffect;
    REPORT_ERROR("Cannot assemble fx shader from file [%s] ! (%s)", szPath, strError.c_str());
    return CGfxEffect::CreateFlatColour(device, STANDIN_EFFECT_COLOUR);
}

} // namespace

// Walks one table for both results, so flag word and macro names cannot drift apart. Names are
// appended to what pMacros already holds. With just shadows (0x8) and anisotropy (0x40000000)
// chosen, the result is 0x40000008 and "USE_DYNAMIC_SHADOWS USE_ANISO_FOR_PC ".
uint32_t GetEffectVariantFlags(std::string* pMacros)
{
    struct SFlag {
        uint32_t nFlag;
        const char* szMacro;
        bool bSet;
    };
    const SFlag arrFlags[] = {
        {EFFECT_PROFILE_2B, "SHADERS_PROFILE_2B", EngineSettings().m_bExtendedPixelProfile != 0},
        {EFFECT_PROFILE_30, "SHADERS_PROFILE_30",
         EngineSettings().m_bInstancing != 0 &&
             (EngineSettings().m_nShaderProfile > 1 || EngineSettings().m_nShaderProfile == -1)},
        {EFFECT_DYNAMIC_SHADOWS, "USE_DYNAMIC_SHADOWS", EngineSettings().m_bDynamicShadows != 0},
        {EFFECT_DYNAMIC_LIGHTS, "USE_DYNAMIC_LIGHTS", EngineSettings().m_bDynamicLights != 0},
        {EFFECT_BLUE_BUMP, "USE_BLUE_BUMP", EngineSettings().m_bBlueBump != 0},
        {EFFECT_NO_OBJECT_SHADOWS, "NO_OBJECT_SHADOWS", EngineSettings().m_bObjectShadows == 0},
        {EFFECT_NVIDIA_PCF, "USE_NVIDIA_PCF", EngineSettings().m_bHardwareDepthTexture != 0},
        {EFFECT_PARTIAL_PRECISION, nullptr, EngineSettings().m_bPartialPrecision != 0},
        {EFFECT_ANISOTROPY, "USE_ANISO_FOR_PC", EngineSettings().m_nMaxAnisotropy > 1},
    };
    uint32_t nFlags = 0;
    for (const SFlag& flag : arrFlags) {
        if (!flag.bSet)
            continue;
        nFlags |= flag.nFlag;
        // A flag without a macro, such as EFFECT_PARTIAL_PRECISION, still changes the flag word
        // and with it the cache key, though the effect's text sees no define for it.
        if (pMacros && flag.szMacro)
            *pMacros += std::string(flag.szMacro) + " ";
    }
    return nFlags;
}

// Folds the name into a single file name, so that a sub-folder in it asks for no folder in the
// cache: "sub/water.fx" with flags 0x4A gives "SHCACHE_sub#water.fx_4A.SHC".
std::string MakeEffectCacheKey(const char* szName, uint32_t nFlags)
{
    char szKey[DATA_PATH_MAX];
    std::snprintf(szKey, sizeof(szKey), "SHCACHE_%s_%X.SHC", szName, nFlags);
    for (char* p = szKey; *p; ++p) {
        if (*p == '/' || *p == ':' || *p == '\\')
            *p = '#';
    }
    return szKey;
}

// Runs from the lookup to the insertion under the interface lock, so two threads asking for the
// same effect get one holder; each return after Lock has to unlock. The holder stays owned by the
// table, and callers must not free it.
SEffectHolder* LoadEffect(const char* szName)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !szName) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    // Reported but not fatal: loading goes on with whatever values the settings hold.
    if (!AreEngineSettingsInitialized())
        REPORT_ERROR(nullptr);
    // Tested before the name is used in a path; the length limit also leaves room for the prefix,
    // flags and ending that the cache key adds.
    if (!IsSafeDataName(szName) || std::strlen(szName) > 200) {
        REPORT_ERROR("Cannot assemble fx shader from file [%s] (cannot open file) !", szName);
        return nullptr;
    }
    pInterface->Lock();
    char szSource[DATA_PATH_MAX];
    BuildDataPath(nullptr, szName, DATA_EFFECTS, szSource);
    std::string strMacros;
    const uint32_t nFlags = GetEffectVariantFlags(&strMacros);
    std::string strFolder = CFileManager::GetDataFolder().GetText();
    if (!strFolder.empty() && strFolder.back() != '\\' && strFolder.back() != '/')
        strFolder += '\\';
    const std::string strCachePath = strFolder + "_ShadersCache_/" + MakeEffectCacheKey(szName, nFlags);
    // The cache path doubles as the table key, so changed settings lead to a different entry and
    // not to an effect built for the old ones.
    if (SEffectHolder* pShared = FindSharedEffect(strCachePath)) {
        pInterface->Unlock();
        return pShared;
    }

    std::string strText;
    bool bOpened = false;
    bool bUsable = ReadWholeFile(strCachePath.c_str(), strText, bOpened);
    // The source is read when the cache file is absent. A cache file that opens but is empty or
    // oversized does not fall back to it and ends in the null return below.
    if (!bOpened) {
        std::string strSourceText;
        bUsable = ReadWholeFile(szSource, strSourceText, bOpened);
        if (!bOpened) {
            REPORT_ERROR("Cannot assemble fx shader from file [%s] (cannot open file) !", szSource);
            pInterface->Unlock();
            return nullptr;
        }
        const std::string strPath = szSource;
        const size_t nSlash = strPath.find_last_of("/\\");
        const std::string strSourceFolder = nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
        // An include that cannot be read leaves a damaged effect: the stand-in draws for it.
        if (bUsable && !ExpandIncludes(strSourceFolder, strSourceText, strText, 0))
            strText.clear();
    }
    if (!bUsable) {
        // An empty file (cache or source) gives no effect at all.
        REPORT_ERROR(nullptr);
        pInterface->Unlock();
        return nullptr;
    }
    auto* pHolder = new SEffectHolder();
    // The macros are passed for cached text as well, since it holds the expanded source and not
    // built programs. Reports name the source path in both cases.
    pHolder->m_pEffect = CreateEffect(*pInterface->GetDevice(), strText, strMacros, szSource);
    if (pHolder->m_pEffect)
        pHolder->m_pEffect->SetStateManager(&s_stateManager);
    AddSharedEffect(pHolder, strCachePath);
    pInterface->Unlock();
    return pHolder;
}

int ValidateEffectTechnique(int nTechnique, SEffectHolder* pHolder, const char* szEffectName)
{
    if (!nTechnique || !pHolder || !pHolder->m_pEffect)
        return 0;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface)
        pInterface->Lock();
    CGfxEffect& effect = *pHolder->m_pEffect;
    // For a flat-colour effect each handle is mapped to technique 0, so handles taken from the
    // real effect's names are not used as an index into it.
    const int nIndex = effect.IsFlatColour() ? 0 : nTechnique - 1;
    const GfxResult nResult = effect.ValidateTechnique(nIndex);
    if (pInterface)
        pInterface->Unlock();
    if (nResult == GFX_OK)
        return 1;
    REPORT_ERROR("Technique [%X] -> [%s][%s] is not valid for current hardware (code: %X)!", unsigned(nTechnique),
                 szEffectName ? szEffectName : "null", effect.GetTechniqueName(nIndex).c_str(), unsigned(nResult));
    return 0;
}

// Turns a name into a handle. An optional technique that is missing or does not validate gives 0,
// so the caller can try another one.
int GetEffectTechnique(SEffectHolder* pHolder, const char* szTechnique, int bRequired, const char* szEffectName)
{
    if (!pHolder || !pHolder->m_pEffect || !szTechnique)
        return 0;
    const int nIndex = pHolder->m_pEffect->FindTechnique(szTechnique);
    if (nIndex < 0) {
        if (bRequired)
            REPORT_ERROR("Cannot get technique [%s] for [%s] !", szTechnique, szEffectName ? szEffectName : "");
        return 0;
    }
    const int nHandle = nIndex + 1;
    if (ValidateEffectTechnique(nHandle, pHolder, szEffectName))
        return nHandle;
    if (!bRequired)
        return 0;
    REPORT_ERROR("Required technique [%s][%s] is invalid for current hardware !", szEffectName ? szEffectName : "",
                 pHolder->m_pEffect->GetTechniqueName(nIndex).c_str());
    // A required technique keeps its handle although it failed validation, so the caller goes on
    // with it after the reports.
    return nHandle;
}

int GetEffectParameter(SEffectHolder* pHolder, const char* szParameter, int bRequired)
{
    const int nIndex = pHolder && pHolder->m_pEffect && szParameter ? pHolder->m_pEffect->FindParameter(szParameter) : -1;
    if (nIndex < 0 && bRequired && !(pHolder && pHolder->m_pEffect && pHolder->m_pEffect->IsFlatColour()))
        REPORT_ERROR("Required parameter [%s] not found !", szParameter ? szParameter : "");
    // A failed search leaves -1, which becomes handle 0.
    return nIndex + 1;
}

// Passes the matrix as 16 floats starting at m[0][0], which relies on its rows lying one after the
// other in memory.
GfxResult EffectSetMatrix(SEffectHolder* pHolder, int nParameter, const c_MATRIX& matrix)
{
    return EffectSetVector(pHolder, nParameter, &matrix.m[0][0], 16);
}

GfxResult EffectSetVector(SEffectHolder* pHolder, int nParameter, const float* pValues, uint32_t nCount)
{
    if (!pHolder || !pHolder->m_pEffect)
        return GFXERR_INVALIDCALL;
    return pHolder->m_pEffect->SetFloats(nParameter - 1, pValues, nCount);
}

GfxResult EffectSetTexture(SEffectHolder* pHolder, int nParameter, c_D3DTEXTURE* pTexture)
{
    if (!pHolder || !pHolder->m_pEffect)
        return GFXERR_INVALIDCALL;
    // A null texture is passed on as null and so clears the parameter instead of failing.
    return EffectSetResource(pHolder, nParameter, pTexture ? pTexture->m_pTexture : nullptr);
}

GfxResult EffectSetResource(SEffectHolder* pHolder, int nParameter, CGfxResource* pTexture)
{
    if (!pHolder || !pHolder->m_pEffect)
        return GFXERR_INVALIDCALL;
    return pHolder->m_pEffect->SetTexture(nParameter - 1, pTexture);
}

GfxResult EffectBegin(SEffectHolder* pHolder, int nTechnique, uint32_t& nPasses)
{
    // Cleared first, so a caller that loops over the passes without testing the result draws
    // nothing after a failure.
    nPasses = 0;
    if (!pHolder || !pHolder->m_pEffect || pHolder->m_pEffect->SetTechnique(nTechnique - 1) != GFX_OK)
        return GFXERR_INVALIDCALL;
    return pHolder->m_pEffect->Begin(nPasses);
}

void RunEffectRestore(SEffectHolder* pHolder, int nTechnique)
{
    uint32_t nPasses = 0;
    if (!nTechnique || EffectBegin(pHolder, nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *pHolder->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        // CommitChanges has to come between BeginPass and EndPass, as there is no draw call here
        // that would need the states sent.
        effect.BeginPass(p);
        effect.CommitChanges();
        effect.EndPass();
    }
    effect.End();
}

// Switching on marks each entry as old, so each is rebuilt once, at its next LoadEffect, and
// shared again from then on. Switching off makes entries nobody asked for usable again with their
// old effects.
void SetEffectReloadMode(int bOn)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface)
        pInterface->Lock();
    s_bReloadMode = bOn;
    if (bOn) {
        for (SSharedEffect& entry : s_arrEffects)
            entry.bReloaded = 0;
    }
    if (pInterface)
        pInterface->Unlock();
}

// Ends the life of each holder handed out so far, those set aside by a reload included, so users
// must have dropped their pointers before this call.
void ReleaseAllEffects()
{
    for (SSharedEffect& entry : s_arrEffects)
        FreeHolder(entry.pHolder);
    s_arrEffects.clear();
    for (SEffectHolder* pHolder : s_arrReplaced)
        FreeHolder(pHolder);
    s_arrReplaced.clear();
    s_bReloadMode = 0;
}

void EffectsOnLostDevice()
{
    for (SSharedEffect& entry : s_arrEffects) {
        // The flag makes a repeated loss call do nothing for a holder already told, and
        // EffectsOnResetDevice skips holders that were not lost, so each effect sees the two calls
        // in pairs.
        if (entry.pHolder->m_bLost)
            continue;
        entry.pHolder->m_bLost = 1;
        if (entry.pHolder->m_pEffect)
            entry.pHolder->m_pEffect->OnLostDevice();
    }
}

void EffectsOnResetDevice()
{
    for (SSharedEffect& entry : s_arrEffects) {
        if (!entry.pHolder->m_bLost)
            continue;
        entry.pHolder->m_bLost = 0;
        if (entry.pHolder->m_pEffect)
            entry.pHolder->m_pEffect->OnResetDevice();
    }
}

IGfxEffectStateManager& GetEngineEffectStateManager()
{
    return s_stateManager;
}

// Counts table entries; holders set aside by a reload are not included.
int GetSharedEffectCount()
{
    return int(s_arrEffects.size());
}
