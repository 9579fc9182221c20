#pragma once
// Numbers and names both ends of the online service's connection must agree on. Limits bound what one
// side accepts from the other: a length outside them is refused and the connection closed.
#include <cstdint>

// The port the game uses when its settings name none.
constexpr uint16_t kZnDefaultPort = 17171;

// The key the game sends with its player-data requests and expects in the answer.
constexpr char kZnGameKey[] = "Ngkhphncb.2.5";

// Length-prefixed handshake messages: the total counts its own four bytes.
constexpr uint32_t kZnMinMessageLength = 4;
constexpr uint32_t kZnMaxMessageLength = 64 * 1024;
// A text line longer than this without its terminating zero is refused.
constexpr uint32_t kZnMaxLineLength = 256 * 1024;
// Raw blocks behind a text line (player data, hero data, commands between users).
constexpr int32_t kZnMaxBlockLength = 1024 * 1024;
// Texts of the login reply: the client reads them into fixed buffers.
constexpr uint32_t kZnMaxReplyText = 480;
// Inflating never produces more than this.
constexpr uint32_t kZnMaxInflatedLength = 8 * 1024 * 1024;

// Magic words that open the blocks the game carries between users.
constexpr uint32_t kZnHeroDataMagic = 0x085F4A34;
constexpr uint32_t kZnGameCommandMagic = 0x03C27FE0;

// Interval of hero-position reports the login reply announces, in milliseconds.
constexpr uint32_t kZnDefaultPositionInterval = 1000;

// Handshake modes of the login request.
constexpr uint32_t kZnLoginExisting = 0;
constexpr uint32_t kZnLoginCreate = 1;
// Account number (age) and choice (gender) when the user gave none.
constexpr uint8_t kZnNotGiven = 255;
