/*
 * Runs the exchange of items between two characters and the common inventory, in an inventory view
 * and a magic view. The constructor gathers the characters that take part; m_nLeft and m_nRight
 * index that list and are kept apart whenever a side is stepped. SetView is the centre: it swaps
 * the controls, picks the background, shows both characters again and places the pad. Mouse
 * presses, page keys and pad buttons all lead to it or to the character and school steps. Closing
 * is left to the host, which is merely asked for it.
 */
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Interface/Quests/HeroTabAccess.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Quests/QuestsText.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <utility>

namespace {

// The right side's items, hidden with a single character.
constexpr int RIGHT_SIDE_IDS[] = {ID_EXCHANGE_RIGHT_PREVIOUS, ID_EXCHANGE_RIGHT_NEXT, ID_EXCHANGE_RIGHT_NAME,
                                  ID_EXCHANGE_RIGHT_ANCHOR, ID_EXCHANGE_RIGHT_MAGIC_ANCHOR, ID_EXCHANGE_RIGHT_WEIGHT_ANCHOR};
// Background defines: inventory and magic view, with two sides and with one.
constexpr int BACKGROUND_INVENTORY_TWO = 1253;
constexpr int BACKGROUND_MAGIC_TWO = 1255;
constexpr int BACKGROUND_INVENTORY_ONE = 1252;
constexpr int BACKGROUND_MAGIC_ONE = 1254;
constexpr uint32_t SCHOOL_TAB_CHECKED = 0x100;
// Pad codes of the exchange.
constexpr int PAD_SCHOOL_BACK = 2;
constexpr int PAD_SCHOOL_NEXT = 3;
constexpr int PAD_LEFT_CHARACTER = 8;
constexpr int PAD_RIGHT_CHARACTER = 9;
constexpr int PAD_VIEW_BACK = 14;
constexpr int PAD_VIEW_NEXT = 15;
constexpr int PAD_HINT = 5;

bool IsStickCode(int nCode)
{
    // Relies on the stick codes being consecutive, with up the lowest and right the highest.
    return nCode >= PAD_STICK_UP && nCode <= PAD_STICK_RIGHT;
}

// A shown cell of a list control whose item lies in the list's visible columns; of a character's
// controls only a cell that holds an item (the common inventory's page cells take the pad empty too).
bool CanPadFocus(CItemsControl& control, CSDialogItem& item)
{
    // The list test comes first because the cast below is valid for list controls alone.
    if (!control.IsListControl() || !item.IsCreated() || !item.IsVisible())
        return false;
    auto& list = static_cast<CItemsListControl&>(control);
    // Cell ids run on from the first cell's id: with a first id of 500, item 507 is cell 7. Items
    // of the control outside that range are not cells and cannot take the pad.
    const int nIndex = item.GetId() - list.GetLayout().nFirstCellId;
    if (nIndex < 0 || nIndex >= list.GetCells().GetSize())
        return false;
    return (control.GetId() == EXCHANGE_CONTROL_COMMON || list.GetCells()[nIndex].HasItem()) &&
           list.IsCellInView(item.GetId(), 1);
}

// The cell the pad starts on in a control: in a character's inventory grid the topmost, then leftmost
// item (its cells come in the order of the entries, not of their places); elsewhere the first cell.
CSDialogItem* FirstPadCell(CItemsControl& control)
{
    const bool bGrid = control.GetId() == EXCHANGE_CONTROL_INVENTORY;
    CSDialogItem* pBest = nullptr;
    const CSArray<CSDialogItem*>& arrItems = control.GetItems();
    for (int i = 0; i < arrItems.GetSize(); ++i) {
        if (!CanPadFocus(control, *arrItems[i]))
            continue;
        if (!bGrid)
            return arrItems[i];
        const SInterfaceRect& a = arrItems[i]->GetRect();
        // Items at (top 40, left 90) and (top 40, left 10) tie on the top, so the second wins; one
        // at top 20 beats both wherever it lies across.
        if (!pBest || a.top < pBest->GetRect().top || (a.top == pBest->GetRect().top && a.left < pBest->GetRect().left))
            pBest = arrItems[i];
    }
    return pBest;
}

} // namespace

