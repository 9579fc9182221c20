#include "enginecore/StdLib/File.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileSystemUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {
// Data-file header: signature bytes, then a flags byte; the flags say which fields follow.
constexpr uint8_t HEADER_SIGNATURE[3] = {0xFF, 0xA1, 0xD0};
constexpr uint32_t HEADER_HAS_NAME = 0x08;
constexpr uint32_t HEADER_HAS_ID = 0x10;
constexpr uint32_t HEADER_HAS_GUID = 0x20;
constexpr int HEADER_GUID_SIZE = 16;
}  // namespace

CSFile::~CSFile()
{
    Close();
}

bool CSFile::OpenFile(const char* szName, int nMode, int nBufferSize)
{
    return CSStream::Open(nBufferSize, nMode, 0, -1) && Open(szName, nMode, 0, -1);
}

bool CSFile::Open(const char* szName, int nFlags, int nStart, int nLength)
{
    if (!IsOk() || m_hFile >= 0 || !szName) {
        m_nState = STREAM_ERROR;
        return false;
    }
    const bool bRead = (nFlags & STREAM_READ) != 0;
    if (!bRead)
        CreateFolderPath(szName);

    int nOpenFlags = O_CLOEXEC;
    if (bRead)
        nOpenFlags |= O_RDONLY;
    else
        nOpenFlags |= O_WRONLY | O_CREAT | ((nFlags & STREAM_OPEN_ALWAYS) ? 0 : O_TRUNC);
    m_hFile = ::open(szName, nOpenFlags, 0666);
    if (m_hFile < 0) {
        m_nState = STREAM_ERROR;
        return false;
    }
    posix_fadvise(m_hFile, 0, 0, (nFlags & STREAM_SEEKABLE) ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);

    struct stat info;
    if (fstat(m_hFile, &info) != 0 || S_ISDIR(info.st_mode)) {
        m_nState = STREAM_ERROR;
        return false;
    }
    if (!ApplyRange(info.st_size, nStart, nLength))
        return false;

    if (!s_bFileSystemInitialized && bRead && !(nFlags & STREAM_NO_HEADER_PROBE))
        ProbeDataHeader();
    ProbeByteOrderMark();
    return IsOk();
}

bool CSFile::AttachHandle(int hFile, std::atomic<int>* pBusy, int64_t nFileSize, int nStart, int nLength)
{
    if (!IsOk() || m_hFile >= 0 || hFile < 0) {
        m_nState = STREAM_ERROR;
        return false;
    }
    m_hFile = hFile;
    m_pBusy = pBusy;
    if (!ApplyRange(nFileSize, nStart, nLength))
        return false;
    ProbeByteOrderMark();
    return IsOk();
}

// Fixes the stream's range in the file: from nStart, nLength bytes cut to what the file holds.
bool CSFile::ApplyRange(int64_t nFileSize, int nStart, int nLength)
{
    if (nStart < 0 || nStart > nFileSize) {
        m_nState = STREAM_ERROR;
        return false;
    }
    const int64_t nRemaining = nFileSize - nStart;
    if (nRemaining > INT_MAX) {
        // Stream offsets are 32-bit.
        REPORT_ERROR("File too large for a stream (%lld bytes)", static_cast<long long>(nFileSize));
        m_nState = STREAM_ERROR;
        return false;
    }
    m_nStartOffset = nStart;
    m_nLength = (nLength < 0 || nLength > nRemaining) ? static_cast<int>(nRemaining) : nLength;
    const bool bRead = (m_nMode & STREAM_READ) != 0;
    m_nFilePos = bRead ? nStart : 0;
    m_nReadLimit = bRead ? int64_t(nStart) + m_nLength : -1;
    return true;
}

