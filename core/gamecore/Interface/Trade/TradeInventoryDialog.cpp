/*
 * Runs the trade screen: it swaps the controls of the items and magic tabs, mirrors both sides'
 * agreement in texts and buttons, and steers the pad between controls. OnOpen pauses the game,
 * builds the first tab and reports the opening. From then on the timer message refreshes the
 * status and collects the answer to the close question. RequestClose decides whether to ask before
 * closing, and OnClose ends the trade and asks the offered goods back. A single pointer to the
 * open screen serves GetOpenTradeDialog.
 */
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Hero/HeroScreen.h"
#include "gamecore/Interface/Quests/HeroTabAccess.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Interface/Trade/MoveMoneyDialog.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradePadContext.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int PAD_PREVIOUS_TAB[] = {8, 14};
constexpr int PAD_NEXT_TAB[] = {9, 15};
// The right stick's sideways pushes turn the magic book's schools or scroll the inventory, whichever
// the tab shows.
constexpr int PAD_BOOK_OR_SCROLL[] = {PAD_BUTTON_RIGHT_STICK_LEFT, PAD_BUTTON_RIGHT_STICK_RIGHT};
// Each tab's background picture: a define of the screen's template.
constexpr int TAB_BACKGROUND_DEFINES[] = {1257, 1259};
// The show values of an item.
constexpr int SHOW_HIDE = 0;
constexpr int SHOW_SHOW = 5;

bool IsOneOf(int nCode, const int (&anCodes)[2])
{
    return nCode == anCodes[0] || nCode == anCodes[1];
}

CSStringW Named(const char* szKey, const CSStringW& strName)
{
    return TranslateFormat(szKey, SFormatArg::TextW(strName.GetText()));
}

CSStringW Translated(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    return strText;
}

// Relies on the four stick codes being consecutive, from up to right; StickCodeDirection indexes
// its table by the same range.
bool IsStickCode(int nCode)
{
    return nCode >= PAD_STICK_UP && nCode <= PAD_STICK_RIGHT;
}

// A push of the stick's direction code, in 1/256 turns clockwise from up: for a stick already centred.
int StickCodeDirection(int nCode)
{
    // A full turn is 256, so 64 is a quarter turn to the right, 128 down and 192 left. The caller
    // must have checked IsStickCode, or the index leaves the table.
    constexpr int DIRECTIONS[] = {0, 128, 192, 64};
    return DIRECTIONS[nCode - PAD_STICK_UP];
}

// Null is accepted, so the result of a dynamic_cast can be passed straight in. Disabled items are
// left out along with hidden ones.
bool IsPadCandidate(CSDialogItem* pItem)
{
    return pItem && pItem->IsCreated() && pItem->IsVisible() && !(pItem->GetStateWord() & CTRL_DISABLED);
}

bool IsLivingHero(const CHero* pHero)
{
    return pHero && pHero->IsAlive(nullptr, 0);
}

// The trade screen now open: the local player trades with one partner at a time.
CTradeInventoryDialog* s_pOpenTradeDialog = nullptr;

} // namespace

// The offers stand in both lists, so a tab switch keeps the two offer controls with their pages. A
// list's order is also the order in which missing controls are added. Any tab but magic gets the
// items list.
const std::vector<int>& TradeTabControlKinds(int nTab)
{
    static const std::vector<int> s_arrItems = {HERO_CONTROL_EQUIPMENT, HERO_CONTROL_STATISTICS, HERO_CONTROL_INVENTORY, HERO_CONTROL_MONEY_WEIGHT,
                                                TRADE_OFFERS_CONTROL_ID};
    static const std::vector<int> s_arrMagic = {HERO_CONTROL_MAGIC_SLOTS, HERO_CONTROL_MAGIC_INVENTORY, TRADE_OFFERS_CONTROL_ID};
    return nTab == TRADE_TAB_MAGIC ? s_arrMagic : s_arrItems;
}

// The state is referred to, not copied, so the hero that holds it must outlive its use here. No
// control is made yet; that waits for OnOpen. The answer object exists from the start, so the
// timer reads it without a null check.
CTradeInventoryDialog::CTradeInventoryDialog(STradeState& state, TradeControlFactory fnMakeControl)
    : m_pState(&state), m_fnMakeControl(std::move(fnMakeControl)), m_pCloseAnswer(NewMessageBoxAnswer())
{
}

// The pointer is cleared only if it still names this screen, so a screen destroyed late does not
// wipe the entry of a newer one.
CTradeInventoryDialog::~CTradeInventoryDialog()
{
    if (s_pOpenTradeDialog == this)
        s_pOpenTradeDialog = nullptr;
    GetControls().DestroyAll();
}