CExchangeInventoryDialog::CExchangeInventoryDialog(SCharacterTable& table, SExchangeHost host)
    : m_table(table), m_host(std::move(host))
{
    // The records are gathered once, as pointers into the table, so the table must outlive the
    // dialog and its characters must stay in place.
    CollectRecords();
}

CExchangeInventoryDialog::~CExchangeInventoryDialog()
{
    // The controls were given the address of m_controlsHost, a member that is gone once this body
    // has ended, so they are destroyed here first.
    GetControls().DestroyAll();
}

void CExchangeInventoryDialog::CollectRecords()
{
    m_arrRecords.clear();
    for (CHeroGameplayData& character : m_table.m_aCharacters) {
        // Without the host's test nobody takes part, and OpenExchangeDialog then refuses to open.
        // The list keeps the table's order, which is the order the arrows step through.
        if (m_host.fnTakesPart && m_host.fnTakesPart(character))
            m_arrRecords.push_back(&character);
    }
}

// ---- opening and closing ----

void CExchangeInventoryDialog::OnOpen()
{
    if (m_arrRecords.size() < 2) {
        for (int nId : RIGHT_SIDE_IDS) {
            if (auto* pItem = static_cast<CSDialogItem*>(GetDlgItem(nId)))
                pItem->ShowWindow(0);
        }
    }
    if (!GetRulesInstance()) {
        LoadRulesScript(DEFAULT_RULES_SCRIPT);
        // Remembers a load only if it produced an instance; OnClose unloads the script on the
        // strength of this flag.
        m_bLoadedRules = GetRulesInstance() ? 1 : 0;
        SetRulesLoadTemporary(m_bLoadedRules != 0);
    }
    SetView(EXCHANGE_VIEW_INVENTORY);
    // A step of 0 moves nobody: it just fills in the names and sets the arrows.
    StepCharacter(0, 0);
}

void CExchangeInventoryDialog::OnClose()
{
    // A rules script that ran before the exchange opened stays.
    if (m_bLoadedRules && GetRulesInstance())
        UnloadRulesScript();
    m_bLoadedRules = 0;
}

void CExchangeInventoryDialog::RequestClose()
{
    // Nothing is torn down here; the dialog stays open until the host acts on the request.
    if (m_host.fnCloseRequest)
        m_host.fnCloseRequest();
}

int CExchangeInventoryDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Keeps the dialog alive to the end of the call, since a close request may make the host drop
    // it while its own code is still running.
    const DialogRef pHeld = HoldDialog(this);
    if (nMessage == DMSG_COMMAND) {
        switch (nWParam) {
        case ID_EXCHANGE_INVENTORY_VIEW:
            SetView(EXCHANGE_VIEW_INVENTORY);
            return 1;
        case ID_EXCHANGE_MAGIC_VIEW:
            SetView(EXCHANGE_VIEW_MAGIC);
            return 1;
        case ID_EXCHANGE_LEFT_NEXT:
            StepCharacter(0, 1);
            return 0;
        case ID_EXCHANGE_LEFT_PREVIOUS:
            StepCharacter(0, -1);
            return 0;
        case ID_EXCHANGE_RIGHT_NEXT:
            StepCharacter(1, 1);
            return 0;
        case ID_EXCHANGE_RIGHT_PREVIOUS:
            StepCharacter(1, -1);
            return 0;
        case ID_EXCHANGE_CLOSE:
            RequestClose();
            return 0;
        default:
            break;
        }
    } else if (nMessage == IMSG_KEYUP && HeroKeyCode(nLParam) == HERO_KEY_ESCAPE) {
        RequestClose();
        return 0;
    } else if (nMessage == IMSG_KEYDOWN || nMessage == IMSG_XBUTTONDOWN) {
        // Extra mouse buttons carry their code directly in nLParam, while a key has to be
        // extracted from it; after that both are looked up as page keys.
        const int nKey = nMessage == IMSG_KEYDOWN ? HeroKeyCode(nLParam) : nLParam;
        // A held key changes the view once; its repeats go on to the base class.
        if (!InterfaceRoot().nCurrentKeyRepeat && OnViewKey(nKey))
            return 1;
    }
    return CItemsControlsDialog::WindowProc(nMessage, nWParam, nLParam);
}

