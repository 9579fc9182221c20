/*
 * Reads, stores, edits and frees the records of the parameter file. A template keeps two parallel
 * tables, a code byte and a 32-bit slot per parameter; the slot holds the value itself or the
 * address of a string or array, and the code decides how it is read, stored and freed. Read and
 * Store walk the fields in the same order and must be changed together. The arena flag taken at
 * the start of a read decides later whether blocks are released one by one or merely forgotten.
 */
#include "gamecore/Session/ParamsInfo.h"

#include <cstring>
#include <type_traits>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"

namespace {

bool IsArrayCode(uint8_t nCode) { return nCode >= PARAM_INT_ARRAY && nCode <= PARAM_STRING_ARRAY; }
// The shift is 6: an int array of code 4 becomes 10, a string array of code 7 becomes 13. Such a
// slot points at an array that templates share, so FreeParam passes it over.
bool IsSharedEmptyCode(uint8_t nCode)
{
    return nCode >= PARAM_INT_ARRAY + PARAM_SHARED_EMPTY_SHIFT && nCode <= PARAM_SHARED_EMPTY_LAST;
}

// Calls fn with a null pointer of the array type behind an array code (4..7, or 10..13).
template <class FN> void WithArrayType(uint8_t nCode, FN fn)
{
    // The null pointer only carries the element type to the generic lambda. For a code that is no
    // array fn is not called, so callers that want a result preset it.
    switch (IsSharedEmptyCode(nCode) ? nCode - PARAM_SHARED_EMPTY_SHIFT : nCode) {
    case PARAM_INT_ARRAY: fn(static_cast<CParamsSimpleArray<int32_t>*>(nullptr)); break;
    case PARAM_FLOAT_ARRAY: fn(static_cast<CParamsSimpleArray<float>*>(nullptr)); break;
    case PARAM_DWORD_ARRAY: fn(static_cast<CParamsSimpleArray<uint32_t>*>(nullptr)); break;
    case PARAM_STRING_ARRAY: fn(static_cast<CParamsSimpleArray<CSStringA>*>(nullptr)); break;
    default: break;
    }
}

// Slot value of a shared empty code (10..13): the address of that element type's empty array.
uint32_t SharedEmptyAddress(uint8_t nCode)
{
    uint32_t nAddress = 0;
    WithArrayType(nCode, [&](auto* pType) {
        const auto* pEmpty = std::remove_pointer_t<decltype(pType)>::GetSharedEmpty();
        nAddress = pEmpty ? pEmpty->GetAddress() : 0;
    });
    return nAddress;
}

// A stored list of nCount int32 into a block of its own; false when the data cannot hold it.
bool ReadIntList(CSArchive& archive, int nCount, bool bArena, int32_t*& pList, const char* szWhat)
{
    pList = nullptr;
    if (nCount == 0)
        return true;
    if (!CheckStoredCount(archive, nCount, 4, 4, szWhat))
        return false;
    // The count is widened to 64 bits before multiplying so that the size cannot wrap. The block
    // is in pList before it is filled, so after a failed read the owner can still free it.
    pList = static_cast<int32_t*>(AllocParamData(static_cast<int64_t>(nCount) * 4, bArena));
    return pList && ArchiveRead(archive, pList, nCount * 4);
}

// A heap copy of nCount int32 (null for none).
int32_t* CopyIntList(const int32_t* pValues, int nCount)
{
    if (nCount <= 0)
        return nullptr;
    auto* pList = static_cast<int32_t*>(AllocParamData(static_cast<int64_t>(nCount) * 4, false));
    if (pList)
        std::memcpy(pList, pValues, static_cast<size_t>(nCount) * 4);
    return pList;
}

} // namespace

// ---- CUpdateInfo ----

int32_t CUpdateInfo::GetIntListEntry(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nIntCount ? m_pIntList[nIndex] : 0;
}

uint8_t CUpdateInfo::GetParamCode(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nParamCount ? m_pCodes[nIndex] : static_cast<uint8_t>(PARAM_NONE);
}

