#pragma once
// The stream family every loader and writer goes through. IOs is the bare interface (a mode word and a
// state word); CSStream adds a read or write buffer, optional zlib compression and every byte-level
// operation, leaving only block transfers to the concrete streams (CSFile, CSBuffer, CSArchive, ...).
// Streams never throw: failure shows in the state word and in boolean results.
#include <cstdint>

struct z_stream_s;

// Mode word bits. Exactly one of STREAM_READ and STREAM_WRITE is set on an open stream.
constexpr int STREAM_READ = 0x0001;
constexpr int STREAM_WRITE = 0x0002;
// Random access: every block transfer passes its absolute offset.
constexpr int STREAM_SEEKABLE = 0x0004;
// Write: an existing file is kept and overwritten from its start instead of truncated.
constexpr int STREAM_OPEN_ALWAYS = 0x0008;
// CR LF <-> LF on files; a read also detects a UTF-16 little-endian byte-order mark.
constexpr int STREAM_TEXT = 0x0040;
// CSFile::Open does not look for a data-file header.
constexpr int STREAM_NO_HEADER_PROBE = 0x0100;
// Files opened through the file system deliver a compressed entry as stored.
constexpr int STREAM_RAW = 0x0400;
// Bits 12..15: zlib level; 0 = uncompressed. A write compresses at 1..9; a read only needs non-zero.
constexpr int STREAM_ZLIB_MASK = 0xF000;
constexpr int StreamZlibLevel(int nLevel) { return (nLevel & 15) << 12; }

// State word values; the block transfers return the same codes.
constexpr int STREAM_OK = 0;
constexpr int STREAM_EOF = 1;      // a read found nothing more; cleared by Seek and Rewind
constexpr int STREAM_BADMODE = 2;  // operation not allowed by the mode
constexpr int STREAM_ERROR = 4;    // open, medium or compression failure

// A buffer holds at least this much, so that the probes for a data-file header word and a byte-order
// mark (EnsureBuffered) fit in it whatever size a caller asks for.
constexpr int STREAM_MIN_BUFFER_SIZE = 4;

// Buffer size used when Open is given 0 or less (tunable from the console).
extern int s_nDefaultStreamBufferSize;

// Interface of every stream: the mode and state words and Close.
class IOs {
public:
    IOs() = default;
    virtual ~IOs() = default;
    IOs(const IOs&) = delete;
    IOs& operator=(const IOs&) = delete;

    // Clears mode and state; returns 1.
    virtual int Close();

    int GetMode() const { return m_nMode; }
    int GetState() const { return m_nState; }

protected:
    int m_nMode = 0;
    int m_nState = 0;
};

// Buffered stream with optional zlib (RFC 1950, 15-bit window, memory level 8). Abstract: concrete
// streams supply the block transfers. Every operation does nothing on a stream that is not good.
// A derived class must Close in its own destructor: this destructor frees the buffers but cannot run
// the final flush through the derived block transfers.
class CSStream : public IOs {
public:
    CSStream() = default;
    ~CSStream() override;

    // Validates the mode, allocates the buffer (nBufferSize <= 0: default) and the zlib state.
    // nStart is the absolute offset of the data in the medium, nLength its length (-1 unknown).
    // Returns false with state STREAM_ERROR on bad arguments, a stream already open or a zlib failure.
    bool Open(int nBufferSize, int nMode, int nStart, int nLength);
    // Final flush of a write stream (ends the zlib stream), then frees everything. True when the stream
    // was open and still good after the flush.
    int Close() override;

    // True when open for reading or writing with state STREAM_OK.
    bool IsOk() const { return (m_nMode & (STREAM_READ | STREAM_WRITE)) && m_nState == STREAM_OK; }

    // Reads up to nCount bytes; *pnRead gets what was delivered. A short read leaves STREAM_EOF.
    CSStream& Read(void* pDest, int* pnRead, int nCount);
    // Same, returning the count delivered.
    int Read(void* pDest, int nCount);
    // One line ended by LF (not stored), cut at nSize - 1 characters; CR is kept.
    CSStream& ReadLine(char* szDest, int nSize);
    // One line with /* */ and // comments removed; szDest must hold nCount + 1 bytes.
    CSStream& ReadTextLine(char* szDest, int nCount);
    // Passes over nCount bytes of a read stream.
    CSStream& Skip(int nCount);
    // nWhence 0 from the start, 1 from the current offset, 2 from the end. A write stream writes out
    // what it has buffered before it moves.
    CSStream& Seek(int nOffset, int nWhence);
    // Back to offset 0 (a compressed stream whose buffer no longer holds it inflates again from the
    // start of its range).
    CSStream& Rewind();
    // Data offset of the next byte of a read stream; 0 when compressed; -1 when not reading.
    int Tell() const;

    // Append to a write stream. PutChar also raises the length.
    CSStream& PutChar(uint8_t nByte);
    CSStream& Write(const void* pSource, int nCount);
    // Writes out everything buffered (a full flush of the compressor), then flushes the medium.
    CSStream& Flush();

