/*
 * Forwards the containers' element and count operations to the archive, so that their templates
 * compile against its forward declaration alone. A container's stored count goes through
 * CheckStoredCount before storage is sized with StoredCountToPreallocate. Counts and objects that
 * cannot be accepted are reported and mark the archive failed, which ends later loading too.
 */
#include "enginecore/StdLib/ElementStream.h"

#include <algorithm>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"

CSStream& ArchiveAsStream(CSArchive& archive) { return archive; }

bool ArchiveIsOk(CSArchive& archive) { return archive.IsOk(); }

int ArchiveReadUpTo(CSArchive& archive, void* pData, int nBytes)
{
    int nRead = 0;
    archive.Read(pData, &nRead, nBytes);
    return nRead;
}

bool ArchiveRead(CSArchive& archive, void* pData, int nBytes) { return ArchiveReadUpTo(archive, pData, nBytes) == nBytes; }

bool ArchiveWrite(CSArchive& archive, const void* pData, int nBytes)
{
    archive.Write(pData, nBytes);
    return archive.IsOk();
}

bool ArchiveReadInt32(CSArchive& archive, int32_t& nValue) { return archive.ReadI32(nValue); }

bool ArchiveWriteInt32(CSArchive& archive, int32_t nValue) { return archive.WriteI32(nValue); }

int64_t ArchiveBytesLeft(CSArchive& archive)
{
    const int nLength = archive.GetLength();
    const int nOffset = archive.Tell();
    if (archive.IsCompressed() || nLength < 0 || nOffset < 0)
        return -1;
    return std::max<int64_t>(0, static_cast<int64_t>(nLength) - nOffset);
}

CSObject* ArchiveReadObjectRef(CSArchive& archive, bool& bCreated)
{
    CSObject* pObject = nullptr;
    archive.ReadObjectRef(pObject);
    // Asked straight after the read, since the answer concerns only the latest reference.
    bCreated = archive.LastRefCreatedObject();
    return pObject;
}

void ArchiveWriteObjectRef(CSArchive& archive, CSObject* pObject) { archive.WriteObjectRef(pObject); }

bool CheckStoredCount(CSArchive& archive, int32_t nCount, int nMinElementBytes, int nElementSize,
                      const char* szWhat)
{
    const int64_t nBytesLeft = ArchiveBytesLeft(archive);
    const bool bTooMany = nCount < 0 || nCount > CONTAINER_MAX_STORED_COUNT ||
                          static_cast<int64_t>(nCount) * nElementSize > CONTAINER_MAX_STORED_BYTES;
    // For example, 1000 elements of at least 4 bytes need 4000 bytes, so 3000 left refuses the
    // count. A minimum of 0 or an unknown length leaves only the fixed maxima to stop a bad count.
    // The products are 64-bit, so a large count cannot wrap past the test.
    const bool bBeyondData = nBytesLeft >= 0 && static_cast<int64_t>(nCount) * nMinElementBytes > nBytesLeft;
    if (bTooMany || bBeyondData) {
        REPORT_ERROR("Stored %s claims %d elements, more than its data can hold", szWhat, nCount);
        // Nothing behind a container that cannot be read whole is read from inside its data.
        archive.MarkFailed();
        return false;
    }
    return true;
}

int StoredCountToPreallocate(CSArchive& archive, int nCount)
{
    // With an unknown length, a claim of 200000 elements sizes storage for 65536 at first.
    return ArchiveBytesLeft(archive) >= 0 ? nCount : std::min(nCount, CONTAINER_LOAD_CHUNK);
}

int CheckStoredGrowBy(int32_t nGrowBy)
{
    if (nGrowBy == -1 || (nGrowBy >= 0 && nGrowBy <= CONTAINER_MAX_GROW_BY))
        return nGrowBy;
    REPORT_ERROR("Stored array grow-by %d is out of range", nGrowBy);
    // Unlike a bad count, this does not fail the archive: the grow-by affects only allocation, so
    // loading can go on.
    return -1;
}

// pObject must not be null. The report comes first because it reads the class id from an object
// that may be deleted below.
bool RefuseArchivedObject(CSArchive& archive, CSObject* pObject, bool bCreated)
{
    REPORT_ERROR("Archived object of class 0x%X is not of the kind its holder keeps", pObject->GetClassId());
    archive.MarkFailed();
    // An object that an earlier reference created still belongs to its holders and must survive.
    if (bCreated)
        delete pObject;
    return false;
}

bool ReportNoStoredForm()
{
    REPORT_ERROR("Array of addresses has no stored form");
    return false;
}

void ReportStoredTruncated(const char* szWhat, int nRead, int nCount)
{
    REPORT_ERROR("Stored %s ends after %d of %d elements", szWhat, nRead, nCount);
}
