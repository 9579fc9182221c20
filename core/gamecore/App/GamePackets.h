#pragma once
// Game packets: what the game hands to the network layer and gets back from it, each delivered with the
// index of the player the transport saw send it (never an index the packet claims). Byte 0 says what a
// packet carries: a command packet (type 0) brings a player's order, which is rebuilt and handed to the
// received-command step (ReceivedCommands.h), the door every networked order passes; a text packet
// (type 1) has no effect; join character packets (type 2) are not exchanged yet and are ignored with the
// other types. Packet replay (PacketReplay.h) feeds recorded packets through the same decoder. Main
// thread only.
#include <cstdint>
#include <vector>

class CCommand;

constexpr uint8_t GAME_PACKET_COMMAND = 0;
constexpr uint8_t GAME_PACKET_TEXT = 1;
// A command packet: type (1 byte), total length (i32), sender (1 byte), the twelve command words (i32:
// the command type, then its parameters), the target's object number (i32, 0 for none), then the text in
// UTF-16 units closed by a zero unit. Little-endian, no padding.
constexpr int COMMAND_PACKET_WORD_COUNT = 12;
constexpr uint32_t COMMAND_PACKET_WORDS_OFFSET = 6;
constexpr uint32_t COMMAND_PACKET_TARGET_OFFSET = 54;
constexpr uint32_t COMMAND_PACKET_TEXT_OFFSET = 58;
// The smallest command packet: an empty text, that is its zero unit alone.
constexpr uint32_t COMMAND_PACKET_MIN_SIZE = COMMAND_PACKET_TEXT_OFFSET + 2;

// The packet of a command of player nSender. The target's object number is written when the target is
// a numbered world object, else 0.
std::vector<uint8_t> EncodeCommandPacket(const CCommand& command, int nSender);

// Decodes one delivered packet of player nPlayer; true when its command was taken (queued on the
// sender or handled as a session command). A command packet is dropped when no level is loaded, the
// sender is no player, its target number names no object, or a params-id word (P9, P10) names no item
// template; one shorter than its fixed part and its text's zero unit, whose length field disagrees,
// whose text has no zero unit or whose command type is unknown is reported and dropped.
bool DecodeGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer);