bool CExchangeInventoryDialog::OnViewKey(int nKey)
{
    const int nTab = HeroTabOfPageKey(nKey);
    if (nTab < 0)
        return false;
    // Page keys of the other hero tabs also land here and show the inventory view, so every page
    // key is consumed.
    SetView(nTab == HERO_TAB_MAGIC ? EXCHANGE_VIEW_MAGIC : EXCHANGE_VIEW_INVENTORY);
    return true;
}

// ---- pad ----

int CExchangeInventoryDialog::OnXPadButtonRepeat(int nCode)
{
    // Only the stick repeats while held; other buttons act once per press, though their repeats
    // are still reported as handled.
    if (IsStickCode(nCode))
        RoutePadButton(nCode);
    return 1;
}

// Offers a pad button to the controls and tells whether it was used. The stick always counts as
// used, even when there is nowhere to move. Otherwise the school buttons go to the common
// inventory and decrease and increase to the magic control, whichever cell is focused; the
// remaining buttons go to the control that owns the focused cell.
bool CExchangeInventoryDialog::RoutePadButton(int nCode)
{
    if (IsStickCode(nCode)) {
        PadNavigate(nCode);
        return true;
    }
    auto* pPadItem = dynamic_cast<CSDialogItem*>(GetPadItem());
    const bool bPadItemShown = pPadItem && pPadItem->IsCreated() && pPadItem->IsVisible() && pPadItem->GetId() >= 0;
    const int nPadItemId = bPadItemShown ? pPadItem->GetId() : 0;
    CItemsControl* pDecider = nullptr;
    if (nCode == PAD_SCHOOL_BACK || nCode == PAD_SCHOOL_NEXT)
        pDecider = GetControls().FindById(EXCHANGE_CONTROL_COMMON);
    else if (nCode == PAD_DECREASE || nCode == PAD_INCREASE)
        pDecider = GetControls().FindById(EXCHANGE_CONTROL_MAGIC);
    // A decider's refusal is final: the focused cell's owner is not asked as well. When the
    // decider is not in the present view, as the magic control in the inventory view, the button
    // falls through to that owner.
    if (pDecider)
        return pDecider->OnPadButton(nPadItemId, nCode);
    CItemsControl* pOwner = bPadItemShown ? GetControls().FindControlOfItem(nPadItemId) : nullptr;
    return pOwner && pOwner->OnPadButton(nPadItemId, nCode);
}

bool CExchangeInventoryDialog::PadNavigate(int nCode)
{
    CItemsControl* pBestControl = nullptr;
    CSDialogItem* pBest = FindPadMoveTarget(
        nCode, [](CItemsControl& control, CSDialogItem& item) { return CanPadFocus(control, item); }, pBestControl);
    if (!pBest)
        return false;
    // The cell is selected before the view may change, so that PadSelectDefault, run by SetView,
    // finds it still focusable and leaves the pad on it.
    SelectPadCell(*pBestControl, *pBest);
    // A common cell shows the view of its item's kind, as a press on it does.
    if (pBestControl->GetId() == EXCHANGE_CONTROL_COMMON && pBestControl->IsListControl()) {
        const auto& list = static_cast<const CItemsListControl&>(*pBestControl);
        const int nCell = pBest->GetId() - list.GetLayout().nFirstCellId;
        if (nCell >= 0 && nCell < list.GetCells().GetSize())
            SelectViewForItem(list.GetCells()[nCell].m_item.m_nTemplateId);
    }
    return true;
}

void CExchangeInventoryDialog::SelectPadCell(CItemsControl& control, CSDialogItem& cell)
{
    SelectItem(&cell, 1);
    // The cast needs a list control. The callers guarantee it, since they pass cells that
    // CanPadFocus accepted.
    static_cast<CItemsListControl&>(control).OnItemFocused(cell.GetId());
}