// The controls are rebuilt before the pad selection is reset, because the selected item may have
// gone with the old tab. bForce rebuilds even for the same tab, which OnOpen needs since m_nTab
// already holds the first one. The check marks are set at every call, so pressing the current
// tab's button still ends with the right one checked.
void CTradeInventoryDialog::SetTab(int nTab, bool bForce)
{
    if (nTab != m_nTab || bForce) {
        m_nTab = nTab;
        RebuildTabControls();
        UpdateTabBackground();
        if (IsInterfacePadInUse())
            ResetPadSelection();
    }
    if (auto* pButton = dynamic_cast<CSButton*>(GetDlgItem(TRADE_ITEMS_TAB_BUTTON_ID)))
        pButton->SetCheck(m_nTab == TRADE_TAB_ITEMS);
    if (auto* pButton = dynamic_cast<CSButton*>(GetDlgItem(TRADE_MAGIC_TAB_BUTTON_ID)))
        pButton->SetCheck(m_nTab == TRADE_TAB_MAGIC);
}

// Any tab but magic takes the first picture, and a picture already shown is not set again.
void CTradeInventoryDialog::UpdateTabBackground()
{
    const int nDefine = TAB_BACKGROUND_DEFINES[m_nTab == TRADE_TAB_MAGIC ? 1 : 0];
    if (nDefine == m_nShownBackground)
        return;
    m_nShownBackground = nDefine;
    ShowBackgroundDefine(TRADE_DIALOG_TEMPLATE, nDefine);
}

// Keeps the selection if it is still usable and owned by a control, otherwise takes the first item
// that accepts the pad. If none does, the pointer goes to the screen's top left corner and no item
// is selected.
void CTradeInventoryDialog::ResetPadSelection()
{
    CItemsControlArray& controls = GetControls();
    auto* pSelected = dynamic_cast<CSDialogItem*>(GetPadItem());
    if (IsPadCandidate(pSelected) && controls.FindControlOfDialogItem(pSelected)) {
        // Selected again, not merely left alone, because SelectItem also refreshes the pad's
        // context lines, which may differ on the new tab.
        SelectItem(pSelected, 0);
        return;
    }
    // The goods first: the inventory, the equipment, the magic book, the magic slots, the offers; then
    // whatever else takes the pad.
    std::vector<CItemsControl*> arrOrder;
    for (int nKind : {HERO_CONTROL_INVENTORY, HERO_CONTROL_EQUIPMENT, HERO_CONTROL_MAGIC_INVENTORY, HERO_CONTROL_MAGIC_SLOTS,
                      TRADE_OFFERS_CONTROL_ID}) {
        // The whole array is walked for each kind because the two offers share one kind.
        for (int c = 0; c < controls.GetCount(); ++c) {
            if (controls.GetAt(c)->GetId() == nKind)
                arrOrder.push_back(controls.GetAt(c));
        }
    }
    for (int c = 0; c < controls.GetCount(); ++c) {
        if (std::find(arrOrder.begin(), arrOrder.end(), controls.GetAt(c)) == arrOrder.end())
            arrOrder.push_back(controls.GetAt(c));
    }
    for (CItemsControl* pControl : arrOrder) {
        const CSArray<CSDialogItem*>& arrItems = pControl->GetItems();
        for (int i = 0; i < arrItems.GetSize(); ++i) {
            if (IsPadCandidate(arrItems[i]) && AcceptsPadFocus(*pControl, arrItems[i]->GetId())) {
                SelectControlItem(*pControl, *arrItems[i]);
                return;
            }
        }
    }
    const SInterfaceRect& rect = GetRect();
    SetInterfaceCursor(rect.left, rect.top);
}

// The offers answer through ITradePadContext, the other controls through the base's two-argument
// question.
bool CTradeInventoryDialog::AcceptsPadFocus(CItemsControl& control, int nItemId)
{
    if (const auto* pPad = dynamic_cast<const ITradePadContext*>(&control))
        return pPad->CanPadFocus(nItemId);
    return control.CanPadFocus(nItemId, 1);
}

// The control learns of the focus before SelectItem runs, because that refreshes the context
// lines, which the control may supply itself.
void CTradeInventoryDialog::SelectControlItem(CItemsControl& control, CSDialogItem& item)
{
    control.OnItemFocused(item.GetId());
    SelectItem(&item, 1);
}

// Magic cards belong to the magic tab, everything else to the items tab. Template id 0 leaves the
// tab as it is, and a tab already shown is not rebuilt.
void CTradeInventoryDialog::SelectTabForItem(uint32_t nTemplateId)
{
    if (nTemplateId != 0)
        SetTab(IsTemplateOfClass(nTemplateId, CLASS_ID_MAGIC_CARD) ? TRADE_TAB_MAGIC : TRADE_TAB_ITEMS, false);
}

