#pragma once
// Debug information that a compiled unit may carry after its code: texts, code labels, variables, code
// blocks, call sites and constants. The runtime carries it without interpreting it: read with the
// unit, copied when a unit is replaced by a newer image, written back with the unit, freed with it.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/SortArray.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

class CSStream;

struct CDbgCodeLabel {
    // The stored form, field by field; false when the stream ended or failed.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
    int32_t m_nKey1 = 0;
    int32_t m_nKey2 = 0;
    int32_t m_anValues[3] = {};
};

struct CDbgVariableInfo {
    // The stored form, field by field; false when the stream ended or failed.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
    CSStringA m_strA;
    int32_t m_anValues[3] = {};
    CSStringA m_strB;
    int32_t m_nValue = 0;
    int32_t m_nKey = 0;
};

struct CFunctionCallInfo {
    // The stored form, field by field; false when the stream ended or failed.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
    int32_t m_anValues[3] = {};
};

struct CDbgConstInfo {
    // The stored form, field by field; false when the stream ended or failed.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
    CSStringA m_strName;
    int32_t m_nValue = 0;
};

// Label order: key 1, then key 2 (signed). Variable order: the variable key (signed).
bool DbgLabelLess(const CDbgCodeLabel* pA, const CDbgCodeLabel& b);
bool DbgVariableLess(const CDbgVariableInfo* pA, const CDbgVariableInfo& b);

struct CDbgCodeBlockInfo {
    // The stored form, field by field; false when the stream ended or failed.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
    CSStringA m_strText;
    int32_t m_anValues[4] = {};
    CArray<CDbgVariableInfo> m_arrVariables1;
    CArray<CDbgVariableInfo> m_arrVariables2;
    // Kept in the order read; the producer stores them sorted.
    CValueSortArray<CDbgCodeLabel> m_arrSortedLabels{&DbgLabelLess};
    CValueSortArray<CDbgVariableInfo> m_arrSortedVariables{&DbgVariableLess};
};

class CZCDebugInfo {
public:
    CZCDebugInfo() = default;
    virtual ~CZCDebugInfo() = default;
    // An independent copy: texts shared by reference, arrays copied element by element (each keeps
    // its own growth step).
    CZCDebugInfo& operator=(const CZCDebugInfo& other) = default;

    // Reads the block from its start. A block that ends early leaves the rest empty; counts never
    // allocate beyond what the stream really delivers.
    void Read(CSStream& stream);
    // Writes the block in the form Read takes; true while the stream is good.
    bool Write(CSStream& stream) const;

    CSStringA m_strFirst;
    CArray<CSStringA> m_arrTexts;
    CArray<CDbgCodeLabel> m_arrLabels;
    CArray<CDbgVariableInfo> m_arrVariables1;
    CArray<CDbgCodeBlockInfo> m_arrBlocks;
    CArray<CDbgVariableInfo> m_arrVariables2;
    CArray<CFunctionCallInfo> m_arrCalls;
    CArray<CDbgConstInfo> m_arrConsts;
    CSStringA m_strSecond;
    int32_t m_nValue = 0;
};