// Puts the pad on a usable cell after the controls have changed. The present cell is kept if it
// can still take the pad; otherwise the first control with a usable cell gets it.
void CExchangeInventoryDialog::PadSelectDefault()
{
    auto* pCurrent = dynamic_cast<CSDialogItem*>(GetPadItem());
    CItemsControl* pOwner = pCurrent && pCurrent->IsCreated() ? GetControls().FindControlOfDialogItem(pCurrent) : nullptr;
    if (pOwner && CanPadFocus(*pOwner, *pCurrent)) {
        SelectPadCell(*pOwner, *pCurrent);
        return;
    }
    std::vector<CItemsControl*> arrOrder;
    for (int nKind : {EXCHANGE_CONTROL_INVENTORY, EXCHANGE_CONTROL_MAGIC, EXCHANGE_CONTROL_COMMON}) {
        if (CItemsControl* pControl = GetControls().FindById(nKind))
            arrOrder.push_back(pControl);
    }
    // FindById yields one control per kind, so this adds the other side's controls, which thus
    // come after the common inventory. Controls listed twice do no harm: the first pass found no
    // cell in them.
    for (int c = 0; c < GetControls().GetCount(); ++c)
        arrOrder.push_back(GetControls().GetAt(c));
    for (CItemsControl* pControl : arrOrder) {
        if (CSDialogItem* pCell = FirstPadCell(*pControl)) {
            SelectPadCell(*pControl, *pCell);
            return;
        }
    }
    // No cell can take the pad: the selection is cleared and the pointer moves to the dialog's top
    // left corner.
    SelectItem(nullptr, 0);
    if (IMainMenuHost* pHost = GetMainMenuHost())
        pHost->SetMousePosition(GetRect().left, GetRect().top);
}

int CExchangeInventoryDialog::OnXPadButtonDown(int nCode)
{
    if (nCode == PAD_HINT) {
        TogglePadInfoSwitch();
        return 1;
    }
    // The controls come first, so the school buttons step the school here only when the common
    // inventory has declined them.
    if (RoutePadButton(nCode))
        return 1;
    switch (nCode) {
    case PAD_VIEW_BACK:
        SwitchView(false);
        break;
    case PAD_VIEW_NEXT:
        SwitchView(true);
        break;
    case PAD_LEFT_CHARACTER:
        CycleCharacter(0);
        break;
    case PAD_RIGHT_CHARACTER:
        CycleCharacter(1);
        break;
    case HERO_PAD_CLOSE:
        RequestClose();
        break;
    case PAD_SCHOOL_NEXT:
        StepSchool(1);
        break;
    case PAD_SCHOOL_BACK:
        StepSchool(-1);
        break;
    default:
        CItemsControlsDialog::OnXPadButtonDown(nCode);
        break;
    }
    return 1;
}

// ---- views ----

std::vector<int> CExchangeInventoryDialog::ViewControlKinds() const
{
    // Both views contain the common inventory, which is why RebuildControls keeps that control
    // when the view changes and a press or pad focus on its cells survives.
    if (m_nView == EXCHANGE_VIEW_MAGIC)
        return {EXCHANGE_CONTROL_MAGIC_SCHOOLS, EXCHANGE_CONTROL_MAGIC, EXCHANGE_CONTROL_COMMON};
    return {EXCHANGE_CONTROL_INVENTORY, EXCHANGE_CONTROL_WEIGHT, EXCHANGE_CONTROL_COMMON};
}

// Makes the control used when the host supplies no factory. Side 0 is the left and 1 the right;
// the schools and the common inventory belong to neither and are built with side -1.
CItemsControl* CExchangeInventoryDialog::MakeSharedControl(int nKind, int nSide)
{
    const int nCharacter = GetSideIndex(nSide);
    switch (nKind) {
    case EXCHANGE_CONTROL_INVENTORY:
        return new CInventoryControl(nSide, nCharacter, &m_controlsHost);
    case EXCHANGE_CONTROL_WEIGHT:
        return new CWeightControl(nSide, nCharacter, &m_controlsHost);
    case EXCHANGE_CONTROL_MAGIC:
        return new CMagicInventoryControl(nSide, nCharacter, &m_controlsHost);
    case EXCHANGE_CONTROL_MAGIC_SCHOOLS:
        return new CMagicSchoolsControl(&m_controlsHost);
    case EXCHANGE_CONTROL_COMMON:
        return new CCommonContainerControl(&m_controlsHost);
    default:
        return nullptr;
    }
}

