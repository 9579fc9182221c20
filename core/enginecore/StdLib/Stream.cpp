#include "enginecore/StdLib/Stream.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/FastCopy.h"
#include "enginecore/Misc/MemAlloc.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int ZLIB_WINDOW_BITS = 15;
constexpr int ZLIB_MEMORY_LEVEL = 8;
// The documented default of `Stream.DefaultBufferSize`. Where compressed reads dominate, setting it to 32 KiB
// lets zlib inflate whole blocks per call (a fifth less time around zlib).
constexpr int STREAM_DEFAULT_BUFFER_SIZE = 2048;
// Compressed input is fetched at least this much at a time, whatever the buffer size: zlib then runs
// through long stretches of input per call instead of stopping every 2 KiB at the default size.
constexpr int STREAM_INFLATE_READ_AHEAD = 32 << 10;

// Size of the zlib buffer: compressed input of a read stream, compressed output of a write stream.
int ZlibBufferSize(int nMode, int nBufferSize)
{
    return (nMode & STREAM_READ) ? std::max(nBufferSize, STREAM_INFLATE_READ_AHEAD) : nBufferSize;
}
}  // namespace

int IOs::Close()
{
    m_nMode = 0;
    m_nState = STREAM_OK;
    return 1;
}

CSStream::~CSStream()
{
    // The derived destructor has already closed; if not, the pure block transfers are gone, so the
    // buffered bytes cannot be flushed any more.
    FreeResources();
}

int CSStream::ReadAsyncBlock(void*, int, int* pnRead, int, int* pbCompleted)
{
    REPORT_ERROR("Unsupported !");
    if (pnRead)
        *pnRead = 0;
    if (pbCompleted)
        *pbCompleted = 1;
    return STREAM_ERROR;
}

// ---- open and close ----

bool CSStream::Open(int nBufferSize, int nMode, int nStart, int nLength)
{
    const int nDirection = nMode & (STREAM_READ | STREAM_WRITE);
    const bool bBadMode = nDirection == 0 || nDirection == (STREAM_READ | STREAM_WRITE) ||
        ((nMode & STREAM_READ) && (nMode & STREAM_TEXT) && (nMode & STREAM_SEEKABLE)) ||
        ((nMode & STREAM_WRITE) && nStart != 0) || nStart < 0;
    if (bBadMode || m_nMode != 0 || m_nState != STREAM_OK) {
        m_nState = STREAM_ERROR;
        return false;
    }

    m_nMode = nMode;
    m_nBufferSize = nBufferSize > 0 ? nBufferSize : (s_nDefaultStreamBufferSize > 0 ? s_nDefaultStreamBufferSize : STREAM_DEFAULT_BUFFER_SIZE);
    m_nBufferSize = std::max(m_nBufferSize, STREAM_MIN_BUFFER_SIZE);
    m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(m_nBufferSize));
    m_nBufferEnd = (nMode & STREAM_READ) ? 0 : m_nBufferSize;
    m_nPosition = 0;
    m_nBufferBase = 0;
    m_nStartOffset = nStart;
    m_nLength = nLength < 0 ? -1 : nLength;
    m_nDataId = 0;
    m_nCompressedFetched = 0;
    m_bZlibEnded = false;
    if (!m_pBuffer || (IsCompressed() && !InitZlib())) {
        m_nState = STREAM_ERROR;
        return false;
    }
    return true;
}

