/*
 * Turns one line of a settings file into a key path or a typed value, and writes both back as
 * lines. ParseHiveLine sorts a line by its first character and hands value lines to
 * ParseValueLine, which reads the name, the type word and then the data with the parser for that
 * type. A helper that fails leaves the reason in the string passed down to it, and that string
 * reaches the caller as strText. Nothing is remembered between calls, so tracking the current key
 * is up to the caller.
 */
#include "platform/registry/RegistryHiveText.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsTypeNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsTypeName(std::string_view type)
{
    for (char c : type)
        if (!IsTypeNameCharacter(c))
            return false;
    return !type.empty() && type.size() <= REGISTRY_MAX_NAME_LENGTH;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view line, size_t& nPos)
{
    while (nPos < line.size() && IsBlank(line[nPos]))
        ++nPos;
}

// Dropping a trailing '\r' lets files with CRLF line breaks parse the same way.
std::string_view Trim(std::string_view text)
{
    size_t nBegin = 0;
    SkipBlanks(text, nBegin);
    size_t nEnd = text.size();
    while (nEnd > nBegin && (IsBlank(text[nEnd - 1]) || text[nEnd - 1] == '\r'))
        --nEnd;
    return text.substr(nBegin, nEnd - nBegin);
}

// Reads a quoted text starting at line[nPos] == '"'; nPos ends after the closing quote.
bool ReadQuoted(std::string_view line, size_t& nPos, std::string& strText, std::string& strError)
{
    if (nPos >= line.size() || line[nPos] != '"') {
        strError = "expected a quoted text";
        return false;
    }
    strText.clear();
    for (++nPos; nPos < line.size(); ++nPos) {
        char c = line[nPos];
        if (c == '"') {
            ++nPos;
            return true;
        }
        if (c != '\\') {
            strText += c;
            continue;
        }
        if (++nPos >= line.size())
            break;
        switch (line[nPos]) {
        case '\\': strText += '\\'; break;
        case '"': strText += '"'; break;
        case 'n': strText += '\n'; break;
        case 'r': strText += '\r'; break;
        case 't': strText += '\t'; break;
        case 'x': {
            // nPos is on the 'x' here. \x9a gives 9 * 16 + 10 = 154, and nPos is left on the last
            // digit because the loop steps past it.
            int nHigh = nPos + 1 < line.size() ? HexValue(line[nPos + 1]) : -1;
            int nLow = nPos + 2 < line.size() ? HexValue(line[nPos + 2]) : -1;
            if (nHigh < 0 || nLow < 0) {
                strError = "\\x needs two hex digits";
                return false;
            }
            strText += char(nHigh * 16 + nLow);
            nPos += 2;
            break;
        }
        default:
            strError = std::string("unknown escape \\") + line[nPos];
            return false;
        }
    }
    strError = "unterminated quoted text";
    return false;
}

// Decimal or 0x-hex; a negative decimal down to -2^31 stands for its 32-bit pattern.
bool ParseDword(std::string_view text, std::vector<uint8_t>& arrData, std::string& strError)
{
    bool bNegative = !text.empty() && text[0] == '-';
    size_t nPos = bNegative ? 1 : 0;
    uint64_t nBase = 10;
    // A minus sign rules out hex, so -0x10 fails at the 'x'. A bare 0x is too short for this
    // branch and fails the same way.
    if (!bNegative && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        nBase = 16;
        nPos = 2;
    }
    uint64_t nValue = 0;
    bool bValid = nPos < text.size();
    for (; bValid && nPos < text.size(); ++nPos) {
        int nDigit = HexValue(text[nPos]);
        bValid = nDigit >= 0 && uint64_t(nDigit) < nBase;
        nValue = nValue * nBase + uint64_t(nDigit);
        // Testing the limit after each digit keeps nValue far from 64-bit overflow, however long
        // the text is. A bad digit is -1 and spoils nValue, but bValid is already false and ends
        // the loop.
        bValid = bValid && nValue <= (bNegative ? 0x80000000u : 0xFFFFFFFFu);
    }
    if (!bValid) {
        strError = "dword is not a 32-bit number: " + std::string(text);
        return false;
    }
    // -1 is read as 1 and becomes 0xFFFFFFFF. The bytes are stored low first: 1024 is 0x400 and
    // gives 00 04 00 00.
    uint32_t nWord = bNegative ? uint32_t(0 - nValue) : uint32_t(nValue);
    arrData = {uint8_t(nWord), uint8_t(nWord >> 8), uint8_t(nWord >> 16), uint8_t(nWord >> 24)};
    return true;
}

// "0100" and "01 00" both give two bytes, but a blank inside a pair, as in "0 1", is an error. No
// data at all gives a valid empty value.
bool ParseBinary(std::string_view text, std::vector<uint8_t>& arrData, std::string& strError)
{
    arrData.clear();
    for (size_t nPos = 0; nPos < text.size();) {
        if (IsBlank(text[nPos])) {
            ++nPos;
            continue;
        }
        int nHigh = HexValue(text[nPos]);
        int nLow = nPos + 1 < text.size() ? HexValue(text[nPos + 1]) : -1;
        if (nHigh < 0 || nLow < 0) {
            strError = "binary data is not hex pairs";
            return false;
        }
        arrData.push_back(uint8_t(nHigh * 16 + nLow));
        nPos += 2;
    }
    return true;
}

