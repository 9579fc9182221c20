/*
 * Numbers a local order, offers it to the riding controller and queues it for the player unless
 * the controller's ApplyCommand returns false.
 */
#include "gamecore/App/PlayerOrderPath.h"

#include "gamecore/App/Player.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"

void CPlayerOrderPath::IssuePlayerCommand(CCommand* pCommand, int /*bForce*/)
{
    CPlayer* pLocal = GetLocalPlayer();
    if (!pLocal || !pCommand)
        return;
    // The first order gets 1. An order held back below has already used its number, so queued
    // numbers can have gaps.
    pCommand->SetParam(COMMAND_PARAM_NUMBER, ++m_nIssued);
    // The riding controller's own movement records are not orders to it.
    const auto* pHero = dynamic_cast<const CUnitBase*>(pLocal->GetHero());
    if (CLocalHorseCtrl* pRiding = GetLocalHorseCtrl(pHero);
        pRiding && pCommand->GetType() != COMMAND_MOUNT_REPLAY && !pRiding->ApplyCommand(pCommand))
        return;
    pLocal->QueueCommand(pCommand);
}