// Removes what the tab does not want and then adds what is missing, so controls common to both
// tabs survive with their state.
void CTradeInventoryDialog::RebuildTabControls()
{
    const std::vector<int>& arrWanted = TradeTabControlKinds(m_nTab);
    CItemsControlArray& controls = GetControls();
    // Going backwards, a removal does not shift the entries still to be visited.
    for (int i = controls.GetCount() - 1; i >= 0; --i) {
        if (std::find(arrWanted.begin(), arrWanted.end(), controls.GetAt(i)->GetId()) == arrWanted.end())
            controls.RemoveAt(i);
    }
    for (int nKind : arrWanted) {
        // Without a factory nothing is added. For the offers, one control already there is enough
        // to skip both sides.
        if (controls.FindById(nKind) || !m_fnMakeControl)
            continue;
        if (nKind != TRADE_OFFERS_CONTROL_ID) {
            if (CItemsControl* pControl = m_fnMakeControl(nKind, TRADE_SIDE_OWN))
                controls.Add(pControl);
            continue;
        }
        // FindTradeContainer counts on this order, own side first.
        for (int nSide : {TRADE_SIDE_OWN, TRADE_SIDE_PARTNER}) {
            if (CItemsControl* pControl = m_fnMakeControl(nKind, nSide))
                controls.Add(pControl);
        }
    }
}

// Looks for an offered item under the pointer and shows the tab of its kind. While the pad is in
// use a press leaves the tab alone.
void CTradeInventoryDialog::SelectTabForCell(int x, int y)
{
    if (IsInterfacePadInUse())
        return;
    for (int nSide : {TRADE_SIDE_OWN, TRADE_SIDE_PARTNER}) {
        // The cast relies on the factory making a list control for the offers kind.
        auto* pOffer = static_cast<CItemsListControl*>(FindTradeContainer(nSide));
        const int nCell = pOffer ? pOffer->ShownCellAtPoint(x, y) : -1;
        if (nCell >= 0 && nCell < pOffer->GetCells().GetSize()) {
            SelectTabForItem(pOffer->GetCells()[nCell].m_item.m_nTemplateId);
            return;
        }
    }
}

// The base handles the move first, then the drop marks are brought up to date for the same point;
// the base's answer is returned unchanged.
int CTradeInventoryDialog::OnMouseMove(int x, int y, uint32_t nKeys)
{
    const int nAnswer = CItemsControlsDialog::OnMouseMove(x, y, nKeys);
    UpdateEquipmentAndInventoryDropMarks(GetControls(), x, y);
    return nAnswer;
}

int CTradeInventoryDialog::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    // Before the base sees the press: the switch replaces controls, and a drag or click begun by
    // this press has to meet the new ones.
    SelectTabForCell(x, y);
    return CItemsControlsDialog::OnLButtonDown(x, y, nKeys);
}

CItemsControl* CTradeInventoryDialog::FindTradeContainer(int nSide) const
{
    // The offers are made own side first, so the n-th control of the kind is side n.
    int nSeen = 0;
    const CItemsControlArray& controls = const_cast<CTradeInventoryDialog*>(this)->GetControls();
    for (int i = 0; i < controls.GetCount(); ++i) {
        CItemsControl* pControl = controls.GetAt(i);
        // nSeen grows only on a control of the offers kind. For side 1 the first offer compares 0
        // and is passed, the second compares 1 and is returned.
        if (pControl->GetId() == TRADE_OFFERS_CONTROL_ID && nSeen++ == nSide)
            return pControl;
    }
    return nullptr;
}

void CTradeInventoryDialog::ShowItem(int nId, bool bShow)
{
    if (auto* pItem = dynamic_cast<CSDialogItem*>(GetDlgItem(nId)))
        pItem->ShowWindow(bShow ? SHOW_SHOW : SHOW_HIDE);
}

void CTradeInventoryDialog::SetItemText(int nId, const CSStringW& strText)
{
    if (auto* pItem = dynamic_cast<CSDialogItem*>(GetDlgItem(nId)))
        pItem->SetControlText(strText);
}

// A missing state, a partner that is not found and a partner whose trade has ended all count as
// gone. False therefore guarantees that GetTradeSideUnit gave a hero, which UpdateTradeStatus
// relies on.
bool CTradeInventoryDialog::IsPartnerGone() const
{
    const CHero* pPartner = m_pState ? GetTradeSideUnit(*m_pState) : nullptr;
    return !pPartner || pPartner->m_Trade.m_bTradeEnded;
}

