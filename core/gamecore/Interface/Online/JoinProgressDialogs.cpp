/*
 * Runs the windows shown while a player joins a running game, on both sides of the connection. The
 * host first asks whether to admit the player and then follows the transfer in a sending window
 * that lists the joining players and shows the front one; the joining program has its own progress
 * window. Their commands and timer ticks talk to the session through IJoinSessionHost. One static
 * SJoinState holds that host and a reference to each open window, which is dropped when the window
 * is answered or destroyed.
 */
#include "gamecore/Interface/Online/JoinProgressDialogs.h"

#include "enginecore/Misc/SeamSlot.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/network/Online/OnlineText.h"

#include <cmath>

namespace {

// The host in place from the start: it ignores requests and reports nothing received, so the
// dialogs can call GetJoinSessionHost() without a null check.
class CJoinSessionHostStandIn final : public IJoinSessionHost {
public:
    void AnswerJoinRequest(uint32_t, bool) override {}
    void CancelJoin(uint32_t) override {}
    void EndSession() override {}
    float GetReceivedFraction() override { return 0.0f; }
};

class CDynamicConnectionRequestDialog final : public CMessageBoxDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_KIND_JOIN_REQUEST; }
};

// nRequestPlayer has a meaning only while pRequest is set. The two are set together and cleared
// together, and the id is 0 when no question is open.
struct SJoinState {
    CJoinSessionHostStandIn standIn;
    IJoinSessionHost* pHost = &standIn;
    CRef<CDynamicConnectionRequestDialog> pRequest;
    uint32_t nRequestPlayer = 0;
    CRef<CDynamicConnectionSendingDialog> pSending;
    CRef<CDynamicConnectionClientDialog> pClient;
};

SJoinState& JoinState()
{
    static SJoinState s_state;
    return s_state;
}

constexpr int PROGRESS_DONE = 100;

std::u16string JoinStatus(const char* szKey, const std::u16string& name)
{
    // The name is escaped so that markup characters in it appear as text instead of acting as
    // rich-text tags.
    return TranslateOnlineFormat(szKey, {EscapeRichText(name)});
}

CSProgressCtrl* JoinBar(CSDialog& dialog)
{
    return dynamic_cast<CSProgressCtrl*>(dialog.GetDlgItem(ID_JOIN_PROGRESS));
}

int JoinBarPos(CSDialog& dialog)
{
    const CSProgressCtrl* pBar = JoinBar(dialog);
    return pBar ? pBar->GetPos() : 0;
}

// Forgets the question without touching the box; the caller holds the box while it ends it.
uint32_t DropJoinRequest()
{
    const uint32_t nPlayerId = JoinState().nRequestPlayer;
    JoinState().nRequestPlayer = 0;
    JoinState().pRequest.Release();
    return nPlayerId;
}

int CDynamicConnectionRequestDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // DropJoinRequest empties pRequest before the answer goes out, so the later DMSG_DESTROY fails
    // its check and does not answer a second time. Any command other than Yes refuses the player.
    if (nMessage == DMSG_COMMAND)
        GetJoinSessionHost().AnswerJoinRequest(DropJoinRequest(), nWParam == IDYES);
    else if (nMessage == DMSG_DESTROY && JoinState().pRequest.Get() == this)
        // Closed unanswered (every dialog closes at a screen-mode change and at shut-down): the running
        // game stands still while a player joins, so the join is refused rather than left waiting for
        // an answer nobody can give; the player may ask again.
        GetJoinSessionHost().AnswerJoinRequest(DropJoinRequest(), false);
    return CMessageBoxDialog::WindowProc(nMessage, nWParam, nLParam);
}

} // namespace

IJoinSessionHost& GetJoinSessionHost()
{
    return *JoinState().pHost;
}

IJoinSessionHost* SetJoinSessionHost(IJoinSessionHost* pHost)
{
    return ExchangeSeam(JoinState().pHost, pHost, &JoinState().standIn);
}

// ---- the host's sending window ----

int CDynamicConnectionSendingDialog::GetDialogType()
{
    return DIALOG_KIND_JOIN_PROGRESS;
}

int CDynamicConnectionSendingDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_COMMAND:
        // Cancel applies to the shown player, who is the front entry. The others carry on, and the
        // window stays open while entries remain.
        if (nWParam == IDCANCEL && !m_entries.empty()) {
            // Copied because RemoveSendingClient erases the entry it would otherwise be read from.
            const uint32_t nShown = m_entries.front().nId;
            GetJoinSessionHost().CancelJoin(nShown);
            RemoveSendingClient(nShown);
        }
        return 1;
    case DMSG_DESTROY:
        // Only the registered window clears the slot, so the end of another window cannot drop its
        // reference.
        if (JoinState().pSending.Get() == this)
            JoinState().pSending.Release();
        break;
    case DMSG_TIMER:
        TimerStep();
        break;
    default:
        break;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CDynamicConnectionSendingDialog::Find(uint32_t nPlayerId) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].nId == nPlayerId)
            return int(i);
    return -1;
}

