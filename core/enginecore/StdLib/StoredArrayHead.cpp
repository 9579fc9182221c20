/*
 * The writer and the reader move the same two int32 values, count first, so a change to one needs
 * the same change in the other.
 */
#include "enginecore/StdLib/StoredArrayHead.h"

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"

bool WriteStoredArrayHead(CSArchive& archive, size_t nCount)
{
    return archive.WriteI32(static_cast<int32_t>(nCount)) && archive.WriteI32(STORED_ARRAY_GROW_BY);
}

bool ReadStoredArrayHead(CSArchive& archive, int32_t& nCount, int nMinElementBytes, const char* szWhat)
{
    int32_t nGrowBy = 0;
    archive.ReadI32(nCount);
    archive.ReadI32(nGrowBy);
    // IsOk is asked first, so the count of a failed read is never judged.
    if (archive.IsOk() && CheckStoredCount(archive, nCount, nMinElementBytes, nMinElementBytes, szWhat))
        return true;
    archive.MarkFailed();
    nCount = 0;
    return false;
}