uint32_t CUpdateInfo::GetWord(int nIndex) const
{
    // The raw slot, whatever the code: for a string or array this is an address, not a value.
    return nIndex >= 0 && nIndex < m_nParamCount ? m_pSlots[nIndex] : 0;
}

int32_t CUpdateInfo::GetInt(int nIndex) const
{
    // GetParamCode answers PARAM_NONE for an index outside the table, so this one comparison
    // guards the slot access too; it relies on PARAM_NONE lying above PARAM_SCALAR_LAST.
    return GetParamCode(nIndex) <= PARAM_SCALAR_LAST ? static_cast<int32_t>(m_pSlots[nIndex]) : 0;
}

float CUpdateInfo::GetFloat(int nIndex) const
{
    // The slot's bits are copied, not converted: 0x3F800000 reads as 1.0.
    float fValue = 0.0f;
    if (GetParamCode(nIndex) <= PARAM_SCALAR_LAST)
        std::memcpy(&fValue, &m_pSlots[nIndex], sizeof(fValue));
    return fValue;
}

const char* CUpdateInfo::GetString(int nIndex) const
{
    const uint8_t nCode = GetParamCode(nIndex);
    if (nCode != PARAM_STRING && nCode != PARAM_OWNED_STRING)
        return nullptr;
    return ParamPointer<const char>(m_pSlots[nIndex]);
}

void CUpdateInfo::SetIntList(const int32_t* pValues, int nCount)
{
    // The count is kept and stored in one byte. A count out of range leaves the old list in place.
    if (nCount < 0 || nCount > 255) {
        REPORT_ERROR("A template's int list holds 0 to 255 values, not %d", nCount);
        return;
    }
    // The old list is released before the new one is copied, so pValues must not point into it.
    FreeParamData(m_pIntList, m_bArena);
    m_pIntList = CopyIntList(pValues, nCount);
    m_nIntCount = static_cast<uint8_t>(m_pIntList ? nCount : 0);
}

uint32_t CUpdateInfo::NewParamString(const char* szText)
{
    if (!szText)
        return 0;
    const size_t nLength = std::strlen(szText);
    // The extra byte ends the text, but no zero is written to it here: the text relies on
    // AllocParamData giving zeroed memory.
    char* pBuffer = static_cast<char*>(AllocParamData(static_cast<int64_t>(nLength) + 1, false));
    if (!pBuffer)
        return 0;
    std::memcpy(pBuffer, szText, nLength);
    return ParamAddress(pBuffer);
}

bool CUpdateInfo::SetScalarParam(int nIndex, uint32_t nSlot)
{
    if (m_bArena || nIndex < 0 || nIndex >= m_nParamCount || m_pCodes[nIndex] > 2)
        return false;
    m_pSlots[nIndex] = nSlot;
    return true;
}

bool CUpdateInfo::SetStringListParam(int nIndex, const char* szText)
{
    if (nIndex < 0 || nIndex >= m_nParamCount)
        return false;
    const uint8_t nCode = m_pCodes[nIndex];
    if (nCode != PARAM_STRING_ARRAY && nCode != PARAM_STRING_ARRAY + PARAM_SHARED_EMPTY_SHIFT)
        return false;
    auto* pList = ParamPointer<CParamsSimpleArray<CSStringA>>(m_pSlots[nIndex]);
    if (nCode != PARAM_STRING_ARRAY) {
        // The shared empty list belongs to every template that has none: this one gets its own.
        pList = CParamsSimpleArray<CSStringA>::Create(m_bArena);
        if (!pList)
            return false;
        // Code and slot change together, once the new list exists. From here on StoreParam writes
        // the list out and FreeParam destroys it, which neither does for code 13.
        m_pCodes[nIndex] = PARAM_STRING_ARRAY;
        m_pSlots[nIndex] = pList->GetAddress();
    }
    if (!pList->SetSize(szText ? 1 : 0))
        return false;
    if (szText)
        pList->GetData()[0] = szText;
    return true;
}