void CDynamicConnectionSendingDialog::ShowStatus(const SEntry& entry)
{
    // Full progress is tested first, so a player at 100 is shown as loading whatever bSending
    // says. Below 100 the flag separates sending from waiting for a slot.
    const char* szKey = entry.nProgress >= PROGRESS_DONE ? "translateDynamicConnectionStatusClientLoadingGame"
                        : entry.bSending               ? "translateDynamicConnectionStatusSendingGameToClient"
                                                       : "translateDynamicConnectionStatusWaitingForClientSelectSlot";
    SetFormFieldText(*this, ID_JOIN_STATUS, JoinStatus(szKey, entry.name));
}

void CDynamicConnectionSendingDialog::SetBar(int nPercent)
{
    if (CSProgressCtrl* pBar = JoinBar(*this))
        pBar->SetPos(nPercent);
}

void CDynamicConnectionSendingDialog::AddSendingClient(const std::u16string& name, uint32_t nPlayerId, bool bSending)
{
    m_entries.push_back({name, nPlayerId, bSending, 0});
    ShowStatus(m_entries.front());
    SetBar(0);
}

// An unknown player joins the end of the list with no progress. For a known one only the sending
// flag changes and the stored name stays, and the text is refreshed only if that player is the one
// shown.
void CDynamicConnectionSendingDialog::UpdateSendingClient(const std::u16string& name, uint32_t nPlayerId, bool bSending)
{
    const int nIndex = Find(nPlayerId);
    if (nIndex < 0) {
        m_entries.push_back({name, nPlayerId, bSending, 0});
    } else {
        m_entries[size_t(nIndex)].bSending = bSending;
        if (nIndex == 0)
            ShowStatus(m_entries.front());
    }
    // A finished player at the front gives way once somebody else is listed: A at 100 and B at 0
    // become B, then A.
    if (m_entries.size() > 1 && m_entries.front().nProgress >= PROGRESS_DONE)
        RotateShownToEnd();
}

void CDynamicConnectionSendingDialog::RotateShownToEnd()
{
    // Copied because the removal erases the entry. At least two entries are needed, as both
    // callers check, since removing the only one would close the window.
    SEntry shown = m_entries.front();
    RemoveSendingClient(shown.nId);
    shown.nProgress = PROGRESS_DONE;
    m_entries.push_back(shown);
}

void CDynamicConnectionSendingDialog::RemoveSendingClient(uint32_t nPlayerId)
{
    // Close below can release the window while this method is still running.
    const DialogRef pHeld = HoldDialog(this);
    const int nIndex = Find(nPlayerId);
    if (nIndex < 0)
        return;
    m_entries.erase(m_entries.begin() + nIndex);
    if (m_entries.empty()) {
        Close();
        return;
    }
    // When the front entry goes, the next one takes over the text and the bar. Removing a waiting
    // player changes nothing on screen.
    if (nIndex == 0) {
        ShowStatus(m_entries.front());
        SetBar(m_entries.front().nProgress);
    }
}

bool CDynamicConnectionSendingDialog::OnSendingProgress(uint32_t nPlayerId, uint64_t nSent, uint64_t nTotal)
{
    const int nIndex = Find(nPlayerId);
    if (nIndex < 0)
        return false;
    // The sent amount is capped at the total, so the result stays within 0 to 100, and 3 of 8
    // gives 37. A total of 0 keeps the previous value and avoids a division by zero.
    if (nTotal > 0)
        m_entries[size_t(nIndex)].nProgress = int(std::min<uint64_t>(nSent, nTotal) * PROGRESS_DONE / nTotal);
    return true;
}

void CDynamicConnectionSendingDialog::TimerStep()
{
    // Walks a copy, so changes to m_entries during the host's calls cannot upset the loop.
    for (const SEntry& entry : std::vector<SEntry>(m_entries)) {
        uint64_t nSent = 0, nTotal = 0;
        if (GetJoinSessionHost().GetSentProgress(entry.nId, nSent, nTotal))
            OnSendingProgress(entry.nId, nSent, nTotal);
    }
    // The bar's own position serves as the record of what was last shown. When a bar exists, the
    // steps for a finished player therefore run only on the tick that brings it to 100.
    if (m_entries.empty() || JoinBarPos(*this) == m_entries.front().nProgress)
        return;
    SetBar(m_entries.front().nProgress);
    if (m_entries.front().nProgress < PROGRESS_DONE)
        return;
    // The shown player loads the game: the next one still receiving it is shown.
    if (m_entries.size() >= 2 && m_entries[1].nProgress < PROGRESS_DONE)
        RotateShownToEnd();
    else
        ShowStatus(m_entries.front());
}

// ---- the joining program's window ----

int CDynamicConnectionClientDialog::GetDialogType()
{
    return DIALOG_KIND_JOIN_WAIT;
}

int CDynamicConnectionClientDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_COMMAND:
        // The window closes before the session ends, and pHeld keeps the object valid through both
        // calls.
        if (nWParam == ID_JOIN_CANCEL_CLIENT) {
            Close();
            GetJoinSessionHost().EndSession();
            return 1;
        }
        break;
    case DMSG_CREATE:
        if (CSProgressCtrl* pBar = JoinBar(*this))
            pBar->SetPos(0);
        break;
    case DMSG_DESTROY:
        if (JoinState().pClient.Get() == this)
            JoinState().pClient.Release();
        break;
    case DMSG_TIMER: {
        // The fraction is limited to 0 to 1 and cut to a whole percent, so 0.379 gives 37.
        const int nPercent = int(std::clamp(GetJoinSessionHost().GetReceivedFraction(), 0.0f, 1.0f) * 100.0f);
        if (nPercent != JoinBarPos(*this)) {
            // A bar still at 0 marks the first progress, which is when the waiting text gives way
            // to the receiving text.
            if (JoinBarPos(*this) == 0)
                SetFormFieldText(*this, ID_JOIN_STATUS, TranslateOnline("translateDynamicConnectionStatusReceivingGame"));
            if (CSProgressCtrl* pBar = JoinBar(*this))
                pBar->SetPos(nPercent);
        }
        break;
    }
    default:
        break;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CDynamicConnectionClientDialog::ShowWaitingForReply()
{
    SetFormFieldText(*this, ID_JOIN_STATUS, TranslateOnline("translateDynamicConnectionStatusWaitingForReply"));
}

// ---- the host's operations ----

bool ShowDynamicConnectionRequest(uint32_t nPlayerId, const std::u16string& name)
{
    // One question is open at a time. A repeated call for the same player returns true without a
    // second box, and a call for another player returns false.
    if (JoinState().pRequest)
        return JoinState().nRequestPlayer == nPlayerId;
    const std::u16string text = JoinStatus("translateDynamicConnectionRequestMessage", name);
    // The dialog stack takes the box's construction reference; the join state shares it.
    CMessageBoxDialog* pShown = ShowMessageBox(CSStringW(text.c_str(), int(text.size())), JOIN_REQUEST_BOX_STYLE,
                                               nullptr, 0, new CDynamicConnectionRequestDialog);
    // With no box nobody could answer, so the player is refused at once. True is returned because
    // the request has been dealt with.
    if (!pShown) {
        GetJoinSessionHost().AnswerJoinRequest(nPlayerId, false);
        return true;
    }
    JoinState().nRequestPlayer = nPlayerId;
    JoinState().pRequest.Share(static_cast<CDynamicConnectionRequestDialog*>(pShown));
    return true;
}

void UpdateDynamicConnectionSending(bool bSending, const std::u16string& name, uint32_t nPlayerId)
{
    if (CDynamicConnectionSendingDialog* pOpen = JoinState().pSending.Get()) {
        pOpen->UpdateSendingClient(name, nPlayerId, bSending);
        return;
    }
    CRef<CDynamicConnectionSendingDialog> pDialog(new CDynamicConnectionSendingDialog);
    if (!OpenIngameDialog(*pDialog, JOIN_SENDING_TEMPLATE, 0))
        return;
    // Stored only after a successful opening, so a failure leaves no window registered. The first
    // player is added afterwards because the status text and bar come from the template.
    JoinState().pSending = pDialog;
    pDialog->AddSendingClient(name, nPlayerId, bSending);
}

void RemoveDynamicConnectionClient(uint32_t nPlayerId, bool bKeepRequest)
{
    if (CDynamicConnectionSendingDialog* pOpen = JoinState().pSending.Get())
        pOpen->RemoveSendingClient(nPlayerId);
    if (bKeepRequest || !JoinState().pRequest || JoinState().nRequestPlayer != nPlayerId)
        return;
    // The question is forgotten before the box is destroyed, so its DMSG_DESTROY branch finds no
    // request and sends no answer. The held reference keeps the box alive once DropJoinRequest has
    // released the shared one.
    const DialogRef pHeld = HoldDialog(JoinState().pRequest.Get());
    DropJoinRequest();
    pHeld->DestroyWindow();
}

CDynamicConnectionSendingDialog* GetDynamicConnectionSendingDialog()
{
    return JoinState().pSending.Get();
}

CDynamicConnectionClientDialog* ShowDynamicConnectionClientDialog()
{
    CRef<CDynamicConnectionClientDialog> pDialog(new CDynamicConnectionClientDialog);
    if (!OpenIngameDialog(*pDialog, JOIN_CLIENT_TEMPLATE, 0))
        return nullptr;
    JoinState().pClient = pDialog;
    return pDialog.Get();
}

CDynamicConnectionClientDialog* GetDynamicConnectionClientDialog()
{
    return JoinState().pClient.Get();
}

void CloseDynamicConnectionClientDialog()
{
    if (CDynamicConnectionClientDialog* pOpen = JoinState().pClient.Get()) {
        // The window's DMSG_DESTROY branch drops pClient while DestroyWindow is running, so a
        // separate reference is needed here.
        const DialogRef pHeld = HoldDialog(pOpen);
        pOpen->DestroyWindow();
        JoinState().pClient.Release();
    }
}

uint32_t GetDynamicConnectionRequestPlayer()
{
    // Gives 0 when no question is open.
    return JoinState().nRequestPlayer;
}
