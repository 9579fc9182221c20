/*
 * Stores effect sizes by effect name in a file named after the set file, and loads them back into
 * a map. Reader and writer share one field order, so a change to either loop needs the same change
 * in the other. Loading adds to the map it is given and does not empty it first.
 */
#include "gamecore/Interface/Items/EffectSizeCache.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"

#include <string>

namespace {

// Effect file names are paths; a longer stored length marks a damaged file.
constexpr uint32_t MAX_EFFECT_NAME_LENGTH = 1031;

} // namespace

CSStringA EffectSizeCacheName(const char* szSetFile)
{
    std::string strName(szSetFile ? szSetFile : "");
    const size_t nDot = strName.rfind('.');
    // The kept part includes the dot: "main.set" is cut to "main." and becomes "main.phd".
    strName = nDot == std::string::npos ? strName + ".phd" : strName.substr(0, nDot + 1) + "phd";
    return CSStringA(strName.c_str());
}

bool ReadEffectSizeCache(const char* szSetFile, CEffectSizeMap& map)
{
    const CSStringA strName = EffectSizeCacheName(szSetFile);
    // A file time of 0 counts as no cache, which ends the load quietly before the file is opened.
    if (CFileManager::GetFileTime(strName) == 0)
        return false;
    CSWDFile file(strName, STREAM_READ);
    uint32_t nVersion = 0, nCount = 0;
    if (!file.IsOk() || !file.ReadU32(nVersion) || !file.ReadU32(nCount))
        return false;
    for (uint32_t i = 0; i < nCount; ++i) {
        uint32_t nLength = 0;
        SEffectSize size;
        // The length is checked before it sizes the string below, so a damaged value cannot demand
        // a huge buffer.
        if (!file.ReadU32(nLength) || nLength > MAX_EFFECT_NAME_LENGTH) {
            REPORT_ERROR("Effect size cache %s is damaged at entry %u", strName.GetText(), i);
            return false;
        }
        std::string strEffect(nLength, '\0');
        if (file.Read(strEffect.data(), int(nLength)) != int(nLength) || !file.ReadU16(size.nWidth) ||
            !file.ReadU16(size.nHeight)) {
            REPORT_ERROR("Effect size cache %s is cut short at entry %u", strName.GetText(), i);
            return false;
        }
        // Reached only after the name and both sizes were read, so a cut file never leaves a
        // half-read entry.
        map[CSStringA(strEffect.c_str())] = size;
    }
    return true;
}

bool WriteEffectSizeCache(const char* szSetFile, const CEffectSizeMap& map)
{
    CSWDFile file(EffectSizeCacheName(szSetFile), STREAM_WRITE);
    if (!file.IsOk())
        return false;
    file.WriteU32(EFFECT_CACHE_VERSION);
    file.WriteU32(uint32_t(map.GetCount()));
    for (const auto& entry : map) {
        file.WriteU32(uint32_t(entry.key.GetLength()));
        file.Write(entry.key.GetText(), entry.key.GetLength());
        file.WriteU16(entry.value.nWidth);
        file.WriteU16(entry.value.nHeight);
    }
    return file.Close() != 0;
}