bool CSStream::InitZlib()
{
    m_pZlibBuffer = static_cast<uint8_t*>(MEM_ALLOC(ZlibBufferSize(m_nMode, m_nBufferSize)));
    m_pZlib = static_cast<z_stream*>(MEM_ALLOC(sizeof(z_stream)));
    if (!m_pZlibBuffer || !m_pZlib)
        return false;
    // MemAlloc cleared the record: null memory functions (zlib's defaults), no input.
    int nResult;
    if (m_nMode & STREAM_READ) {
        nResult = inflateInit2(m_pZlib, ZLIB_WINDOW_BITS);
    } else {
        const int nLevel = (m_nMode & STREAM_ZLIB_MASK) >> 12;
        nResult = deflateInit2(m_pZlib, nLevel, Z_DEFLATED, ZLIB_WINDOW_BITS, ZLIB_MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
        m_pZlib->next_out = m_pZlibBuffer;
        m_pZlib->avail_out = m_nBufferSize;
    }
    if (nResult != Z_OK) {
        // An uninitialised record must not reach inflateEnd/deflateEnd.
        ThreadFree(m_pZlib);
        m_pZlib = nullptr;
        return false;
    }
    return true;
}

void CSStream::FreeResources()
{
    if (m_pZlib) {
        if (m_nMode & STREAM_READ)
            inflateEnd(m_pZlib);
        else
            deflateEnd(m_pZlib);
        ThreadFree(m_pZlib);
        m_pZlib = nullptr;
    }
    ThreadFree(m_pZlibBuffer);
    m_pZlibBuffer = nullptr;
    ThreadFree(m_pBuffer);
    m_pBuffer = nullptr;
}

int CSStream::Close()
{
    const bool bWasOpen = (m_nMode & (STREAM_READ | STREAM_WRITE)) != 0;
    if (bWasOpen && (m_nMode & STREAM_WRITE) && m_nState == STREAM_OK)
        FlushBuffer(Z_FINISH);
    const int nResult = bWasOpen && m_nState == STREAM_OK;
    FreeResources();
    m_nBufferSize = m_nBufferEnd = m_nPosition = m_nBufferBase = 0;
    m_nLength = -1;
    m_nStartOffset = 0;
    m_nWholeReadSize = -1;
    IOs::Close();
    return nResult;
}

bool CSStream::ResetCompression()
{
    if (!IsCompressed() || !m_pZlib)
        return true;
    if (m_nMode & STREAM_WRITE) {
        if (IsOk())
            FlushBuffer(Z_FINISH);
        if (deflateReset(m_pZlib) != Z_OK) {
            m_nState = STREAM_BADMODE;
            return false;
        }
        m_pZlib->next_out = m_pZlibBuffer;
        m_pZlib->avail_out = m_nBufferSize;
        return IsOk();
    }
    // What is left of the current stream (output nobody read, its checksum) is passed over, so that the
    // next inflater starts exactly where the next stream begins. The end of the first stream is not the
    // end of the data.
    while (!m_bZlibEnded && IsOk())
        FillBuffer();
    ClearEndOfData();
    if (!IsOk())
        return false;
    m_nBufferBase += m_nBufferEnd;
    m_nPosition = m_nBufferEnd = 0;
    // inflateReset keeps next_in/avail_in: the next stream starts with the bytes already fetched.
    if (inflateReset(m_pZlib) != Z_OK) {
        m_nState = STREAM_BADMODE;
        return false;
    }
    m_bZlibEnded = false;
    return true;
}

// ---- reading ----

bool CSStream::PrepareRead()
{
    if (!IsOk())
        return false;
    if (!(m_nMode & STREAM_READ)) {
        m_nState = STREAM_BADMODE;
        return false;
    }
    if (m_nPosition == m_nBufferEnd)
        FillBuffer();
    return IsOk();
}

bool CSStream::EnsureData()
{
    while (m_nPosition == m_nBufferEnd && IsOk())
        FillBuffer();
    return IsOk() && m_nPosition < m_nBufferEnd;
}

void CSStream::FillBuffer()
{
    m_nBufferBase += m_nPosition;
    m_nPosition = 0;
    m_nBufferEnd = 0;
    AppendToBuffer();
}

bool CSStream::EnsureBuffered(int nCount)
{
    if (!PrepareRead())
        return false;
    if (m_nBufferEnd - m_nPosition >= nCount)
        return true;
    // Move the unread bytes to the front and top the buffer up behind them.
    const int nUnread = m_nBufferEnd - m_nPosition;
    std::memmove(m_pBuffer, m_pBuffer + m_nPosition, nUnread);
    m_nBufferBase += m_nPosition;
    m_nPosition = 0;
    m_nBufferEnd = nUnread;
    while (m_nBufferEnd < nCount && IsOk())
        AppendToBuffer();
    // The bytes gathered are still to be read: the end of the data shows again at the next refill.
    if (m_nState == STREAM_EOF && m_nBufferEnd > 0)
        ClearEndOfData();
    return IsOk() && m_nBufferEnd >= nCount;
}

void CSStream::AppendToBuffer()
{
    const int nRoom = m_nBufferSize - m_nBufferEnd;
    if (!IsCompressed()) {
        const int nEnd = m_nBufferBase + m_nBufferEnd;
        int nCount = nRoom;
        if (m_nLength >= 0)
            nCount = std::max(0, std::min(nCount, m_nLength - nEnd));
        if (nCount == 0) {
            m_nState = STREAM_EOF;
            return;
        }
        // The first block of the data always names its offset, so that a rewound stream that is not
        // seekable still reads from the start of its range.
        const int nOffset = ((m_nMode & STREAM_SEEKABLE) || nEnd == 0) ? m_nStartOffset + nEnd : -1;
        m_nState = ReadBlock(m_pBuffer + m_nBufferEnd, &nCount, nOffset);
        if (m_nState == STREAM_OK && nCount <= 0)
            m_nState = STREAM_EOF;  // a medium that moves nothing has ended, whatever it says
        if (m_nState == STREAM_OK)
            m_nBufferEnd += nCount;
        return;
    }

    m_pZlib->next_out = m_pBuffer + m_nBufferEnd;
    m_pZlib->avail_out = nRoom;
    if (m_pZlib->avail_in == 0 && !InflateInput())
        return;
    const int nResult = inflate(m_pZlib, Z_NO_FLUSH);
    const int nProduced = nRoom - static_cast<int>(m_pZlib->avail_out);
    if (nResult == Z_STREAM_END)
        m_bZlibEnded = true;
    if (nResult == Z_OK || (nResult == Z_STREAM_END && nProduced > 0)) {
        m_nBufferEnd += nProduced;
    } else if (nResult == Z_STREAM_END) {
        m_nState = STREAM_EOF;
    } else {
        REPORT_ERROR("Corrupt compressed data (zlib %i)", nResult);
        m_nState = STREAM_ERROR;
    }
}

// Fetches the next block of compressed input into the zlib buffer; false (state set) when none came.
bool CSStream::InflateInput()
{
    int nCount = ZlibBufferSize(m_nMode, m_nBufferSize);
    if (m_nLength >= 0)
        nCount = std::max(0, std::min(nCount, m_nLength - m_nCompressedFetched));
    // The first block names the start of the range, so that a restarted inflater reads it again.
    const int nOffset = m_nCompressedFetched == 0 ? m_nStartOffset : -1;
    const int nResult = nCount == 0 ? STREAM_EOF : ReadBlock(m_pZlibBuffer, &nCount, nOffset);
    if (nResult != STREAM_OK) {
        m_nState = nResult;
        if (nResult == STREAM_EOF)
            ReportIfTruncated();
        return false;
    }
    m_nCompressedFetched += nCount;
    m_pZlib->next_in = m_pZlibBuffer;
    m_pZlib->avail_in = nCount;
    return true;
}

// Input ran out: fine after the end of the zlib stream, a damaged file before it.
void CSStream::ReportIfTruncated()
{
    if (m_bZlibEnded)
        return;
    REPORT_ERROR("Compressed data ends before its stream end");
    m_nState = STREAM_ERROR;
}

// The bypassed bytes never sat in the buffer: leave it empty at the offset after them, so that a rewind
// cannot hand out stale buffer contents as data.
void CSStream::ConsumeBypassed(int nCount)
{
    m_nBufferBase += m_nPosition + nCount;
    m_nPosition = m_nBufferEnd = 0;
}

bool CSStream::ReadDirect(void* pDest, int* pnRead, int nCount)
{
    if (!IsCompressed()) {
        // Never past the data's range, whatever size was announced.
        if (m_nLength >= 0)
            nCount = std::max(0, std::min(nCount, m_nLength - m_nPosition));
        // Untouched stream: name the start of the range; after a consumed header: carry on from it.
        const int nOffset = m_nPosition == 0 ? m_nStartOffset : -1;
        const int nResult = nCount > 0 ? ReadBlock(pDest, &nCount, nOffset) : STREAM_EOF;
        if (nResult == STREAM_ERROR) {
            m_nState = STREAM_ERROR;
            return false;
        }
        *pnRead = nResult == STREAM_OK ? nCount : 0;
        ConsumeBypassed(*pnRead);
        m_nState = STREAM_EOF;
        return true;
    }

    *pnRead = InflateInto(static_cast<uint8_t*>(pDest), nCount);
    if (m_nState == STREAM_OK)
        m_nState = STREAM_EOF;
    return true;
}

int CSStream::InflateInto(uint8_t* pDest, int nCount)
{
    m_pZlib->next_out = pDest;
    m_pZlib->avail_out = nCount;
    while (m_pZlib->avail_out > 0 && IsOk()) {
        if (m_pZlib->avail_in == 0 && !InflateInput())
            break;
        const int nResult = inflate(m_pZlib, Z_NO_FLUSH);
        if (nResult == Z_STREAM_END) {
            m_bZlibEnded = true;
            break;
        }
        if (nResult != Z_OK) {
            REPORT_ERROR("Corrupt compressed data (zlib %i)", nResult);
            m_nState = STREAM_ERROR;
        }
    }
    const int nDelivered = nCount - static_cast<int>(m_pZlib->avail_out);
    ConsumeBypassed(nDelivered);
    return nDelivered;
}

CSStream& CSStream::Read(void* pDest, int* pnRead, int nCount)
{
    int nDummy = 0;
    int& nRead = pnRead ? *pnRead : nDummy;
    nRead = 0;
    if (nCount <= 0)
        return *this;
    if (IsOk() && (m_nMode & STREAM_READ) && m_nBufferBase == 0 && m_nPosition == m_nBufferEnd &&
        nCount == m_nWholeReadSize) {
        ReadDirect(pDest, &nRead, nCount);
        return *this;
    }
    if (!PrepareRead())
        return *this;

    uint8_t* pOut = static_cast<uint8_t*>(pDest);
    while (nRead < nCount) {
        // A compressed read of at least a buffer's worth inflates straight into the destination: one
        // copy less, and zlib works on large blocks.
        if (IsCompressed() && m_nPosition == m_nBufferEnd && nCount - nRead >= m_nBufferSize && !m_bZlibEnded &&
            IsOk()) {
            nRead += InflateInto(pOut + nRead, nCount - nRead);
            continue;
        }
        if (!EnsureData())
            break;
        const int nChunk = std::min(nCount - nRead, m_nBufferEnd - m_nPosition);
        FastCopy(pOut + nRead, m_pBuffer + m_nPosition, nChunk);
        m_nPosition += nChunk;
        nRead += nChunk;
    }
    return *this;
}

int CSStream::Read(void* pDest, int nCount)
{
    int nRead = 0;
    Read(pDest, &nRead, nCount);
    return nRead;
}

CSStream& CSStream::ReadLine(char* szDest, int nSize)
{
    if (nSize <= 0 || !szDest)
        return *this;
    szDest[0] = 0;
    if (!PrepareRead())
        return *this;

    int n = 0;
    while (EnsureData()) {
        const int nRoom = nSize - n;
        const int nScan = std::min(m_nBufferEnd - m_nPosition, nRoom);
        const uint8_t* pStart = m_pBuffer + m_nPosition;
        const uint8_t* pLF = static_cast<const uint8_t*>(std::memchr(pStart, '\n', nScan));
        if (pLF) {
            const int nLine = static_cast<int>(pLF - pStart);
            std::memcpy(szDest + n, pStart, nLine);
            szDest[n + nLine] = 0;
            m_nPosition += nLine + 1;
            return *this;
        }
        if (nScan == nRoom) {
            // The line is longer than the room: deliver what fits, the rest comes next call.
            std::memcpy(szDest + n, pStart, nRoom - 1);
            szDest[nSize - 1] = 0;
            m_nPosition += nRoom - 1;
            return *this;
        }
        std::memcpy(szDest + n, pStart, nScan);
        n += nScan;
        szDest[n] = 0;
        m_nPosition += nScan;
    }
    // A last line without LF is a good line; the next call finds the end.
    if (m_nState == STREAM_EOF && n > 0)
        m_nState = STREAM_OK;
    return *this;
}

CSStream& CSStream::ReadTextLine(char* szDest, int nCount)
{
    if (!szDest)
        return *this;
    szDest[0] = 0;
    if (nCount <= 0 || !PrepareRead())
        return *this;

    int n = 0;
    uint8_t nPrev = 0;
    bool bInBlock = false;
    bool bInLine = false;
    while (n < nCount && EnsureData()) {
        const uint8_t c = m_pBuffer[m_nPosition++];
        if (c == '\n' && !bInBlock) {
            if (bInLine) {
                bInLine = false;
                if (n == 0) {
                    // A comment-only line vanishes.
                    nPrev = 0;
                    continue;
                }
                break;
            }
            if (n == 0)
                szDest[n++] = '\n';  // an empty line comes back as a lone LF
            break;
        }
        if (bInBlock) {
            if (c == '/' && nPrev == '*') {
                // The previous byte stays '*', so a '/' right after "*/" does not open a line comment.
                bInBlock = false;
                continue;
            }
            nPrev = c;
            continue;
        }
        if (bInLine) {
            nPrev = c;
            continue;
        }
        if (nPrev == '/' && (c == '*' || c == '/')) {
            --n;  // the stored '/' was the comment's first half
            bInBlock = c == '*';
            bInLine = c == '/';
            continue;
        }
        szDest[n++] = static_cast<char>(c);
        nPrev = c;
    }
    szDest[n] = 0;
    if (m_nState == STREAM_EOF && n > 0)
        m_nState = STREAM_OK;
    return *this;
}

CSStream& CSStream::Skip(int nCount)
{
    if (nCount <= 0 || !PrepareRead())
        return *this;
    while (nCount > 0 && EnsureData()) {
        const int nChunk = std::min(nCount, m_nBufferEnd - m_nPosition);
        m_nPosition += nChunk;
        nCount -= nChunk;
    }
    return *this;
}

// ---- positioning ----

// Moves a read stream to a data offset; a compressed stream only within the bytes it has buffered,
// since its inflater cannot go back.
bool CSStream::RepositionRead(int nTarget)
{
    if (nTarget >= m_nBufferBase && nTarget <= m_nBufferBase + m_nBufferEnd) {
        m_nPosition = nTarget - m_nBufferBase;
        return true;
    }
    if (IsCompressed() && nTarget == 0)
        return RestartInflater();
    if (IsCompressed()) {
        REPORT_ERROR("Cannot seek outside the buffered data of a compressed stream");
        m_nState = STREAM_BADMODE;
        return false;
    }
    m_nPosition = m_nBufferEnd = 0;
    m_nBufferBase = nTarget;
    return true;
}

// Back to the first compressed byte of the range with a fresh inflater.
bool CSStream::RestartInflater()
{
    if (inflateReset(m_pZlib) != Z_OK) {
        m_nState = STREAM_BADMODE;
        return false;
    }
    m_pZlib->next_in = nullptr;
    m_pZlib->avail_in = 0;
    m_nCompressedFetched = 0;
    m_bZlibEnded = false;
    m_nBufferBase = m_nPosition = m_nBufferEnd = 0;
    return true;
}

// Buffered bytes of a write stream go out before the stream moves, so nothing is lost.
void CSStream::DrainWriteBuffer()
{
    while (m_nPosition > 0 && IsOk())
        FlushBuffer(0);
}

CSStream& CSStream::Seek(int nOffset, int nWhence)
{
    // End of data does not stop a seek: seeking is how a reader gets past it.
    if (!(m_nMode & (STREAM_READ | STREAM_WRITE)) || (m_nState & ~STREAM_EOF))
        return *this;
    const bool bRead = (m_nMode & STREAM_READ) != 0;
    const bool bSeekable = (m_nMode & STREAM_SEEKABLE) != 0;
    if (!bSeekable && !(bRead && nOffset == 0 && nWhence == 0)) {
        m_nState = STREAM_BADMODE;
        return *this;
    }
    int64_t nTarget = 0;
    if (nWhence == 0)
        nTarget = nOffset;
    else if (nWhence == 1)
        nTarget = int64_t(m_nBufferBase) + m_nPosition + nOffset;
    else if (nWhence == 2)
        nTarget = int64_t(m_nLength) + nOffset;
    if (nTarget < 0 || nTarget > m_nLength) {
        m_nState = STREAM_BADMODE;
        return *this;
    }
    ClearEndOfData();
    if (bRead) {
        RepositionRead(static_cast<int>(nTarget));
        return *this;
    }
    DrainWriteBuffer();
    m_nPosition = 0;
    m_nBufferBase = static_cast<int>(nTarget);
    return *this;
}

CSStream& CSStream::Rewind()
{
    if (!(m_nMode & (STREAM_READ | STREAM_WRITE)) || (m_nState & ~STREAM_EOF))
        return *this;
    if (m_nMode & STREAM_READ) {
        ClearEndOfData();
        RepositionRead(0);
        return *this;
    }
    if (!(m_nMode & STREAM_SEEKABLE) || m_nLength < 0) {
        m_nState = STREAM_BADMODE;
        return *this;
    }
    ClearEndOfData();
    DrainWriteBuffer();
    m_nBufferBase = m_nPosition = 0;
    return *this;
}

int CSStream::Tell() const
{
    if (!(m_nMode & STREAM_READ))
        return -1;
    return IsCompressed() ? 0 : m_nBufferBase + m_nPosition;
}

// ---- writing ----

CSStream& CSStream::Write(const void* pSource, int nCount)
{
    if (!IsOk())
        return *this;
    if (!(m_nMode & STREAM_WRITE)) {
        m_nState = STREAM_BADMODE;
        return *this;
    }
    const uint8_t* pIn = static_cast<const uint8_t*>(pSource);
    while (nCount > 0 && IsOk()) {
        if (m_nPosition == m_nBufferSize)
            FlushBuffer(0);
        if (!IsOk())
            break;
        const int nChunk = std::min(nCount, m_nBufferSize - m_nPosition);
        FastCopy(m_pBuffer + m_nPosition, pIn, nChunk);
        m_nPosition += nChunk;
        pIn += nChunk;
        nCount -= nChunk;
        if (m_nPosition == m_nBufferSize)
            FlushBuffer(0);
    }
    return *this;
}

CSStream& CSStream::PutChar(uint8_t nByte)
{
    Write(&nByte, 1);
    if (IsOk() && m_nBufferBase + m_nPosition > m_nLength)
        m_nLength = m_nBufferBase + m_nPosition;
    return *this;
}

CSStream& CSStream::Flush()
{
    if (!IsOk())
        return *this;
    if (!(m_nMode & STREAM_WRITE)) {
        m_nState = STREAM_BADMODE;
        return *this;
    }
    FlushBuffer(Z_FULL_FLUSH);
    return *this;
}

void CSStream::FlushBuffer(int nFlush)
{
    if (IsCompressed()) {
        FlushCompressed(nFlush);
    } else {
        while (m_nPosition > 0 && IsOk()) {
            int nWritten = m_nPosition;
            const int nOffset = (m_nMode & STREAM_SEEKABLE) ? m_nBufferBase : -1;
            m_nState = WriteBlock(m_pBuffer, &nWritten, nOffset);
            if (m_nState == STREAM_OK && nWritten <= 0)
                m_nState = STREAM_ERROR;  // no progress would loop forever
            if (m_nState != STREAM_OK)
                break;
            std::memmove(m_pBuffer, m_pBuffer + nWritten, m_nPosition - nWritten);
            m_nPosition -= nWritten;
            m_nBufferBase += nWritten;
            if (nFlush == Z_NO_FLUSH)
                break;
        }
    }
    if (nFlush != Z_NO_FLUSH && IsOk())
        m_nState = FlushBlock();
}

// Writes the compressed bytes gathered in the zlib buffer to the medium.
bool CSStream::WriteOutZlib()
{
    int nPending = m_nBufferSize - static_cast<int>(m_pZlib->avail_out);
    while (nPending > 0 && IsOk()) {
        int nWritten = nPending;
        m_nState = WriteBlock(m_pZlibBuffer, &nWritten, -1);
        if (m_nState == STREAM_OK && nWritten <= 0)
            m_nState = STREAM_ERROR;
        if (m_nState != STREAM_OK)
            break;
        std::memmove(m_pZlibBuffer, m_pZlibBuffer + nWritten, nPending - nWritten);
        nPending -= nWritten;
    }
    m_pZlib->next_out = m_pZlibBuffer + nPending;
    m_pZlib->avail_out = m_nBufferSize - nPending;
    return IsOk();
}

void CSStream::FlushCompressed(int nFlush)
{
    m_pZlib->next_in = m_pBuffer;
    m_pZlib->avail_in = m_nPosition;
    while (IsOk()) {
        const int nResult = deflate(m_pZlib, nFlush);
        // Z_BUF_ERROR only says there was nothing to do (a flush repeated with no new input).
        if (nResult == Z_STREAM_ERROR) {
            REPORT_ERROR("Compression failed (zlib %i)", nResult);
            m_nState = STREAM_ERROR;
            break;
        }
        const bool bFull = m_pZlib->avail_out == 0;
        if ((bFull || nFlush != Z_NO_FLUSH) && !WriteOutZlib())
            break;
        if (nFlush == Z_NO_FLUSH) {
            if (!bFull)
                break;
        } else if (nResult == Z_STREAM_END || nResult == Z_BUF_ERROR || (nFlush != Z_FINISH && !bFull)) {
            break;
        }
    }
    const int nConsumed = m_nPosition - static_cast<int>(m_pZlib->avail_in);
    std::memmove(m_pBuffer, m_pBuffer + nConsumed, m_nPosition - nConsumed);
    m_nPosition -= nConsumed;
    m_nBufferBase += nConsumed;
    m_pZlib->next_in = nullptr;
    m_pZlib->avail_in = 0;
}

// ---- asynchronous read ----

CSStream& CSStream::ReadAsync(void* pDest, int nCount, int* pnRead, int* pbCompleted)
{
    if (pnRead)
        *pnRead = 0;
    if (!pbCompleted) {
        REPORT_ERROR("ReadCompleted is NULL !");
        return *this;
    }
    if (IsCompressed()) {
        REPORT_ERROR("Operation not supported on compressed files !");
        return *this;
    }
    if (IsOk() && (m_nMode & STREAM_READ) && nCount > 0) {
        ReadAsyncBlock(pDest, nCount, pnRead, m_nStartOffset + m_nBufferBase + m_nPosition, pbCompleted);
        return *this;
    }
    *pbCompleted = 1;
    return *this;
}

// ---- little-endian fields ----

bool CSStream::ReadExact(void* pDest, int nCount)
{
    const bool bWasOk = IsOk();
    const int nRead = Read(pDest, nCount);
    if (nRead == nCount)
        return true;
    std::memset(pDest, 0, nCount);
    if (bWasOk && m_nState == STREAM_EOF)
        REPORT_ERROR("Unexpected end of data (%i of %i bytes)", nRead, nCount);
    return false;
}

namespace {
template <typename T>
T FromLittleEndian(const uint8_t* pBytes)
{
    T nValue = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        nValue |= T(pBytes[i]) << (8 * i);
    return nValue;
}

template <typename T>
void ToLittleEndian(T nValue, uint8_t* pBytes)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        pBytes[i] = static_cast<uint8_t>(nValue >> (8 * i));
}
}  // namespace

