/*
 * Assembles an interface set file in memory as little-endian bytes and saves it. The Add methods
 * of CInterfaceSetWriter fill one buffer or name list per section, and Build joins these in the
 * file's fixed order, so calls for different sections may be mixed freely. Within a section the
 * call order counts: textures, cues and fonts are known by the position at which they were added.
 * The free functions prepare the looks and records that AddTemplate takes.
 */
#include "tools/lib/InterfaceSetWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

template <typename T>
void Append(std::vector<uint8_t>& arrOut, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        arrOut.push_back(uint8_t(uint64_t(value) >> (8 * i)));
}

void AppendBytes(std::vector<uint8_t>& arrOut, const std::string& strText)
{
    arrOut.insert(arrOut.end(), strText.begin(), strText.end());
}

void AppendText32(std::vector<uint8_t>& arrOut, const std::string& strText)
{
    Append(arrOut, int32_t(strText.size()));
    AppendBytes(arrOut, strText);
}

// Each name follows its length byte, and a zero length closes the list. An empty name would
// therefore end it early, and a name has to fit in 255 bytes.
void AppendNameList(std::vector<uint8_t>& arrOut, const std::vector<std::string>& arrNames)
{
    for (const std::string& strName : arrNames) {
        arrOut.push_back(uint8_t(strName.size()));
        AppendBytes(arrOut, strName);
    }
    arrOut.push_back(0);
}

} // namespace

std::vector<int32_t> TemplateValues(int32_t nFont, int32_t nSound,
                                    const std::vector<std::pair<int, std::vector<int32_t>>>& arrKeyed)
{
    std::vector<int32_t> arrValues = {nFont, nSound};
    for (const auto& [nKey, arrList] : arrKeyed) {
        // The key goes in the upper 16 bits and the number of values in the lower: key 3 with two
        // values gives 0x00030002, then the two values. Both have to fit in 16 bits.
        arrValues.push_back(int32_t(uint32_t(nKey) << 16 | uint32_t(arrList.size())));
        arrValues.insert(arrValues.end(), arrList.begin(), arrList.end());
    }
    return arrValues;
}

// Cuts a framed picture into nine pieces from its top-left corner, three column widths and three
// row heights. With x = 10, w3 = 4, w0 = 20 and w4 = 4 the vertical cuts are at 10, 14, 34 and 38.
// Neighbouring pieces share a cut, and each piece is given as left, top, right, bottom rather than
// by its size.
STemplateLook GridTemplateLook(int16_t nId, int16_t nTexture, int16_t x, int16_t y, int16_t w3, int16_t w0, int16_t w4,
                               int16_t h1, int16_t h0, int16_t h2)
{
    STemplateLook look;
    look.nId = nId;
    const int16_t x0 = x, x1 = int16_t(x + w3), x2 = int16_t(x1 + w0), x3 = int16_t(x2 + w4);
    const int16_t y0 = y, y1 = int16_t(y + h1), y2 = int16_t(y1 + h0), y3 = int16_t(y2 + h2);
    // Pieces: centre, top, bottom, left, right, then the corners top-left, top-right, bottom-left, bottom-right.
    look.Piece(0, nTexture, x1, y1, x2, y2);
    look.Piece(1, nTexture, x1, y0, x2, y1);
    look.Piece(2, nTexture, x1, y2, x2, y3);
    look.Piece(3, nTexture, x0, y1, x1, y2);
    look.Piece(4, nTexture, x2, y1, x3, y2);
    look.Piece(5, nTexture, x0, y0, x1, y1);
    look.Piece(6, nTexture, x2, y0, x3, y1);
    look.Piece(7, nTexture, x0, y2, x1, y3);
    look.Piece(8, nTexture, x2, y2, x3, y3);
    return look;
}

std::vector<uint8_t> BuildTemplateRecord(uint32_t nFlags, float fEffectSeconds, const std::vector<STemplateLook>& arrLooks)
{
    std::vector<uint8_t> arrOut;
    Append(arrOut, nFlags);
    uint32_t nSeconds = 0;
    // Copies the float's bit pattern, 0x3F000000 for 0.5. Append converts its argument to an
    // integer, so passing the float itself would write 0.
    std::memcpy(&nSeconds, &fEffectSeconds, sizeof(nSeconds));
    Append(arrOut, nSeconds);
    for (const STemplateLook& look : arrLooks) {
        Append(arrOut, look.nId);
        // One byte holds the count, so a look can carry at most 255 values, counting the font and
        // sound that TemplateValues puts first.
        arrOut.push_back(uint8_t(look.arrValues.size()));
        for (int32_t nValue : look.arrValues)
            Append(arrOut, nValue);
        for (const auto& piece : look.arrPieces)
            for (int16_t nField : piece)
                Append(arrOut, nField);
        Append(arrOut, look.nColour);
        arrOut.push_back(uint8_t(look.strEffect.size()));
        AppendBytes(arrOut, look.strEffect);
    }
    // Stands where the next look's id would be, so no look may have the id -1, which has the same
    // two bytes.
    Append(arrOut, uint16_t(0xFFFF));
    return arrOut;
}

