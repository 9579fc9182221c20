#pragma once
// An order object: twelve int words (word 0 is the command type), the object it targets and a text.
// Interface code, script natives and the network layer fill one in and queue it on the sender's player;
// the world turn hands it to a unit. Counted like world objects (1 from construction).
//
// Only the fields the session queues and stores are here; the units' order handling reads the rest.
#include <cstdint>

#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Storeable.h"

constexpr int COMMAND_WORD_COUNT = 12;

class CCommand : public CSObject {
public:
    explicit CCommand(int32_t nType = 0) { m_anWords[0] = nType; }
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    void AddRef() { ++m_nRefCount; }
    // Drops one reference; deletes the command at 0.
    void Release();
    int GetRefCount() const { return m_nRefCount; }

    // Stored form: the twelve words, the target as an object reference, the text.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    int32_t GetType() const { return m_anWords[0]; }
    int32_t GetWord(int nIndex) const { return m_anWords[nIndex]; }
    void SetWord(int nIndex, int32_t nValue) { m_anWords[nIndex] = nValue; }
    CStoreable* GetTarget() const { return m_pTarget.Get(); }
    void SetTarget(CStoreable* pTarget) { m_pTarget.Share(pTarget); }
    const CSStringW& GetText() const { return m_strText; }
    void SetText(const CSStringW& strText) { m_strText = strText; }

private:
    int32_t m_anWords[COMMAND_WORD_COUNT] = {};
    CRef<CStoreable> m_pTarget;
    CSStringW m_strText;
    int m_nRefCount = 1;
};
