#include "enginecore/ResourceSystem/WdArchive.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/File.h"

#include <sys/stat.h>

#include <algorithm>

#include <climits>
#include <cstring>

namespace {

// Time stamp and count.
constexpr int DIRECTORY_HEAD_SIZE = 8 + 2;
// Name length byte, flags, offset, size, unpacked size.
constexpr int MIN_RECORD_SIZE = 1 + 1 + 4 + 4 + 4;
// Deflate never packs more than 1032 bytes into one; a larger unpacked size is a damaged record.
constexpr int64_t MAX_DEFLATE_RATIO = 1032;
// Buffer of the streams that read directories and entries.
constexpr int READ_BUFFER_SIZE = 64 << 10;

bool ReadRecord(CSStream& stream, SWdDirectoryRecord& record)
{
    return ReadShortString(stream, record.strName) && stream.ReadU8(record.nFlags) &&
           stream.ReadI32(record.nOffset) && stream.ReadI32(record.nSize) && stream.ReadI32(record.nUnpackedSize) &&
           ReadDataFields(stream, record.nFlags, record);
}

bool WriteRecord(CSStream& stream, const SWdDirectoryRecord& record)
{
    if (!WriteShortString(stream, record.strName))
        return false;
    stream.WriteU8(record.nFlags);
    stream.WriteI32(record.nOffset);
    stream.WriteI32(record.nSize);
    stream.WriteI32(record.nUnpackedSize);
    return WriteDataFields(stream, record.nFlags, record);
}

// The stored data must lie in the data part of the file, and the unpacked size must be one the
// stored bytes can give: readers size their buffers by it.
bool IsRecordInRange(const SWdDirectoryRecord& record, int64_t nDataStart, int64_t nDataEnd)
{
    if (record.nOffset < nDataStart || record.nSize < 0 || int64_t(record.nOffset) + record.nSize > nDataEnd ||
        record.nUnpackedSize < 0)
        return false;
    if (record.IsCompressed())
        return record.nUnpackedSize <= int64_t(record.nSize) * MAX_DEFLATE_RATIO;
    return record.nUnpackedSize == record.nSize;
}

// A name from an archive becomes a registry name and, when the file is extracted or written back, a
// host path: it must stay inside its folder.
bool IsAcceptableName(const CSStringA& strName)
{
    return int(std::strlen(strName.GetText())) == strName.GetLength() && IsSafeRelativeName(strName);
}

// Opens a read stream over [nStart, nStart + nLength) of a host file.
bool OpenRange(CSFile& file, const char* szHostPath, int nMode, int nStart, int nLength)
{
    nMode |= STREAM_READ | STREAM_NO_HEADER_PROBE;
    return file.CSStream::Open(READ_BUFFER_SIZE, nMode, nStart, nLength) && file.Open(szHostPath, nMode, nStart, nLength);
}

int64_t HostFileSize(const char* szHostPath)
{
    struct stat info;
    if (stat(szHostPath, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

}  // namespace

bool ReadWdDirectoryBlock(CSStream& stream, int64_t nDataStart, int64_t nDataEnd, SWdDirectory& directory)
{
    directory.arrRecords.RemoveAll();
    uint16_t nCount = 0;
    if (!stream.ReadU64(directory.nTimeStamp) || !stream.ReadU16(nCount)) {
        REPORT_ERROR("Archive directory breaks off before its count");
        return false;
    }
    // A plain block tells its size up front: the count cannot promise more records than fit.
    if (!stream.IsCompressed() && stream.GetLength() >= 0 &&
        int64_t(nCount) * MIN_RECORD_SIZE > int64_t(stream.GetLength()) - stream.Tell()) {
        REPORT_ERROR("Archive directory counts %i records in %i bytes", nCount, stream.GetLength() - stream.Tell());
        return false;
    }
    // Room for every record at once: growing record by record would copy and clear the directory
    // over and over.
    directory.arrRecords.SetGrowBy(std::max<int>(nCount, 1));
    for (int i = 0; i < nCount; ++i) {
        SWdDirectoryRecord record;
        if (!ReadRecord(stream, record)) {
            REPORT_ERROR("Archive directory breaks off in record %i of %i", i, nCount);
            return false;
        }
        if (!IsRecordInRange(record, nDataStart, nDataEnd)) {
            REPORT_ERROR("Archive record \"%s\" lies outside the archive's data (offset %i, size %i, unpacked %i)",
                         record.strName.GetText(), record.nOffset, record.nSize, record.nUnpackedSize);
            return false;
        }
        if (!IsAcceptableName(record.strName)) {
            REPORT_ERROR("Archive entry \"%s\" refused: its name leaves the archive's folder", record.strName.GetText());
            continue;
        }
        if (directory.arrRecords.Add(record) < 0)
            return false;
    }
    return true;
}

bool WriteWdDirectoryBlock(CSStream& stream, const SWdDirectory& directory)
{
    if (directory.arrRecords.GetSize() > WD_MAX_ENTRIES) {
        REPORT_ERROR("An archive holds at most %i entries, not %i", WD_MAX_ENTRIES, directory.arrRecords.GetSize());
        return false;
    }
    stream.WriteU64(directory.nTimeStamp);
    stream.WriteU16(uint16_t(directory.arrRecords.GetSize()));
    for (const SWdDirectoryRecord& record : directory.arrRecords) {
        if (!WriteRecord(stream, record))
            return false;
    }
    return stream.IsOk();
}

bool ReadWdDirectory(const char* szHostPath, const SDataFileInfo& header, SWdDirectory& directory)
{
    const int64_t nFileSize = HostFileSize(szHostPath);
    // The streams count in 32 bits.
    if (nFileSize < 0 || nFileSize > INT_MAX) {
        REPORT_ERROR("Archive \"%s\" cannot be read (size %lli)", szHostPath, static_cast<long long>(nFileSize));
        return false;
    }
    const int64_t nDataStart = header.nContentOffset;
    uint32_t nTrailer = 0;
    {
        CSFile trailer;
        if (nFileSize < nDataStart + 4 || !OpenRange(trailer, szHostPath, 0, int(nFileSize - 4), 4) ||
            !trailer.ReadU32(nTrailer)) {
            REPORT_ERROR("Archive \"%s\" has no directory trailer", szHostPath);
            return false;
        }
    }
    // The trailer counts the block and itself; the block lies behind the header.
    if (nTrailer < uint32_t(4 + (header.nFlags & DATA_FLAG_COMPRESSED ? 1 : DIRECTORY_HEAD_SIZE)) ||
        int64_t(nTrailer) > nFileSize - nDataStart) {
        REPORT_ERROR("Archive \"%s\" has a bad directory trailer (%u of %lli bytes)", szHostPath, nTrailer,
                     static_cast<long long>(nFileSize));
        return false;
    }
    const int64_t nDirectoryStart = nFileSize - nTrailer;
    const int nMode = (header.nFlags & DATA_FLAG_COMPRESSED) ? StreamZlibLevel(6) : 0;
    CSFile block;
    if (!OpenRange(block, szHostPath, nMode, int(nDirectoryStart), int(nTrailer - 4)) ||
        !ReadWdDirectoryBlock(block, nDataStart, nDirectoryStart, directory)) {
        REPORT_ERROR("Archive \"%s\" has a damaged directory; it is skipped", szHostPath);
        directory.arrRecords.RemoveAll();
        return false;
    }
    return true;
}

int GetWdEntryReadSize(const SWdDirectoryRecord& record, bool bRaw)
{
    return (record.IsCompressed() && !bRaw) ? record.nUnpackedSize : record.nSize;
}

int ReadWdEntry(const char* szHostPath, const SWdDirectoryRecord& record, bool bRaw, void* pDest, int nDestSize)
{
    const int nSize = GetWdEntryReadSize(record, bRaw);
    if (nSize < 0 || nDestSize < nSize) {
        REPORT_ERROR("Archive entry \"%s\" needs %i bytes, not %i", record.strName.GetText(), nSize, nDestSize);
        return -1;
    }
    if (nSize == 0)
        return 0;
    const int nMode = (record.IsCompressed() && !bRaw) ? StreamZlibLevel(6) : 0;
    CSFile file;
    if (!OpenRange(file, szHostPath, nMode, record.nOffset, record.nSize)) {
        REPORT_ERROR("Cannot open archive entry \"%s\" in \"%s\"", record.strName.GetText(), szHostPath);
        return -1;
    }
    file.SetWholeReadSize(nSize);
    const int nRead = file.Read(pDest, nSize);
    if (nRead != nSize) {
        REPORT_ERROR("Archive entry \"%s\" in \"%s\" gave %i of %i bytes", record.strName.GetText(), szHostPath, nRead,
                     nSize);
        return -1;
    }
    return nRead;
}
