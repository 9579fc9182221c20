#include "platform/registry/RegistryHiveText.h"

#include <gtest/gtest.h>

namespace {

SRegistryValue MakeValue(std::string strName, ERegistryType eType, std::vector<uint8_t> arrData)
{
    SRegistryValue value;
    value.strName = std::move(strName);
    value.eType = eType;
    value.arrData = std::move(arrData);
    return value;
}

std::vector<uint8_t> Bytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

TEST(RegistryHiveText, EveryValueSurvivesItsLine)
{
    const SRegistryValue values[] = {
        MakeValue("Width", ERegistryType::Dword, {0x00, 0x04, 0x00, 0x00}),
        MakeValue("All ones", ERegistryType::Dword, {0xFF, 0xFF, 0xFF, 0xFF}),
        MakeValue("", ERegistryType::String, {}),
        MakeValue("Path \"quoted\" = \\x", ERegistryType::String, Bytes("C:\\Game\\Data;D:/Mods/>")),
        MakeValue("Control", ERegistryType::String, Bytes(std::string_view("a\nb\r\tc\0d\x7f\x9a\xff", 11))),
        MakeValue("Mod\x9a.wd", ERegistryType::Binary, {}),
        MakeValue("Blob", ERegistryType::Binary, {0x00, 0x7F, 0x80, 0xFF, 0x0A}),
    };
    for (const SRegistryValue& value : values) {
        std::string strLine = FormatHiveValueLine(value);
        SCOPED_TRACE(strLine);
        for (char c : strLine)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not plain printable text";

        std::string strText;
        SRegistryValue parsed;
        ASSERT_EQ(ParseHiveLine(strLine, strText, parsed), EHiveLine::Value) << strText;
        EXPECT_EQ(parsed.strName, value.strName);
        EXPECT_EQ(parsed.eType, value.eType);
        EXPECT_EQ(parsed.arrData, value.arrData);
    }
}

TEST(RegistryHiveText, HandWrittenFormsAreAccepted)
{
    struct Case {
        const char* szLine;
        ERegistryType eType;
        std::vector<uint8_t> arrData;
    } cases[] = {
        {"\"A\" dword 0x1F", ERegistryType::Dword, {0x1F, 0, 0, 0}},
        {"\"A\" dword 0XfFfFfFfF", ERegistryType::Dword, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"\"A\" dword -1", ERegistryType::Dword, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"\"A\" dword -2147483648", ERegistryType::Dword, {0, 0, 0, 0x80}},
        {"  \"A\"\tdword   4294967295  \r", ERegistryType::Dword, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"\"A\" binary 0102 FF", ERegistryType::Binary, {1, 2, 0xFF}},
        {"\"A\" binary", ERegistryType::Binary, {}},
        {"\"A\" string \"x\\x41\\\\\"", ERegistryType::String, {'x', 'A', '\\'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        std::string strText;
        SRegistryValue value;
        ASSERT_EQ(ParseHiveLine(c.szLine, strText, value), EHiveLine::Value) << strText;
        EXPECT_EQ(value.strName, "A");
        EXPECT_EQ(value.eType, c.eType);
        EXPECT_EQ(value.arrData, c.arrData);
    }

    std::string strText;
    SRegistryValue value;
    EXPECT_EQ(ParseHiveLine("  [Software\\Ostrel Works] ", strText, value), EHiveLine::Key);
    EXPECT_EQ(strText, "Software\\Ostrel Works");
    for (const char* szBlank : {"", "   ", "# comment", "; comment", "\r"})
        EXPECT_EQ(ParseHiveLine(szBlank, strText, value), EHiveLine::Blank) << szBlank;
}

// A type this store does not know is kept with its data text, and written back as it was read.
TEST(RegistryHiveText, UnknownTypesAreKeptAsWritten)
{
    for (const char* szLine : {"\"A\" qword 0x100000000", "\"List\" multi-string \"a\" \"b\"", "\"A\" none"}) {
        std::string strText;
        SRegistryValue value;
        ASSERT_EQ(ParseHiveLine(szLine, strText, value), EHiveLine::Value) << szLine << ": " << strText;
        EXPECT_EQ(value.eType, ERegistryType::Other) << szLine;
        EXPECT_EQ(FormatHiveValueLine(value), szLine);
    }
}

TEST(RegistryHiveText, MalformedLinesAreRefusedWithAReason)
{
    const std::string strLongName = "\"" + std::string(REGISTRY_MAX_NAME_LENGTH + 1, 'n') + "\" dword 1";
    const std::string strLargeValue = "\"A\" binary " + std::string(2 * REGISTRY_MAX_VALUE_SIZE + 2, 'f');
    const char* lines[] = {
        "\"A\" dw*rd 1",
        strLongName.c_str(),
        strLargeValue.c_str(),
        "\"A\" dword 4294967296",
        "\"A\" dword -2147483649",
        "\"A\" dword 12x",
        "\"A\" dword 0x",
        "\"A\" dword -",
        "\"A\" dword",
        "\"A\" binary 0",
        "\"A\" binary zz",
        "\"A\" string \"abc",
        "\"A\" string \"a\" b",
        "\"A\" string abc",
        "\"A\" string \"\\x4\"",
        "\"A\\q\" string \"x\"",
        "\"A\"dword 1",
        "\"A\"",
        "\"A",
        "[Software",
        "Width = 1024",
    };
    for (const char* szLine : lines) {
        std::string strText;
        SRegistryValue value;
        EXPECT_EQ(ParseHiveLine(szLine, strText, value), EHiveLine::Malformed) << std::string(szLine).substr(0, 40);
        EXPECT_FALSE(strText.empty()) << std::string(szLine).substr(0, 40);
    }
}
