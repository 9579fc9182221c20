#include "gamecore/ScriptRuntime/ZCAsmGen.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"

#include <algorithm>
#include <cstring>

const SDebugInfoHooks* s_pDebugInfoHooks = nullptr;
bool s_bReadScriptDebugInfo = false;

namespace {
constexpr int DATA_GROW_BY = 4096;
constexpr int LABEL_GROW_BY = 4096;

// A stored count of elements of nElementBytes each: bounded by the image's limit and the data left.
bool ReadCount(CSArchive& archive, int nElementBytes, const char* szWhat, int& nCount)
{
    uint32_t nStored = 0;
    if (!archive.ReadU32(nStored))
        return false;
    if (nStored > static_cast<uint32_t>(CZCAsmGen::MAX_BLOCK_BYTES / nElementBytes)) {
        REPORT_ERROR("Compiled script unit: %s of %u elements is too large", szWhat, nStored);
        return false;
    }
    nCount = static_cast<int>(nStored);
    return CheckStoredCount(archive, nCount, nElementBytes, nElementBytes, szWhat);
}

// Sizes an array (or the code buffer) chunk by chunk while the elements really arrive, so a count that
// the data cannot back never becomes one large allocation. fnReadRange(pFirst, n) returns how many of
// the n elements it read.
template <class TArray, class FnReadRange>
bool ReadElements(CSArchive& archive, TArray& arr, int nCount, const char* szWhat, FnReadRange fnReadRange)
{
    int nDone = 0;
    int nTarget = StoredCountToPreallocate(archive, nCount);
    while (nDone < nCount) {
        arr.SetSize(nTarget);
        if (arr.GetSize() != nTarget)
            return false;
        const int nRead = fnReadRange(arr.GetData() + nDone, nTarget - nDone);
        if (nRead != nTarget - nDone) {
            ReportStoredTruncated(szWhat, nDone + std::max(nRead, 0), nCount);
            return false;
        }
        nDone = nTarget;
        nTarget = std::min(nCount, nDone + CONTAINER_LOAD_CHUNK);
    }
    return true;
}

// A count and that many records, each read field by field by fnReadOne.
template <class T, class FnReadOne>
bool ReadRecords(CSArchive& archive, CSArray<T>& arr, const char* szWhat, FnReadOne fnReadOne)
{
    int nCount = 0;
    return ReadCount(archive, sizeof(T), szWhat, nCount) &&
           ReadElements(archive, arr, nCount, szWhat, [&](T* pFirst, int n) {
               int i = 0;
               while (i < n && fnReadOne(pFirst[i]))
                   ++i;
               return i;
           });
}

// A count and that many 32-bit words.
template <class T>
bool ReadWords(CSArchive& archive, CSArray<T>& arr, const char* szWhat)
{
    static_assert(sizeof(T) == 4);
    return ReadRecords(archive, arr, szWhat, [&](T& value) {
        uint32_t nWord = 0;
        const bool bOk = archive.ReadU32(nWord);
        std::memcpy(&value, &nWord, 4);
        return bOk;
    });
}

// A count and that many bytes.
template <class TArray>
bool ReadBytes(CSArchive& archive, TArray& arr, const char* szWhat)
{
    int nCount = 0;
    return ReadCount(archive, 1, szWhat, nCount) &&
           ReadElements(archive, arr, nCount, szWhat,
                        [&](uint8_t* pFirst, int n) { return ArchiveReadUpTo(archive, pFirst, n); });
}

template <class T>
bool WriteWords(CSStream& stream, const CSArray<T>& arr)
{
    static_assert(sizeof(T) == 4);
    stream.WriteU32(static_cast<uint32_t>(arr.GetSize()));
    for (const T& value : arr) {
        uint32_t nWord = 0;
        std::memcpy(&nWord, &value, 4);
        stream.WriteU32(nWord);
    }
    return stream.IsOk();
}

bool WriteBytes(CSStream& stream, const uint8_t* pBytes, int nCount)
{
    stream.WriteU32(static_cast<uint32_t>(nCount));
    if (nCount > 0)
        stream.Write(pBytes, nCount);
    return stream.IsOk();
}

// True when a 32-bit field at nOffset lies inside nCodeSize bytes.
bool FieldInCode(uint32_t nOffset, int nCodeSize)
{
    return static_cast<uint64_t>(nOffset) + 4 <= static_cast<uint64_t>(nCodeSize);
}
}  // namespace

