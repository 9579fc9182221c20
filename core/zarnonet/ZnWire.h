#pragma once
// Byte-level pieces of the online service's stream: little-endian writing and bounded reading of the
// handshake messages' fields, the length-prefixed framing, and the receive buffer that cuts a stream
// into handshake messages, zero-terminated text lines and raw blocks. Lengths come from the other side
// and are checked against the limits of ZnConstants.h before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using ZnBytes = std::vector<uint8_t>;

// Appends fields in wire form.
class CZnWriter {
public:
    void U8(uint8_t nValue);
    void U32(uint32_t nValue);
    void U64(uint64_t nValue);
    void Raw(const void* pData, size_t nSize);
    // uint32 byte count, then the bytes without a terminating zero.
    void Text(std::string_view text);
    const ZnBytes& Bytes() const { return m_bytes; }

private:
    ZnBytes m_bytes;
};

// Reads fields from a received payload. A read past the end marks the reader failed and yields zeros
// and empty texts, so a decoder checks Ok() once at the end.
class CZnReader {
public:
    CZnReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    explicit CZnReader(const ZnBytes& bytes) : CZnReader(bytes.data(), bytes.size()) {}
    uint8_t U8();
    uint32_t U32();
    uint64_t U64();
    void Raw(void* pOut, size_t nSize);
    // A text whose count exceeds nMaxLength, or the bytes left, fails the reader.
    std::string Text(uint32_t nMaxLength);
    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_nPos == m_nSize; }

private:
    bool Take(size_t nSize);

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bOk = true;
};

// A payload with its uint32 total length (payload + 4) in front.
ZnBytes ZnFrameMessage(const ZnBytes& payload);
// The payload length that a received total length announces, or -1 when the total is below 4 or above
// the message limit.
int64_t ZnMessagePayloadLength(uint32_t nTotalLength);

// Incoming bytes of one connection. The owner knows what the stream holds next (a handshake message, a
// text line or a block it was told of) and asks for exactly that.
class CZnReceiveBuffer {
public:
    enum class EResult { Incomplete, Ready, Refused };

    void Append(const uint8_t* pData, size_t nSize);
    // A complete handshake message's payload. Refused for a length below 4 or above the limit.
    EResult NextMessage(ZnBytes& payload);
    // The bytes before the next zero byte. Refused when more than the line limit waits without one.
    EResult NextLine(std::string& line);
    // Exactly nSize raw bytes (0 is ready at once).
    EResult NextBlock(size_t nSize, ZnBytes& block);
    size_t Pending() const { return m_bytes.size() - m_nStart; }

private:
    void Consume(size_t nSize);

    ZnBytes m_bytes;
    size_t m_nStart = 0;
    // Pending bytes (from m_nStart) already known to hold no line end.
    size_t m_nSearched = 0;
};

// A block length announced in a text line: refused (false) when negative or above the block limit.
bool ZnBlockLengthAllowed(int64_t nLength);
