#pragma once
// One command of the lockstep streams: a player's encoded game packet, or one of the streams' own
// in-band controls (turn ends, keep-alive, pause and ready marks, turn parameters, pause answers).
// Shared by reference: a sent list, a queue and a pending turn may hold the same buffer. The wire form
// is sender u32, flags u8, value u32, length u32, then the data, little-endian and unpadded.
#include "enginecore/StdLib/Ref.h"

#include <cstdint>
#include <vector>

class CSStream;

// Send flags.
constexpr uint8_t CMD_DROPPABLE = 0x01;
constexpr uint8_t CMD_RELIABLE = 0x02;
constexpr uint8_t CMD_NEWEST_A = 0x04;
constexpr uint8_t CMD_NEWEST_B = 0x08;
constexpr uint8_t CMD_CANCELS_B = 0x10;
constexpr uint8_t CMD_NEWEST_C = 0x20;

// First bytes of the in-band controls.
constexpr uint8_t CTRL_TURN_END = 0xFF;
constexpr uint8_t CTRL_KEEP_ALIVE = 0xFE;
constexpr uint8_t CTRL_PAUSE = 0xFD;       // a pause request; as a turn end: the game is paused
constexpr uint8_t CTRL_READY = 0xFC;
constexpr uint8_t CTRL_UNPAUSE = 0xFB;
constexpr uint8_t CTRL_GLOBAL_RESUME = 0xFA;
constexpr uint8_t CTRL_GLOBAL_PAUSE = 0xF9;
constexpr uint8_t CTRL_TURN_PARAMETERS = 0xF8; // + i32 TurnLength, IOFrequency, MaxClientsDiff
constexpr uint8_t CTRL_PAUSE_ANSWER = 0xF7;    // + u32 asking player, u8 refused
constexpr uint32_t TURN_PARAMETERS_SIZE = 13;
constexpr uint32_t PAUSE_ANSWER_SIZE = 6;

// Bytes of the fixed wire fields, and the longest data a buffer read from a peer may carry.
constexpr uint32_t COMMAND_WIRE_HEADER = 13;
constexpr uint32_t MAX_COMMAND_LENGTH = 16384;

struct SCommandBuffer : CSRefBase {
    // Copies the data. One-byte pause controls (0xF9, 0xFA, 0xFB, 0xFD) lose the reliable flag: they are
    // never resent.
    SCommandBuffer(uint32_t nSender, uint8_t nFlags, int32_t nSequence, const void* pData, uint32_t nLength,
                   uint32_t nValue);

    // Reads one buffer; null (reported) when the stream ends early or the length passes MAX_COMMAND_LENGTH.
    static CRef<SCommandBuffer> Read(CSStream& stream);
    // True when the stream is still good afterwards.
    bool Write(CSStream& stream) const;

    uint32_t GetLength() const { return uint32_t(m_arrData.size()); }
    const uint8_t* GetData() const { return m_arrData.data(); }
    // True for a one-byte buffer holding nByte.
    bool IsByte(uint8_t nByte) const { return m_arrData.size() == 1 && m_arrData[0] == nByte; }
    // True for a one-byte pause control (0xF9, 0xFA, 0xFB, 0xFD).
    bool IsPauseByte() const;
    // True for a control that closes a turn on the turn stream.
    bool IsTurnEnd() const;

    std::vector<uint8_t> m_arrData;
    uint32_t m_nSender = 0;
    uint32_t m_nStamp = 0;
    uint32_t m_nDeliveryTurn = 0;
    int32_t m_nSequence = 0;
    uint32_t m_nValue = 0;
    uint8_t m_nFlags = 0;
};

using CCommandRef = CRef<SCommandBuffer>;