CZCAsmGen::CZCAsmGen()
{
    m_arrData.SetGrowBy(DATA_GROW_BY);
    GetLabels().SetGrowBy(LABEL_GROW_BY);
}

CZCAsmGen::~CZCAsmGen()
{
    DeleteDebugInfo();
}

void CZCAsmGen::DeleteDebugInfo()
{
    if (m_pDebugInfo && s_pDebugInfoHooks)
        s_pDebugInfoHooks->pfnDelete(m_pDebugInfo);
    m_pDebugInfo = nullptr;
}

void CZCAsmGen::Clear()
{
    DeleteDebugInfo();
    m_nInstanceSize = 0;
    m_arrData.RemoveAll();
    m_arrValues.RemoveAll();
    m_arrFunctions.RemoveAll();
    m_arrRelocations.RemoveAll();
    m_arrCommands.RemoveAll();
    m_arrEvents.RemoveAll();
    m_arrStates.RemoveAll();
    GetCode().Release();
}

bool CZCAsmGen::ReadHeader(CSStream& stream)
{
    uint8_t aHeader[8] = {};
    if (stream.Read(aHeader, 8) != 8)
        return false;
    uint32_t nMagic = 0, nVersion = 0;
    for (int i = 0; i < 4; ++i) {
        nMagic |= static_cast<uint32_t>(aHeader[i]) << (8 * i);
        nVersion |= static_cast<uint32_t>(aHeader[4 + i]) << (8 * i);
    }
    return nMagic == UNIT_MAGIC && nVersion == UNIT_VERSION;
}

int CZCAsmGen::Read(CSArchive& archive)
{
    if (!ReadHeader(archive)) {
        REPORT_ERROR("Not a compiled script unit of version %08x", UNIT_VERSION);
        return 0;
    }
    Clear();
    if (!ReadBody(archive)) {
        Clear();
        return 0;
    }
    return 1;
}

int CZCAsmGen::ReadBody(CSArchive& archive)
{
    int32_t nInstanceSize = 0;
    if (!archive.ReadI32(nInstanceSize))
        return 0;
    if (nInstanceSize < 0 || nInstanceSize > MAX_BLOCK_BYTES) {
        REPORT_ERROR("Compiled script unit: instance data size %d is out of range", nInstanceSize);
        return 0;
    }
    m_nInstanceSize = nInstanceSize;

    const bool bTablesOk =
        ReadBytes(archive, m_arrData, "script data block") && ReadWords(archive, m_arrValues, "script value table") &&
        ReadWords(archive, m_arrRelocations, "script relocation table") &&
        ReadRecords(archive, m_arrFunctions, "script native call table",
                    [&](SFunction& f) { return archive.ReadU32(f.m_nCodeOffset) && archive.ReadU32(f.m_nNativeIndex); }) &&
        ReadWords(archive, m_arrStates, "script state table") &&
        ReadRecords(archive, m_arrCommands, "script command table",
                    [&](SCommand& c) {
                        return archive.ReadU32(c.m_nEntry) && archive.ReadU32(c.m_nParamTable) &&
                               archive.ReadU32(c.m_anCarried[0]) && archive.ReadU32(c.m_anCarried[1]);
                    }) &&
        ReadWords(archive, m_arrEvents, "script event table") && ReadBytes(archive, GetCode(), "script code");
    if (!bTablesOk || !CheckLayout())
        return 0;

    uint32_t nDebugFlag = 0;
    if (!archive.ReadU32(nDebugFlag))
        return 0;
    if (nDebugFlag != 0 && s_bReadScriptDebugInfo && s_pDebugInfoHooks) {
        m_pDebugInfo = s_pDebugInfoHooks->pfnRead(archive);
        return m_pDebugInfo != nullptr;
    }
    // Whatever follows stays unread: without the switch the debug block is skipped as a whole.
    return 1;
}

