#include "enginecore/StdLib/Archive.h"

#include <functional>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/ClassRegistry.h"

CSArchive::CSArchive()
    : m_arrWrittenObjects([](const SWrittenObject* pElement, const SWrittenObject& value) {
          return std::less<const CSObject*>()(pElement->m_pObject, value.m_pObject);
      }),
      m_arrConvTable([](const CConvItem* pElement, const CConvItem& value) {
          return pElement->m_nOldId < value.m_nOldId;
      })
{
}

CSArchive::~CSArchive()
{
    Close();
}

int CSArchive::Attach(CSStream* pStream)
{
    if (!pStream) {
        REPORT_ERROR("Archive attached to no stream");
        return 0;
    }
    if (m_pInner || GetMode() != 0) {
        REPORT_ERROR("Archive is already attached");
        delete pStream;
        return 0;
    }
    if (!pStream->IsOk()) {
        delete pStream;
        return 0;
    }
    m_pInner = pStream;
    if (!Open(pStream->GetBufferSize(), pStream->GetMode(), pStream->GetStartOffset(), pStream->GetLength())) {
        Close();
        return 0;
    }
    CopyInnerStatus();
    // The archive reads the medium from the start through its own buffer; what the inner stream already
    // consumed (a data-file header) is passed over here.
    const int nConsumed = pStream->IsCompressed() ? pStream->GetBufferPosition() : pStream->Tell();
    if ((GetMode() & STREAM_READ) && nConsumed > 0)
        Skip(nConsumed);
    return 1;
}

int CSArchive::Close()
{
    const bool bWriting = (m_nMode & STREAM_WRITE) != 0;
    int nResult = CSStream::Close();
    if (m_pInner) {
        // The archive compressed or inflated the data itself: closing the inner stream must not finish a
        // zlib stream of its own behind the archive's. IOs offers no setter, so the mode word is reached
        // through a member pointer formed in this class.
        int IOs::*pMode = &CSArchive::m_nMode;
        m_pInner->*pMode &= ~STREAM_ZLIB_MASK;
        // The archive moved the blocks itself, so a write that failed left the inner stream's own state
        // good: it must fail its close too, or a file stream would keep the cut-off file.
        int IOs::*pState = &CSArchive::m_nState;
        if (!nResult && bWriting)
            m_pInner->*pState |= STREAM_ERROR;
        nResult = m_pInner->Close() && nResult;
        CopyInnerStatus();
        delete m_pInner;
        m_pInner = nullptr;
    }
    m_arrWrittenObjects.RemoveAll();
    m_arrConvTable.RemoveAll();
    m_nNextObjectId = 1;
    return nResult;
}

void CSArchive::CopyInnerStatus()
{
    m_nMode = m_pInner->GetMode();
    m_nState = m_pInner->GetState();
}

int CSArchive::ReadBlock(void* pBuffer, int* pnCount, int nOffset)
{
    if (!m_pInner) {
        *pnCount = 0;
        return STREAM_ERROR;
    }
    const int nResult = m_pInner->ReadBlock(pBuffer, pnCount, nOffset);
    CopyInnerStatus();
    return nResult;
}

int CSArchive::WriteBlock(const void* pBuffer, int* pnCount, int nOffset)
{
    if (!m_pInner) {
        *pnCount = 0;
        return STREAM_ERROR;
    }
    const int nResult = m_pInner->WriteBlock(pBuffer, pnCount, nOffset);
    CopyInnerStatus();
    return nResult;
}

int CSArchive::FlushBlock()
{
    if (!m_pInner)
        return STREAM_ERROR;
    const int nResult = m_pInner->FlushBlock();
    CopyInnerStatus();
    return nResult;
}

CSArchive& CSArchive::WriteObjectRef(CSObject* pObject)
{
    if (!IsOk())
        return *this;
    if (!pObject) {
        WriteU32(0);
        return *this;
    }
    const int nFound = m_arrWrittenObjects.Find({pObject, 0});
    if (nFound >= 0) {
        WriteU32(m_arrWrittenObjects[nFound].m_nId);
        return *this;
    }
    const uint32_t nId = m_nNextObjectId++;
    WriteU32(nId);
    // Recorded before its data, so that references back to it from inside (cycles) write the id alone.
    if (m_arrWrittenObjects.InsertSorted({pObject, nId}) < 0 || !WriteObject(pObject))
        Fail();
    return *this;
}

int CSArchive::WriteObject(CSObject* pObject)
{
    if (!WriteClassId(*this, pObject))
        return 0;
    pObject->Store(*this);
    return 1;
}

