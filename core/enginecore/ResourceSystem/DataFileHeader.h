#pragma once
// The data-file header: the small common header that a loose data file or a .wd archive may begin
// with (signature FF A1 D0, a flags byte, then an optional stored name, 32-bit id and GUID). In a
// compressed data file the header is a zlib stream of its own and the content a second one.
// Reading and writing share the layout below, so the two cannot drift apart.
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

class CSStream;

// The first three bytes of a header; read as one little-endian word, the low 24 bits.
constexpr uint32_t DATA_HEADER_SIGNATURE = 0xD0A1FF;

// Header flags (also the flags of an archive's entry records).
constexpr uint8_t DATA_FLAG_COMPRESSED = 0x01;  // content (and the header itself) zlib-compressed
constexpr uint8_t DATA_FLAG_TEXT = 0x04;        // written in text mode
constexpr uint8_t DATA_FLAG_NAME = 0x08;        // a stored name follows
constexpr uint8_t DATA_FLAG_ID = 0x10;          // a 32-bit id follows
constexpr uint8_t DATA_FLAG_GUID = 0x20;        // a GUID follows

// The id that marks a .wd archive (bytes 57 44 00 02).
constexpr int32_t WD_ARCHIVE_ID = 0x02004457;
// Stored names carry one length byte.
constexpr int DATA_HEADER_MAX_NAME = 255;
// Signature word, name length and name, id, GUID.
constexpr int DATA_HEADER_MAX_SIZE = 4 + 1 + DATA_HEADER_MAX_NAME + 4 + 16;

// The optional fields of a header or of an archive's entry record, present as its flags say.
struct SDataFileFields {
    CSStringA strStoredName;
    int32_t nId = 0;
    bool bHasGuid = false;
    SGuid guid{};
};

// The fields of one header as read from a file.
struct SDataFileInfo : SDataFileFields {
    uint8_t nFlags = 0;
    // Bytes on disk before the content: the header's length, or for a compressed file the length of
    // the header's zlib stream.
    int32_t nContentOffset = 0;
};

// Reads a header at the stream's current position. 1 with the fields (nContentOffset untouched); 0
// when the first bytes are no header signature (nothing reported); -1 when a header breaks off
// (reported).
int ReadDataHeader(CSStream& stream, SDataFileInfo& info);

// Writes a header at the very start of a write stream: flags from the stream (compressed, text) and
// from the arguments (an empty name counts as none; id 0 counts as none). 1 when written; 0 when
// there was nothing to write or the stream is not good or already holds data. A compressed writer
// then calls CSStream::ResetCompression so that its content becomes the second zlib stream.
int WriteDataHeader(CSStream& stream, const char* szName, const SGuid* pGuid, int nId);

// Looks at the start of a file on the host. 1: a data file, compressed or plain, with its header in
// info; 0: a plain file without header; -1: a file the file system must not register (shorter than a
// header word, unreadable, a damaged header or one whose compression flag disagrees with the file).
int ProbeDataFile(const char* szHostPath, SDataFileInfo& info);

// The optional fields in stored order (a length byte and the name, the id, the GUID as a 32-bit,
// two 16-bit values and 8 bytes), each present when nFlags has its bit. Reading clears the absent
// ones and returns false on a short stream; writing refuses a name over 255 characters (reported).
bool ReadDataFields(CSStream& stream, uint8_t nFlags, SDataFileFields& fields);
bool WriteDataFields(CSStream& stream, uint8_t nFlags, const SDataFileFields& fields);
// A length byte and that many characters, no terminator (also the form of archive entry names).
bool ReadShortString(CSStream& stream, CSStringA& strOut);
bool WriteShortString(CSStream& stream, const char* szText);

// Text form "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x".
CSStringA GuidToString(const SGuid& guid);
// The GUID of that text form; anything but exactly the eleven fields gives the all-zero GUID.
SGuid ParseGuid(const char* szText);
