#pragma once
// Game packets: what the game hands to the network layer and gets back from it, each delivered with the
// index of the player the transport saw send it (never an index the packet claims). Byte 0 says what a
// packet carries: a command packet (type 0) brings a player's order, which is rebuilt and handed to the
// received-command step (ReceivedCommands.h), the door every networked order passes; a text packet
// (type 1) has no effect; a join character packet (type 2) brings the character a player who joined a
// running game plays, and every peer adds that player and its hero; other types are ignored. Packet
// replay (PacketReplay.h) feeds recorded packets through the same decoder. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class CCommand;
struct SHeroCharacterRecord;

constexpr uint8_t GAME_PACKET_COMMAND = 0;
constexpr uint8_t GAME_PACKET_TEXT = 1;
constexpr uint8_t GAME_PACKET_JOIN_CHARACTER = 2;
// A command packet: type (1 byte), total length (i32), sender (1 byte), the twelve command words (i32:
// the command type, then its parameters), the target's object number (i32, 0 for none), then the text in
// UTF-16 units closed by a zero unit. Little-endian, no padding.
constexpr int COMMAND_PACKET_WORD_COUNT = 12;
constexpr uint32_t COMMAND_PACKET_WORDS_OFFSET = 6;
constexpr uint32_t COMMAND_PACKET_TARGET_OFFSET = 54;
constexpr uint32_t COMMAND_PACKET_TEXT_OFFSET = 58;
// The smallest command packet: an empty text, that is its zero unit alone.
constexpr uint32_t COMMAND_PACKET_MIN_SIZE = COMMAND_PACKET_TEXT_OFFSET + 2;

// A join character packet: type (1 byte), total length (i32, low 16 bits), sender (1 byte), N (u32), then
// N bytes: the character record's block, then the level index, x and y (i32 each). Little-endian.
constexpr uint32_t JOIN_CHARACTER_BLOCK_OFFSET = 10;
constexpr uint32_t JOIN_CHARACTER_PLACE_SIZE = 12;

// The packet of a command of player nSender. The target's object number is written when the target is
// a numbered world object, else 0.
std::vector<uint8_t> EncodeCommandPacket(const CCommand& command, int nSender);

// Decodes one delivered packet of player nPlayer; true when its command was taken (queued on the
// sender or handled as a session command). A command packet is dropped when no level is loaded, the
// sender is no player, its target number names no object, or a params-id word (P9, P10) names no item
// template; one shorter than its fixed part and its text's zero unit, whose length field disagrees,
// whose text has no zero unit or whose command type is unknown is reported and dropped.
bool DecodeGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer);

// The packet of the character player nSender brings into a running game, to start on level nLevel at
// (x, y).
std::vector<uint8_t> EncodeJoinCharacterPacket(SHeroCharacterRecord& record, int32_t nLevel, int32_t nX, int32_t nY,
                                               int nSender);
// The packet of the character the local player brings into the running game it joins (the account's
// current one, with the online guild), starting where the local player starts. The joiner hands it to
// the host, which puts it into the turns, so every peer adds the player in the same turn.
std::vector<uint8_t> BuildJoinCharacterPacket();

// The name a player who joins the running game goes by, as the session named it when its join settled;
// the player a join character packet adds takes it ("???" for an index never named).
void SetJoinedPlayerName(int nPlayer, std::u16string_view name);