// Compares the state with the values last shown and updates the agreement and deal items on a
// change, or at once with bForce for a newly opened screen. Nothing happens until the state and
// all five status items exist. The order of the blocks matters, as later ones hide what earlier
// ones may show.
void CTradeInventoryDialog::UpdateTradeStatus(bool bForce)
{
    for (int nId : {TRADE_AGREE_ID, TRADE_DISAGREE_ID, TRADE_OWN_STATUS_ID, TRADE_PARTNER_STATUS_ID, TRADE_DEAL_MADE_ID}) {
        if (!m_pState || !GetDlgItem(nId))
            return;
    }
    const STradeState& state = *m_pState;
    const CHero* pPartner = GetTradeSideUnit(state);
    const int nGone = IsPartnerGone() ? 1 : 0;
    // During one trade the partner only ever goes, so this tells it once.
    if (nGone != m_nShownPartnerGone) {
        // Stored before the box is shown, so the next timer pass sees no change and opens no
        // second box.
        m_nShownPartnerGone = nGone;
        // After a finished exchange the partner's leaving needs no message box; the status text
        // below still changes.
        if (nGone && !state.m_bExchangeDone)
            ShowMessageBox(Named("translateTradeInfoDialogText_RemotePlayerLeft", state.m_strPartnerName), MB_SET_OK,
                           nullptr, 0);
    }
    // pPartner is not null in this branch, because IsPartnerGone answered false for the same
    // state.
    if (!nGone) {
        if (pPartner->m_Trade.m_bAgreed != m_nShownPartnerAgreement || bForce) {
            m_nShownPartnerAgreement = pPartner->m_Trade.m_bAgreed;
            SetItemText(TRADE_PARTNER_STATUS_ID,
                        Named(m_nShownPartnerAgreement == 1 ? "translateTradeRemotePlayerAgrees"
                                                            : "translateTradeRemotePlayerDisagrees",
                              state.m_strPartnerName));
        }
    } else {
        SetItemText(TRADE_PARTNER_STATUS_ID, Named("translateTradeRemotePlayerLeft", state.m_strPartnerName));
        ShowItem(TRADE_AGREE_ID, false);
        ShowItem(TRADE_DISAGREE_ID, false);
    }
    if (state.m_bAgreed != m_nShownOwnAgreement || bForce) {
        m_nShownOwnAgreement = state.m_bAgreed;
        const bool bAgrees = m_nShownOwnAgreement == 1;
        SetItemText(TRADE_OWN_STATUS_ID, Translated(bAgrees ? "translateTradeYouAgree" : "translateTradeYouDisagree"));
        // The button that would change the present answer is the one shown; once the partner is
        // gone, neither is.
        ShowItem(TRADE_AGREE_ID, !bAgrees && !nGone);
        ShowItem(TRADE_DISAGREE_ID, bAgrees && !nGone);
    }
    if (state.m_bExchangeDone != m_nShownDealMade || bForce) {
        m_nShownDealMade = state.m_bExchangeDone;
        // Has to come after the blocks above: with bForce they would show an agreement button, and
        // this hides it again once the deal is made.
        if (m_nShownDealMade == 1) {
            ShowItem(TRADE_AGREE_ID, false);
            ShowItem(TRADE_DISAGREE_ID, false);
            SetItemText(TRADE_DEAL_MADE_ID, Translated("translateTradeDealMade"));
            ShowItem(TRADE_OWN_STATUS_ID, false);
            ShowItem(TRADE_PARTNER_STATUS_ID, false);
            UpdateTabBackground();
        }
    }
    // Enabling is separate from showing: the visible button stays in place but cannot be pressed
    // while CanAgree refuses.
    const int nCanAgree = CanAgree(state) ? 1 : 0;
    if (nCanAgree != m_nShownCanAgree) {
        m_nShownCanAgree = nCanAgree;
        for (int nId : {TRADE_AGREE_ID, TRADE_DISAGREE_ID}) {
            if (auto* pButton = dynamic_cast<CSDialogItem*>(GetDlgItem(nId)))
                pButton->EnableWindow(nCanAgree);
        }
    }
}

// The leading :: reaches the free trade command; the bare name would find this method, which takes
// no argument.
void CTradeInventoryDialog::ToggleAgreement()
{
    if (m_pState)
        ::ToggleAgreement(*m_pState);
}

// The box's window is destroyed before the reference to it is dropped. Without an open question
// this does nothing, so both RequestClose and OnClose can call it.
void CTradeInventoryDialog::CloseQuestion()
{
    if (m_pCloseQuestion) {
        m_pCloseQuestion->DestroyWindow();
        m_pCloseQuestion.Release();
    }
}

// Resumes only a pause that this screen obtained itself. The flag is cleared at the first call, so
// OnClose following RequestClose does not resume a second time.
void CTradeInventoryDialog::ResumeGame()
{
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    if (m_bPausedByDialog && pHost)
        pHost->ResumeFromDialog();
    m_bPausedByDialog = 0;
}