int CSArchive::WriteClassId(CSArchive& archive, CSObject* pObject)
{
    const uint32_t nClassId = pObject->GetClassId();
    if (!FindClassRegistration(nClassId)) {
        REPORT_ERROR("Class id 0x%X is not registered: the object cannot be archived", nClassId);
        return 0;
    }
    archive.WriteU32(nClassId);
    return archive.IsOk();
}

CSArchive& CSArchive::ReadObjectRef(CSObject*& pObject, uint32_t nExpectedClassId)
{
    pObject = nullptr;
    m_bLastRefCreated = false;
    uint32_t nId = 0;
    if (!IsOk() || !ReadU32(nId) || nId == 0)
        return *this;

    CSObject* pFound = nullptr;
    const int nIndex = m_arrConvTable.Find(CConvItem(nId, nullptr));
    if (nIndex >= 0) {
        pFound = m_arrConvTable[nIndex].m_pObject;
        const uint32_t nClassId = pFound->GetClassId();
        if (!IsClassIdOf(nClassId, nExpectedClassId)) {
            REPORT_ERROR("Archived object of class 0x%X referenced where a 0x%X is expected", nClassId,
                         nExpectedClassId);
            Fail();
        }
    } else {
        pFound = ReadNewObject(nId, nExpectedClassId);
        if (!pFound)
            Fail();
    }
    if (IsOk()) {
        pObject = pFound;
        m_bLastRefCreated = nIndex < 0;
    } else if (nIndex < 0 && pFound) {
        DiscardCreated(nId, pFound);
    }
    return *this;
}

// An object this read created but cannot hand out belongs to nobody: it is forgotten and freed (with
// whatever its own Load gave it to own).
void CSArchive::DiscardCreated(uint32_t nId, CSObject* pObject)
{
    m_arrConvTable.RemoveSorted(CConvItem(nId, pObject));
    delete pObject;
}

CSObject* CSArchive::ReadNewObject(uint32_t nId, uint32_t nExpectedClassId)
{
    CSObject* pObject = ReadClassIdAndCreate(*this, nExpectedClassId);
    if (!pObject)
        return nullptr;
    // Recorded before Load, so that references back to the object from inside its own data resolve.
    if (m_arrConvTable.InsertSorted(CConvItem(nId, pObject)) < 0) {
        delete pObject;
        return nullptr;
    }
    pObject->Load(*this);
    return pObject;
}

CSObject* CSArchive::ReadClassIdAndCreate(CSArchive& archive, uint32_t nExpectedClassId)
{
    uint32_t nClassId = 0;
    if (!archive.IsOk() || !archive.ReadU32(nClassId))
        return nullptr;
    const SClassRegistration* pRecord = FindClassRegistration(nClassId);
    if (!pRecord) {
        REPORT_ERROR("Archived object has the unknown class id 0x%X", nClassId);
        return nullptr;
    }
    // Checked before creating, as the object's data cannot be skipped once it is refused.
    if (!IsClassIdOf(nClassId, nExpectedClassId)) {
        REPORT_ERROR("Archived object of class 0x%X found where a 0x%X is expected", nClassId,
                     nExpectedClassId);
        return nullptr;
    }
    CSObject* pObject = pRecord->m_pfnCreate ? pRecord->m_pfnCreate() : nullptr;
    if (!pObject)
        REPORT_ERROR("Cannot create an archived object of class id 0x%X", nClassId);
    return pObject;
}

uint32_t CSArchive::ReadVersion()
{
    uint32_t nVersion = 0;
    ReadU32(nVersion);
    SetVersion(nVersion);
    return nVersion;
}

void CSArchive::WriteVersion(uint32_t nVersion)
{
    WriteU32(nVersion);
    SetVersion(nVersion);
}

uint32_t CSArchive::GetVersion() const
{
    return m_pInner ? static_cast<uint32_t>(m_pInner->GetDataId()) : 0;
}

void CSArchive::SetVersion(uint32_t nVersion)
{
    if (m_pInner)
        m_pInner->SetDataId(static_cast<int>(nVersion));
}

bool IsArchiveVersionAtLeast(const CSArchive& archive, uint32_t nVersion)
{
    const uint32_t nStored = archive.GetVersion();
    const uint32_t nStoredKind = (nStored >> 16) & 0xFF;
    const uint32_t nKind = (nVersion >> 16) & 0xFF;
    if (nStoredKind != nKind)
        return nStoredKind > nKind;
    return (nStored >> 24) >= (nVersion >> 24);
}
