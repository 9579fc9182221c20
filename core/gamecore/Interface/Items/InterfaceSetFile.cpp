/*
 * Reads an interface set from a stream into the shared set data and supplies the rich-text styles
 * that are looked up in it. LoadInterfaceSetFile opens the file and hands it to
 * LoadInterfaceSetStream, which prepares effect sizes, scale and FreeType before ReadSetFields
 * walks the sections in file order. The sections have no directory, so the first failing read ends
 * the load, and what was stored by then is left for the caller to unload.
 * InstallInterfaceSetFileReader connects both the loader and the styles to their users.
 */
#include "gamecore/Interface/Items/InterfaceSetFile.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/FreeTypeLibrary.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "gamecore/Interface/Items/EffectSizeCache.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/InterfaceSound.h"

#include <string>

namespace {

// These end marks share the field that starts an entry. A font entry may therefore start with 0
// but not with 255, and template index 65535 cannot be used.
constexpr uint8_t END_OF_NAMES = 0;
constexpr uint8_t END_OF_FONTS = 255;
constexpr uint16_t END_OF_TEMPLATES = 0xFFFF;

// Non-zero: the set loader does not read the effect size cache and writes it after the set is read.
int s_nWriteEffectCache = 0;

bool RegisterSetFileConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Interface.WriteEffectSizeCache", s_nWriteEffectCache, 0, 0, 1,
                   "1: loading an interface set measures every effect again and writes the effect size cache"),
    };
    return RegisterConsoleDecls(decls);
}

// Initialising this constant is what runs the registration at program start; its value is not
// read.
[[maybe_unused]] const bool s_bSetFileConsoleRegistered = RegisterSetFileConsoleEntries();

// A name of nLength bytes; false when the stream ends inside it.
bool ReadName(CSStream& stream, uint8_t nLength, std::string& strName)
{
    strName.assign(nLength, '\0');
    return stream.Read(strName.data(), nLength) == nLength;
}

// The texture list, each name loaded (a missing file gives the placeholder).
bool ReadTextures(CSStream& stream)
{
    std::string strName;
    // The loop ends at the end mark and also when a read fails; the stream state returned after it
    // tells the two apart.
    for (uint8_t nLength = 0; stream.ReadU8(nLength) && nLength != END_OF_NAMES;) {
        if (!ReadName(stream, nLength, strName))
            return false;
        // Both lists grow together, so an index into one names the same texture in the other.
        InterfaceSet().arrTextures.Add(LoadInterfaceTexture(strName.c_str()));
        InterfaceSet().arrTextureNames.Add(CSStringA(strName.c_str()));
    }
    return stream.IsOk();
}

// The wave list, each cue name made into a cue (an unknown cue stores null).
bool ReadWaves(CSStream& stream)
{
    std::string strName;
    for (uint8_t nLength = 0; stream.ReadU8(nLength) && nLength != END_OF_NAMES;) {
        if (!ReadName(stream, nLength, strName))
            return false;
        InterfaceSet().arrWaves.Add(CRef<CSRefBase>(MakeInterfaceCue(strName.c_str(), 0)));
    }
    return stream.IsOk();
}

// The byte that starts a font is handed to Load along with the stream, since it has already been
// consumed here and belongs to the font's data.
bool ReadFonts(CSStream& stream, const char* szFileName)
{
    for (uint8_t nLength = 0; stream.ReadU8(nLength) && nLength != END_OF_FONTS;) {
        auto* pFont = new CInterfaceFont;
        if (!pFont->Load(nLength, stream)) {
            delete pFont;
            // The list size is the zero-based index of the failing font, as it has not been added
            // yet.
            REPORT_ERROR("Interface set %s: font %d does not load", szFileName, InterfaceSet().arrFonts.GetSize());
            return false;
        }
        InterfaceSet().arrFonts.Add(pFont);
    }
    return stream.IsOk();
}

bool ReadTemplates(CSStream& stream, uint32_t nGlobalFlags, const char* szFileName)
{
    for (uint16_t nIndex = 0; stream.ReadU16(nIndex) && nIndex != END_OF_TEMPLATES;) {
        auto* pTemplate = new CItemTemplate;
        if (!pTemplate->Load(stream, nGlobalFlags)) {
            delete pTemplate;
            REPORT_ERROR("Interface set %s: template %u is damaged", szFileName, unsigned(nIndex));
            return false;
        }
        // Templates carry their own index, so the file may leave gaps: 2 followed by 50 leaves 3
        // to 49 null. A repeated index replaces the earlier template.
        SetInterfaceTemplate(nIndex, pTemplate);
    }
    return stream.IsOk();
}

// A count of entries, then the entries each read by pfnEntry; a negative count is refused (reported).
bool ReadEntries(CSStream& stream, const char* szWhat, const char* szFileName, bool (*pfnEntry)(CSStream&))
{
    int32_t nCount = 0;
    if (!stream.ReadI32(nCount))
        return false;
    if (nCount < 0) {
        REPORT_ERROR("Interface set %s: %d %s", szFileName, nCount, szWhat);
        return false;
    }
    // A count that is too large needs no check of its own: the first entry that runs past the end
    // of the stream fails and stops the loop.
    for (int32_t i = 0; i < nCount; ++i)
        if (!pfnEntry(stream))
            return false;
    return true;
}

