#include "gamecore/App/Input/PlayerOrderPath.h"

#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Network/GamePackets.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/network/NetworkLayer.h"

void CPlayerOrderPath::IssuePlayerCommand(CCommand* pCommand, int bForce)
{
    CPlayer* pLocal = GetLocalPlayer();
    // A game without players orders its stand-alone hero directly.
    CHero* pStandAlone = !GetSession().m_bNetworkGame && GetSession().m_nGameKind == GAME_KIND_STILL &&
                                 IsStandAloneHeroMode()
                             ? GetStandAloneHero()
                             : nullptr;
    if ((!pLocal && !pStandAlone) || !pCommand)
        return;
    const bool bNetwork = GetSession().m_bNetworkGame != 0;
    // An order dropped for the pause gets no number.
    if (bNetwork && !bForce && GetNetworkLayer().IsPaused())
        return;
    pCommand->SetParam(COMMAND_PARAM_NUMBER, ++m_nIssued);
    // The hero's own controller sees every order first: it may change it, or refuse it (a jump it made
    // at once travels with its next position record).
    auto* pHero = pLocal ? dynamic_cast<CUnitBase*>(pLocal->GetHero()) : GetLocalHero();
    if (CLocalHeroCtrl* pCtrl = IsHeroObject(pHero) ? static_cast<CHero*>(pHero)->GetLocalHeroCtrl() : nullptr;
        pCtrl && !pCtrl->PrepareCommand(*pCommand))
        return;
    // The riding controller's own movement records are not orders to it.
    if (CLocalHorseCtrl* pRiding = GetLocalHorseCtrl(pHero);
        pRiding && pCommand->GetType() != COMMAND_MOUNT_REPLAY && !pRiding->ApplyCommand(pCommand))
        return;
    if (bNetwork) {
        // Not queued here: it comes back through the turn stream in the same turn as on every peer.
        const uint8_t nFlags = m_sendFlags.Get(*pCommand, uint32_t(GetSession().m_nGameTurn));
        const std::vector<uint8_t> arrPacket = EncodeCommandPacket(*pCommand, GetSession().m_nLocalPlayer);
        GetNetworkLayer().QueueCommandBuffer(arrPacket.data(), uint32_t(arrPacket.size()), nFlags);
        return;
    }
    if (pStandAlone) {
        pStandAlone->IssueCommand(pCommand, 1, 0, 0);
        return;
    }
    pLocal->QueueCommand(pCommand);
    if (GetSession().m_nPauseMode)
        GetSession().m_bStepTurn = 1;
}

void CPlayerOrderPath::Reset()
{
    m_nIssued = 0;
    m_sendFlags.Reset();
}
