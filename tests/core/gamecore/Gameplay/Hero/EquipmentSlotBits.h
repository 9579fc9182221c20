#pragma once
// The bits of an equipment template's slots word that the tests give their items: the low half names
// the slots an item may take, the high half the slots it keeps empty while it is worn.
#include <cstdint>

constexpr int32_t HAND0 = 0x1;
constexpr int32_t HAND1 = 0x2;
constexpr int32_t EXCLUDES_HAND0 = 0x10000;
constexpr int32_t EXCLUDES_HAND1 = 0x20000;
