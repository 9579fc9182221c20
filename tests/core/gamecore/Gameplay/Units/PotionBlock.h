#pragma once
// A potion block for the tests: zero but for the words given (word index, value).
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "gamecore/Gameplay/Units/InventoryItem.h"

inline std::vector<uint8_t> Potion(std::initializer_list<std::pair<int, int32_t>> words)
{
    std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
    for (const auto& [nWord, nValue] : words)
        std::memcpy(arrBlock.data() + 4 * nWord, &nValue, 4);
    return arrBlock;
}
