#pragma once
// The records of the parameter file: templates ("updates", a named list of typed parameters), the item
// groups that hold them and the research entries. A template's parameter block is a table of 4-byte
// slots in the guest arena that other subsystems and scripts read by position; a slot holds a scalar
// or the 32-bit address of the value (a string buffer or a CParamsSimpleArray record).
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Session/ParamsSimpleArray.h"

// Parameter type codes.
enum EParamCode : uint8_t {
    PARAM_SCALAR_LAST = 2,     // codes 0, 1 and 2: 32 raw bits, read as their users know
    PARAM_STRING = 3,          // a zero-terminated byte buffer, or null
    PARAM_INT_ARRAY = 4,       // CParamsSimpleArray of int32
    PARAM_FLOAT_ARRAY = 5,     // of float
    PARAM_DWORD_ARRAY = 6,     // of uint32
    PARAM_STRING_ARRAY = 7,    // of CSStringA
    PARAM_OWNED_STRING = 8,    // a buffer like code 3, never in the file
    PARAM_OBJECT = 9,          // an object slot, never in the file; always 0 here
    PARAM_SHARED_EMPTY_SHIFT = 6, // codes 10..13: the shared empty array of code 4..7
    PARAM_SHARED_EMPTY_LAST = 13,
    PARAM_NONE = 0xFF,         // what an index out of range reads as
};

// Smallest stored forms, used to bound the counts of a file by the bytes it still holds.
constexpr int UPDATE_INFO_MIN_BYTES = 4 + 1 + 3 * 2;
constexpr int ITEM_INFO_MIN_BYTES = 3 * 4;
constexpr int RESEARCH_INFO_MIN_BYTES = 6 * 4 + 4 + 4 + 9 * 4;

// One template: its name, a short int list, three 16-bit words and the parameter block.
class CUpdateInfo : public CSObject {
public:
    CUpdateInfo() = default;
    ~CUpdateInfo() override { FreeData(); }
    CUpdateInfo(const CUpdateInfo&) = delete;
    CUpdateInfo& operator=(const CUpdateInfo&) = delete;

    void Load(CSArchive& archive) override { Read(archive); }
    void Store(CSArchive& archive) override;
    // Replaces the template by the stored one; parameter data come from the arena while
    // s_bParamsArena is set. False (reported) when the record is damaged or ends early.
    bool Read(CSArchive& archive);

    const CSStringA& GetName() const { return m_strName; }
    int GetIntListCount() const { return m_nIntCount; }
    // Element i of the int list; 0 out of range.
    int32_t GetIntListEntry(int nIndex) const;
    uint16_t GetThirdWord() const { return m_nThirdWord; }

    int GetParamCount() const { return m_nParamCount; }
    // Type code of parameter i; PARAM_NONE out of range.
    uint8_t GetParamCode(int nIndex) const;
    // The raw slot of parameter i (an address for codes 3 to 13); 0 out of range.
    uint32_t GetWord(int nIndex) const;
    // Scalar parameters (codes 0 to 2) as int or float; 0 for other codes and out of range.
    int32_t GetInt(int nIndex) const;
    float GetFloat(int nIndex) const;
    // String parameters (codes 3 and 8); null when absent, another code or out of range.
    const char* GetString(int nIndex) const;
    // Array parameters of element type T (its own code or the shared empty one); null otherwise.
    template <class T> const CParamsSimpleArray<T>* GetArray(int nIndex) const;
    // The parameter block (null without parameters) and its 32-bit address, as scripts get it.
    const uint32_t* GetSlots() const { return m_pSlots; }
    uint32_t GetSlotsAddress() const { return m_pSlots ? ParamAddress(m_pSlots) : 0; }