// Skips a data-file header at the start of a file read before the file system is mounted. The header
// of a compressed file is a zlib stream of its own, so the content continues with the next one.
void CSFile::ProbeDataHeader()
{
    if (!EnsureBuffered(sizeof(HEADER_SIGNATURE)) ||
        std::memcmp(m_pBuffer + m_nPosition, HEADER_SIGNATURE, sizeof(HEADER_SIGNATURE)) != 0) {
        // An empty file is still a good file to open.
        ClearEndOfData();
        return;
    }
    uint32_t nWord = 0;
    ReadU32(nWord);
    const uint32_t nFlags = nWord >> 24;
    if (nFlags & HEADER_HAS_NAME) {
        uint8_t nNameLength = 0;
        ReadU8(nNameLength);
        Skip(nNameLength);
    }
    if (nFlags & HEADER_HAS_ID) {
        int32_t nId = 0;
        ReadI32(nId);
        m_nDataId = nId;
    }
    if (nFlags & HEADER_HAS_GUID)
        Skip(HEADER_GUID_SIZE);
    if (m_nState == STREAM_EOF) {
        REPORT_ERROR("Truncated data-file header");
        m_nState = STREAM_ERROR;
        return;
    }
    ResetCompression();
}

// A text read starting FF FE is UTF-16 little-endian with the mark skipped; anything else is read from
// the first byte. The mark is looked at in the buffer, so a header already skipped stays skipped.
void CSFile::ProbeByteOrderMark()
{
    m_nTextEncoding = TEXT_NONE;
    if (!(m_nMode & STREAM_READ) || !(m_nMode & STREAM_TEXT) || !IsOk())
        return;
    m_nTextEncoding = TEXT_ANSI;
    if (EnsureBuffered(2) && m_pBuffer[m_nPosition] == 0xFF &&
        m_pBuffer[m_nPosition + 1] == 0xFE) {
        m_nTextEncoding = TEXT_UTF16LE;
        m_nPosition += 2;
    }
    ClearEndOfData();
}

int CSFile::Close()
{
    int nResult = CSStream::Close();
    m_nTextEncoding = TEXT_NONE;
    if (m_pBusy) {
        // A lent archive handle goes back to the file system, open.
        m_pBusy->exchange(0);
        m_pBusy = nullptr;
        m_hFile = -1;
        return nResult;
    }
    if (m_hFile < 0)
        return 0;
    if (::close(m_hFile) != 0)
        nResult = 0;
    m_hFile = -1;
    return nResult;
}

// ---- block transfers ----

// Line ends are converted on the medium's bytes; the bytes of a zlib stream must pass untouched.
bool CSFile::ConvertsLineEnds() const
{
    return (m_nMode & STREAM_TEXT) && !IsCompressed();
}

// Reads up to nCount bytes at nOffset; -1 on failure.
int CSFile::ReadAt(void* pBuffer, int nCount, int64_t nOffset)
{
    int nDone = 0;
    while (nDone < nCount) {
        const ssize_t nGot = pread(m_hFile, static_cast<uint8_t*>(pBuffer) + nDone, nCount - nDone, nOffset + nDone);
        if (nGot < 0 && errno == EINTR)
            continue;
        if (nGot < 0)
            return -1;
        if (nGot == 0)
            break;
        nDone += static_cast<int>(nGot);
    }
    return nDone;
}