int CUpdateInfo::AddParam(uint8_t nCode, uint32_t nSlot)
{
    // The count stops at 0xFFFF / 4 = 16383 because the table size, four bytes a slot, must fit 16
    // bits: 16383 * 4 = 65532, while 16384 * 4 = 65536 would become 0. On -1 the template is
    // unchanged and nSlot is not freed, so it stays with the caller.
    if (m_bArena || m_nParamCount >= 0xFFFF / 4 || (nCode == PARAM_OBJECT && nSlot != 0)) {
        REPORT_ERROR("Parameter of code %d cannot be added to template \"%s\"", nCode, m_strName.GetText());
        return -1;
    }
    if (IsSharedEmptyCode(nCode)) {
        nSlot = SharedEmptyAddress(nCode);
    }
    const int nIndex = m_nParamCount;
    auto* pCodes = static_cast<uint8_t*>(AllocParamData(nIndex + 1, false));
    auto* pSlots = static_cast<uint32_t*>(AllocParamData((nIndex + 1) * 4, false));
    if (!pCodes || !pSlots) {
        FreeParamData(pCodes, false);
        FreeParamData(pSlots, false);
        return -1;
    }
    // The first parameter has no old tables to copy from. Copied slots keep their addresses, so
    // strings and arrays move to the new table and only the old tables themselves are freed.
    if (nIndex > 0) {
        std::memcpy(pCodes, m_pCodes, nIndex);
        std::memcpy(pSlots, m_pSlots, nIndex * 4);
    }
    FreeParamData(m_pCodes, false);
    FreeParamData(m_pSlots, false);
    pCodes[nIndex] = nCode;
    pSlots[nIndex] = nSlot;
    m_pCodes = pCodes;
    m_pSlots = pSlots;
    m_nParamCount = static_cast<uint16_t>(nIndex + 1);
    m_nTableSize = static_cast<uint16_t>(m_nParamCount * 4);
    return nIndex;
}

bool CUpdateInfo::Read(CSArchive& archive)
{
    // Must come before the flag is set: it frees by the old flag and then clears it.
    FreeData();
    m_bArena = s_bParamsArena;
    if (!m_strName.Read(archive) || !archive.ReadU8(m_nIntCount) ||
        !ReadIntList(archive, m_nIntCount, m_bArena, m_pIntList, "template int list")) {
        m_nIntCount = 0;
        REPORT_ERROR("Parameter template \"%s\" is damaged", m_strName.GetText());
        return false;
    }
    if (!ReadParams(archive)) {
        REPORT_ERROR("Parameters of template \"%s\" are damaged", m_strName.GetText());
        return false;
    }
    return true;
}

bool CUpdateInfo::ReadParams(CSArchive& archive)
{
    uint16_t nCount = 0;
    if (!archive.ReadU16(nCount) || !archive.ReadU16(m_nTableSize) || !archive.ReadU16(m_nThirdWord))
        return false;
    // A smaller table could not hold one slot per parameter.
    if (m_nTableSize < nCount * 4 || !CheckStoredCount(archive, nCount, 1, 5, "template parameters"))
        return false;
    if (nCount == 0)
        return true;
    m_pCodes = static_cast<uint8_t*>(AllocParamData(nCount, m_bArena));
    m_pSlots = static_cast<uint32_t*>(AllocParamData(nCount * 4, m_bArena));
    if (!m_pCodes || !m_pSlots || !ArchiveRead(archive, m_pCodes, nCount))
        return false;
    // Counted from here on, so that a failure frees just what the slots own.
    for (int i = 0; i < nCount; ++i) {
        // The parameter is counted before it is read: a failure at index 3 leaves a count of 4, so
        // FreeData releases what slot 3 already holds and does not touch later slots.
        m_nParamCount = static_cast<uint16_t>(i + 1);
        if (!ReadParam(archive, i))
            return false;
    }
    return true;
}

