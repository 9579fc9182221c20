#pragma once
// Builds interface set files for tests and the demo data, field by field in the order the game reads:
// global template flags, texture names, cue names, font records, template records, custom data and
// dialog defines, little-endian. Raw bytes can be cut or appended to write damaged files on purpose.
#include "tools/lib/InterfaceFontWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One look state of a template: per piece texture index and source rectangle (left, top, right, bottom).
struct STemplateLook {
    int16_t nId = 0;
    std::vector<int32_t> arrValues;
    std::array<std::array<int16_t, 5>, 9> arrPieces{};  // texture, left, top, right, bottom
    uint32_t nColour = 0xFFFFFFFF;
    std::string strEffect;

    STemplateLook()
    {
        for (auto& piece : arrPieces)
            piece = {-1, 0, 0, 0, 0};
    }
    STemplateLook& Piece(int nPiece, int16_t nTexture, int16_t l, int16_t t, int16_t r, int16_t b)
    {
        arrPieces[size_t(nPiece)] = {nTexture, l, t, r, b};
        return *this;
    }
};

// A look's value list: the font and sound indexes, then keyed lists (key, values) in ascending key order.
std::vector<int32_t> TemplateValues(int32_t nFont, int32_t nSound,
                                    const std::vector<std::pair<int, std::vector<int32_t>>>& arrKeyed = {});
// A nine-piece look of one texture laid out as a 3 x 3 grid of the given column widths and row heights,
// starting at texel (x, y).
STemplateLook GridTemplateLook(int16_t nId, int16_t nTexture, int16_t x, int16_t y, int16_t w3, int16_t w0, int16_t w4,
                               int16_t h1, int16_t h0, int16_t h2);
// The set file's form of one template record (after its index).
std::vector<uint8_t> BuildTemplateRecord(uint32_t nFlags, float fEffectSeconds, const std::vector<STemplateLook>& arrLooks);

class CInterfaceSetWriter {
public:
    void SetGlobalFlags(uint32_t nFlags) { m_nGlobalFlags = nFlags; }
    // Each returns the entry's index in its list.
    int AddTexture(const std::string& strName);
    int AddCue(const std::string& strName);
    int AddFont(const SFontRecordFields& font);
    void AddTemplate(uint16_t nIndex, uint32_t nFlags, const std::vector<STemplateLook>& arrLooks, float fEffectSeconds = 0);
    void AddCustomData(const std::string& strName, const std::vector<std::string>& arrStrings);
    struct SItemDefine {
        int32_t nItemId, nTemplate, nOffsetX, nOffsetY;
    };
    void AddDialogDefines(int32_t nDialogId, int32_t nTemplate, const std::vector<SItemDefine>& arrItems);

    std::vector<uint8_t> Build() const;
    // Writes the file (folders made); false with strError when it cannot be written.
    bool WriteFile(const std::string& strPath, std::string& strError) const;

private:
    uint32_t m_nGlobalFlags = 0;
    std::vector<std::string> m_arrTextures;
    std::vector<std::string> m_arrCues;
    std::vector<uint8_t> m_arrFonts;
    int m_nFonts = 0;
    std::vector<uint8_t> m_arrTemplates;
    std::vector<uint8_t> m_arrCustomData;
    int32_t m_nCustomData = 0;
    std::vector<uint8_t> m_arrDefines;
    int32_t m_nDefines = 0;
};
