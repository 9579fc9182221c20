#pragma once
// Checked reads and writes of stored records (level files, mesh parameters, saves): a stored count is
// checked against what the stream can still hold before anything is allocated, and a stream that ends
// early is reported with what was being read. Reads fail with false after the report; nothing throws.
#include <cstdint>

class CSStream;

// Bytes the stream can still deliver, or -1 when its length is not known (compressed data).
int64_t StreamBytesLeft(CSStream& stream);
// Checks a count of nElementSize-byte elements: not beyond nMaxCount, not beyond the bytes left.
bool CheckElementCount(CSStream& stream, int64_t nCount, int nElementSize, int64_t nMaxCount, const char* szWhat);
// Checks a stored record count: not negative, not beyond the sane maximum, not more records of at least
// nMinBytes each than the stream still holds. Reported with szWhat.
bool CheckLevelRecordCount(CSStream& stream, int32_t nCount, int64_t nMinBytes, const char* szWhat);
// Reads nBytes into pData; false (reported with szWhat) when the stream ended or failed.
bool ReadLevelBytes(CSStream& stream, void* pData, int64_t nBytes, const char* szWhat);
// Reads one int32; false (reported with szWhat) when the stream ended or failed.
bool ReadLevelInt(CSStream& stream, int32_t& nValue, const char* szWhat);
// Writes a block in chunks the stream accepts, and one int32; false when the stream failed.
bool WriteLevelBlock(CSStream& stream, const void* pData, int64_t nBytes);
bool WriteLevelInt(CSStream& stream, int32_t nValue);