bool ReadSetFields(CSStream& stream, const char* szFileName)
{
    uint32_t nGlobalFlags = 0;
    // The || chain evaluates left to right, which is the order of the sections in the file.
    // Textures, waves and fonts are appended, so the previous set must already be unloaded, or the
    // indexes in the templates would point at its entries.
    if (!stream.ReadU32(nGlobalFlags) || !ReadTextures(stream) || !ReadWaves(stream) || !ReadFonts(stream, szFileName) ||
        !ReadTemplates(stream, nGlobalFlags, szFileName))
        return false;
    InterfaceSet().mapCustomData.RemoveAll();
    if (!ReadEntries(stream, "custom data entries", szFileName, ReadCustomDataEntry))
        return false;
    InterfaceSet().mapDialogDefines.RemoveAll();
    return ReadEntries(stream, "dialog defines", szFileName, ReadDialogDefinesEntry);
}

// The rich-text styles of the loaded set: the looks of its text style template.
class CSetTextStyles final : public IRichTextStyles {
public:
    CInterfaceFont* GetStyleFont(int nState) override
    {
        return GetItemFont(GetInterfaceTemplate(TEXT_STYLE_TEMPLATE), uint16_t(nState));
    }
    uint32_t GetStyleColour(int nState) override
    {
        const CItemTemplate* pStyles = GetInterfaceTemplate(TEXT_STYLE_TEMPLATE);
        // The first of the state's text colour values is used; without the template or such values
        // the text is white.
        const int32_t* pValues = pStyles ? pStyles->FindStateValues(uint16_t(nState), VALUES_TEXT_COLOUR) : nullptr;
        return pValues ? uint32_t(pValues[0]) : TEXT_COLOUR_WHITE;
    }
    // Works backwards from a font to a style: the first listed state that uses the font gives the
    // colour, so of two styles sharing a font the later one's colour is not found this way.
    uint32_t GetFontTextColour(const CInterfaceFont* pFont) override
    {
        const CItemTemplate* pStyles = GetInterfaceTemplate(TEXT_STYLE_TEMPLATE);
        if (pStyles)
            for (const int nState : pStyles->GetStateIds())
                if (GetItemFont(pStyles, uint16_t(nState)) == pFont)
                    return GetStyleColour(nState);
        return TEXT_COLOUR_WHITE;
    }
    int GetImageHeight(std::string_view strPath) override
    {
        // A string_view need not end in a zero byte, hence the std::string copy. The texture is
        // held just long enough to read its height, and the release gives back the reference taken
        // by the load.
        c_D3DTEXTURE* pTexture = LoadInterfaceTexture(std::string(strPath).c_str());
        const int nHeight = pTexture ? pTexture->m_nHeight : 0;
        ReleaseInterfaceTexture(pTexture);
        return nHeight;
    }
};

} // namespace

bool LoadInterfaceSetStream(CSStream& stream, const char* szFileName)
{
    SInterfaceSetData& set = InterfaceSet();
    // Emptied before and after the read, so sizes from one set file never serve another.
    set.mapEffectSizes.RemoveAll();
    if (!s_nWriteEffectCache)
        ReadEffectSizeCache(szFileName, set.mapEffectSizes);
    const SInterfaceRootState& root = InterfaceRoot();
    // Before a screen size is known, the scale keeps its current value.
    if (root.nScreenWidth > 0 && root.nScreenHeight > 0) {
        float sx = 1.0f, sy = 1.0f;
        LoadInterfaceScaling(root.nScreenWidth, root.nScreenHeight, sx, sy);
        SetInterfaceScale(sx, sy);
    }
    // The fonts' faces hold FreeType from here on; the set only starts it.
    const bool bFreeType = AcquireFreeType() != nullptr;
    const bool bRead = ReadSetFields(stream, szFileName);
    if (bFreeType)
        ReleaseFreeType();
    // The cache is written after a complete read only, so a damaged set file does not replace it
    // with a partial list.
    if (!bRead)
        REPORT_ERROR("Interface set %s is damaged or cut short", szFileName);
    else if (s_nWriteEffectCache)
        WriteEffectSizeCache(szFileName, set.mapEffectSizes);
    set.mapEffectSizes.RemoveAll();
    return bRead;
}

bool LoadInterfaceSetFile(const char* szFileName)
{
    CSWDFile file(szFileName, STREAM_READ);
    if (!file.IsOk()) {
        REPORT_ERROR("Interface set %s cannot be opened", szFileName);
        return false;
    }
    return LoadInterfaceSetStream(file, szFileName);
}

void SetEffectSizeCacheWriting(bool bWrite)
{
    s_nWriteEffectCache = bWrite ? 1 : 0;
}

void InstallInterfaceSetFileReader()
{
    // Static because the rich-text code keeps its address. It stores nothing and looks up the
    // style template on every call, so one object serves each set loaded later.
    static CSetTextStyles s_styles;
    SetInterfaceSetFileLoader(LoadInterfaceSetFile);
    SetRichTextStyles(&s_styles);
}