bool CUpdateInfo::ReadParam(CSArchive& archive, int nIndex)
{
    uint8_t& nCode = m_pCodes[nIndex];
    uint32_t& nSlot = m_pSlots[nIndex];
    if (nCode <= PARAM_SCALAR_LAST)
        return archive.ReadU32(nSlot);
    if (nCode == PARAM_STRING) {
        int32_t nLength = 0;
        if (!archive.ReadI32(nLength))
            return false;
        if (nLength == 0)
            return true;
        if (!CheckStoredCount(archive, nLength, 1, 1, "parameter string"))
            return false;
        char* pBuffer = static_cast<char*>(AllocParamData(static_cast<int64_t>(nLength) + 1, m_bArena));
        if (!pBuffer)
            return false;
        // Stored before the characters are read, so a text cut short is still known to FreeParam.
        nSlot = ParamAddress(pBuffer);
        return ArchiveRead(archive, pBuffer, nLength);
    }
    if (IsArrayCode(nCode)) {
        int32_t nPresent = 0;
        int32_t nReserved = 0;
        if (!archive.ReadI32(nPresent) || !archive.ReadI32(nReserved))
            return false;
        // Two zero words mean an empty array with no body. nCode refers into the table, so the
        // template's own code changes, for example from 4 to 10, and the shared array is not
        // destroyed with the template.
        if (nPresent == 0 && nReserved == 0) {
            nCode = static_cast<uint8_t>(nCode + PARAM_SHARED_EMPTY_SHIFT);
            nSlot = SharedEmptyAddress(nCode);
            return true;
        }
        bool bRead = false;
        WithArrayType(nCode, [&](auto* pType) {
            auto* pArray = std::remove_pointer_t<decltype(pType)>::Create(m_bArena);
            nSlot = pArray ? pArray->GetAddress() : 0;
            bRead = pArray && pArray->Load(archive);
        });
        return bRead;
    }
    // Codes 8 and above carry nothing; a shared empty code still points at its shared array.
    if (IsSharedEmptyCode(nCode)) {
        nSlot = SharedEmptyAddress(nCode);
    }
    return true;
}

void CUpdateInfo::Store(CSArchive& archive)
{
    m_strName.Write(archive);
    archive.WriteU8(m_nIntCount);
    if (m_nIntCount > 0)
        archive.Write(m_pIntList, m_nIntCount * 4);
    archive.WriteU16(m_nParamCount);
    archive.WriteU16(m_nTableSize);
    archive.WriteU16(m_nThirdWord);
    if (m_nParamCount > 0)
        archive.Write(m_pCodes, m_nParamCount);
    for (int i = 0; i < m_nParamCount; ++i)
        StoreParam(archive, i);
}

void CUpdateInfo::StoreParam(CSArchive& archive, int nIndex) const
{
    // Codes 10..13 match no branch below: the code byte already written by Store is enough, since
    // ReadParam finds the shared array from it. An int array read as code 4 with two zero words is
    // thus written as code 10 with nothing after it.
    const uint8_t nCode = m_pCodes[nIndex];
    const uint32_t nSlot = m_pSlots[nIndex];
    if (nCode <= PARAM_SCALAR_LAST) {
        archive.WriteU32(nSlot);
    } else if (nCode == PARAM_STRING) {
        const char* szText = ParamPointer<const char>(nSlot);
        const int nLength = szText ? static_cast<int>(std::strlen(szText)) : 0;
        archive.WriteI32(nLength);
        if (nLength > 0)
            archive.Write(szText, nLength);
    } else if (IsArrayCode(nCode)) {
        // An array code whose slot is 0 writes two zero words, which ReadParam takes for an empty
        // array.
        archive.WriteI32(nSlot != 0 ? 1 : 0);
        archive.WriteI32(0);
        if (nSlot != 0) {
            WithArrayType(nCode, [&](auto* pType) {
                ParamPointer<const std::remove_pointer_t<decltype(pType)>>(nSlot)->Store(archive);
            });
        }
    }
}

void CUpdateInfo::FreeParam(int nIndex)
{
    const uint8_t nCode = m_pCodes[nIndex];
    const uint32_t nSlot = m_pSlots[nIndex];
    if (nCode == PARAM_STRING || nCode == PARAM_OWNED_STRING) {
        FreeParamData(ParamPointer<void>(nSlot), m_bArena);
    } else if (IsArrayCode(nCode)) {
        WithArrayType(nCode, [&](auto* pType) {
            std::remove_pointer_t<decltype(pType)>::Destroy(ParamPointer<std::remove_pointer_t<decltype(pType)>>(nSlot));
        });
    }
}

