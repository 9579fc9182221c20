#pragma once
// The head of an array that a record stores field by field (hero data, units, character tables): its
// element count, then a grow-by that readers pass over. Such records always write the same grow-by.
#include <cstddef>
#include <cstdint>

class CSArchive;

constexpr int32_t STORED_ARRAY_GROW_BY = 4;

// Writes the head of an array of nCount elements; false when the archive cannot take it.
bool WriteStoredArrayHead(CSArchive& archive, size_t nCount);
// Reads a head and checks its count as CheckStoredCount does, at least nMinElementBytes per element;
// false (archive failed, reported, nCount 0) when the count cannot be right. szWhat names the array.
bool ReadStoredArrayHead(CSArchive& archive, int32_t& nCount, int nMinElementBytes, const char* szWhat);
