#include "gamecore/Session/PresentationHost.h"

#include <utility>

namespace {
IPresentationHost* s_pPresentationHost = nullptr;
}  // namespace

IPresentationHost* GetPresentationHost()
{
    return s_pPresentationHost;
}

IPresentationHost* SetPresentationHost(IPresentationHost* pHost)
{
    return std::exchange(s_pPresentationHost, pHost);
}

int GetPresentedUnitState(CStoreable* pObject)
{
    return pObject && s_pPresentationHost ? s_pPresentationHost->GetConversationUnitState(pObject) : 0;
}

bool IsLivingPresentedUnit(CStoreable* pObject)
{
    const int nState = GetPresentedUnitState(pObject);
    return (nState & CONVERSATION_UNIT) && (nState & CONVERSATION_ALIVE);
}

void HoldPresentedObject(CStoreable* pObject, bool bHold)
{
    if (pObject && s_pPresentationHost)
        s_pPresentationHost->HoldObject(pObject, bHold);
}

void ReplaceHeldObject(CStoreable*& pSlot, CStoreable* pObject)
{
    HoldPresentedObject(pObject, true);
    HoldPresentedObject(pSlot, false);
    pSlot = pObject;
}
