/*
 * Moves the debug-information block of a compiled unit between a stream and its structures, field
 * by field in a fixed order. Each record type has a Read and a Write that mirror each other, and
 * ReadArray and WriteArray apply those pairs to arrays, including blocks that hold arrays of their
 * own. A static initialiser sets s_pDebugInfoHooks, through which unit images reach this code.
 * Fields carry no tags, so a change of order on one side must be made on the other too.
 */
#include "gamecore/ScriptRuntime/ZarnoCDebugInfo.h"

#include "enginecore/StdLib/Stream.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"

namespace {
bool ReadInts(CSStream& stream, int32_t* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        if (!stream.ReadI32(pValues[i]))
            return false;
    }
    return true;
}

bool WriteInts(CSStream& stream, const int32_t* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        stream.WriteI32(pValues[i]);
    return stream.IsOk();
}

// Count, growth step, elements. Elements are added one by one as they arrive, so a count that the
// data cannot back costs nothing; a stored step of -1 keeps the array's own.
template <class T> bool ReadArray(CSStream& stream, CSArray<T>& arr)
{
    int32_t nCount = 0, nGrowBy = 0;
    if (!stream.ReadI32(nCount) || !stream.ReadI32(nGrowBy))
        return false;
    if (nGrowBy != -1)
        arr.SetGrowBy(nGrowBy);
    for (int32_t i = 0; i < nCount; ++i) {
        arr.SetSize(i + 1);
        // The size check comes first, so an array that could not grow ends the read instead of
        // being indexed past its end. With a stored count of 1000000 and data for 3 elements, the
        // array grows to 4, the fourth read fails and the loop stops. A count of 0 or less reads
        // no element and succeeds.
        if (arr.GetSize() != i + 1 || !arr[i].Read(stream))
            return false;
    }
    return true;
}

template <class T> bool WriteArray(CSStream& stream, const CSArray<T>& arr)
{
    // The growth step is stored beside the size even for an empty array, because ReadArray takes
    // both before the first element.
    stream.WriteI32(arr.GetSize());
    stream.WriteI32(arr.GetGrowBy());
    for (const T& element : arr) {
        if (!element.Write(stream))
            return false;
    }
    return stream.IsOk();
}

CZCDebugInfo* ReadDebugInfoHook(CSStream& stream)
{
    auto* pInfo = new CZCDebugInfo();
    // Read returns no outcome, so a block that ended early still yields an object with the fields
    // that arrived. The caller owns it and gives it back through DeleteDebugInfoHook.
    pInfo->Read(stream);
    return pInfo;
}

bool WriteDebugInfoHook(const CZCDebugInfo& info, CSStream& stream)
{
    return info.Write(stream);
}

void DeleteDebugInfoHook(CZCDebugInfo* pInfo)
{
    delete pInfo;
}

const SDebugInfoHooks DEBUG_INFO_HOOKS = {&ReadDebugInfoHook, &WriteDebugInfoHook, &DeleteDebugInfoHook};
// Unit images read, write and free their debug information through these.
const bool s_bHooksInstalled = (s_pDebugInfoHooks = &DEBUG_INFO_HOOKS, true);
}  // namespace

bool DbgLabelLess(const CDbgCodeLabel* pA, const CDbgCodeLabel& b)
{
    // Strict order, false for equal keys: (2, 9) comes before (3, 1), and (3, 1) before (3, 4).
    return pA->m_nKey1 < b.m_nKey1 || (pA->m_nKey1 == b.m_nKey1 && pA->m_nKey2 < b.m_nKey2);
}

bool DbgVariableLess(const CDbgVariableInfo* pA, const CDbgVariableInfo& b)
{
    return pA->m_nKey < b.m_nKey;
}

bool CDbgCodeLabel::Read(CSStream& stream)
{
    return stream.ReadI32(m_nKey1) && stream.ReadI32(m_nKey2) && ReadInts(stream, m_anValues, 3);
}

bool CDbgCodeLabel::Write(CSStream& stream) const
{
    stream.WriteI32(m_nKey1);
    stream.WriteI32(m_nKey2);
    return WriteInts(stream, m_anValues, 3);
}

bool CDbgVariableInfo::Read(CSStream& stream)
{
    // The && chain fixes the order of the reads and stops at the first failure, leaving later
    // fields as they were.
    return m_strA.Read(stream) && ReadInts(stream, m_anValues, 3) && m_strB.Read(stream) &&
           stream.ReadI32(m_nValue) && stream.ReadI32(m_nKey);
}

bool CDbgVariableInfo::Write(CSStream& stream) const
{
    m_strA.Write(stream);
    WriteInts(stream, m_anValues, 3);
    m_strB.Write(stream);
    stream.WriteI32(m_nValue);
    stream.WriteI32(m_nKey);
    return stream.IsOk();
}

bool CFunctionCallInfo::Read(CSStream& stream)
{
    return ReadInts(stream, m_anValues, 3);
}

bool CFunctionCallInfo::Write(CSStream& stream) const
{
    return WriteInts(stream, m_anValues, 3);
}

bool CDbgConstInfo::Read(CSStream& stream)
{
    return m_strName.Read(stream) && stream.ReadI32(m_nValue);
}

bool CDbgConstInfo::Write(CSStream& stream) const
{
    m_strName.Write(stream);
    stream.WriteI32(m_nValue);
    return stream.IsOk();
}

bool CDbgCodeBlockInfo::Read(CSStream& stream)
{
    // The sorted arrays go through ReadArray too, which fills them by index and does not call
    // their comparison functions.
    return m_strText.Read(stream) && ReadInts(stream, m_anValues, 4) && ReadArray(stream, m_arrVariables1) &&
           ReadArray(stream, m_arrVariables2) && ReadArray(stream, m_arrSortedLabels) &&
           ReadArray(stream, m_arrSortedVariables);
}

bool CDbgCodeBlockInfo::Write(CSStream& stream) const
{
    m_strText.Write(stream);
    WriteInts(stream, m_anValues, 4);
    return WriteArray(stream, m_arrVariables1) && WriteArray(stream, m_arrVariables2) &&
           WriteArray(stream, m_arrSortedLabels) && WriteArray(stream, m_arrSortedVariables);
}

void CZCDebugInfo::Read(CSStream& stream)
{
    // The block has no length of its own: whatever ends early leaves the remaining fields empty.
    (void)(m_strFirst.Read(stream) && ReadArray(stream, m_arrTexts) && ReadArray(stream, m_arrLabels) &&
           ReadArray(stream, m_arrVariables1) && ReadArray(stream, m_arrBlocks) &&
           ReadArray(stream, m_arrVariables2) && ReadArray(stream, m_arrCalls) &&
           ReadArray(stream, m_arrConsts) && m_strSecond.Read(stream) && stream.ReadI32(m_nValue));
}

bool CZCDebugInfo::Write(CSStream& stream) const
{
    m_strFirst.Write(stream);
    // A failed array skips the arrays after it, and bArrays keeps that failure in the result even
    // though the last text and value are still written.
    const bool bArrays = WriteArray(stream, m_arrTexts) && WriteArray(stream, m_arrLabels) &&
                         WriteArray(stream, m_arrVariables1) && WriteArray(stream, m_arrBlocks) &&
                         WriteArray(stream, m_arrVariables2) && WriteArray(stream, m_arrCalls) &&
                         WriteArray(stream, m_arrConsts);
    m_strSecond.Write(stream);
    stream.WriteI32(m_nValue);
    return bArrays && stream.IsOk();
}