int CInterfaceSetWriter::AddTexture(const std::string& strName)
{
    // Names are not compared, so adding one twice gives two entries with different indexes.
    m_arrTextures.push_back(strName);
    return int(m_arrTextures.size()) - 1;
}

int CInterfaceSetWriter::AddCue(const std::string& strName)
{
    m_arrCues.push_back(strName);
    return int(m_arrCues.size()) - 1;
}

int CInterfaceSetWriter::AddFont(const SFontRecordFields& font)
{
    AppendFontRecord(m_arrFonts, font);
    // Returns the index before counting up. The count is not written to the file, where an end
    // marker closes the fonts.
    return m_nFonts++;
}

void CInterfaceSetWriter::AddTemplate(uint16_t nIndex, uint32_t nFlags, const std::vector<STemplateLook>& arrLooks,
                                      float fEffectSeconds)
{
    // The caller picks the index and nothing checks for repeats. 0xFFFF is taken: Build writes it
    // after the last template.
    Append(m_arrTemplates, nIndex);
    const std::vector<uint8_t> arrRecord = BuildTemplateRecord(nFlags, fEffectSeconds, arrLooks);
    m_arrTemplates.insert(m_arrTemplates.end(), arrRecord.begin(), arrRecord.end());
}

void CInterfaceSetWriter::AddCustomData(const std::string& strName, const std::vector<std::string>& arrStrings)
{
    AppendText32(m_arrCustomData, strName);
    Append(m_arrCustomData, int32_t(arrStrings.size()));
    for (const std::string& strText : arrStrings)
        AppendText32(m_arrCustomData, strText);
    ++m_nCustomData;
}

void CInterfaceSetWriter::AddDialogDefines(int32_t nDialogId, int32_t nTemplate, const std::vector<SItemDefine>& arrItems)
{
    // Seven 32-bit values head the record, the last being the item count, and four more follow per
    // item: a dialog with two items takes 28 + 32 = 60 bytes.
    for (int32_t nValue : {nDialogId, nTemplate, 0, 0, 0, 0, int32_t(arrItems.size())})
        Append(m_arrDefines, nValue);
    for (const SItemDefine& item : arrItems)
        for (int32_t nValue : {item.nItemId, item.nTemplate, item.nOffsetX, item.nOffsetY})
            Append(m_arrDefines, nValue);
    ++m_nDefines;
}

// Changes no member, so it can be called again after more has been added.
std::vector<uint8_t> CInterfaceSetWriter::Build() const
{
    std::vector<uint8_t> arrOut;
    Append(arrOut, m_nGlobalFlags);
    AppendNameList(arrOut, m_arrTextures);
    AppendNameList(arrOut, m_arrCues);
    arrOut.insert(arrOut.end(), m_arrFonts.begin(), m_arrFonts.end());
    // Closes the fonts, in the place of a next record's length byte.
    arrOut.push_back(255);
    arrOut.insert(arrOut.end(), m_arrTemplates.begin(), m_arrTemplates.end());
    Append(arrOut, uint16_t(0xFFFF));
    // The last two sections have their count in front instead of an end marker, so the counters
    // must go up once per added record.
    Append(arrOut, m_nCustomData);
    arrOut.insert(arrOut.end(), m_arrCustomData.begin(), m_arrCustomData.end());
    Append(arrOut, m_nDefines);
    arrOut.insert(arrOut.end(), m_arrDefines.begin(), m_arrDefines.end());
    return arrOut;
}

bool CInterfaceSetWriter::WriteFile(const std::string& strPath, std::string& strError) const
{
    // A failure here, as with a path that names no folder, is not an error yet: whether the file
    // can be written decides the result.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
    const std::vector<uint8_t> arrBytes = Build();
    std::ofstream file(strPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    if (!file.good()) {
        strError = "cannot write " + strPath;
        return false;
    }
    return true;
}