    // Building (the tools): heap data owned by the template.
    void SetName(const char* szName) { m_strName = szName; }
    void SetIntList(const int32_t* pValues, int nCount);
    void SetThirdWord(uint16_t nWord) { m_nThirdWord = nWord; }
    // Appends a parameter; the template takes over what the slot addresses (codes 3 to 8). Codes 10
    // to 13 get the shared empty array. Returns its index, or -1 (reported) when refused.
    int AddParam(uint8_t nCode, uint32_t nSlot);
    // Replaces the value of a scalar parameter (codes 0 to 2); false for another code or index.
    bool SetScalarParam(int nIndex, uint32_t nSlot);
    // A string-list parameter (code 7, or its shared empty form) becomes the one text, or empty for null;
    // the list is the template's own from then on. False (nothing changed) for another code or index.
    bool SetStringListParam(int nIndex, const char* szText);
    // A heap copy of a text for a string slot (0 for null).
    static uint32_t NewParamString(const char* szText);

private:
    bool ReadParams(CSArchive& archive);
    bool ReadParam(CSArchive& archive, int nIndex);
    void StoreParam(CSArchive& archive, int nIndex) const;
    void FreeParam(int nIndex);
    void FreeData();

    CSStringA m_strName;
    int32_t* m_pIntList = nullptr;
    uint8_t m_nIntCount = 0;
    uint16_t m_nParamCount = 0;
    // Bytes of the value table as stored; at least 4 per parameter, kept and written back.
    uint16_t m_nTableSize = 0;
    uint16_t m_nThirdWord = 0;
    uint8_t* m_pCodes = nullptr;
    uint32_t* m_pSlots = nullptr;
    // The data above came from the arena and are never freed.
    bool m_bArena = false;
};

// One item group: two words and its templates (index = template index).
class CItemInfo : public CSObject {
public:
    void Load(CSArchive& archive) override { Read(archive); }
    void Store(CSArchive& archive) override;
    // False (reported) when the group is damaged or ends early.
    bool Read(CSArchive& archive);

    int32_t m_nWordA = 0;
    // Non-zero: template searches skip this group.
    int32_t m_nWordB = 0;
    CArray<CUpdateInfo> m_arrTemplates;
};

// One research entry.
class CResearchInfo : public CSObject {
public:
    CResearchInfo() = default;
    ~CResearchInfo() override { FreeList(); }
    CResearchInfo(const CResearchInfo&) = delete;
    CResearchInfo& operator=(const CResearchInfo&) = delete;

    void Load(CSArchive& archive) override { Read(archive); }
    void Store(CSArchive& archive) override;
    // False (reported) when the entry is damaged or ends early.
    bool Read(CSArchive& archive);

    // Words 1 to 15 of the entry (index 0 to 14); word 15 is the length of the list.
    int32_t GetWord(int nWord) const { return nWord >= 1 && nWord <= 15 ? m_anWords[nWord - 1] : 0; }
    int GetListCount() const { return m_anWords[14]; }
    int32_t GetListEntry(int nIndex) const;
    // Building: words and the list (word 15 follows the list).
    void SetWord(int nWord, int32_t nValue);
    void SetList(const int32_t* pValues, int nCount);

    CSStringA m_strName;
    CSStringA m_strText;

private:
    void FreeList();

    int32_t m_anWords[15] = {};
    int32_t* m_pList = nullptr;
    bool m_bArena = false;
};

// Reads nCount records after their count: the count is checked against the data left (nMinBytes per
// record); the array holds the records read. False (reported) when damaged.
template <class T>
bool ReadParamRecords(CSArchive& archive, CArray<T>& arrRecords, int32_t nCount, int nMinBytes, const char* szWhat)
{
    arrRecords.SetSize(0);
    if (!CheckStoredCount(archive, nCount, nMinBytes, sizeof(T), szWhat))
        return false;
    arrRecords.SetSize(nCount);
    if (arrRecords.GetSize() != nCount)
        return false;
    for (int i = 0; i < nCount; ++i) {
        if (!arrRecords[i].Read(archive)) {
            ReportStoredTruncated(szWhat, i, nCount);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------

template <class T>
const CParamsSimpleArray<T>* CUpdateInfo::GetArray(int nIndex) const
{
    const uint8_t nCode = GetParamCode(nIndex);
    if (nCode == ParamsArrayCode<T>())
        return ParamPointer<const CParamsSimpleArray<T>>(m_pSlots[nIndex]);
    if (nCode == ParamsArrayCode<T>() + PARAM_SHARED_EMPTY_SHIFT)
        return CParamsSimpleArray<T>::GetSharedEmpty();
    return nullptr;
}
