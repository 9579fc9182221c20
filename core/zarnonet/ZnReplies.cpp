/*
 * Starts reply lines with their mark and converts GUID and date fields, keeping no state between
 * calls. Callers append the arguments to the CZnLine they get back.
 */
#include "zarnonet/ZnReplies.h"

#include <cstdio>

namespace {

CZnLine MarkedLine(char cMark, const char* szKeyword)
{
    // CZnLine copies the text into its own string, so the temporary built here may end with the
    // statement.
    return CZnLine(std::string(1, cMark) + szKeyword);
}

} // namespace

CZnLine ZnReplyLine(const char* szKeyword) { return MarkedLine('/', szKeyword); }
CZnLine ZnAddedLine(const char* szKeyword) { return MarkedLine('$', szKeyword); }
CZnLine ZnRemovedLine(const char* szKeyword) { return MarkedLine('&', szKeyword); }

std::string ZnFormatGuid(const ZnIdentity& id)
{
    // The cast keeps the top byte from being shifted into the sign bit of an int. Bytes 78 56 34
    // 12 give 0x12345678, printed as "12345678".
    unsigned nData1 = id[0] | id[1] << 8 | id[2] << 16 | static_cast<unsigned>(id[3]) << 24;
    unsigned nData2 = id[4] | id[5] << 8;
    unsigned nData3 = id[6] | id[7] << 8;
    char szText[40];
    std::snprintf(szText, sizeof szText, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", nData1, nData2, nData3,
        id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
    return szText;
}

ZnIdentity ZnParseGuid(std::string_view text)
{
    // sscanf needs a terminating zero, which a string_view does not promise.
    std::string copy(text);
    unsigned nData1 = 0, nData2 = 0, nData3 = 0, b[8] = {};
    ZnIdentity id{};
    int nFields = std::sscanf(copy.c_str(), "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x", &nData1, &nData2, &nData3, &b[0],
        &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
    if (nFields != 11)
        return id;
    for (int i = 0; i < 4; ++i)
        id[i] = static_cast<uint8_t>(nData1 >> (8 * i));
    id[4] = static_cast<uint8_t>(nData2);
    id[5] = static_cast<uint8_t>(nData2 >> 8);
    id[6] = static_cast<uint8_t>(nData3);
    id[7] = static_cast<uint8_t>(nData3 >> 8);
    for (int i = 0; i < 8; ++i)
        id[8 + i] = static_cast<uint8_t>(b[i]);
    return id;
}

std::string ZnFormatDayCount(int64_t nUnixSeconds)
{
    // 25569 days lie between 30 December 1899 and 1 January 1970.
    double dDays = 25569.0 + static_cast<double>(nUnixSeconds) / 86400.0;
    char szText[32];
    // Half a day after the epoch, 43200 seconds, gives "25569.500000". The last decimal is worth
    // 0.0864 seconds, so whole seconds stay distinct.
    std::snprintf(szText, sizeof szText, "%.6f", dDays);
    return szText;
}