// Closes at once if the local hero is not alive, or if the trade is over and the own offer is
// empty. Otherwise it asks and returns; the answer lands in m_pCloseAnswer, and the timer message
// acts on it.
void CTradeInventoryDialog::RequestClose()
{
    // The game runs before any question is asked.
    ResumeGame();
    // A question still open is taken down first, so asking repeatedly leaves a single box.
    CloseQuestion();
    if (!m_pState)
        return;
    if (!IsLivingHero(GetTradeLocalHero())) {
        DestroyWindow();
        return;
    }
    // This question is for a trade still under way; the other one replaces it when the trade is
    // over but goods remain in the own offer.
    const char* szQuestion = "translateTradeCloseDialogQuestion_NoDealMade";
    if (m_pState->m_bExchangeDone == 1 || IsPartnerGone()) {
        if (m_pState->m_aOffer.empty()) {
            DestroyWindow();
            return;
        }
        szQuestion = "translateTradeCloseDialogQuestion_ItemsLeft";
    }
    // Reset before the box opens, or an answer left from an earlier question could close the
    // screen at the next timer message.
    m_pCloseAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    m_pCloseQuestion.Share(
        ShowMessageBox(Translated(szQuestion), MB_SET_YES_NO, m_pCloseAnswer.Get(), 0));
}

// Also serves as the timer's status refresh: with a living hero it updates the status, otherwise
// it answers false and the timer closes the screen.
bool CTradeInventoryDialog::CheckLocalHero()
{
    if (!IsLivingHero(GetTradeLocalHero()))
        return false;
    UpdateTradeStatus(false);
    return true;
}

int CTradeInventoryDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Held for the call: a step below may close the screen.
    CRef<CTradeInventoryDialog> hold;
    hold.Share(this);
    // The press is used up here and the closing waits for the key's release, handled under
    // IMSG_KEYUP.
    if (IsEscapePress(nMessage, nLParam))
        return 1;
    switch (nMessage) {
    case DMSG_COMMAND:
        if (nWParam == TRADE_ITEMS_TAB_BUTTON_ID || nWParam == TRADE_MAGIC_TAB_BUTTON_ID) {
            SetTab(nWParam == TRADE_MAGIC_TAB_BUTTON_ID ? TRADE_TAB_MAGIC : TRADE_TAB_ITEMS, false);
            return 1;
        }
        // Both buttons lead to the same toggle, since at most one of them is shown at a time.
        if (nWParam == TRADE_AGREE_ID || nWParam == TRADE_DISAGREE_ID) {
            ToggleAgreement();
            return 0;
        }
        if (nWParam == TRADE_CLOSE_ID) {
            RequestClose();
            return 0;
        }
        break;
    case IMSG_KEYUP:
        if (HeroKeyCode(nLParam) == HERO_KEY_ESCAPE) {
            RequestClose();
            return 0;
        }
        break;
    // Key repeats are turned into -1, so holding the key switches the tab once. Keys that belong
    // to no tab go on to the base.
    case IMSG_KEYDOWN:
        // The inventory and magic keys show this screen's tabs of the same goods.
        if (const int nTab = InterfaceRoot().nCurrentKeyRepeat ? -1 : HeroTabOfPageKey(HeroKeyCode(nLParam)); nTab >= 0) {
            SetTab(nTab == HERO_TAB_MAGIC ? TRADE_TAB_MAGIC : TRADE_TAB_ITEMS, false);
            return 1;
        }
        break;
    case DMSG_TIMER:
        // RequestClose tests the same hero, so here it closes the screen without asking.
        if (!CheckLocalHero()) {
            RequestClose();
            return 0;
        }
        // The box has its answer, so the reference is dropped without destroying the window. Any
        // answer but yes keeps the screen open and lets the base have the timer message.
        if (m_pCloseAnswer->Get() != MESSAGE_BOX_NO_ANSWER) {
            m_pCloseQuestion.Release();
            if (m_pCloseAnswer->Take() == IDYES) {
                DestroyWindow();
                return 1;
            }
        }
        break;
    default:
        break;
    }
    return CItemsControlsDialog::WindowProc(nMessage, nWParam, nLParam);
}