EHiveLine ParseValueLine(std::string_view line, std::string& strText, SRegistryValue& value)
{
    size_t nPos = 0;
    if (!ReadQuoted(line, nPos, value.strName, strText))
        return EHiveLine::Malformed;
    // At least one blank must stand between name and type, so "Width"dword is refused.
    size_t nTypeStart = nPos;
    SkipBlanks(line, nTypeStart);
    if (nTypeStart == nPos) {
        strText = "expected a type after the value name";
        return EHiveLine::Malformed;
    }
    nPos = nTypeStart;
    while (nPos < line.size() && !IsBlank(line[nPos]))
        ++nPos;
    std::string_view type = line.substr(nTypeStart, nPos - nTypeStart);
    std::string_view data = Trim(line.substr(nPos));

    bool bParsed;
    if (type == "dword") {
        value.eType = ERegistryType::Dword;
        bParsed = ParseDword(data, value.arrData, strText);
    } else if (type == "binary") {
        value.eType = ERegistryType::Binary;
        bParsed = ParseBinary(data, value.arrData, strText);
    } else if (type == "string") {
        value.eType = ERegistryType::String;
        size_t nDataPos = 0;
        std::string strValue;
        bParsed = ReadQuoted(data, nDataPos, strValue, strText);
        if (bParsed && nDataPos != data.size()) {
            strText = "text after the closing quote";
            bParsed = false;
        }
        value.arrData.assign(strValue.begin(), strValue.end());
    } else if (IsTypeName(type)) {
        value.eType = ERegistryType::Other;
        // The data stays raw text, neither checked nor unescaped, so that FormatHiveValueLine can
        // write it back unchanged.
        value.strTypeName = type;
        value.arrData.assign(data.begin(), data.end());
        bParsed = true;
    } else {
        strText = "bad value type '" + std::string(type) + "'";
        return EHiveLine::Malformed;
    }
    // Lengths are measured after unescaping, so \x9a counts as one byte.
    if (bParsed && value.strName.size() > REGISTRY_MAX_NAME_LENGTH) {
        strText = "value name longer than " + std::to_string(REGISTRY_MAX_NAME_LENGTH) + " bytes";
        bParsed = false;
    }
    if (bParsed && value.arrData.size() > REGISTRY_MAX_VALUE_SIZE) {
        strText = "value larger than " + std::to_string(REGISTRY_MAX_VALUE_SIZE) + " bytes";
        bParsed = false;
    }
    return bParsed ? EHiveLine::Value : EHiveLine::Malformed;
}

} // namespace

EHiveLine ParseHiveLine(std::string_view line, std::string& strText, SRegistryValue& value)
{
    line = Trim(line);
    strText.clear();
    // The hive reuses one value for all lines and moves from it, so a type name or data from an
    // earlier line must not linger.
    value = SRegistryValue();
    if (line.empty() || line[0] == '#' || line[0] == ';')
        return EHiveLine::Blank;
    if (line[0] == '[') {
        // A lone '[' fails this test, so size() - 2 below cannot wrap. "[]" passes with an empty
        // path, which the caller has to reject.
        if (line.back() != ']') {
            strText = "key line without a closing ']'";
            return EHiveLine::Malformed;
        }
        strText = line.substr(1, line.size() - 2);
        return EHiveLine::Key;
    }
    if (line[0] == '"')
        return ParseValueLine(line, strText, value);
    strText = "neither a key nor a value line";
    return EHiveLine::Malformed;
}

std::string QuoteHiveString(std::string_view text)
{
    std::string strQuoted = "\"";
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up shift to an index of 8 to 15 instead of a negative
        // one.
        unsigned char u = (unsigned char)c;
        if (c == '\\' || c == '"') {
            strQuoted += '\\';
            strQuoted += c;
        } else if (c == '\n') {
            strQuoted += "\\n";
        } else if (c == '\r') {
            strQuoted += "\\r";
        } else if (c == '\t') {
            strQuoted += "\\t";
        } else if (u < 0x20 || u >= 0x7F) {
            // Two digits are written even for small bytes, so a hex digit that follows in the text
            // is not taken into the escape.
            strQuoted += "\\x";
            strQuoted += HEX_DIGITS[u >> 4];
            strQuoted += HEX_DIGITS[u & 15];
        } else {
            strQuoted += c;
        }
    }
    return strQuoted + '"';
}

// The path is not escaped, so it must hold no line break; IsValidKeyPath sees to that for hive
// keys.
std::string FormatHiveKeyLine(std::string_view strPath)
{
    return "[" + std::string(strPath) + "]";
}

std::string FormatHiveValueLine(const SRegistryValue& value)
{
    std::string strLine = QuoteHiveString(value.strName);
    const std::vector<uint8_t>& arrData = value.arrData;
    switch (value.eType) {
    case ERegistryType::Dword: {
        uint32_t nWord = 0;
        // Joins the bytes low first, the reverse of ParseDword. The result is unsigned, so a value
        // entered as -1 is written as 4294967295.
        for (size_t i = 0; i < arrData.size() && i < 4; ++i)
            nWord |= uint32_t(arrData[i]) << (8 * i);
        return strLine + " dword " + std::to_string(nWord);
    }
    case ERegistryType::String:
        return strLine + " string " + QuoteHiveString(std::string_view((const char*)arrData.data(), arrData.size()));
    case ERegistryType::Other:
        strLine += ' ' + value.strTypeName;
        if (!arrData.empty())
            strLine += ' ' + std::string(arrData.begin(), arrData.end());
        return strLine;
    case ERegistryType::Binary:
    case ERegistryType::None:
        break;
    }
    // None is written this way too, so it comes back as Binary after a reload.
    strLine += " binary";
    for (uint8_t nByte : arrData) {
        strLine += ' ';
        strLine += HEX_DIGITS[nByte >> 4];
        strLine += HEX_DIGITS[nByte & 15];
    }
    return strLine;
}
