#pragma once
// Stream forms of container elements and the checked reading of stored element counts, shared by every
// streamable container. Plain values are written as their bytes, strings (anything with Read/Write on a
// stream) in their own form, CSObjects through their Load/Store, counted references as archive object
// references. A record whose bytes are not its stored form (padding, pointers, host-sized fields) gives
// itself `bool Read(CSStream&)` and `bool Write(CSStream&) const`, which take precedence.
// The archive is only forward-declared here: containers are included by the archive itself.
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"

class CSArchive;
class CSStream;

// The archive's stream operations, as the containers use them.
CSStream& ArchiveAsStream(CSArchive& archive);
bool ArchiveIsOk(CSArchive& archive);
// Reads exactly nBytes; false when the data ended early or the archive is not good.
bool ArchiveRead(CSArchive& archive, void* pData, int nBytes);
// Reads up to nBytes; returns the bytes delivered.
int ArchiveReadUpTo(CSArchive& archive, void* pData, int nBytes);
bool ArchiveWrite(CSArchive& archive, const void* pData, int nBytes);
bool ArchiveReadInt32(CSArchive& archive, int32_t& nValue);
bool ArchiveWriteInt32(CSArchive& archive, int32_t nValue);
// Bytes the archive can still deliver, or -1 when its length is not known (compressed data).
int64_t ArchiveBytesLeft(CSArchive& archive);
// Reads an object reference; bCreated tells that the read created the object (its creation reference
// now belongs to the caller).
CSObject* ArchiveReadObjectRef(CSArchive& archive, bool& bCreated);
void ArchiveWriteObjectRef(CSArchive& archive, CSObject* pObject);

// Largest element count any stored container may claim, and the most bytes its storage may take.
constexpr int CONTAINER_MAX_STORED_COUNT = 0x1000000;
constexpr int64_t CONTAINER_MAX_STORED_BYTES = 0x40000000;
// Without a known length, storage is sized up front for at most this many elements; the rest grows
// as elements really arrive.
constexpr int CONTAINER_LOAD_CHUNK = 0x10000;

// Checks a count read from an archive against the sane maxima and, when the archive's length is known,
// against the bytes left (at least nMinElementBytes per element). Reports and returns false when the
// count cannot be right; szWhat names the container in the report.
bool CheckStoredCount(CSArchive& archive, int32_t nCount, int nMinElementBytes, int nElementSize,
                      const char* szWhat);
// Elements to size storage for before reading nCount of them (nCount when the length is known).
int StoredCountToPreallocate(CSArchive& archive, int nCount);
// Grow-by read with an array: -1 (keep the array's own) and 0..CONTAINER_MAX_GROW_BY are taken;
// anything else is reported and read as -1.
constexpr int CONTAINER_MAX_GROW_BY = 0x100000;
int CheckStoredGrowBy(int32_t nGrowBy);
// Reports an element type without a stored form (a bare address); returns false.
bool ReportNoStoredForm();
// Refuses an object read for a holder of another kind: reported, the archive fails (so that no later
// reference reads it), and an object the read created, which nothing else holds, is freed. Returns false.
bool RefuseArchivedObject(CSArchive& archive, CSObject* pObject, bool bCreated);
// Reports that a stored container ended after nRead of nCount elements.
void ReportStoredTruncated(const char* szWhat, int nRead, int nCount);

template <class T> struct SRefTraits {
    static constexpr bool bIsRef = false;
};
template <class U> struct SRefTraits<CRef<U>> {
    static constexpr bool bIsRef = true;
    using THeld = U;
};

template <class T>
concept CStreamReadable = requires(T& t, const T& c, CSStream& s) {
    { t.Read(s) } -> std::convertible_to<bool>;
    c.Write(s);
};

// Smallest number of bytes one element's stored form can take (0: cannot be told).
template <class T> constexpr int StoredElementMinBytes()
{
    if constexpr (SRefTraits<T>::bIsRef || CStreamReadable<T>)
        return 4;
    else if constexpr (std::is_base_of_v<CSObject, T> || std::is_pointer_v<T>)
        return 0;
    else
        return sizeof(T);
}

// Reads one element in its stored form; false when the archive failed or ended on the way.
template <class T> bool LoadElement(CSArchive& archive, T& element)
{
    if constexpr (SRefTraits<T>::bIsRef) {
        using THeld = typename SRefTraits<T>::THeld;
        bool bCreated = false;
        CSObject* pObject = ArchiveReadObjectRef(archive, bCreated);
        THeld* pHeld = dynamic_cast<THeld*>(pObject);
        if (pObject && !pHeld)
            return RefuseArchivedObject(archive, pObject, bCreated);
        // The first holder of an object the read created adopts its creation reference; every later
        // reference to it counts one more.
        if (bCreated)
            element.Attach(pHeld);
        else
            element.Share(pHeld);
        return ArchiveIsOk(archive);
    } else if constexpr (CStreamReadable<T>) {
        return element.Read(ArchiveAsStream(archive)) && ArchiveIsOk(archive);
    } else if constexpr (std::is_base_of_v<CSObject, T>) {
        element.Load(archive);
        return ArchiveIsOk(archive);
    } else if constexpr (std::is_pointer_v<T>) {
        // A bare address has no stored form; only counted references are written as objects.
        (void)element;
        return ReportNoStoredForm();
    } else {
        static_assert(std::is_trivially_copyable_v<T>, "element type needs a stored form");
        return ArchiveRead(archive, &element, sizeof(T));
    }
}

// Writes one element in its stored form; false when the archive failed.
template <class T> bool StoreElement(CSArchive& archive, const T& element)
{
    if constexpr (SRefTraits<T>::bIsRef) {
        ArchiveWriteObjectRef(archive, element.Get());
        return ArchiveIsOk(archive);
    } else if constexpr (CStreamReadable<T>) {
        return element.Write(ArchiveAsStream(archive)) && ArchiveIsOk(archive);
    } else if constexpr (std::is_base_of_v<CSObject, T>) {
        const_cast<T&>(element).Store(archive);
        return ArchiveIsOk(archive);
    } else if constexpr (std::is_pointer_v<T>) {
        (void)element;
        return ReportNoStoredForm();
    } else {
        static_assert(std::is_trivially_copyable_v<T>, "element type needs a stored form");
        return ArchiveWrite(archive, &element, sizeof(T));
    }
}