void CUpdateInfo::FreeData()
{
    // Arena blocks are not freed singly; their pointers are just dropped. FreeParam reads codes
    // and slots, so the parameters go before the two tables.
    if (!m_bArena) {
        for (int i = 0; i < m_nParamCount; ++i)
            FreeParam(i);
        FreeParamData(m_pIntList, false);
        FreeParamData(m_pCodes, false);
        FreeParamData(m_pSlots, false);
    }
    m_pIntList = nullptr;
    m_pCodes = nullptr;
    m_pSlots = nullptr;
    m_nIntCount = 0;
    m_nParamCount = 0;
    m_nTableSize = 0;
    m_bArena = false;
}

// ---- CItemInfo ----

bool CItemInfo::Read(CSArchive& archive)
{
    int32_t nCount = 0;
    if (!archive.ReadI32(m_nWordA) || !archive.ReadI32(m_nWordB) || !archive.ReadI32(nCount)) {
        REPORT_ERROR("Parameter item group ends early");
        m_arrTemplates.SetSize(0);
        return false;
    }
    return ReadParamRecords(archive, m_arrTemplates, nCount, UPDATE_INFO_MIN_BYTES, "item group templates");
}

void CItemInfo::Store(CSArchive& archive)
{
    archive.WriteI32(m_nWordA);
    archive.WriteI32(m_nWordB);
    archive.WriteI32(m_arrTemplates.GetSize());
    for (CUpdateInfo& update : m_arrTemplates)
        update.Store(archive);
}

// ---- CResearchInfo ----

int32_t CResearchInfo::GetListEntry(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetListCount() ? m_pList[nIndex] : 0;
}

// Words are numbered from 1: word 7 goes to m_anWords[6]. Numbers outside 1..14 are ignored
// without a report.
void CResearchInfo::SetWord(int nWord, int32_t nValue)
{
    // Word 15 is the list's length: it follows the list.
    if (nWord >= 1 && nWord < 15)
        m_anWords[nWord - 1] = nValue;
}

void CResearchInfo::SetList(const int32_t* pValues, int nCount)
{
    // This also clears the arena flag, which matters because the copy comes from the heap and has
    // to be freed later.
    FreeList();
    m_pList = CopyIntList(pValues, nCount);
    m_anWords[14] = m_pList ? nCount : 0;
}

bool CResearchInfo::Read(CSArchive& archive)
{
    FreeList();
    m_bArena = s_bParamsArena;
    bool bOk = true;
    // The two strings stand between words 6 and 7 in the file, hence two loops. bOk stops the
    // chain at the first failure, and words not reached keep their earlier values.
    for (int i = 0; i < 6 && bOk; ++i)
        bOk = archive.ReadI32(m_anWords[i]);
    bOk = bOk && m_strName.Read(archive) && m_strText.Read(archive);
    for (int i = 6; i < 15 && bOk; ++i)
        bOk = archive.ReadI32(m_anWords[i]);
    bOk = bOk && ReadIntList(archive, m_anWords[14], m_bArena, m_pList, "research list");
    if (!bOk) {
        // The length is cleared even when the words themselves were read, so that it does not
        // promise entries the list lacks.
        m_anWords[14] = 0;
        REPORT_ERROR("Research entry \"%s\" is damaged", m_strName.GetText());
    }
    return bOk;
}

void CResearchInfo::Store(CSArchive& archive)
{
    for (int i = 0; i < 6; ++i)
        archive.WriteI32(m_anWords[i]);
    m_strName.Write(archive);
    m_strText.Write(archive);
    for (int i = 6; i < 15; ++i)
        archive.WriteI32(m_anWords[i]);
    if (GetListCount() > 0)
        archive.Write(m_pList, GetListCount() * 4);
}

void CResearchInfo::FreeList()
{
    FreeParamData(m_pList, m_bArena);
    m_pList = nullptr;
    m_anWords[14] = 0;
    m_bArena = false;
}