void CExchangeInventoryDialog::RebuildControls()
{
    const std::vector<int> arrKinds = ViewControlKinds();
    const auto isWanted = [&](int nKind) { return std::find(arrKinds.begin(), arrKinds.end(), nKind) != arrKinds.end(); };
    CItemsControlArray& controls = GetControls();
    // Walks backwards because RemoveAt shifts the later controls down; going forwards would skip
    // the one after each removal.
    for (int i = controls.GetCount() - 1; i >= 0; --i) {
        if (!isWanted(controls.GetAt(i)->GetId()))
            controls.RemoveAt(i);
    }
    const bool bTwoSides = m_arrRecords.size() >= 2;
    for (int nKind : arrKinds) {
        // One control of the kind is proof enough that its sides were built, as they are made and
        // removed together.
        if (controls.FindById(nKind))
            continue;
        const bool bPerSide = nKind == EXCHANGE_CONTROL_INVENTORY || nKind == EXCHANGE_CONTROL_WEIGHT ||
                              nKind == EXCHANGE_CONTROL_MAGIC;
        // A per-side kind runs from 0 to 1 with two or more records and from 0 to 0 with one; any
        // other kind runs once, with side -1.
        for (int nSide = bPerSide ? 0 : -1; nSide <= (bPerSide && bTwoSides ? 1 : (bPerSide ? 0 : -1)); ++nSide) {
            // A host factory replaces the shared one entirely: when it returns null the control is
            // left out, with no fallback.
            CItemsControl* pControl = m_host.fnMakeControl ? m_host.fnMakeControl(nKind, nSide) : MakeSharedControl(nKind, nSide);
            if (pControl)
                controls.Add(pControl);
        }
    }
}

void CExchangeInventoryDialog::UpdateViewButtons()
{
    const std::pair<int, bool> arrButtons[] = {{ID_EXCHANGE_INVENTORY_VIEW, m_nView == EXCHANGE_VIEW_INVENTORY},
                                               {ID_EXCHANGE_MAGIC_VIEW, m_nView == EXCHANGE_VIEW_MAGIC}};
    for (const auto& [nId, bChecked] : arrButtons) {
        if (auto* pButton = static_cast<CSDialogItem*>(GetDlgItem(nId)))
            pButton->SetStateBits(CTRL_CHECKED, bChecked);
    }
}

void CExchangeInventoryDialog::UpdateBackground()
{
    if (m_arrRecords.empty())
        return;
    const bool bTwo = m_arrRecords.size() >= 2;
    // Three records in the magic view give 1255, a single one 1254. The define is remembered, so
    // the background is replaced only when it differs.
    const int nDefine = m_nView == EXCHANGE_VIEW_MAGIC ? (bTwo ? BACKGROUND_MAGIC_TWO : BACKGROUND_MAGIC_ONE)
                                                       : (bTwo ? BACKGROUND_INVENTORY_TWO : BACKGROUND_INVENTORY_ONE);
    if (nDefine == m_nBackground)
        return;
    m_nBackground = nDefine;
    ShowBackgroundDefine(EXCHANGE_TEMPLATE, nDefine);
}

void CExchangeInventoryDialog::SetView(int nView)
{
    // A negative background means that no view has been built yet, so the first call does the full
    // work even if the view asked for is already the stored one.
    if (nView == m_nView && m_nBackground >= 0) {
        UpdateViewButtons();
        return;
    }
    m_nView = nView;
    // The school control is made anew with the magic view: it starts at the first school.
    if (nView == EXCHANGE_VIEW_MAGIC)
        m_nSchool = 0;
    UpdateViewButtons();
    // The order matters: the controls must exist before characters can be shown in them, and their
    // cells must be filled before the pad looks for one to start on.
    RebuildControls();
    UpdateBackground();
    // With a single record no control has side 1, so the second pass finds nothing to show.
    for (int nSide = 0; nSide < 2; ++nSide)
        ShowCharacterOnSide(GetSideIndex(nSide), nSide);
    UpdateSchoolTabs();
    if (IsInterfacePadInUse())
        PadSelectDefault();
}

void CExchangeInventoryDialog::SwitchView(bool bForward)
{
    // With two views, numbered 0 and 1, both directions lead to the other one: forward from 1
    // gives (1 + 1) % 2 = 0, and back from 0 gives 1.
    SetView(bForward ? (m_nView + 1) % 2 : (m_nView > 0 ? m_nView - 1 : 1));
}