int CSFile::ReadBlock(void* pBuffer, int* pnCount, int nOffset)
{
    int nCount = *pnCount;
    *pnCount = 0;
    if (m_hFile < 0 || !pBuffer || nCount < 0)
        return STREAM_ERROR;
    if (nOffset >= 0)
        m_nFilePos = nOffset;
    // Never past the end of the stream's range (the next archive entry begins there).
    if (m_nReadLimit >= 0 && m_nFilePos + nCount > m_nReadLimit)
        nCount = m_nFilePos < m_nReadLimit ? static_cast<int>(m_nReadLimit - m_nFilePos) : 0;
    int nGot = ReadAt(pBuffer, nCount, m_nFilePos);
    if (nGot < 0)
        return STREAM_ERROR;
    m_nFilePos += nGot;

    if (ConvertsLineEnds()) {
        uint8_t* pBytes = static_cast<uint8_t*>(pBuffer);
        int nOut = 0;
        for (int i = 0; i < nGot; ++i) {
            if (pBytes[i] == '\r' && i + 1 < nGot && pBytes[i + 1] == '\n')
                continue;
            pBytes[nOut++] = pBytes[i];
        }
        nGot = nOut;
        // A CR ending the block may pair with an LF that begins the next one.
        if (nGot > 0 && pBytes[nGot - 1] == '\r' && (m_nReadLimit < 0 || m_nFilePos < m_nReadLimit)) {
            uint8_t nNext = 0;
            const int nExtra = ReadAt(&nNext, 1, m_nFilePos);
            if (nExtra < 0)
                return STREAM_ERROR;
            if (nExtra == 1 && nNext == '\n') {
                pBytes[nGot - 1] = '\n';
                ++m_nFilePos;
            }
        }
    }
    *pnCount = nGot;
    return nGot == 0 ? STREAM_EOF : STREAM_OK;
}

bool CSFile::WriteAll(const void* pSource, int nCount)
{
    const uint8_t* pBytes = static_cast<const uint8_t*>(pSource);
    while (nCount > 0) {
        const ssize_t nPut = pwrite(m_hFile, pBytes, nCount, m_nFilePos);
        if (nPut < 0 && errno == EINTR)
            continue;
        if (nPut <= 0)
            return false;
        pBytes += nPut;
        nCount -= static_cast<int>(nPut);
        m_nFilePos += nPut;
    }
    return true;
}

int CSFile::WriteBlock(const void* pBuffer, int* pnCount, int nOffset)
{
    const int nCount = *pnCount;
    *pnCount = 0;
    if (m_hFile < 0 || !pBuffer || nCount <= 0)
        return STREAM_ERROR;
    if (nOffset >= 0)
        m_nFilePos = nOffset;
    if (!ConvertsLineEnds()) {
        if (!WriteAll(pBuffer, nCount))
            return STREAM_ERROR;
        *pnCount = nCount;
        return STREAM_OK;
    }
    // Text: runs up to each LF, every LF stored as CR LF.
    const uint8_t* pBytes = static_cast<const uint8_t*>(pBuffer);
    const uint8_t* pEnd = pBytes + nCount;
    while (pBytes < pEnd) {
        const uint8_t* pLF = static_cast<const uint8_t*>(std::memchr(pBytes, '\n', pEnd - pBytes));
        const uint8_t* pRunEnd = pLF ? pLF : pEnd;
        if (!WriteAll(pBytes, static_cast<int>(pRunEnd - pBytes)))
            return STREAM_ERROR;
        if (pLF && !WriteAll("\r\n", 2))
            return STREAM_ERROR;
        pBytes = pLF ? pLF + 1 : pEnd;
    }
    *pnCount = nCount;
    return STREAM_OK;
}

int CSFile::ReadAsyncBlock(void* pBuffer, int nCount, int* pnRead, int nOffset, int* pbCompleted)
{
    const int64_t nAt = nOffset >= 0 ? nOffset : m_nFilePos;
    if (m_nReadLimit >= 0)
        nCount = nAt < m_nReadLimit ? static_cast<int>(std::min<int64_t>(nCount, m_nReadLimit - nAt)) : 0;
    const int nGot = (m_hFile >= 0 && pBuffer && nCount > 0) ? ReadAt(pBuffer, nCount, nAt) : 0;
    if (pnRead)
        *pnRead = nGot > 0 ? nGot : 0;
    if (pbCompleted)
        *pbCompleted = 1;
    return nGot > 0 ? STREAM_OK : (nGot == 0 ? STREAM_EOF : STREAM_ERROR);
}

int CSFile::FlushBlock()
{
    return (m_hFile >= 0 && fsync(m_hFile) == 0) ? STREAM_OK : STREAM_ERROR;
}
