/*
 * Keeps a font's character widths in cache files and finds them again by the font's key. A file's
 * name is not derived from the key, so a lookup opens the files matching the pattern one after
 * another until a header agrees. The widths follow the header directly, so matching the header
 * also moves the stream to them.
 */
#include "gamecore/Interface/Items/FontWidthCache.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "gamecore/Session/SettingsKey.h"

namespace {

constexpr const char* CACHE_PATTERN = "FontsCache\\*.tmp";
// Face names are short; a longer stored length marks a damaged or foreign file.
constexpr uint32_t MAX_FACE_NAME_LENGTH = 1024;

// True when the header that follows in the stream is the key's.
bool HeaderMatches(CSStream& stream, const SFontCacheKey& key)
{
    uint32_t nMagic = 0, nStyle = 0, nCharset = 0, nNameLength = 0;
    uint16_t nSize = 0, nWeight = 0;
    if (!stream.ReadU32(nMagic) || nMagic != FONT_CACHE_MAGIC || !stream.ReadU16(nSize) || !stream.ReadU16(nWeight) ||
        !stream.ReadU32(nStyle) || !stream.ReadU32(nCharset) || !stream.ReadU32(nNameLength))
        return false;
    // The stored length must equal the key's before a string of that size is made and the name is
    // read.
    if (nSize != key.nSize || nWeight != key.nWeight || nStyle != key.nStyle || nCharset != key.nCharset ||
        nNameLength != key.strName.size() || nNameLength > MAX_FACE_NAME_LENGTH)
        return false;
    std::string strName(nNameLength, '\0');
    return stream.Read(strName.data(), int(nNameLength)) == int(nNameLength) && strName == key.strName;
}

bool ReadMatchingFile(const char* szName, const SFontCacheKey& key, uint8_t* pWidths)
{
    CSWDFile file(szName, STREAM_READ);
    if (!file.IsOk() || !HeaderMatches(file, key))
        return false;
    // A short read may already have changed part of the buffer, so its contents count only when
    // true is returned.
    if (file.Read(pWidths, FONT_CACHE_WIDTHS) != FONT_CACHE_WIDTHS) {
        REPORT_ERROR("Font cache %s is cut short", szName);
        return false;
    }
    return true;
}

} // namespace

bool IsFontCacheEnabled()
{
    CRegistryKeyPair key = OpenSettingsKey("Interface");
    // The cache is on by default: a missing settings key or a missing value both give true, and
    // only a stored 0 turns it off.
    return !key.IsOpen() || key.ReadDwordOrDefault("UseFontsCache", 1) != 0;
}

bool ReadFontCache(const SFontCacheKey& key, uint8_t* pWidths)
{
    CSStringA strName;
    const int nHandle = CFileManager::FindFirst(CACHE_PATTERN, strName);
    if (nHandle < 0)
        return false;
    bool bFound = false;
    do {
        // A file that does not match or is cut short does not end the search; the next name is
        // tried.
        bFound = ReadMatchingFile(strName.GetText(), key, pWidths);
    } while (!bFound && CFileManager::FindNext(nHandle, strName) == 0);
    CFileManager::FindClose(nHandle);
    return bFound;
}

std::string WriteFontCache(const SFontCacheKey& key, const uint8_t* pWidths)
{
    const CSStringA strName = CFileManager::MakeTempFileName();
    CSWDFile file(strName.GetText(), STREAM_WRITE);
    if (!file.IsOk())
        return "";
    // Size and weight share one word, size in the low half: 12 and 700 give 0x02BC000C, stored
    // little-endian as 0C 00 BC 02, which the reader takes as two 16-bit values.
    const uint32_t nHeader[] = {FONT_CACHE_MAGIC, uint32_t(key.nSize) | uint32_t(key.nWeight) << 16, key.nStyle,
                                key.nCharset, uint32_t(key.strName.size())};
    file.Write(nHeader, int(sizeof(nHeader)));
    file.Write(key.strName.data(), int(key.strName.size()));
    file.Write(pWidths, FONT_CACHE_WIDTHS);
    return file.Close() ? strName.GetText() : "";
}