    // Hands a read of nCount bytes at the current absolute offset to ReadAsyncBlock; the stream
    // position does not move.
    CSStream& ReadAsync(void* pDest, int nCount, int* pnRead, int* pbCompleted);
    // Ends the current zlib stream and starts the next (after a data-file header). False on failure.
    bool ResetCompression();

    // Little-endian fields of stored forms. A read that comes up short yields 0 and returns false; the
    // first one that runs into the end of the data reports it. Writes return IsOk afterwards.
    bool ReadU8(uint8_t& nValue);
    bool ReadU16(uint16_t& nValue);
    bool ReadU32(uint32_t& nValue);
    bool ReadI32(int32_t& nValue);
    bool ReadU64(uint64_t& nValue);
    bool ReadF32(float& nValue);
    bool WriteU8(uint8_t nValue);
    bool WriteU16(uint16_t nValue);
    bool WriteU32(uint32_t nValue);
    bool WriteI32(int32_t nValue);
    bool WriteU64(uint64_t nValue);
    bool WriteF32(float nValue);

    // The 4-byte id of a data-file header the stream began with; 0 when none.
    int GetDataId() const { return m_nDataId; }
    void SetDataId(int nId) { m_nDataId = nId; }
    // A Read of exactly this many bytes at the very start bypasses the buffer and leaves STREAM_EOF,
    // the whole data being consumed (-1: never; Close clears it). Set after opening.
    void SetWholeReadSize(int nSize) { m_nWholeReadSize = nSize; }
    // Data length (compressed bytes for a compressed read stream); -1 when unknown.
    int GetLength() const { return m_nLength; }
    int GetStartOffset() const { return m_nStartOffset; }
    // Index of the next byte in the buffer (how far the buffer has been consumed).
    int GetBufferPosition() const { return m_nPosition; }
    int GetBufferSize() const { return m_nBufferSize; }
    bool IsCompressed() const { return (m_nMode & STREAM_ZLIB_MASK) != 0; }

    // Block transfers of the medium. They return a state code (STREAM_OK when bytes moved, STREAM_EOF
    // when a read delivered nothing, STREAM_ERROR on failure) and set *pnCount to the bytes moved.
    // nOffset is absolute in the medium, or -1 for the medium's current position.
    virtual int ReadBlock(void* pBuffer, int* pnCount, int nOffset) = 0;
    virtual int WriteBlock(const void* pBuffer, int* pnCount, int nOffset) = 0;
    // Default: unsupported (reported); *pnRead = 0 and the completed flag set.
    virtual int ReadAsyncBlock(void* pBuffer, int nCount, int* pnRead, int nOffset, int* pbCompleted);
    // Pushes written data to the medium.
    virtual int FlushBlock() = 0;

protected:
    // Checks a read is allowed and refills an empty buffer; returns IsOk.
    bool PrepareRead();
    // One refill of the buffer (one inflate call when compressed); may leave it empty while good.
    void FillBuffer();
    // Writes buffered bytes out; nFlush is a zlib flush mode (0 none, 3 full, 4 finish).
    void FlushBuffer(int nFlush);
    // Clears the end-of-data bit; also lets a caller put back STREAM_OK after a probe.
    void ClearEndOfData() { m_nState &= ~STREAM_EOF; }
    // Refills until the buffer holds a byte or the stream is no longer good.
    bool EnsureData();
    // Makes nCount (at most the buffer size) unread bytes sit in the buffer from the position, keeping
    // those already there; false when the data ends first. For looking at the bytes before reading.
    bool EnsureBuffered(int nCount);

    uint8_t* m_pBuffer = nullptr;
    int m_nBufferSize = 0;
    int m_nBufferEnd = 0;
    int m_nPosition = 0;
    int m_nBufferBase = 0;
    int m_nLength = -1;
    int m_nStartOffset = 0;
    int m_nDataId = 0;
    int m_nWholeReadSize = -1;
    z_stream_s* m_pZlib = nullptr;
    uint8_t* m_pZlibBuffer = nullptr;

private:
    bool InitZlib();
    // Reads or inflates more bytes behind those in the buffer (one block transfer or one inflate call).
    void AppendToBuffer();
    bool RestartInflater();
    void FreeResources();
    bool ReadDirect(void* pDest, int* pnRead, int nCount);
    // Inflates into pDest until nCount bytes came out, the zlib stream ended or the stream failed;
    // returns the bytes delivered. The buffer must be empty.
    int InflateInto(uint8_t* pDest, int nCount);
    void ConsumeBypassed(int nCount);
    bool InflateInput();
    void ReportIfTruncated();
    void FlushCompressed(int nFlush);
    bool WriteOutZlib();
    void DrainWriteBuffer();
    bool RepositionRead(int nTarget);
    bool ReadExact(void* pDest, int nCount);

    // Compressed bytes taken from the medium so far (bounds the next block by the length).
    int m_nCompressedFetched = 0;
    // The inflater reached the end of its zlib stream.
    bool m_bZlibEnded = false;
};