// The first branch that matches takes the button, so the order sets the priority. The agreement
// buttons come first and the info switch next; then a pending pad move takes whatever is left,
// which means tabs and closing wait until it ends. With two tabs, the previous and next buttons do
// the same. The focused control and then the base get what no branch wanted.
int CTradeInventoryDialog::OnXPadButtonDown(int nCode)
{
    const auto* pSelected = dynamic_cast<const CSDialogItem*>(GetPadItem());
    const int nSelected = pSelected ? pSelected->GetId() : 0;
    if (nCode == HERO_PAD_CONFIRM && (nSelected == TRADE_AGREE_ID || nSelected == TRADE_DISAGREE_ID)) {
        // The pad stays on the button that takes the agreement back.
        if (m_pState && CanAgree(*m_pState)) {
            ToggleAgreement();
            SelectItem(GetDlgItem(nSelected == TRADE_AGREE_ID ? TRADE_DISAGREE_ID : TRADE_AGREE_ID), 0);
        }
        return 1;
    }
    if (nCode == PAD_BUTTON_BACK)
        TogglePadInfoSwitch();
    else if (IsPadMovePending())
        DispatchPadMove(nCode);
    else if (IsStickCode(nCode))
        PadNavigate(nCode);
    else if (nCode == PAD_BUTTON_DPAD_LEFT || nCode == PAD_BUTTON_DPAD_RIGHT)
        PadButtonToOfferAtCursor(nCode, nSelected);
    else if (IsOneOf(nCode, PAD_BOOK_OR_SCROLL))
        PadButtonToGoods(nCode);
    else if (IsOneOf(nCode, PAD_PREVIOUS_TAB) || IsOneOf(nCode, PAD_NEXT_TAB))
        SetTab(m_nTab == TRADE_TAB_ITEMS ? TRADE_TAB_MAGIC : TRADE_TAB_ITEMS, false);
    else if (nCode == HERO_PAD_CLOSE)
        RequestClose();
    else if (!OfferPadButtonToFocus(nCode))
        CItemsControlsDialog::OnXPadButtonDown(nCode);
    return 1;
}

// The pointer's position picks the offer, not the selected item's owner: the d-pad turns the pages
// of the side pointed at. Outside both offers the button has no effect.
bool CTradeInventoryDialog::PadButtonToOfferAtCursor(int nCode, int nSelected)
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    for (int nSide : {TRADE_SIDE_OWN, TRADE_SIDE_PARTNER}) {
        if (CItemsControl* pOffer = FindTradeContainer(nSide); pOffer && pOffer->HitTest(x, y))
            return pOffer->OnPadButton(nSelected, nCode);
    }
    return false;
}

// Each tab's list has just one of the two goods controls, so the fallback finds the inventory on
// the items tab.
bool CTradeInventoryDialog::PadButtonToGoods(int nCode)
{
    CItemsControl* pGoods = GetControls().FindById(HERO_CONTROL_MAGIC_INVENTORY);
    if (!pGoods)
        pGoods = GetControls().FindById(HERO_CONTROL_INVENTORY);
    if (!pGoods)
        return false;
    const auto* pSelected = dynamic_cast<const CSDialogItem*>(GetPadItem());
    return pGoods->OnPadButton(pSelected ? pSelected->GetId() : 0, nCode);
}

int CTradeInventoryDialog::OnXPadButtonRepeat(int nCode)
{
    // Asking IsPadMovePending first also clears kinds whose control is gone, so the two target
    // tests read current values. A move with a source but no target does not navigate.
    if (IsStickCode(nCode) && (!IsPadMovePending() || m_anPadMove[1] >= 0 || m_anPadMove[2] >= 0))
        PadNavigate(nCode);
    return 1;
}

// Entry 0 is the source of the move, 1 and 2 are its targets, and -1 means none. Ids are stored in
// place of pointers, so a control removed by a tab switch leaves nothing dangling.
void CTradeInventoryDialog::SetPadFocusKinds(CItemsControl* pSource, CItemsControl* pTargetA, CItemsControl* pTargetB)
{
    const CItemsControl* apControls[3] = {pSource, pTargetA, pTargetB};
    for (int i = 0; i < 3; ++i)
        m_anPadMove[i] = apControls[i] ? apControls[i]->GetId() : -1;
}

void CTradeInventoryDialog::ClearPadFocusKinds()
{
    SetPadFocusKinds(nullptr, nullptr, nullptr);
}

// Not a pure question: it forgets stale kinds as it goes. A move whose controls have all gone thus
// ends without a call to ClearPadFocusKinds.
bool CTradeInventoryDialog::IsPadMovePending()
{
    // A kind whose control went (with its tab) takes no part any more.
    for (int& nKind : m_anPadMove) {
        if (nKind >= 0 && !GetControls().FindById(nKind))
            nKind = -1;
    }
    return m_anPadMove[0] >= 0 || m_anPadMove[1] >= 0 || m_anPadMove[2] >= 0;
}

// Kinds are compared, not controls, so a target of the offers kind takes in both sides.
bool CTradeInventoryDialog::IsPadMoveTarget(const CItemsControl& control) const
{
    return control.GetId() == m_anPadMove[1] || control.GetId() == m_anPadMove[2];
}

