#pragma once
// Stream over a host file, or over a sub-range of an archive file whose handle the file system lends.
// Adds text-mode line ends (CR LF on disk, LF in memory), UTF-16 byte-order-mark detection and, while the
// file system is not mounted, skipping of a data-file header at the start.
#include "enginecore/StdLib/Stream.h"

#include <atomic>
#include <cstdint>

class CSFile : public CSStream {
public:
    // Text encoding of a text read.
    static constexpr int TEXT_NONE = 0;       // not a text read
    static constexpr int TEXT_ANSI = 1;       // no byte-order mark
    static constexpr int TEXT_UTF16LE = 2;    // UTF-16 little-endian, mark skipped

    CSFile() = default;
    ~CSFile() override;

    using CSStream::Open;
    // Opens a host file; call after CSStream::Open with the same mode (nFlags is that mode word). A write
    // creates the missing folders of the path. nLength < 0 or past the end: up to the end of the file.
    bool Open(const char* szName, int nFlags, int nStart, int nLength);
    // CSStream::Open followed by Open, from offset 0 to the end.
    bool OpenFile(const char* szName, int nMode, int nBufferSize = 0);
    // Uses an already open handle lent by the file system; pBusy (or null for a handle the stream
    // owns) is given back with an atomic exchange to 0 at Close. Never probes for a header.
    bool AttachHandle(int hFile, std::atomic<int>* pBusy, int64_t nFileSize, int nStart, int nLength);
    // Final flush, then closes an own handle or gives back a lent one. 0 when the stream was never
    // opened successfully, the flush failed or the handle could not be closed.
    int Close() override;

    int GetTextEncoding() const { return m_nTextEncoding; }
    int GetHandle() const { return m_hFile; }

    int ReadBlock(void* pBuffer, int* pnCount, int nOffset) override;
    int WriteBlock(const void* pBuffer, int* pnCount, int nOffset) override;
    // Synchronous: reads at nOffset without moving the stream's file position; completes at once.
    int ReadAsyncBlock(void* pBuffer, int nCount, int* pnRead, int nOffset, int* pbCompleted) override;
    int FlushBlock() override;

private:
    bool ApplyRange(int64_t nFileSize, int nStart, int nLength);
    void ProbeDataHeader();
    void ProbeByteOrderMark();
    bool ConvertsLineEnds() const;
    int ReadAt(void* pBuffer, int nCount, int64_t nOffset);
    bool WriteAll(const void* pSource, int nCount);

    int m_hFile = -1;
    std::atomic<int>* m_pBusy = nullptr;
    int m_nTextEncoding = TEXT_NONE;
    // The file position of sequential transfers (transfers use positioned calls, so a lent handle
    // shared over time keeps no state between streams).
    int64_t m_nFilePos = 0;
    // Reads never go past this absolute offset (the end of the stream's range); -1 for writes.
    int64_t m_nReadLimit = -1;
};
