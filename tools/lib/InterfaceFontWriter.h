#pragma once
// Builders of the interface's font data: a TrueType face copied into the data folder as a font file
// ("Fonts\<name>.dat", scrambled as the game reads it), and the font records of an interface set file.
#include <cstdint>
#include <string>
#include <vector>

// The font record of an interface set file (after its length byte).
struct SFontRecordFields {
    std::string strName;
    int16_t nSize = 16;
    int16_t nWeight = 400;
    uint8_t nStyle = 0;
    int8_t nShadowX = 0, nShadowY = 0;
    uint32_t nTextColour = 0xFFFFFFFF;
    uint32_t nShadowColour = 0xFF000000;
};

// Copies the face file into szDataFolder/Fonts/<name>.dat scrambled; false with strError when it cannot
// be read or written.
bool WriteInterfaceFontFile(const std::string& strFaceFile, const std::string& strDataFolder, const std::string& strName,
                            std::string& strError);
// Appends the record's length byte and fields, little-endian.
void AppendFontRecord(std::vector<uint8_t>& arrOut, const SFontRecordFields& record);
// The demo data's interface fonts: "Fonts\Sans.dat", "Fonts\SansBold.dat" and "Fonts\Mono.dat", made
// from Debian's DejaVu faces.
bool WriteDemoInterfaceFonts(const std::string& strDataFolder, std::string& strError);
