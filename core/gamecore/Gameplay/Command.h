#pragma once
// An order: a command type (0 to 260, the row of the command type table) and that type's arguments:
// eleven parameter words, a target object, a wide text and a data block. Interface code, script natives,
// the network layer and the units' own code fill one in and hand it to a unit (or queue it on the sender's
// player); whoever keeps it holds a counted reference, and the last release gives its slot back to the
// command pool. Main thread only: the count is not atomic and the pool has no lock.
//
// Commands never come from the general heap: `new CCommand(type)` takes a slot of the pool and yields
// null when the pool's 65,536 slots are all in use, so every creator tests the result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Storeable.h"

// Command types are 0..COMMAND_TYPE_COUNT - 1.
constexpr int COMMAND_TYPE_COUNT = 261;
// Parameter words p0..p10: the issue number, x, y, z, three further integers, the value, the movement
// replay's extra word and two params ids. Only p1..p7 and p9 ever reach a unit script.
constexpr int COMMAND_PARAM_COUNT = 11;
enum ECommandParam {
    COMMAND_PARAM_NUMBER = 0,
    COMMAND_PARAM_X = 1,
    COMMAND_PARAM_Y = 2,
    COMMAND_PARAM_Z = 3,
    COMMAND_PARAM_ARG1 = 4,
    COMMAND_PARAM_ARG2 = 5,
    COMMAND_PARAM_ARG3 = 6,
    COMMAND_PARAM_VALUE = 7,
    COMMAND_PARAM_EXTRA = 8,
    COMMAND_PARAM_PARAMS_ID = 9,
    COMMAND_PARAM_PARAMS_ID2 = 10,
};
// Archive versions of later fields: the extra word (1.6) and the text in UTF-16 (1.34).
constexpr uint32_t COMMAND_VERSION_EXTRA = (6u << 24) | (1u << 16);
constexpr uint32_t COMMAND_VERSION_WIDE_TEXT = (34u << 24) | (1u << 16);

inline bool IsValidCommandType(int32_t nType)
{
    return nType >= 0 && nType < COMMAND_TYPE_COUNT;
}

class CCommand : public CSObject, public CSRefBase {
public:
    // Storage from the command pool; null when the pool is full (the constructor then does not run).
    static void* operator new(size_t nSize) noexcept;
    static void operator delete(void* pSlot) noexcept;

    explicit CCommand(int32_t nType = 0) : m_nType(nType) {}
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;


    // Stored form: count, type, p0..p8, both params ids by name, the target as an object reference,
    // the text, the data block. Loading keeps the count the command has: its holders count themselves
    // as they read their references, so a stored count would be counted twice. A type outside 0..260
    // or a size beyond the data fails the archive (reported).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    int32_t GetType() const { return m_nType; }
    int32_t GetParam(int nParam) const { return m_anParams[nParam]; }
    void SetParam(int nParam, int32_t nValue) { m_anParams[nParam] = nValue; }
    const int32_t (&GetParams() const)[COMMAND_PARAM_COUNT] { return m_anParams; }
    int32_t GetX() const { return m_anParams[COMMAND_PARAM_X]; }
    int32_t GetY() const { return m_anParams[COMMAND_PARAM_Y]; }
    int32_t GetZ() const { return m_anParams[COMMAND_PARAM_Z]; }
    int32_t GetValue() const { return m_anParams[COMMAND_PARAM_VALUE]; }
    void SetPlace(int32_t nX, int32_t nY, int32_t nZ);
    void SetValue(int32_t nValue) { m_anParams[COMMAND_PARAM_VALUE] = nValue; }
    CStoreable* GetTarget() const { return m_pTarget.Get(); }
    void SetTarget(CStoreable* pTarget) { m_pTarget.Share(pTarget); }
    const CSStringW& GetText() const { return m_strText; }
    void SetText(const CSStringW& strText) { m_strText = strText; }
    const std::vector<uint8_t>& GetData() const { return m_arrData; }
    void SetData(const void* pData, int nSize);

protected:
    ~CCommand() override = default;

private:
    bool LoadText(CSArchive& archive);
    bool LoadData(CSArchive& archive);

    int32_t m_nType;
    int32_t m_anParams[COMMAND_PARAM_COUNT] = {};
    CRef<CStoreable> m_pTarget;
    CSStringW m_strText;
    std::vector<uint8_t> m_arrData;
};

// The pool's blocks in use and free slots (for tests and the pool sweep's checks).
int GetCommandPoolBlockCount();
int GetCommandPoolFreeCount(int nBlock);
