/*
 * Reads, writes and probes the header at the start of a data file: a 4-byte word holding the
 * signature and a flag byte, then the name, id and GUID as far as the flags announce them.
 * WriteDataFields and ReadDataFields must keep the same field order, since nothing but the flags
 * describes the layout. ProbeDataFile works on a host file's first bytes, tries them both inflated
 * and plain, and passes the matching form through ReadDataHeader to learn where the content
 * begins. Two helpers convert GUIDs to and from text.
 */
#include "enginecore/ResourceSystem/DataFileHeader.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/File.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

// Enough for the longest header, plain or as a zlib stream at any level (deflate's bound for 280
// bytes stays below 320).
constexpr int PROBE_SIZE = 1024;

// Compares only the low three bytes, as the fourth carries the flags and varies from file to file.
bool IsSignature(const uint8_t* pBytes)
{
    return (uint32_t(pBytes[0]) | uint32_t(pBytes[1]) << 8 | uint32_t(pBytes[2]) << 16) == DATA_HEADER_SIGNATURE;
}

// Inflates the zlib stream at the start of pInput. Returns the bytes it produced (at most nOutSize);
// *pnConsumed gets the compressed bytes of the whole stream, or -1 when the stream did not end
// within the input and the output room.
int InflateLeadingStream(const uint8_t* pInput, int nInput, uint8_t* pOut, int nOutSize, int* pnConsumed)
{
    *pnConsumed = -1;
    // Zeroed fields select zlib's default allocators and tell inflateInit that no input is present
    // yet.
    z_stream zs = {};
    if (inflateInit(&zs) != Z_OK)
        return 0;
    zs.next_in = const_cast<uint8_t*>(pInput);
    zs.avail_in = uInt(nInput);
    zs.next_out = pOut;
    zs.avail_out = uInt(nOutSize);
    int nResult = Z_OK;
    // Bytes that are no zlib stream end the loop with an error code, leaving *pnConsumed at -1;
    // ProbeDataFile then falls back to the plain form.
    while (nResult == Z_OK && zs.avail_in > 0 && zs.avail_out > 0)
        nResult = inflate(&zs, Z_NO_FLUSH);
    // The consumed count is the exact end of the header stream, whatever zlib build wrote it.
    if (nResult == Z_STREAM_END)
        *pnConsumed = int(zs.total_in);
    const int nProduced = int(zs.total_out);
    inflateEnd(&zs);
    return nProduced;
}

// Reads a header out of bytes already in memory; *pnUsed gets the header's length.
int ReadHeaderFromMemory(const uint8_t* pBytes, int nSize, SDataFileInfo& info, int* pnUsed)
{
    uint8_t* pData = const_cast<uint8_t*>(pBytes);
    int nDataSize = nSize;
    CSBuffer stream(&pData, &nDataSize, STREAM_READ);
    const int nResult = ReadDataHeader(stream, info);
    *pnUsed = stream.Tell();
    return nResult;
}

}  // namespace

// The text is one length byte followed by that many characters, without a terminator. On a short
// read strOut keeps its old value.
bool ReadShortString(CSStream& stream, CSStringA& strOut)
{
    uint8_t nLength = 0;
    if (!stream.ReadU8(nLength))
        return false;
    char achText[DATA_HEADER_MAX_NAME];
    if (stream.Read(achText, nLength) != nLength)
        return false;
    strOut = CSStringA(achText, nLength);
    return true;
}

// Null is written as length 0. A name that is too long is refused before its length byte goes out.
bool WriteShortString(CSStream& stream, const char* szText)
{
    const size_t nLength = szText ? std::strlen(szText) : 0;
    if (nLength > size_t(DATA_HEADER_MAX_NAME)) {
        REPORT_ERROR("Name \"%.40s...\" is longer than %i characters", szText, DATA_HEADER_MAX_NAME);
        return false;
    }
    stream.WriteU8(uint8_t(nLength));
    stream.Write(szText, int(nLength));
    return stream.IsOk();
}

bool ReadDataFields(CSStream& stream, uint8_t nFlags, SDataFileFields& fields)
{
    // Resets only the SDataFileFields part, so the nFlags that ReadDataHeader has already stored
    // in its SDataFileInfo survives.
    fields = SDataFileFields();
    fields.bHasGuid = (nFlags & DATA_FLAG_GUID) != 0;
    SGuid& guid = fields.guid;
    // A field whose flag is clear is skipped without reading, and the first short read stops the
    // chain. With only the name and GUID flags set, the id keeps its default and 16 GUID bytes
    // follow the name.
    return (!(nFlags & DATA_FLAG_NAME) || ReadShortString(stream, fields.strStoredName)) &&
           (!(nFlags & DATA_FLAG_ID) || stream.ReadI32(fields.nId)) &&
           (!fields.bHasGuid || (stream.ReadU32(guid.nData1) && stream.ReadU16(guid.nData2) &&
                                 stream.ReadU16(guid.nData3) && stream.Read(guid.abData4, 8) == 8));
}

bool WriteDataFields(CSStream& stream, uint8_t nFlags, const SDataFileFields& fields)
{
    if ((nFlags & DATA_FLAG_NAME) && !WriteShortString(stream, fields.strStoredName))
        return false;
    if (nFlags & DATA_FLAG_ID)
        stream.WriteI32(fields.nId);
    if (nFlags & DATA_FLAG_GUID) {
        stream.WriteU32(fields.guid.nData1);
        stream.WriteU16(fields.guid.nData2);
        stream.WriteU16(fields.guid.nData3);
        stream.Write(fields.guid.abData4, 8);
    }
    return stream.IsOk();
}

