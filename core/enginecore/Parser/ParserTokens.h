#pragma once
// The fixed table of key names that loaders use by number: 141 rows whose id equals their position, each
// with the value type the helpers check, and an end row.
#include <cstdint>

// Value types of keys as the token table numbers them.
constexpr int32_t PARSER_TYPE_NONE = 0;
constexpr int32_t PARSER_TYPE_BOOL = 1;
constexpr int32_t PARSER_TYPE_INT = 2;
constexpr int32_t PARSER_TYPE_FLOAT = 3;
constexpr int32_t PARSER_TYPE_STRING = 4;
constexpr int32_t PARSER_TYPE_VECTOR = 5;
constexpr int32_t PARSER_TYPE_MATRIX = 6;
constexpr int32_t PARSER_TYPE_DATA = 7;

// Rows before the end row; the end row has this id, type 0 and the name "$$$".
constexpr int32_t PARSER_TOKEN_COUNT = 141;
// Size of a token's name field, and of the buffer GetStringByToken fills.
constexpr int PARSER_TOKEN_STRING_LENGTH = 512;

struct SParserToken {
    int32_t nId;
    int32_t nType;
    char szName[PARSER_TOKEN_STRING_LENGTH];
};
static_assert(sizeof(SParserToken) == 520);

// The rows 0..140 followed by the end row.
extern const SParserToken g_arrParserTokens[PARSER_TOKEN_COUNT + 1];
