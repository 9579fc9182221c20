// A unit's sounds: numbered entries of its sound pack, started by what the unit does.
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Session/Session.h"

void CUnitBase::TriggerSoundSlot(int nSlot)
{
    if (!HasSoundSlot(nSlot))
        return;
    TouchLinkChain();
    RequestSound(nSlot);
}

void CUnitBase::TouchLinkChain()
{
    const int32_t nTurn = GetSession().m_nGameTurn;
    // A rider chain is short; the bound only keeps a damaged chain that loops from hanging the game.
    constexpr int MAX_CHAIN = 16;
    CUnitBase* pUnit = this;
    for (int i = 0; pUnit && i < MAX_CHAIN; ++i, pUnit = pUnit->GetRider())
        pUnit->m_nUnitSoundTurn = nTurn;
}
