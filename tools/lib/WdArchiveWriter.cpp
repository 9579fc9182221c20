/*
 * Writes an archive front to back: Open puts down the header, AddEntry appends data and remembers
 * a record for it, and Close adds the directory built from those records, then the trailer.
 * WriteRaw counts the bytes before the directory, which gives each entry its offset. Once a write
 * or an encoding fails, Fail closes the file and later AddEntry and Close calls return false.
 */
#include "tools/lib/WdArchiveWriter.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "tools/lib/StreamEncode.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// Header and directory of a compressed archive are zlib streams at the level the file system reads
// them with.
constexpr int HEADER_LEVEL = 6;
constexpr int FILE_BUFFER_SIZE = 64 << 10;

// Moves the Unix time to the 1601 epoch: 1970-01-01 itself gives 116444736000000000, and one
// second later is 10000000 more.
uint64_t WindowsFileTimeNow()
{
    // 100 ns units since 1601-01-01.
    constexpr int64_t EPOCH_DIFFERENCE = 11644473600LL;
    const auto nSince1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return uint64_t(EPOCH_DIFFERENCE) * 10000000ULL + uint64_t(nSince1970.count() / 100);
}

std::string LowerCase(const char* szText)
{
    std::string strOut(szText);
    // The cast matters for bytes above 127, because tolower is undefined for negative values other
    // than EOF.
    for (char& c : strOut)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return strOut;
}

}  // namespace

CWdArchiveWriter::~CWdArchiveWriter()
{
    if (m_bOpen)
        m_file.Close();
}

bool CWdArchiveWriter::Open(const char* szHostPath, bool bCompressed, const char* szStoredName, const SGuid* pGuid)
{
    // An archive already open is left untouched, as OpenFile is then not called.
    if (m_bOpen || !m_file.OpenFile(szHostPath, STREAM_WRITE, FILE_BUFFER_SIZE)) {
        REPORT_ERROR("Cannot create the archive \"%s\"", szHostPath ? szHostPath : "");
        return false;
    }
    m_bOpen = true;
    m_bCompressed = bCompressed;
    m_nWritten = 0;
    m_directory.nTimeStamp = WindowsFileTimeNow();
    m_directory.arrRecords.RemoveAll();
    m_setNames.clear();
    CEncodedBlock header;
    if (!EncodeDataHeader(header, bCompressed ? HEADER_LEVEL : 0, szStoredName, pGuid, WD_ARCHIVE_ID))
        return Fail();
    // The header passes through WriteRaw too, so the first entry's offset equals the header's
    // size.
    return WriteRaw(header.GetData(), header.GetSize());
}

bool CWdArchiveWriter::AddEntry(const char* szName, const void* pData, int nSize, const SWdEntryOptions& options)
{
    if (!m_bOpen || !szName || nSize < 0)
        return false;
    if (!IsSafeRelativeName(szName) || std::strlen(szName) > size_t(DATA_HEADER_MAX_NAME)) {
        REPORT_ERROR("Archive entry name \"%s\" refused", szName);
        return false;
    }
    // The limit is tested before the insert, so a full directory does not record the name. "A.txt"
    // and "a.TXT" count as duplicates. A refusal here leaves the archive open for further entries.
    if (m_directory.arrRecords.GetSize() >= WD_MAX_ENTRIES || !m_setNames.insert(LowerCase(szName)).second) {
        REPORT_ERROR("Archive entry \"%s\" refused: duplicate name or directory full", szName);
        return false;
    }

    CEncodedBlock packed;
    // After compression this points into packed, which therefore has to live until the data is
    // written.
    const void* pStored = pData;
    int nStored = nSize;
    if (options.bCompress) {
        if (!EncodeBytes(packed, pData, nSize, options.nLevel))
            return Fail();
        pStored = packed.GetData();
        nStored = packed.GetSize();
    }
    // The sum is made in 64 bits, so it cannot wrap before the test; the record keeps the offset
    // in 32 bits.
    if (m_nWritten + nStored > INT_MAX) {
        REPORT_ERROR("Archive grows past 2 GiB with \"%s\"", szName);
        return Fail();
    }

    SWdDirectoryRecord record;
    record.strName = szName;
    // The offset is taken before WriteRaw moves the count on.
    record.nOffset = int32_t(m_nWritten);
    record.nSize = nStored;
    record.nUnpackedSize = nSize;
    record.nFlags = (options.bCompress ? DATA_FLAG_COMPRESSED : 0) | (options.bText ? DATA_FLAG_TEXT : 0);
    if (options.szStoredName && *options.szStoredName) {
        record.nFlags |= DATA_FLAG_NAME;
        record.strStoredName = options.szStoredName;
    }
    if (options.nId != 0) {
        record.nFlags |= DATA_FLAG_ID;
        record.nId = options.nId;
    }
    if (options.pGuid) {
        record.nFlags |= DATA_FLAG_GUID;
        record.bHasGuid = true;
        record.guid = *options.pGuid;
    }
    if (!WriteRaw(pStored, nStored))
        return false;
    // Added only after the write succeeded, so the directory lists no entry whose data failed to
    // go out.
    m_directory.arrRecords.Add(record);
    return true;
}

bool CWdArchiveWriter::Close()
{
    if (!m_bOpen)
        return false;
    CEncodedBlock block;
    CSStream* pStream = block.Open(m_bCompressed ? StreamZlibLevel(HEADER_LEVEL) : 0, 64 << 10);
    const bool bEncoded = pStream && WriteWdDirectoryBlock(*pStream, m_directory);
    // Finish runs first, even after a failed encoding, because the block's bytes and size are used
    // only once its stream has ended.
    if (!block.Finish() || !bEncoded || !WriteRaw(block.GetData(), block.GetSize()))
        return Fail();
    // The trailer counts the directory block and itself.
    m_file.WriteU32(uint32_t(block.GetSize()) + 4);
    // Cleared before the file is closed, so the destructor does not close it a second time,
    // whatever the result.
    m_bOpen = false;
    if (m_file.Close() != 1) {
        REPORT_ERROR("Writing the archive failed");
        return false;
    }
    return true;
}

bool CWdArchiveWriter::WriteRaw(const void* pData, int nSize)
{
    m_file.Write(pData, nSize);
    if (!m_file.IsOk()) {
        REPORT_ERROR("Writing the archive failed");
        return Fail();
    }
    m_nWritten += nSize;
    return true;
}

// Returns false so that callers can end with "return Fail()".
bool CWdArchiveWriter::Fail()
{
    m_file.Close();
    m_bOpen = false;
    return false;
}
