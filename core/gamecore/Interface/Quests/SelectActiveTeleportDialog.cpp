/*
 * Carries the teleport choice from opening to its outcome: OnOpen takes the pause and adds the
 * map, input either closes the dialog or goes on to the map, and OnClose settles what happens to
 * the hero. Whether a choice was made is known only to the map, so OnClose needs the map alive,
 * and this class destroys its controls no earlier than in the destructor. The source teleport is
 * held by reference from construction, because OnClose may still have to send the hero through it.
 */
#include "gamecore/Interface/Quests/SelectActiveTeleportDialog.h"

#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Quests/ActiveTeleportMapControl.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Session/InterfaceHost.h"

namespace {

bool IsChoosingHeroActive()
{
    // Without a game interface the hero counts as inactive, which blocks opening and closes an
    // open dialog at its next timer message.
    IQuestsGame* pGame = GetQuestsGame();
    return pGame && pGame->IsLocalHeroActive();
}

} // namespace

CSelectActiveTeleportDialog::CSelectActiveTeleportDialog(CStoreable* pSource)
{
    m_pSource.Share(pSource);
}

CSelectActiveTeleportDialog::~CSelectActiveTeleportDialog()
{
    GetControls().DestroyAll();
    ResetQuestsMapSavedView();
}

CActiveTeleportMapControl* CSelectActiveTeleportDialog::GetMap() const
{
    // The cast relies on this id belonging to the map alone. The map exists only from OnOpen on,
    // so callers check for null.
    auto& controls = const_cast<CSelectActiveTeleportDialog*>(this)->GetControls();
    return static_cast<CActiveTeleportMapControl*>(controls.FindById(ACTIVE_TELEPORT_MAP_CONTROL_ID));
}

void CSelectActiveTeleportDialog::OnOpen()
{
    IQuestsGame* pGame = GetQuestsGame();
    // The result is kept because OnClose may resume the game only if this request was granted.
    m_bPauseRequested = pGame ? pGame->RequestPause() : 0;
    GetControls().Add(new CActiveTeleportMapControl(m_pSource.Get()));
    if (IsInterfacePadInUse()) {
        if (auto* pClose = static_cast<CSDialogItem*>(GetDlgItem(SELECT_TELEPORT_CLOSE_ID)))
            pClose->ShowWindow(0);
    }
}

void CSelectActiveTeleportDialog::OnClose()
{
    const CActiveTeleportMapControl* pMap = GetMap();
    // A missing map counts as no choice, so the hero is still sent through the source.
    if (m_pSource && !(pMap && pMap->HasChosen()))
        IssueTeleportTravel(m_pSource.Get());
    IQuestsGame* pGame = GetQuestsGame();
    if (m_bPauseRequested && pGame)
        pGame->ResumeGame();
    // Cleared so that a second call cannot resume the game again.
    m_bPauseRequested = 0;
}

int CSelectActiveTeleportDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // DestroyWindow below can drop the stack's reference, the only other one; this one keeps the
    // object alive until the method returns.
    const DialogRef pHeld = HoldDialog(this);
    // The press is consumed here without effect; the dialog closes on the release.
    if (IsEscapePress(nMessage, nLParam))
        return 1;
    // The timer message polls the hero, so the dialog does not outlast one that is gone or
    // inactive. After DestroyWindow the message is not passed to the base class.
    if ((nMessage == DMSG_COMMAND && nWParam == SELECT_TELEPORT_CLOSE_ID) ||
        (nMessage == IMSG_KEYUP && HeroKeyCode(nLParam) == HERO_KEY_ESCAPE) ||
        (nMessage == ITEMS_MSG_TIMER && !IsChoosingHeroActive())) {
        DestroyWindow();
        return 0;
    }
    return CItemsControlsDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CSelectActiveTeleportDialog::OnXPadButtonDown(int nCode)
{
    if (nCode == HERO_PAD_CLOSE) {
        DestroyWindow();
        return 1;
    }
    if (nCode == PAD_BUTTON_BACK) {
        TogglePadInfoSwitch();
        return 1;
    }
    CActiveTeleportMapControl* pMap = GetMap();
    // A button the map does not use, or a missing map, is reported as not handled.
    return pMap && pMap->OnPadButton(0, nCode) ? 1 : 0;
}

CSelectActiveTeleportDialog* OpenSelectActiveTeleportDialog(CStoreable* pSource)
{
    if (!IsChoosingHeroActive())
        return nullptr;
    // Holds the dialog while it is built: a failure releases it on return. After success the raw
    // pointer stays valid through the stack's reference.
    CRef<CSelectActiveTeleportDialog> pDialog(new CSelectActiveTeleportDialog(pSource));
    if (!CreateDialogFromResource(*pDialog, SELECT_TELEPORT_TEMPLATE, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return nullptr;
    return pDialog.Get();
}

void CSelectActiveTeleportDialog::CollectReferences(std::vector<CRef<CStoreable>>& arrObjects)
{
    CItemsControlsDialog::CollectReferences(arrObjects);
    if (m_pSource)
        arrObjects.push_back(m_pSource);
}

void CSelectActiveTeleportDialog::UpdatePadHints()
{
    int nFocusId = 0;
    GetPadFocusControl(&nFocusId);
    if (CActiveTeleportMapControl* pMap = GetMap())
        pMap->ShowPadContext(nFocusId);
}

void CSelectActiveTeleportDialog::InitPadSelection(int bFlag)
{
    CActiveTeleportMapControl* pMap = GetMap();
    if (!bFlag || !pMap || !IsInterfacePadInUse())
        return;
    // The focus has to be set first, since UpdatePadHints reads it to pick the line.
    pMap->SetDefaultPadFocus();
    UpdatePadHints();
}
