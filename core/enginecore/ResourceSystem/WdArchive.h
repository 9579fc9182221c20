#pragma once
// The .wd archive format: a data-file header with the archive id, the stored data of every entry, a
// directory block and a 4-byte trailer giving the directory's distance from the end of the file. The
// directory (zlib-compressed when the header is) holds a 64-bit time stamp, a 16-bit count and one
// record per entry. Reading and writing of the directory live here together, so the archive writer
// of the tools and the file system cannot disagree on the layout.
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/StdLib/Array.h"

#include <cstdint>

class CSStream;

// One entry record of an archive directory; the optional fields are those of SDataFileFields.
struct SWdDirectoryRecord : SDataFileFields {
    // Full name in the virtual file system ("Folder\File.ext"), relative to the data root.
    CSStringA strName;
    // DATA_FLAG_* bits: DATA_FLAG_COMPRESSED marks data stored as one zlib stream.
    uint8_t nFlags = 0;
    // Absolute position of the stored data in the archive file.
    int32_t nOffset = 0;
    // Stored bytes (compressed bytes for a compressed entry).
    int32_t nSize = 0;
    int32_t nUnpackedSize = 0;

    bool IsCompressed() const { return (nFlags & DATA_FLAG_COMPRESSED) != 0; }
};

// A whole directory block.
struct SWdDirectory {
    // Windows file time; stands for the archive's age when copies of a name are compared.
    uint64_t nTimeStamp = 0;
    CSArray<SWdDirectoryRecord> arrRecords;
};

// The counts of one archive directory are 16-bit.
constexpr int WD_MAX_ENTRIES = 65535;

// Reads the directory of the archive file at szHostPath, whose header ProbeDataFile gave (its
// compressed flag says whether the directory is compressed). A record whose name would leave the
// archive's folder ("..", absolute, empty elements) is dropped with a report. False (reported) for a
// damaged archive: bad trailer, short or inconsistent directory, data ranges outside the file.
bool ReadWdDirectory(const char* szHostPath, const SDataFileInfo& header, SWdDirectory& directory);

// Parses a directory block from a stream positioned at its start. Every record's data must lie
// between nDataStart and nDataEnd (absolute file offsets). False (reported) when the block is damaged.
bool ReadWdDirectoryBlock(CSStream& stream, int64_t nDataStart, int64_t nDataEnd, SWdDirectory& directory);
// Writes a directory block (the stream compresses it when opened with a zlib level).
bool WriteWdDirectoryBlock(CSStream& stream, const SWdDirectory& directory);

// Bytes ReadWdEntry delivers for a record: the unpacked size, or the stored size when bRaw.
int GetWdEntryReadSize(const SWdDirectoryRecord& record, bool bRaw);
// Reads one entry of the archive at szHostPath into pDest (nDestSize bytes at least
// GetWdEntryReadSize): inflated, or as stored when bRaw. Returns the bytes delivered, or -1 (reported)
// when the entry cannot be read whole.
int ReadWdEntry(const char* szHostPath, const SWdDirectoryRecord& record, bool bRaw, void* pDest, int nDestSize);
