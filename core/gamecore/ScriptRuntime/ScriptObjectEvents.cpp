/*
 * Turns happenings in the game into numbered script events on a script object, packing the values
 * into 32-bit words. Where the script has to answer, the words include addresses of temporary
 * integers, which are copied back to the caller once the event has returned. A null object raises
 * nothing, and the functions with a result then return 0. The event numbers and the order of the
 * values are what the scripts' handlers rely on.
 */
#include "gamecore/ScriptRuntime/ScriptObjectEvents.h"

#include "gamecore/ScriptRuntime/ScriptObject.h"


namespace {
// Out-values of an event live in the guest arena while the script writes them.
class CArenaInts {
public:
    // The empty parentheses set every element to 0, so an answer the script does not write reads
    // as 0.
    explicit CArenaInts(int nCount) : m_pnValues(new int32_t[nCount]()) {}
    ~CArenaInts() { delete[] m_pnValues; }
    CArenaInts(const CArenaInts&) = delete;
    CArenaInts& operator=(const CArenaInts&) = delete;

    int32_t& operator[](int nIndex) { return m_pnValues[nIndex]; }
    // The element's address in the form a script receives it, valid only as long as this object
    // exists. Index 1 lies 4 bytes after index 0.
    uint32_t Word(int nIndex) const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_pnValues + nIndex)); }

private:
    int32_t* m_pnValues;
};

// Keeps the bit pattern, so -1 becomes 0xFFFFFFFF. The cast has to be explicit because a braced
// list of uint32_t does not accept a signed variable.
uint32_t EventWord(int32_t nValue)
{
    return static_cast<uint32_t>(nValue);
}

// Events 12 and 19: three answers, set to 0 first.
int RaiseWithThreeAnswers(CScriptObject* pObject, int nEvent, uint32_t nFirst, uint32_t nSecond, int32_t nA,
                          int32_t nB, int32_t (&anOut)[3])
{
    // Done before the null test, so the caller gets defined answers even when there is no object.
    anOut[0] = anOut[1] = anOut[2] = 0;
    if (!pObject)
        return 0;
    CArenaInts out(3);
    const int nResult = pObject->RaiseEvent(nEvent, {nFirst, nSecond, EventWord(nA), EventWord(nB), out.Word(0), out.Word(1), out.Word(2)});
    // Copied whatever the result is; without an instance or a handler the three zeros come back.
    for (int i = 0; i < 3; ++i)
        anOut[i] = out[i];
    return nResult;
}
}  // namespace

int RaiseArtefactUsed(CScriptObject* pObject, uint32_t nArtefact, uint32_t nUser, int32_t nValue)
{
    return pObject ? pObject->RaiseEvent(10, {nArtefact, nUser, EventWord(nValue)}) : 0;
}

int RaiseTraderPriceFactors(CScriptObject* pObject, uint32_t nTrader, uint32_t nHero, int32_t& nBuy, int32_t& nSell)
{
    if (!pObject)
        return 0;
    CArenaInts out(2);
    // The caller's factors are the starting values, unlike the zeros of the three-answer events.
    // With 100 and 50 passed in and a script that writes only 120 to the first, the caller gets
    // 120 and 50; without a handler both stay as they were.
    out[0] = nBuy;
    out[1] = nSell;
    const int nResult = pObject->RaiseEvent(11, {nTrader, nHero, out.Word(0), out.Word(1)});
    nBuy = out[0];
    nSell = out[1];
    return nResult;
}

int RaiseUseBegin(CScriptObject* pObject, uint32_t nUsed, uint32_t nHero, int32_t nA, int32_t nB, int32_t (&anOut)[3])
{
    return RaiseWithThreeAnswers(pObject, 12, nUsed, nHero, nA, nB, anOut);
}

void RaiseUseEnd(CScriptObject* pObject, uint32_t nUsed, uint32_t nHero, int32_t nA, int32_t nB)
{
    if (pObject)
        pObject->RaiseEvent(13, {nUsed, nHero, EventWord(nA), EventWord(nB)});
}

void RaiseConversationStart(CScriptObject* pObject, uint32_t nUnit, uint32_t nHero, int32_t nValue)
{
    if (pObject)
        pObject->RaiseEvent(14, {nUnit, nHero, EventWord(nValue)});
}

void RaiseConversationEnd(CScriptObject* pObject, int32_t nA, int32_t nB, int32_t nC)
{
    if (pObject)
        pObject->RaiseEvent(15, {EventWord(nA), EventWord(nB), EventWord(nC)});
}

void RaiseMessageBoxClosed(CScriptObject* pObject, int32_t nBox, int32_t nButton)
{
    if (pObject)
        pObject->RaiseEvent(17, {EventWord(nBox), EventWord(nButton)});
}

int RaiseGateUse(CScriptObject* pObject, uint32_t nGate, uint32_t nUnit, int32_t nA, int32_t nB, int32_t (&anOut)[3])
{
    return RaiseWithThreeAnswers(pObject, 19, nGate, nUnit, nA, nB, anOut);
}

void RaiseLevelLoaded(CScriptObject* pCampaign, uint32_t nLevelScript, int32_t nValue)
{
    // Sent to the campaign's object, with the level's script passed as a word. A word of 0 means
    // there is no such script, and no event is raised.
    if (pCampaign && nLevelScript)
        pCampaign->RaiseEvent(29, {nLevelScript, EventWord(nValue)});
}

void RaiseLevelUnloading(CScriptObject* pCampaign, uint32_t nLevelScript)
{
    if (pCampaign && nLevelScript)
        pCampaign->RaiseEvent(30, {nLevelScript});
}