#define QM_STREAM_LE_FIELD(Name, Type, Unsigned)                                      \
    bool CSStream::Read##Name(Type& nValue)                                           \
    {                                                                                 \
        uint8_t aBytes[sizeof(Type)];                                                 \
        const bool bOk = ReadExact(aBytes, sizeof(Type));                             \
        const Unsigned nBits = FromLittleEndian<Unsigned>(aBytes);                    \
        std::memcpy(&nValue, &nBits, sizeof(Type));                                   \
        return bOk;                                                                   \
    }                                                                                 \
    bool CSStream::Write##Name(Type nValue)                                           \
    {                                                                                 \
        Unsigned nBits;                                                               \
        std::memcpy(&nBits, &nValue, sizeof(Type));                                   \
        uint8_t aBytes[sizeof(Type)];                                                 \
        ToLittleEndian<Unsigned>(nBits, aBytes);                                      \
        Write(aBytes, sizeof(Type));                                                  \
        return IsOk();                                                                \
    }

QM_STREAM_LE_FIELD(U8, uint8_t, uint8_t)
QM_STREAM_LE_FIELD(U16, uint16_t, uint16_t)
QM_STREAM_LE_FIELD(U32, uint32_t, uint32_t)
QM_STREAM_LE_FIELD(I32, int32_t, uint32_t)
QM_STREAM_LE_FIELD(U64, uint64_t, uint64_t)
QM_STREAM_LE_FIELD(F32, float, uint32_t)

#undef QM_STREAM_LE_FIELD
