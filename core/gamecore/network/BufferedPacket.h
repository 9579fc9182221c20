#pragma once
// The packet of the buffered streams: a 28-byte header (payload class, sequence of the newest buffer,
// the sender's turn number, the sender's millisecond clock, a reserved word 0xFFFFFFFF that receivers
// ignore, the length L of the data, the buffer count N), L bytes of a zlib stream holding the N buffers
// newest first, and a zero byte: L + 29 bytes in all. All words little-endian. Every peer reads and
// writes this form, so it is the same whatever the tuning; only the zlib level (the stream mode) trades
// bytes for time.
#include "gamecore/network/CommandBuffer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t PACKET_HEADER_SIZE = 28;
constexpr uint32_t PACKET_RESERVED_WORD = 0xFFFFFFFFu;
// The most buffers a packet from a peer may claim.
constexpr uint32_t MAX_PACKET_BUFFERS = 1024;

struct SPacketHeader {
    uint32_t m_nClass = 0;
    int32_t m_nSequence = 0;
    uint32_t m_nTurn = 0;
    uint32_t m_nClock = 0;
    uint32_t m_nCount = 0;
};

// The buffers' wire forms, in the given order, as one zlib stream of the given level.
std::vector<uint8_t> CompressCommandBuffers(const std::vector<SCommandBuffer*>& arrBuffers, int nZlibLevel);
// Reads nCount buffers from a zlib stream (each bounded by MAX_COMMAND_LENGTH); false (reported) when the
// stream does not hold them.
bool ReadCompressedCommandBuffers(const uint8_t* pData, size_t nSize, uint32_t nCount, std::vector<CCommandRef>& arrBuffers);
// Builds a packet of the buffers (given newest first).
std::vector<uint8_t> BuildBufferedPacket(const SPacketHeader& header, const std::vector<SCommandBuffer*>& arrBuffers);
// Reads the header and the buffers (newest first). False (reported) when the sizes do not add up, the
// count is out of bounds, or the data does not hold the buffers the header claims.
bool ParseBufferedPacket(const std::vector<uint8_t>& arrPacket, SPacketHeader& header,
                         std::vector<CCommandRef>& arrBuffers);