int CExchangeInventoryDialog::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    const DialogRef pHeld = HoldDialog(this);
    // The common inventory stays over a view change, so the press goes on to the cell it was on.
    const CItemsControl* pCommon = GetControls().FindById(EXCHANGE_CONTROL_COMMON);
    if (pCommon && pCommon->IsListControl()) {
        const auto& list = static_cast<const CItemsListControl&>(*pCommon);
        const int nCell = list.ShownCellAtPoint(x, y);
        // The view changes before the base class handles the press, so the press already meets the
        // controls that suit the item. An index outside the cells changes nothing.
        if (nCell >= 0 && nCell < list.GetCells().GetSize())
            SelectViewForItem(list.GetCells()[nCell].m_item.m_nTemplateId);
    }
    return CItemsControlsDialog::OnLButtonDown(x, y, nKeys);
}

void CExchangeInventoryDialog::SelectViewForItem(uint32_t nTemplateId)
{
    // A template id of 0 is an empty cell, which says nothing about the view; the present one
    // stays.
    if (nTemplateId == 0)
        return;
    const int nView = IsClassIdOf(GetTemplateClassId(nTemplateId), CLASS_ID_MAGIC_CARD) ? EXCHANGE_VIEW_MAGIC
                                                                                        : EXCHANGE_VIEW_INVENTORY;
    if (nView != m_nView)
        SetView(nView);
}

void CExchangeInventoryDialog::StepSchool(int nStep)
{
    m_nSchool += nStep;
    // Wraps at both ends, which suits steps of one: back from school 0 goes to the last school,
    // and forward from the last goes to 0.
    if (m_nSchool < 0)
        m_nSchool = EXCHANGE_SCHOOL_COUNT - 1;
    else if (m_nSchool >= EXCHANGE_SCHOOL_COUNT)
        m_nSchool = 0;
    UpdateSchoolTabs();
    // Both sides show their present characters again, so that their controls are refreshed after
    // the change of school.
    for (int nSide = 0; nSide < 2; ++nSide)
        ShowCharacterOnSide(GetSideIndex(nSide), nSide);
}

void CExchangeInventoryDialog::UpdateSchoolTabs()
{
    for (int i = 0; i < EXCHANGE_SCHOOL_COUNT; ++i) {
        // The tab ids must be consecutive in the template, in school order; a missing tab is
        // skipped.
        if (auto* pTab = static_cast<CSDialogItem*>(GetDlgItem(ID_EXCHANGE_FIRST_SCHOOL_TAB + i)))
            pTab->SetStateBits(SCHOOL_TAB_CHECKED, i == m_nSchool);
    }
    if (auto* pName = static_cast<CSDialogItem*>(GetDlgItem(ID_EXCHANGE_SCHOOL_NAME)))
        pName->SetControlText(TranslateWithNumber("translateMagicSchoolName%d", m_nSchool));
}

// ---- characters ----

bool CExchangeInventoryDialog::ShowCharacterOnSide(int nIndex, int nSide)
{
    // Hands the character to every control of the side and tells whether there was one. It does
    // not record the index: m_nLeft or m_nRight is set by the caller.
    bool bShown = false;
    CItemsControlArray& controls = GetControls();
    for (int i = 0; i < controls.GetCount(); ++i) {
        CItemsControl* pControl = controls.GetAt(i);
        // The side control is tested first, so a control that also matches a later branch is
        // served once, through ShowCharacter.
        if (auto* pSideControl = dynamic_cast<CExchangeSideControl*>(pControl); pSideControl && pSideControl->GetSide() == nSide) {
            pSideControl->ShowCharacter(nIndex);
            bShown = true;
        } else if (auto* pItems = dynamic_cast<CCharacterItemsControl*>(pControl); pItems && pItems->GetSide() == nSide) {
            pItems->SetCharacter(nIndex);
            pItems->Refresh(1);
            bShown = true;
        } else if (auto* pWeight = dynamic_cast<CWeightControl*>(pControl); pWeight && pWeight->GetSide() == nSide) {
            pWeight->SetCharacter(nIndex);
            pWeight->Refresh(1);
            bShown = true;
        }
    }
    return bShown;
}