// Stick pushes travel among the targets, if there are any; every other button goes to the source
// control.
void CTradeInventoryDialog::DispatchPadMove(int nCode)
{
    if (IsStickCode(nCode)) {
        if (m_anPadMove[1] >= 0 || m_anPadMove[2] >= 0)
            PadNavigate(nCode);
        return;
    }
    if (CItemsControl* pSource = m_anPadMove[0] >= 0 ? GetControls().FindById(m_anPadMove[0]) : nullptr) {
        const auto* pSelected = dynamic_cast<const CSDialogItem*>(GetPadItem());
        pSource->OnPadButton(pSelected ? pSelected->GetId() : 0, nCode);
    }
}

// Overridden so that each selection made through the screen brings the context lines up to date
// without a separate call.
void CTradeInventoryDialog::SelectItem(CInterfaceItem* pItem, int bPlaySound)
{
    CItemsControlsDialog::SelectItem(pItem, bPlaySound);
    RefreshPadContext();
}

bool CTradeInventoryDialog::ShowPadContextLine(const char* const* pLines, int nCount, int nPriority)
{
    return IsInterfacePadInUse() && ShowLeveledPadContextLine(pLines, nCount, nPriority);
}

void CTradeInventoryDialog::RefreshPadContext()
{
    if (!IsInterfacePadInUse())
        return;
    auto* pSelected = dynamic_cast<CSDialogItem*>(GetPadItem());
    CItemsControl* pOwner = pSelected ? GetControls().FindControlOfDialogItem(pSelected) : nullptr;
    // Controls outside ITradePadContext show their own lines. The offers, the agreement buttons
    // and an empty selection go on to SelectionPadEntries, which may give an empty list.
    if (pOwner && !dynamic_cast<const ITradePadContext*>(pOwner)) {
        pOwner->ShowPadContext(pSelected->GetId());
        return;
    }
    const std::vector<const char*> arrEntries = SelectionPadEntries();
    ShowPadContextLine(arrEntries.data(), static_cast<int>(arrEntries.size()), PAD_CONTEXT_FOCUS);
}

// Takes the candidate with the lowest score in the pushed direction, seen from the selected item,
// or from the pointer as a rectangle without size when that item is not usable. False means
// nothing lies that way and the selection stays.
bool CTradeInventoryDialog::PadNavigate(int nCode)
{
    int nStickX = 0, nStickY = 0;
    GetInterfacePadLeftStick(nStickX, nStickY);
    // The measured angle is finer than the four codes. With both axes at 0 there is no angle to
    // measure, so the code's fixed direction stands in.
    const int nDirection = nStickX || nStickY ? GetXPadStickAngle() : StickCodeDirection(nCode);
    auto* pCurrent = dynamic_cast<CSDialogItem*>(GetPadItem());
    SInterfaceRect from;
    if (IsPadCandidate(pCurrent)) {
        from = pCurrent->GetRect();
    } else {
        GetInterfaceCursor(from.left, from.top);
        from.right = from.left;
        from.bottom = from.top;
    }
    // Controls in array order, their items in order, then the two agreement buttons: the first of equal
    // scores wins. A pad move reaches only its targets' items.
    const bool bMove = IsPadMovePending();
    std::vector<CSDialogItem*> arrCandidates;
    CItemsControlArray& controls = GetControls();
    for (int c = 0; c < controls.GetCount(); ++c) {
        if (bMove && !IsPadMoveTarget(*controls.GetAt(c)))
            continue;
        const CSArray<CSDialogItem*>& arrItems = controls.GetAt(c)->GetItems();
        for (int i = 0; i < arrItems.GetSize(); ++i) {
            if (IsPadCandidate(arrItems[i]) && AcceptsPadFocus(*controls.GetAt(c), arrItems[i]->GetId()))
                arrCandidates.push_back(arrItems[i]);
        }
    }
    for (int nId : {TRADE_AGREE_ID, TRADE_DISAGREE_ID}) {
        if (auto* pButton = dynamic_cast<CSDialogItem*>(GetDlgItem(nId)); !bMove && IsPadCandidate(pButton))
            arrCandidates.push_back(pButton);
    }
    CSDialogItem* pBest = nullptr;
    int nBestScore = 0;
    for (CSDialogItem* pItem : arrCandidates) {
        int nScore = 0;
        if (pItem == pCurrent || !ScorePadTarget(from, pItem->GetRect(), nDirection, nScore))
            continue;
        // With scores of 40, 25 and 25 the second candidate is kept, because the third is not
        // strictly lower.
        if (!pBest || nScore < nBestScore) {
            pBest = pItem;
            nBestScore = nScore;
        }
    }
    if (!pBest)
        return false;
    // The agreement buttons have no owning control, so there is no focus to announce for them.
    if (CItemsControl* pOwner = controls.FindControlOfDialogItem(pBest))
        SelectControlItem(*pOwner, *pBest);
    else
        SelectItem(pBest, 1);
    return true;
}

