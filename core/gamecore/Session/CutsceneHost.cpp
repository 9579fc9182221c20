/*
 * Holds the one installed cut-scene host and wraps its calls on objects, so that callers need not
 * test for a null object or an absent host.
 */
#include "gamecore/Session/CutsceneHost.h"

#include <utility>

namespace {
ICutsceneHost* s_pCutsceneHost = nullptr;
}  // namespace

ICutsceneHost* GetCutsceneHost()
{
    return s_pCutsceneHost;
}

ICutsceneHost* SetCutsceneHost(ICutsceneHost* pHost)
{
    return std::exchange(s_pCutsceneHost, pHost);
}

int GetPresentedUnitState(CStoreable* pObject)
{
    return pObject && s_pCutsceneHost ? s_pCutsceneHost->GetConversationUnitState(pObject) : 0;
}

bool IsLivingPresentedUnit(CStoreable* pObject)
{
    // Both bits are required: state 5 (1 + 4) passes, 4 alone does not.
    const int nState = GetPresentedUnitState(pObject);
    return (nState & CONVERSATION_UNIT) && (nState & CONVERSATION_ALIVE);
}

void HoldPresentedObject(CStoreable* pObject, bool bHold)
{
    if (pObject && s_pCutsceneHost)
        s_pCutsceneHost->HoldObject(pObject, bHold);
}

void ReplaceHeldObject(CStoreable*& pSlot, CStoreable* pObject)
{
    // Taking first keeps the count above zero when both are the same object.
    HoldPresentedObject(pObject, true);
    HoldPresentedObject(pSlot, false);
    pSlot = pObject;
}
