/*
 * Narrows the quests map to a choice of destinations and turns a chosen mark into a travel
 * command. AcceptTeleport filters the teleports, SelectIcon keeps the pad line in step with the
 * selection, and a click or the pad's choose button both end in OnIconClicked, which checks the
 * teleport again, issues the command and closes the dialog.
 */
#include "gamecore/Interface/Quests/ActiveTeleportMapControl.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Session/InterfaceHost.h"

namespace {

constexpr int CHOICE_KIND_PORTAL = 1;
constexpr int CHOICE_KIND_CARRIED = 2;
constexpr int PAD_CHOOSE_TELEPORT = 10;

} // namespace

void IssueTeleportTravel(CStoreable* pTeleport)
{
    IPlayerOrderPath* pPath = GetPlayerOrderPath();
    if (!pPath)
        return;
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(COMMAND_TRAVEL_THROUGH_TELEPORT));
    pCommand->SetTarget(pTeleport);
    pPath->IssuePlayerCommand(pCommand.Get(), 0);
}

CActiveTeleportMapControl::CActiveTeleportMapControl(CStoreable* pSource)
{
    m_pSource.Share(pSource);
}

void CActiveTeleportMapControl::Layout()
{
    CQuestsMapControl::Layout();
    DisableSwitches();
    // Runs after the base layout; a switch the dialog does not have is passed over.
    for (int nId : {QUESTS_MAP_SWITCH_LOCATIONS_ID, QUESTS_MAP_SWITCH_QUESTS_ID, QUESTS_MAP_SWITCH_TELEPORTS_ID}) {
        if (CSDialogItem* pItem = GetDialogItem(nId))
            pItem->ShowWindow(0);
    }
}

bool CActiveTeleportMapControl::AcceptTeleport(const CStoreable* pObject, const STeleportFacts& facts) const
{
    const uint32_t nBits = QUESTS_MAP_TELEPORT_ON | QUESTS_MAP_TELEPORT_RECEIVING;
    // Both bits must be set, so a teleport that receives but is not on gets no mark.
    return facts.bTeleport && (facts.nFlagWord & nBits) == nBits &&
           (facts.nKind == CHOICE_KIND_PORTAL || facts.nKind == CHOICE_KIND_CARRIED) && !facts.bLevelBlocked &&
           pObject != m_pSource.Get();
}

int CActiveTeleportMapControl::OnIconClicked(int nIndex)
{
    const std::vector<SQuestsMapMark>& arrMarks = GetMarks();
    if (nIndex < 0 || nIndex >= int(arrMarks.size()) || arrMarks[size_t(nIndex)].nKind != QUESTS_MARK_TELEPORT)
        return 0;
    // The teleport is held: closing the dialog destroys this control and its marks.
    CRef<CStoreable> pTeleport;
    pTeleport.Share(arrMarks[size_t(nIndex)].pObject.Get());
    IQuestsGame* pGame = GetQuestsGame();
    STeleportFacts facts;
    // The facts are read anew because the teleport may have changed since its mark was made; a
    // refused click still counts as handled.
    if (!pGame || !pTeleport || !pGame->GetTeleportFacts(pTeleport.Get(), facts) || !facts.bTeleport ||
        !(facts.nFlagWord & QUESTS_MAP_TELEPORT_RECEIVING))
        return 1;
    IssueTeleportTravel(pTeleport.Get());
    // Set before the dialog is destroyed: this control goes with it, so no member may be touched
    // after DestroyWindow.
    m_bChosen = 1;
    if (CSDialog* pDialog = GetDialog())
        pDialog->DestroyWindow();
    return 1;
}

bool CActiveTeleportMapControl::OnPadButton(int nItemId, int nCode)
{
    if (CQuestsMapControl::OnPadButton(nItemId, nCode))
        return true;
    if (nCode != PAD_CHOOSE_TELEPORT)
        return false;
    // With no mark selected the index is negative and OnIconClicked does nothing, yet the button
    // is still consumed.
    OnIconClicked(GetSelected());
    return true;
}

void CActiveTeleportMapControl::SelectIcon(int nIndex)
{
    CQuestsMapControl::SelectIcon(nIndex);
    if (IsInterfacePadInUse())
        ShowPadContext(0);
}

void CActiveTeleportMapControl::ShowPadContext(int)
{
    ShowMapPadContext(GetSelected() >= 0 ? "translateXPadContextMsgTeleportsMapSelect" : nullptr);
}

void CActiveTeleportMapControl::CollectReferences(std::vector<CRef<CStoreable>>& arrObjects)
{
    CQuestsMapControl::CollectReferences(arrObjects);
    if (m_pSource)
        arrObjects.push_back(m_pSource);
}