std::vector<const char*> CTradeInventoryDialog::SelectionPadEntries()
{
    std::vector<const char*> arrEntries;
    if (!m_pState)
        return arrEntries;
    auto* pSelected = dynamic_cast<CSDialogItem*>(GetPadItem());
    const int nSelected = pSelected ? pSelected->GetId() : 0;
    CItemsControl* pOwner = pSelected ? GetControls().FindControlOfDialogItem(pSelected) : nullptr;
    // Casting a null owner gives null, so a selection outside the controls moves on to the
    // agreement test.
    if (const auto* pPad = dynamic_cast<const ITradePadContext*>(pOwner))
        pPad->AddPadContext(nSelected, *m_pState, arrEntries);
    else if ((nSelected == TRADE_AGREE_ID || nSelected == TRADE_DISAGREE_ID) && CanAgree(*m_pState))
        arrEntries.push_back("translateXPadContextMsgAgreeDisagree");
    return arrEntries;
}

std::vector<const char*> CTradeInventoryDialog::PadContextEntries()
{
    // The selection's lines go in first, so when the limit in AddOwnPadLines is reached it is the
    // screen's general lines that drop out.
    std::vector<const char*> arrEntries = SelectionPadEntries();
    if (m_pState)
        AddOwnPadLines(arrEntries);
    return arrEntries;
}

void CTradeInventoryDialog::AddOwnPadLines(std::vector<const char*>& arrLines)
{
    // During a pad move the tab, scroll and close buttons are not acted on, so their lines are not
    // offered.
    if (IsPadMovePending())
        return;
    // Lines past the limit are dropped without notice, which makes the order of the calls below
    // their order of importance.
    const auto add = [&](const char* szKey) {
        if (arrLines.size() < PAD_CONTEXT_MAX_KEYS)
            arrLines.push_back(szKey);
    };
    if (GetControls().FindById(HERO_CONTROL_MAGIC_INVENTORY))
        add("translateXPadContextMsgMagicInventorySetSchool");
    else if (GetControls().FindById(HERO_CONTROL_INVENTORY))
        add("translateXPadContextMsgInventoryScroll");
    add("translateXPadContextMsgSetInventoryDialogTab");
    add("translateXPadContextMsgCloseInventoryDialog");
}

// The result of the pause is kept for ResumeGame. The partner's name is brought up to date before
// the status texts that contain it, and the forced calls make the first tab's controls and write
// every status text whatever the remembered values are.
void CTradeInventoryDialog::OnOpen()
{
    s_pOpenTradeDialog = this;
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    m_bPausedByDialog = pHost && pHost->PauseForDialog();
    if (m_pState)
        UpdatePartnerName(*m_pState);
    SetTab(m_nTab, true);
    UpdateTradeStatus(true);
    IssueTradeDialogEvent(TRADE_COMMAND_DIALOG_OPENED);
}

// Runs for any way of closing, so the trade is left and the offer asked back even if no question
// was put. ResumeGame and CloseQuestion have no effect if RequestClose has already done their
// work.
void CTradeInventoryDialog::OnClose()
{
    if (s_pOpenTradeDialog == this)
        s_pOpenTradeDialog = nullptr;
    ResumeGame();
    CloseQuestion();
    if (m_pState) {
        SendLeave(*m_pState);
        TakeAllBack(*m_pState, true);
    }
    IssueTradeDialogEvent(TRADE_COMMAND_DIALOG_CLOSED);
}

// How a control reaches the trade it belongs to. A control without a dialog, or in a dialog of
// another type, gets null.
STradeState* GetHostTradeState(const CItemsControl& control)
{
    auto* pDialog = dynamic_cast<CTradeInventoryDialog*>(control.GetDialog());
    return pDialog ? pDialog->GetTradeState() : nullptr;
}

// The screen works on pHero's own trade data, while the hero that must be alive is the local one.
// A failure in building from the template or in opening gives an empty reference, so callers check
// the result before use.
CRef<CTradeInventoryDialog> OpenTradeDialog(CHero* pHero, TradeControlFactory fnMakeControl)
{
    if (!pHero || !IsLivingHero(GetTradeLocalHero()))
        return {};
    CRef<CTradeInventoryDialog> pDialog(new CTradeInventoryDialog(pHero->m_Trade, std::move(fnMakeControl)));
    if (!CreateDialogFromResource(*pDialog, TRADE_DIALOG_TEMPLATE, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return {};
    return pDialog;
}

// Set in OnOpen and cleared in OnClose or the destructor, so it is null between screens. The
// pointer does not keep the screen alive.
CTradeInventoryDialog* GetOpenTradeDialog()
{
    return s_pOpenTradeDialog;
}