bool CZCAsmGen::CheckLayout() const
{
    const int nCode = GetCode().GetSize();
    for (int i = 0; i < m_arrRelocations.GetSize(); ++i) {
        if (!FieldInCode(m_arrRelocations[i], nCode)) {
            REPORT_ERROR("Compiled script unit: relocation %d at %u lies outside %d bytes of code", i,
                         m_arrRelocations[i], nCode);
            return false;
        }
    }
    for (int i = 0; i < m_arrFunctions.GetSize(); ++i) {
        if (!FieldInCode(m_arrFunctions[i].m_nCodeOffset, nCode)) {
            REPORT_ERROR("Compiled script unit: native call %d at %u lies outside %d bytes of code", i,
                         m_arrFunctions[i].m_nCodeOffset, nCode);
            return false;
        }
    }
    // Every state exists; a command or event at offset 0 is absent.
    for (int i = 0; i < m_arrStates.GetSize(); ++i) {
        if (m_arrStates[i].m_nEntry >= static_cast<uint32_t>(nCode)) {
            REPORT_ERROR("Compiled script unit: state %d at %u lies outside %d bytes of code", i,
                         m_arrStates[i].m_nEntry, nCode);
            return false;
        }
    }
    for (int i = 0; i < m_arrCommands.GetSize(); ++i) {
        if (m_arrCommands[i].m_nEntry >= static_cast<uint32_t>(nCode) && m_arrCommands[i].m_nEntry != 0) {
            REPORT_ERROR("Compiled script unit: command %d at %u lies outside %d bytes of code", i,
                         m_arrCommands[i].m_nEntry, nCode);
            return false;
        }
    }
    for (int i = 0; i < m_arrEvents.GetSize(); ++i) {
        if (m_arrEvents[i].m_nEntry >= static_cast<uint32_t>(nCode) && m_arrEvents[i].m_nEntry != 0) {
            REPORT_ERROR("Compiled script unit: event %d at %u lies outside %d bytes of code", i,
                         m_arrEvents[i].m_nEntry, nCode);
            return false;
        }
    }
    return true;
}

bool CZCAsmGen::CheckNativeIndexes(uint32_t nNativeCount) const
{
    for (int i = 0; i < m_arrFunctions.GetSize(); ++i) {
        if (m_arrFunctions[i].m_nNativeIndex >= nNativeCount) {
            REPORT_ERROR("Compiled script unit: native call %d names native %u of %u", i,
                         m_arrFunctions[i].m_nNativeIndex, nNativeCount);
            return false;
        }
    }
    return true;
}

int CZCAsmGen::Write(CSStream& stream) const
{
    stream.WriteU32(UNIT_MAGIC);
    stream.WriteU32(UNIT_VERSION);
    stream.WriteI32(m_nInstanceSize);
    WriteBytes(stream, m_arrData.GetData(), m_arrData.GetSize());
    WriteWords(stream, m_arrValues);
    WriteWords(stream, m_arrRelocations);
    stream.WriteU32(static_cast<uint32_t>(m_arrFunctions.GetSize()));
    for (const SFunction& f : m_arrFunctions) {
        stream.WriteU32(f.m_nCodeOffset);
        stream.WriteU32(f.m_nNativeIndex);
    }
    WriteWords(stream, m_arrStates);
    stream.WriteU32(static_cast<uint32_t>(m_arrCommands.GetSize()));
    for (const SCommand& c : m_arrCommands) {
        stream.WriteU32(c.m_nEntry);
        stream.WriteU32(c.m_nParamTable);
        stream.WriteU32(c.m_anCarried[0]);
        stream.WriteU32(c.m_anCarried[1]);
    }
    WriteWords(stream, m_arrEvents);
    WriteBytes(stream, GetCode().GetData(), GetCode().GetSize());
    const bool bDebug = m_pDebugInfo && s_pDebugInfoHooks;
    stream.WriteU32(bDebug ? 1 : 0);
    if (bDebug)
        s_pDebugInfoHooks->pfnWrite(*m_pDebugInfo, stream);
    return stream.IsOk() ? 1 : 0;
}

void CZCAsmGen::CopyTables(CZCAsmGen& dest, const CZCAsmGen& source)
{
    dest.m_nInstanceSize = source.m_nInstanceSize;
    dest.m_arrData.Copy(source.m_arrData);
    dest.m_arrValues.Copy(source.m_arrValues);
    dest.m_arrRelocations.Copy(source.m_arrRelocations);
    dest.m_arrFunctions.Copy(source.m_arrFunctions);
    dest.m_arrStates.Copy(source.m_arrStates);
    dest.m_arrCommands.Copy(source.m_arrCommands);
    dest.m_arrEvents.Copy(source.m_arrEvents);
}

bool CZCAsmGen::CopyCode(CZCAsmGen& dest, const CZCAsmGen& source)
{
    const int nSize = source.GetCode().GetSize();
    if (!dest.GetCode().SetSize(nSize))
        return false;
    if (nSize > 0)
        std::memcpy(dest.GetCode().GetData(), source.GetCode().GetData(), static_cast<size_t>(nSize));
    return true;
}
