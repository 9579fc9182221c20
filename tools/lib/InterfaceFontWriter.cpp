/*
 * Turns TrueType faces into scrambled font files and writes the font records that an interface set
 * holds. WriteInterfaceFontFile does the copying for one face, and WriteDemoInterfaceFonts runs it
 * once per demo face. AppendFontRecord is independent of both: it only adds bytes to the caller's
 * buffer.
 */
#include "tools/lib/InterfaceFontWriter.h"

#include "enginecore/ResourceSystem/ScrambledFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

template <typename T>
void AppendValue(std::vector<uint8_t>& arrOut, T value)
{
    // Low byte first whatever the host's byte order: an int16_t 400 (0x0190) gives 0x90, 0x01. A
    // negative value keeps its two's complement bytes, so an int8_t -1 gives 0xFF.
    for (size_t i = 0; i < sizeof(T); ++i)
        arrOut.push_back(uint8_t(uint64_t(value) >> (8 * i)));
}

} // namespace

bool WriteInterfaceFontFile(const std::string& strFaceFile, const std::string& strDataFolder, const std::string& strName,
                            std::string& strError)
{
    std::ifstream input(strFaceFile, std::ios::binary);
    std::vector<uint8_t> arrImage((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (!input.good() && !input.eof()) {
        strError = "cannot read " + strFaceFile;
        return false;
    }
    if (arrImage.empty()) {
        strError = "no face in " + strFaceFile;
        return false;
    }
    // Scrambles the copy in memory, so the face file itself stays as it was.
    ScrambleBytes(arrImage.data(), arrImage.size());
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "Fonts";
    // The error code keeps create_directories from throwing; a folder that could not be made shows
    // up as a failed stream below.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream output(folder / (strName + ".dat"), std::ios::binary);
    output.write(reinterpret_cast<const char*>(arrImage.data()), std::streamsize(arrImage.size()));
    if (!output.good()) {
        strError = "cannot write the font file " + strName;
        return false;
    }
    return true;
}

void AppendFontRecord(std::vector<uint8_t>& arrOut, const SFontRecordFields& record)
{
    // The set file ends its font list with a byte 255 in this place, so a name has to be shorter
    // than 255 bytes.
    arrOut.push_back(uint8_t(record.strName.size()));
    arrOut.insert(arrOut.end(), record.strName.begin(), record.strName.end());
    AppendValue(arrOut, record.nSize);
    AppendValue(arrOut, record.nWeight);
    AppendValue(arrOut, record.nStyle);
    AppendValue(arrOut, record.nShadowX);
    AppendValue(arrOut, record.nShadowY);
    AppendValue(arrOut, record.nTextColour);
    AppendValue(arrOut, record.nShadowColour);
}

bool WriteDemoInterfaceFonts(const std::string& strDataFolder, std::string& strError)
{
    const std::string strFaces = "/usr/share/fonts/truetype/dejavu/";
    // Stops at the first face that fails, with its message in strError; files written before it
    // stay.
    return WriteInterfaceFontFile(strFaces + "DejaVuSans.ttf", strDataFolder, "Sans", strError) &&
           WriteInterfaceFontFile(strFaces + "DejaVuSans-Bold.ttf", strDataFolder, "SansBold", strError) &&
           WriteInterfaceFontFile(strFaces + "DejaVuSansMono.ttf", strDataFolder, "Mono", strError);
}