void CExchangeInventoryDialog::StepCharacter(int nSide, int nStep)
{
    if (nStep != 0) {
        const int nOther = GetSideIndex(1 - nSide);
        int nIndex = GetSideIndex(nSide) + nStep;
        // The character on the other side is jumped over. With left 0 and right 1, a step forward
        // gives 1 and then 2; with just two records 2 is out of range, and the left side stays at
        // 0.
        if (nIndex == nOther)
            nIndex += nStep;
        if (nIndex >= 0 && nIndex < int(m_arrRecords.size()) && (nSide == 0 || m_arrRecords.size() >= 2)) {
            ShowCharacterOnSide(nIndex, nSide);
            (nSide == 0 ? m_nLeft : m_nRight) = nIndex;
        }
    }
    UpdateSideNames();
}

void CExchangeInventoryDialog::CycleCharacter(int nSide)
{
    // With two records or fewer both sides are taken and there is nobody to change to.
    if (m_arrRecords.size() <= 2)
        return;
    const int nOther = GetSideIndex(1 - nSide);
    int nIndex = GetSideIndex(nSide) + 1;
    if (nIndex == nOther)
        ++nIndex;
    // Wraps to the first character that is free. Of three records with left 2 and right 0, the
    // next index 3 is past the end and becomes 1; with right 1 it becomes 0.
    if (nIndex >= int(m_arrRecords.size()))
        nIndex = nOther == 0 ? 1 : 0;
    ShowCharacterOnSide(nIndex, nSide);
    (nSide == 0 ? m_nLeft : m_nRight) = nIndex;
    UpdateSideNames();
}

void CExchangeInventoryDialog::UpdateSideNames()
{
    const int nCount = int(m_arrRecords.size());
    const auto update = [&](int nIndex, int nOther, int nPrevious, int nNext, int nName) {
        // Uses the same jump as StepCharacter, so an arrow is enabled just when its step would
        // succeed. With left 1 and right 0, the step back gives -1 and that arrow is disabled.
        const int nBack = nIndex - 1 == nOther ? nIndex - 2 : nIndex - 1;
        const int nForward = nIndex + 1 == nOther ? nIndex + 2 : nIndex + 1;
        if (auto* pPrevious = static_cast<CSDialogItem*>(GetDlgItem(nPrevious)))
            pPrevious->EnableWindow(nBack >= 0 ? 1 : 0);
        if (auto* pNext = static_cast<CSDialogItem*>(GetDlgItem(nNext)))
            pNext->EnableWindow(nForward < nCount ? 1 : 0);
        auto* pName = static_cast<CSDialogItem*>(GetDlgItem(nName));
        if (pName && nIndex < nCount && m_host.fnName)
            pName->SetControlText(m_host.fnName(*m_arrRecords[size_t(nIndex)]));
    };
    update(m_nLeft, m_nRight, ID_EXCHANGE_LEFT_PREVIOUS, ID_EXCHANGE_LEFT_NEXT, ID_EXCHANGE_LEFT_NAME);
    // With a single record the right index names nobody, so its items are left alone; OnOpen has
    // hidden them.
    if (nCount >= 2)
        update(m_nRight, m_nLeft, ID_EXCHANGE_RIGHT_PREVIOUS, ID_EXCHANGE_RIGHT_NEXT, ID_EXCHANGE_RIGHT_NAME);
}

// Returns null when there is no table, when nobody takes part, or when the dialog cannot be
// created or opened. One participant is enough, and gives the one-sided exchange.
CExchangeInventoryDialog* OpenExchangeDialog(SCharacterTable* pTable, SExchangeHost host)
{
    if (!pTable)
        return nullptr;
    CRef<CExchangeInventoryDialog> pDialog(new CExchangeInventoryDialog(*pTable, std::move(host)));
    // Tested before any window is created, so a refusal shows nothing.
    if (pDialog->GetRecords().empty())
        return nullptr;
    if (!CreateDialogFromResource(*pDialog, EXCHANGE_TEMPLATE, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return nullptr;
    // The front end's next switch (the close request's return to the character choice, a lost connection's
    // main screen) ends the exchange.
    AdoptMainMenuDialog(pDialog.Get());
    return pDialog.Get();
}
