#pragma once
// Little-endian fields of 1, 2 or 4 bytes in stored forms, by the field's own size, so that a record's
// Load and Store name each field once and cannot disagree on its width.
#include <cstdint>

#include "enginecore/StdLib/Archive.h"

template <class T> void ReadValue(CSArchive& archive, T& value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "stored fields are 1, 2 or 4 bytes");
    if constexpr (sizeof(T) == 1) {
        uint8_t n = 0;
        archive.ReadU8(n);
        value = static_cast<T>(n);
    } else if constexpr (sizeof(T) == 2) {
        uint16_t n = 0;
        archive.ReadU16(n);
        value = static_cast<T>(n);
    } else {
        uint32_t n = 0;
        archive.ReadU32(n);
        value = static_cast<T>(n);
    }
}

template <class T> void WriteValue(CSArchive& archive, T value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "stored fields are 1, 2 or 4 bytes");
    if constexpr (sizeof(T) == 1)
        archive.WriteU8(static_cast<uint8_t>(value));
    else if constexpr (sizeof(T) == 2)
        archive.WriteU16(static_cast<uint16_t>(value));
    else
        archive.WriteU32(static_cast<uint32_t>(value));
}
