#pragma once
#include <cstdint>

#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/SortArray.h"
#include "enginecore/StdLib/Stream.h"

// A stream of object graphs layered over another stream that it owns. Besides the plain stream
// operations it writes and reads object references: an object met for the first time is written as
// its id, its registered class id and its own Store; later references are the id alone, so shared and
// cyclic graphs are written once and read back with the same sharing.
//
// Ids come from a per-archive counter (1, 2, ...; 0 is "no object"); readers treat them as opaque keys.
// The archive's buffered stream does the compression: the inner stream only moves blocks.
//
// Failures (unregistered class on writing, unknown or unexpected class id, failed factory, truncated
// data) are reported once and leave the archive in state 2 (or 1 at the end of data): every later
// operation does nothing and every later reference reads as null. An object that a failing read
// created is freed, not handed out. Callers test IsOk at the end.
class CSArchive : public CSStream {
public:
    // One entry of the reading table: the object an id stands for in this archive.
    class CConvItem : public CSObject {
    public:
        CConvItem() = default;
        CConvItem(uint32_t nOldId, CSObject* pObject) : m_nOldId(nOldId), m_pObject(pObject) {}

        uint32_t m_nOldId = 0;
        CSObject* m_pObject = nullptr;
    };

    // An unattached archive.
    CSArchive();
    ~CSArchive() override;
    CSArchive(const CSArchive&) = delete;
    CSArchive& operator=(const CSArchive&) = delete;

    // Binds the archive to an open, good stream and takes ownership of it. Returns 1, or 0 after
    // deleting the stream.
    int Attach(CSStream* pStream);
    // Finishes the archive's own stream (a writer flushes and ends its compression), closes and deletes
    // the inner stream and forgets both tables. Returns 1 when everything ended good.
    int Close() override;

    // Block transfers go to the inner stream; its mode and state are copied back after each.
    int ReadBlock(void* pBuffer, int* pnCount, int nOffset) override;
    int WriteBlock(const void* pBuffer, int* pnCount, int nOffset) override;
    int FlushBlock() override;

    // Writes a reference to pObject (null: the id 0).
    virtual CSArchive& WriteObjectRef(CSObject* pObject);
    // Reads a reference; the result is null for id 0 and on any failure. With nExpectedClassId other
    // than 0 an object whose class id lacks any of its bits is refused (reported, state 2, null).
    virtual CSArchive& ReadObjectRef(CSObject*& pObject, uint32_t nExpectedClassId = 0);
    // True when the last ReadObjectRef created its object: the caller then holds the object's creation
    // reference (a counted holder adopts it instead of counting again).
    bool LastRefCreatedObject() const { return m_bLastRefCreated; }

    // Marks the archive failed after a format error that an object's Load found and reported: every
    // later operation does nothing and IsOk answers false.
    void MarkFailed() { Fail(); }

    // Reads the 4-byte version word of the content that follows and keeps it as the archive's version.
    uint32_t ReadVersion();
    // Writes a version word and keeps it as the archive's version.
    void WriteVersion(uint32_t nVersion);
    // The archive's version word (two tag letters, kind in byte 2, version in the top byte); 0 if none.
    uint32_t GetVersion() const;
    // Replaces the archive's version word (a reader may decide which layout follows).
    void SetVersion(uint32_t nVersion);

    // Writes the object's registered class id; 0 (nothing written) when its class is not registered.
    static int WriteClassId(CSArchive& archive, CSObject* pObject);
    // Reads a class id and creates an object of that class; null when unknown, not of the expected
    // class (0: any), or when the factory fails.
    static CSObject* ReadClassIdAndCreate(CSArchive& archive, uint32_t nExpectedClassId = 0);

protected:
    // The second halves of WriteObjectRef and ReadObjectRef, for objects met for the first time.
    virtual int WriteObject(CSObject* pObject);
    virtual CSObject* ReadNewObject(uint32_t nId, uint32_t nExpectedClassId);

private:
    // An object already written and the id it was given.
    struct SWrittenObject {
        const CSObject* m_pObject;
        uint32_t m_nId;
    };

    // Copies the inner stream's mode and state words into the archive.
    void CopyInnerStatus();
    // Frees an object created by a read that failed, and drops its id.
    void DiscardCreated(uint32_t nId, CSObject* pObject);
    // Marks the archive unusable after a format error.
    void Fail() { m_nState = STREAM_BADMODE; }

    CSStream* m_pInner = nullptr;
    // Sorted by address: every object written so far.
    CValueSortArray<SWrittenObject> m_arrWrittenObjects;
    // Sorted by old id: every object read so far.
    CValueSortArray<CConvItem> m_arrConvTable;
    uint32_t m_nNextObjectId = 1;
    bool m_bLastRefCreated = false;
};

// An archive attached to a stream at construction (see CSArchive::Attach); test IsOk for the outcome.
class CSArchiveOnStream : public CSArchive {
public:
    explicit CSArchiveOnStream(CSStream* pStream) { Attach(pStream); }
};

// True when the archive's version word is at least nVersion: the kind (byte 2) decides first, then, on
// equal kinds, the version (top byte).
bool IsArchiveVersionAtLeast(const CSArchive& archive, uint32_t nVersion);
