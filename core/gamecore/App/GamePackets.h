#pragma once
// Game packets as the network layer delivers them, one turn's worth at a time, each with the index of
// the player who sent it: byte 0 says what a packet carries. A command packet brings a player's order:
// it is rebuilt and queued on the sender's player for the next world turn, the door every networked
// order passes. The item checks and the received-command step, join characters and the packet replay
// are not built yet: until they are, other packet types are ignored. Main thread only.
#include <cstdint>

constexpr uint8_t GAME_PACKET_COMMAND = 0;
// A command packet: type (1 byte), total length (i32), sender (1 byte), the twelve command words (i32:
// the command type, then its parameters), the target's object number (i32, 0 for none), then the text in
// UTF-16 units closed by a zero unit. Little-endian, no padding.
constexpr int COMMAND_PACKET_WORD_COUNT = 12;
constexpr uint32_t COMMAND_PACKET_WORDS_OFFSET = 6;
constexpr uint32_t COMMAND_PACKET_TARGET_OFFSET = 54;
constexpr uint32_t COMMAND_PACKET_TEXT_OFFSET = 58;

// Decodes one delivered packet of player nPlayer; true when it queued a command. A command packet is
// dropped when no level is loaded, the sender is no player, or its target number names no object; one
// shorter than its fixed part, whose length field disagrees or whose command type is unknown is reported
// and dropped.
bool DecodeGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer);