// Returns 1 for a header, 0 when the signature is missing and -1 when the fields break off. The
// stream is not rewound on 0, so the bytes read for the test are gone.
int ReadDataHeader(CSStream& stream, SDataFileInfo& info)
{
    uint8_t abWord[4];
    if (stream.Read(abWord, 4) != 4 || !IsSignature(abWord))
        return 0;
    info.nFlags = abWord[3];
    if (!ReadDataFields(stream, info.nFlags, info)) {
        REPORT_ERROR("Data-file header breaks off (flags 0x%02x)", info.nFlags);
        return -1;
    }
    return 1;
}

int WriteDataHeader(CSStream& stream, const char* szName, const SGuid* pGuid, int nId)
{
    // Anything already buffered or written would put the header behind data.
    if (!stream.IsOk() || !(stream.GetMode() & STREAM_WRITE) || stream.GetBufferPosition() != 0) {
        REPORT_ERROR("A data-file header must start a good write stream");
        return 0;
    }
    const bool bName = szName && *szName;
    // An id of 0 and an empty name count as absent. With no GUID either, nothing is written and
    // the stream stays at its start.
    if (!bName && !pGuid && nId == 0)
        return 0;
    uint8_t nFlags = 0;
    // Has to match how the file is really stored, because ProbeDataFile rejects a header that
    // disagrees.
    if (stream.IsCompressed())
        nFlags |= DATA_FLAG_COMPRESSED;
    if (stream.GetMode() & STREAM_TEXT)
        nFlags |= DATA_FLAG_TEXT;
    if (bName)
        nFlags |= DATA_FLAG_NAME;
    if (nId != 0)
        nFlags |= DATA_FLAG_ID;
    if (pGuid)
        nFlags |= DATA_FLAG_GUID;

    SDataFileFields fields;
    fields.strStoredName = szName;
    fields.nId = nId;
    if (pGuid)
        fields.guid = *pGuid;
    // The flags go into the top byte, which ReadDataHeader picks up as abWord[3].
    stream.WriteU32(DATA_HEADER_SIGNATURE | uint32_t(nFlags) << 24);
    if (!WriteDataFields(stream, nFlags, fields))
        return 0;
    stream.SetDataId(nId);
    return stream.IsOk() ? 1 : 0;
}

// Returns 1 with info filled, 0 when the file has no header, and -1 after reporting an error.
int ProbeDataFile(const char* szHostPath, SDataFileInfo& info)
{
    uint8_t abProbe[PROBE_SIZE];
    int nProbed = 0;
    {
        CSFile file;
        if (!file.OpenFile(szHostPath, STREAM_READ | STREAM_NO_HEADER_PROBE)) {
            REPORT_ERROR("Cannot open \"%s\" to look for a data-file header", szHostPath);
            return -1;
        }
        nProbed = file.Read(abProbe, PROBE_SIZE);
    }
    if (nProbed < 4) {
        REPORT_ERROR("\"%s\" is too short for a data file (%i bytes)", szHostPath, nProbed);
        return -1;
    }

    // One byte of room beyond the longest header lets the inflater reach the stream's end.
    uint8_t abHeader[DATA_HEADER_MAX_SIZE + 1];
    int nConsumed = -1;
    const int nInflated = InflateLeadingStream(abProbe, nProbed, abHeader, sizeof(abHeader), &nConsumed);
    // Both tests are needed: a zlib file whose inflated bytes lack the signature has no header,
    // and ends in the return of 0 below.
    const bool bCompressed = nInflated >= 4 && IsSignature(abHeader);
    if (!bCompressed && !IsSignature(abProbe))
        return 0;

    int nUsed = 0;
    const int nRead = bCompressed ? ReadHeaderFromMemory(abHeader, nInflated, info, &nUsed)
                                  : ReadHeaderFromMemory(abProbe, nProbed, info, &nUsed);
    // The first zlib stream of a compressed file holds the header and nothing else.
    if (nRead != 1 || (bCompressed && (nConsumed < 0 || nUsed != nInflated))) {
        REPORT_ERROR("Damaged data-file header in \"%s\"", szHostPath);
        return -1;
    }
    if (bCompressed != ((info.nFlags & DATA_FLAG_COMPRESSED) != 0)) {
        REPORT_ERROR("Data-file header of \"%s\" disagrees with the file's compression", szHostPath);
        return -1;
    }
    // An offset in stored bytes. A plain header with the name "level" and an id takes 4 + 1 + 5 +
    // 4 = 14, so content starts at 14; for a compressed file it is the length of the first zlib
    // stream instead.
    info.nContentOffset = bCompressed ? nConsumed : nUsed;
    return 1;
}

CSStringA GuidToString(const SGuid& guid)
{
    // The text has 32 hex digits and 4 dashes, 36 characters plus the terminator.
    char achText[40];
    std::snprintf(achText, sizeof(achText), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.nData1,
                  guid.nData2, guid.nData3, guid.abData4[0], guid.abData4[1], guid.abData4[2], guid.abData4[3],
                  guid.abData4[4], guid.abData4[5], guid.abData4[6], guid.abData4[7]);
    return CSStringA(achText);
}

// All eleven fields must parse; null or incomplete text gives the all-zero GUID, with no report.
SGuid ParseGuid(const char* szText)
{
    unsigned int anField[11] = {};
    SGuid guid{};
    if (!szText || std::sscanf(szText, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", &anField[0], &anField[1],
                               &anField[2], &anField[3], &anField[4], &anField[5], &anField[6], &anField[7],
                               &anField[8], &anField[9], &anField[10]) != 11)
        return guid;
    guid.nData1 = anField[0];
    guid.nData2 = uint16_t(anField[1]);
    guid.nData3 = uint16_t(anField[2]);
    for (int i = 0; i < 8; ++i)
        guid.abData4[i] = uint8_t(anField[3 + i]);
    return guid;
}
