/*
 * Runs the hero screen: one dialog whose tabs swap sets of item controls, optionally with a second
 * party such as a container beside the hero. A tab change runs through SwitchToTab, which rebuilds
 * the controls first, then places the pad focus, then refreshes the pad's help line, because each
 * step reads what the one before it left. Mouse, key and timer messages enter at WindowProc and
 * pad codes at OnXPadButtonDown; what the screen itself does not take goes to the controls or the
 * base dialog. OnOpen and OnClose form a pair: the pause, the drag layer, the command bar's state
 * and the hidden screen displays set up by the first are undone by the second.
 */
#include "gamecore/Interface/Hero/HeroDialog.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Widgets/GameScreenIds.h"
#include "gamecore/Interface/Hero/CommandBarRing.h"
#include "gamecore/Interface/Hero/HeroHotKeys.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Widgets/HeroTooltips.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int PAD_INFO = 5;

// Relies on the four left stick codes being numbered in one run from up to right.
bool IsLeftStickCode(int nCode)
{
    return nCode >= PAD_BUTTON_LEFT_STICK_UP && nCode <= PAD_BUTTON_LEFT_STICK_RIGHT;
}
// Two codes lead to the same step; IsOneOf accepts arrays of exactly two, so a third code needs a
// change there too.
constexpr int PAD_PREVIOUS_TAB[] = {8, 14};
constexpr int PAD_NEXT_TAB[] = {9, 15};

// Indexed by tab number, in step with HERO_TAB_BUTTON_IDS: CreateTooltips uses one index for both,
// so the order here must follow the tab numbers.
constexpr const char* TAB_TOOLTIP_KEYS[HERO_TAB_COUNT] = {
    "translateInventoryDialogTabSkills", "translateInventoryDialogTabInventory", "translateInventoryDialogTabMagic",
    "translateInventoryDialogTabQuests", "translateInventoryDialogTabReputation"};
constexpr int DIALOG_TOOLTIP_SIDE = 4;
constexpr int HIDE_STATE = 0;
constexpr int SHOW_STATE = 5;
constexpr int MAX_KEY_COMMANDS = 8;
// The drag layer's side in pixels: it holds images, it shows nothing itself.
constexpr int DRAG_LAYER_SIZE = 5;

// Outlives the dialog. ShowTab writes it for each tab it shows, the opening one included.
int g_nLastHeroTab = 0;

// The drag layer draws the images it holds and nothing of its own, and never takes the pointer: the
// screen below keeps every mouse message of the drag. Above the screen on the stack, it answers no key
// either, so that a key the screen leaves goes on to the game's key commands.
class CDragLayer final : public CSDialog {
public:
    void Draw() override
    {
        // The walk ends at the first null child, so it needs no count.
        for (int i = 0; CInterfaceItem* pChild = GetChild(i); ++i)
            pChild->Draw();
    }
};

// The screen display and the round map step aside while the hero screen is open.
void ShowHudDialogs(int nShow)
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = 0; i < arrStack.GetSize(); ++i) {
        // The stack can hold entries of other kinds; the cast skips those and null ones.
        auto* pDialog = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (pDialog && (pDialog->GetDialogType() == DIALOG_TYPE_SCREEN_DISPLAY || pDialog->GetDialogType() == MAP_DIALOG_TYPE))
            pDialog->ShowWindow(nShow);
    }
}

bool IsOneOf(int nCode, const int (&anCodes)[2])
{
    return nCode == anCodes[0] || nCode == anCodes[1];
}

} // namespace

int GetLastHeroTab()
{
    return g_nLastHeroTab;
}

// Loot flag and party kind count only with an object: without one the flag is false and the kind
// None, whatever the caller filled in. No control is made here; that waits for OnOpen, which
// forces the stored tab to be shown.
CHeroDialog::CHeroDialog(int nTab, const SHeroSecondParty& party, HeroControlFactory fnMakeControl)
    : m_nCurrentTab(nTab), m_bLoot(party.pObject && party.bLoot),
      m_partyKind(party.pObject ? party.kind : EHeroSecondParty::None), m_fnMakeControl(std::move(fnMakeControl))
{
    m_pSecondParty.Share(party.pObject);
}

CHeroDialog::~CHeroDialog()
{
    // The controls go before the second party they may show.
    GetControls().DestroyAll();
    // The next screen's quests page starts on the hero and at the top of the log; the map keeps its zoom.
    SQuestsMapSavedState& map = QuestsMapSavedState();
    map.nCentreX = map.nCentreY = map.nCentreZ = -1;
    QuestsLogSavedState().nScroll = 0;
    // What the player changed on the hero reaches the other users of a town.
    GetOnlineService().MarkHeroChanged();
}

// Answers 0 only when the call closed the screen, otherwise 1. bForce builds the tab even when it
// is already the current one; OnOpen needs that, since the constructor has already stored the
// opening tab in m_nCurrentTab and an unforced call would only update the buttons.
int CHeroDialog::SelectTab(int nTab, int bByKey, int bForce)
{
    if (nTab == m_nCurrentTab && !bForce) {
        if (bByKey && HeroTabKeyAction(nTab, m_nCurrentTab) == EHeroTabKey::Close) {
            Close();
            return 0;
        }
        // A click on the shown tab's button leaves that button as the tabs show it.
        UpdateTabButtons();
        return 1;
    }
    SwitchToTab(nTab, bForce != 0);
    return 1;
}

void CHeroDialog::NextTab(bool bForward)
{
    const int nTab = NextHeroTab(m_nCurrentTab, bForward, m_access);
    if (nTab == m_nCurrentTab)
        return;
    SwitchToTab(nTab, false);
}

// The order matters: the focus can only go to controls ShowTab has made, and the context line
// describes the item that then has the focus.
void CHeroDialog::SwitchToTab(int nTab, bool bForcePadFocus)
{
    ShowTab(nTab);
    PadFocusInit(bForcePadFocus);
    RefreshPadContext();
}

// Tries in turn: the item that still has the focus, if a control owns it; when forced, the
// container if its first cell holds an item; then the default controls. The forced step stands
// before the pad check, so it does not depend on the pad being in use. When no control takes the
// focus, the cursor goes to the dialog's top left corner.
void CHeroDialog::PadFocusInit(bool bForce)
{
    if (auto* pFocus = dynamic_cast<CSDialogItem*>(GetPadItem())) {
        if (CItemsControl* pControl = GetControls().FindControlOfDialogItem(pFocus)) {
            pControl->SelectPadItem(*pFocus, 0);
            return;
        }
    }
    const auto* pGoods = dynamic_cast<const CItemsListControl*>(GetControls().FindById(HERO_CONTROL_CONTAINER));
    if (bForce && pGoods && pGoods->GetCells().GetSize() > 0 && pGoods->GetCells()[0].HasItem()) {
        GetControls().FindById(HERO_CONTROL_CONTAINER)->SetDefaultPadFocus();
        return;
    }
    if (!IsInterfacePadInUse())
        return;
    if (OfferDefaultPadFocus({HERO_CONTROL_INVENTORY, HERO_CONTROL_EQUIPMENT, HERO_CONTROL_MAGIC_SLOTS,
                              HERO_CONTROL_MAGIC_INVENTORY, HERO_CONTROL_CONTAINER, HERO_CONTROL_QUESTS_LOG}))
        return;
    SetInterfaceCursor(m_rect.left, m_rect.top);
}

void CHeroDialog::InitPadSelection(int bFlag)
{
    if (bFlag)
        PadFocusInit(true);
}

void CHeroDialog::CollectReferences(std::vector<CRef<CStoreable>>& arrObjects)
{
    CItemsControlsDialog::CollectReferences(arrObjects);
    if (m_pSecondParty)
        arrObjects.push_back(m_pSecondParty);
}

void CHeroDialog::Close()
{
    DestroyWindow();
}

// m_nCurrentTab must be set first, because the button and control updates read it instead of
// taking a parameter.
void CHeroDialog::ShowTab(int nTab)
{
    m_nCurrentTab = nTab;
    g_nLastHeroTab = nTab;
    UpdateTabButtons();
    UpdateTabControls();
    const int nDefine = HeroTabBackgroundDefine(nTab, m_partyKind);
    // The party kind is fixed at construction, so the define changes only with the tab. Tabs that
    // share a background switch without loading it again.
    if (nDefine != m_nBackgroundDefine) {
        m_nBackgroundDefine = nDefine;
        ShowBackgroundDefine(HERO_DIALOG_TEMPLATE, nDefine);
    }
    // The new page's item pictures start loading now rather than at the end of the frame.
    GetGamePresentation().FlushAsyncTextureRequests();
    // The page the scripts pointed the player to has been seen.
    if (nTab == HERO_TAB_QUESTS)
        GetUserInterface().SetHeroDialogNotice(0);
}

bool CHeroDialog::HasControl(int nKind)
{
    return GetControls().FindById(nKind) != nullptr;
}

// Disables the tabs the hero has no access to and leaves exactly the current tab's button checked.
// A button the template lacks is skipped.
void CHeroDialog::UpdateTabButtons()
{
    for (int nTab = 0; nTab < HERO_TAB_COUNT; ++nTab) {
        auto* pButton = dynamic_cast<CSButton*>(GetDlgItem(HERO_TAB_BUTTON_IDS[nTab]));
        if (!pButton)
            continue;
        pButton->EnableWindow(IsHeroTabAvailable(nTab, m_access) ? 1 : 0);
        pButton->SetCheck(nTab == m_nCurrentTab ? 1 : 0);
    }
}

// Changes only the difference between the old and the new tab: a control wanted by both stays the
// same object and keeps its state, such as a container shown beside several tabs.
void CHeroDialog::UpdateTabControls()
{
    const std::vector<int> arrWanted = HeroTabControlKinds(m_nCurrentTab, m_pSecondParty.Get() != nullptr);
    const auto isWanted = [&](int nKind) {
        return std::find(arrWanted.begin(), arrWanted.end(), nKind) != arrWanted.end();
    };
    CItemsControlArray& controls = GetControls();
    // Read before the removal loop, which may take the container away.
    const bool bHadContainer = HasControl(HERO_CONTROL_CONTAINER);
    // Runs backwards so that a removal does not shift entries still to be visited. With three
    // controls, removing index 1 moves the last one from 2 to 1, and index 2 has already been
    // checked.
    for (int i = controls.GetCount() - 1; i >= 0; --i) {
        if (!isWanted(controls.GetAt(i)->GetId()))
            controls.RemoveAt(i);
    }
    // A kept control's tooltips are refreshed when the container is shown as it was.
    const bool bRefreshKept = bHadContainer == isWanted(HERO_CONTROL_CONTAINER);
    for (int nKind : arrWanted) {
        if (CItemsControl* pKept = controls.FindById(nKind)) {
            if (bRefreshKept)
                pKept->UpdateTooltips();
        } else if (CItemsControl* pNew = m_fnMakeControl ? m_fnMakeControl(nKind) : nullptr) {
            // Without a factory, or when it answers null, the kind is simply absent. That is why
            // the lookups by kind elsewhere test for null.
            controls.Add(pNew);
        }
    }
}

// The screen's own cases come first and end the message: tab and close buttons, Escape, the
// validity check on the timer, and key commands. The rest goes to the base class, including timer
// messages while the screen is still valid.
int CHeroDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (IsEscapePress(nMessage, nLParam))
        return 1;
    if (nMessage == DMSG_COMMAND) {
        // The button's position in the id array is the tab number, so the id at index 2 selects
        // tab 2.
        const int* pButton = std::find(std::begin(HERO_TAB_BUTTON_IDS), std::end(HERO_TAB_BUTTON_IDS), nWParam);
        if (pButton != std::end(HERO_TAB_BUTTON_IDS)) {
            const int nTab = static_cast<int>(pButton - std::begin(HERO_TAB_BUTTON_IDS));
            if (IsHeroTabAvailable(nTab, m_access))
                SelectTab(nTab, 0, 0);
            // A command from an unavailable tab's button is used up as well and goes no further.
            return 1;
        }
        if (nWParam == HERO_DIALOG_CLOSE_ID) {
            Close();
            return 0;
        }
    } else if (nMessage == IMSG_KEYUP && HeroKeyCode(nLParam) == HERO_KEY_ESCAPE) {
        // Escape closes on release. Its press was answered at the top of the method, so neither
        // half of the keystroke reaches the base class.
        Close();
        return 1;
    } else if (nMessage == DMSG_TIMER && !IsStillValid()) {
        Close();
        return 0;
    } else if (nMessage == IMSG_KEYDOWN && !InterfaceRoot().nCurrentKeyRepeat &&
               TakeKeyCommand(InterfaceRoot().nCurrentKeyCode)) {
        // Only a first press gets here; the repeats of a held key go on to the base class, so
        // holding a key runs its command once.
        return 1;
    }
    // Held for the call: a control's message may close the screen.
    CRef<CHeroDialog> hold;
    hold.Share(this);
    const int nAnswer = CItemsControlsDialog::WindowProc(nMessage, nWParam, nLParam);
    // The focus is restored only after the message has been handled, when the controls have
    // settled. The message may have destroyed the window, hence the test; the flag is cleared
    // first so that one loss leads to one attempt.
    if (m_bRefocusPending && IsCreated()) {
        m_bRefocusPending = false;
        RefocusAtPadPointer();
    }
    return nAnswer;
}

// Gives the focus to the first control with a focusable cell under the pad's pointer. Does nothing
// if another item has taken the focus since it was lost.
void CHeroDialog::RefocusAtPadPointer()
{
    if (!IsInterfacePadInUse() || GetPadItem())
        return;
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    CItemsControlArray& controls = GetControls();
    for (int i = 0; i < controls.GetCount(); ++i) {
        CItemsControl* pControl = controls.GetAt(i);
        const int nId = pControl->CellAtPoint(x, y, true, true);
        // An id of zero or less counts as no cell at this point.
        CSDialogItem* pCell = nId > 0 ? pControl->GetDialogItem(nId) : nullptr;
        if (pCell && pControl->CanPadFocus(nId, 1)) {
            pControl->SelectPadItem(*pCell, 0);
            return;
        }
    }
}

// A null item means the focus is lost. Looking for a new one at once would act in the middle of
// the message that caused the loss, so only a flag is set here and WindowProc acts on it.
void CHeroDialog::SelectItem(CInterfaceItem* pItem, int bPlaySound)
{
    if (!pItem)
        m_bRefocusPending = true;
    CItemsControlsDialog::SelectItem(pItem, bPlaySound);
    RefreshPadContext();
}

void CHeroDialog::RefreshPadContext()
{
    if (!IsInterfacePadInUse())
        return;
    int nFocusId = 0;
    CItemsControl* pControl = GetPadFocusControl(&nFocusId);
    // With no focused control, the quests map supplies the line if it is there; otherwise an empty
    // set of lines is passed at focus priority.
    if (!pControl)
        pControl = GetControls().FindById(HERO_CONTROL_QUESTS_MAP);
    if (pControl)
        pControl->ShowPadContext(nFocusId);
    else
        ShowPadContextLine(nullptr, 0, PAD_CONTEXT_FOCUS);
}

bool CHeroDialog::ShowPadContextLine(const char* const* pLines, int nCount, int nPriority)
{
    return IsInterfacePadInUse() && ShowLeveledPadContextLine(pLines, nCount, nPriority);
}

// The rectangle is filled before the control gives the final answer, so callers must go by the
// return value. Tabs numbered above HERO_TAB_MAGIC have no hot key targets, and neither does a pad
// move in progress.
bool CHeroDialog::GetPadFocusHotKeyTarget(SInterfaceRect& rect)
{
    if (m_nCurrentTab > HERO_TAB_MAGIC || GetPadMoveSource() >= 0)
        return false;
    int nFocusId = 0;
    CItemsControl* pControl = GetPadFocusControl(&nFocusId);
    if (!pControl)
        return false;
    rect = GetPadItem()->GetRect();
    return pControl->DefineHotKey(nFocusId, true);
}

void CHeroDialog::AddOwnPadLines(std::vector<const char*>& arrLines)
{
    // A control's pad move says alone what the pad does now.
    if (GetPadMoveSource() >= 0)
        return;
    // While the bar's ring is open the pad fills a bar slot, and the line says only that.
    if (const CCommandsDialog* pBar = GetCommandBar(); pBar && pBar->IsRingOpen()) {
        // Replaces what the controls have put in the list, where the lines further down are
        // appended.
        arrLines.assign(1, m_nCurrentTab == HERO_TAB_SKILLS ? "translateXPadContextMsgDefineHotKeyMenuSkillsGroup"
                                                            : "translateXPadContextMsgDefineHotKeyMenu");
        return;
    }
    // Lines beyond the limit are dropped silently, so the order of the calls is their priority.
    // With one place left at the end, the tab hint gets in and the close hint does not.
    const auto add = [&](const char* szKey) {
        if (arrLines.size() < PAD_CONTEXT_MAX_KEYS)
            arrLines.push_back(szKey);
    };
    SInterfaceRect rcTarget;
    if (GetPadFocusHotKeyTarget(rcTarget))
        add("translateXPadContextMsgOpenHotKeyMenu");
    if (HasControl(HERO_CONTROL_MAGIC_INVENTORY))
        add("translateXPadContextMsgMagicInventorySetSchool");
    else if (HasControl(HERO_CONTROL_INVENTORY))
        add("translateXPadContextMsgInventoryScroll");
    const auto* pContainer = dynamic_cast<CItemsListControl*>(GetControls().FindById(HERO_CONTROL_CONTAINER));
    // There is something to scroll only when the container has more columns than it shows: 12 in
    // total with 8 visible gives the hint, 8 with 8 does not.
    if (pContainer && pContainer->GetLayout().nTotalColumns > pContainer->GetLayout().nColumns)
        add("translateXPadContextMsgContainerScrollPageRightThumb");
    add("translateXPadContextMsgSetInventoryDialogTab");
    add("translateXPadContextMsgCloseInventoryDialog");
}

int CHeroDialog::OnMouseMove(int x, int y, uint32_t nKeys)
{
    const int nAnswer = CItemsControlsDialog::OnMouseMove(x, y, nKeys);
    // Comes after the base class has handled the move, so the marks follow the drag as it now
    // stands.
    UpdateEquipmentAndInventoryDropMarks(GetControls(), x, y);
    return nAnswer;
}

bool CHeroDialog::DropSkillOnCommandBar(int nSkill, int x, int y)
{
    return AssignSkillToBarSlot(CommandBarSlotAt(x, y), nSkill, false);
}

bool CHeroDialog::DropItemOnCommandBar(const CInventoryItem& item, int x, int y)
{
    // The leading colons pick the free function. Without them the method would call itself without
    // end; the same holds for the magic slot version below.
    return ::DropItemOnCommandBar(item, x, y);
}

bool CHeroDialog::DropMagicSlotOnCommandBar(int nMagicSlot, int x, int y)
{
    return ::DropMagicSlotOnCommandBar(nMagicSlot, x, y);
}

// Magic cards lead to the magic tab, every other item to the inventory tab, and a template id of 0
// to neither. The tab is not rebuilt when it is already shown.
void CHeroDialog::ShowTabForItem(uint32_t nTemplateId)
{
    if (nTemplateId == 0)
        return;
    if (!IsClassIdOf(GetTemplateClassId(nTemplateId), CLASS_ID_MAGIC_CARD)) {
        if (m_nCurrentTab != HERO_TAB_INVENTORY)
            SwitchToTab(HERO_TAB_INVENTORY, false);
        return;
    }
    if (m_nCurrentTab != HERO_TAB_MAGIC)
        SwitchToTab(HERO_TAB_MAGIC, false);
    // Looked up only after the switch, since the switch is what creates the book when another tab
    // was shown.
    if (auto* pBook = dynamic_cast<CHeroMagicInventoryControl*>(GetControls().FindById(HERO_CONTROL_MAGIC_INVENTORY)))
        pBook->ShowSchoolOfCard(nTemplateId);
}

// A press on a container item first turns to the page where that item belongs, and only then
// reaches the base class, so a drag that starts with this press already has its page beside it.
// With the pad in use the tab stays.
int CHeroDialog::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    auto* pContainer = dynamic_cast<CItemsListControl*>(GetControls().FindById(HERO_CONTROL_CONTAINER));
    if (pContainer && !IsInterfacePadInUse()) {
        CInventoryItem item;
        // The item is filled in by the lookup and read only when a cell was hit.
        if (pContainer->GetCellAtPoint(x, y, true, false, &item) >= 0)
            ShowTabForItem(item.m_nTemplateId);
    }
    return CItemsControlsDialog::OnLButtonDown(x, y, nKeys);
}

// A right click on a command bar slot empties it. With Alt held the slot counts as not hit (-1)
// and the click goes to the base class, as it does when hot keys may not be defined.
int CHeroDialog::OnRButtonUp(int x, int y, uint32_t nKeys)
{
    const int nSlot = IsInterfaceAltKeyHeld() ? -1 : CommandBarSlotAt(x, y);
    if (nSlot >= 0 && CanDefineHeroHotKeys()) {
        AssignBarSlot(nSlot, COMMAND_ROW_EMPTY, 0, nullptr);
        return 1;
    }
    return CItemsControlsDialog::OnRButtonUp(x, y, nKeys);
}

// The order sets who wins: the bar's ring, the info switch, the controls, then the screen's own
// tab and close steps. Code 8 therefore turns to the previous tab only if neither the ring nor a
// control took it. Closing and the plain A press are held back during a pad move, which belongs to
// its control. Each code is reported as handled.
int CHeroDialog::OnXPadButtonDown(int nCode)
{
    if (TakeHeroScreenPadButtonForRing(*this, nCode))
        return 1;
    if (nCode == PAD_INFO)
        TogglePadInfoSwitch();
    else if (PadButton(nCode))
        return 1;
    else if (IsOneOf(nCode, PAD_PREVIOUS_TAB))
        NextTab(false);
    else if (IsOneOf(nCode, PAD_NEXT_TAB))
        NextTab(true);
    else if (nCode == HERO_PAD_CLOSE && GetPadMoveSource() < 0)
        Close();
    else if (nCode == PAD_BUTTON_A && GetPadMoveSource() < 0)
        // A plain button of a control that takes no pad code itself is pressed by the dialog layer; the
        // layer's own steps (the d-pad's) would leave the controls' items.
        CItemsControlsDialog::OnXPadButtonDown(nCode);
    return 1;
}

// Only the left stick repeats. Other held buttons act once, so holding a tab button moves on by
// one tab, not through all of them.
int CHeroDialog::OnXPadButtonRepeat(int nCode)
{
    if (IsLeftStickCode(nCode))
        PadButton(nCode);
    return 1;
}

// Answers whether a control took the code; OnXPadButtonDown goes on to the tab and close steps
// only on false. The quests page, recognised by its map, has its own routing and never reaches the
// focus movement below.
bool CHeroDialog::PadButton(int nCode)
{
    int nFocusId = 0;
    GetPadFocusControl(&nFocusId);
    if (CItemsControl* pMap = GetControls().FindById(HERO_CONTROL_QUESTS_MAP)) {
        // The map is asked first, unless the log has a move in progress. If the map itself has
        // one, a code it refuses is not offered to the log.
        if (GetPadMoveSource() != HERO_CONTROL_QUESTS_LOG && pMap->OnPadButton(nFocusId, nCode))
            return true;
        if (GetPadMoveSource() == HERO_CONTROL_QUESTS_MAP)
            return false;
        CItemsControl* pLog = GetControls().FindById(HERO_CONTROL_QUESTS_LOG);
        return pLog && pLog->OnPadButton(nFocusId, nCode);
    }
    // Must come before the move's source and targets are read, as both answers depend on what this
    // call leaves.
    DropGonePadMoveKinds();
    const bool bMoveTargets = HasPadMoveTargets();
    if (GetPadMoveSource() >= 0) {
        // A move without targets keeps the stick waiting.
        if (IsLeftStickCode(nCode)) {
            if (bMoveTargets)
                PadMoveFocus(nCode);
            return true;
        }
        CItemsControl* pSource = GetControls().FindById(GetPadMoveSource());
        // During a move, codes other than the left stick go to the control that started it,
        // whichever control has the focus.
        return pSource && pSource->OnPadButton(nFocusId, nCode);
    }
    if (IsLeftStickCode(nCode)) {
        PadMoveFocus(nCode);
        return true;
    }
    // The right stick works on a fixed control without needing the focus there: up and down on the
    // container, left and right on the magic inventory or else the inventory. That control's
    // answer is final; only when it is absent is the code offered to the focused control.
    CItemsControl* pTaker = nullptr;
    if (nCode == PAD_BUTTON_RIGHT_STICK_UP || nCode == PAD_BUTTON_RIGHT_STICK_DOWN)
        pTaker = GetControls().FindById(HERO_CONTROL_CONTAINER);
    else if (nCode == PAD_BUTTON_RIGHT_STICK_LEFT || nCode == PAD_BUTTON_RIGHT_STICK_RIGHT)
        pTaker = HasControl(HERO_CONTROL_MAGIC_INVENTORY) ? GetControls().FindById(HERO_CONTROL_MAGIC_INVENTORY)
                                                          : GetControls().FindById(HERO_CONTROL_INVENTORY);
    if (pTaker)
        return pTaker->OnPadButton(nFocusId, nCode);
    return OfferPadButtonToFocus(nCode);
}

bool CHeroDialog::PadMoveFocus(int nCode)
{
    // While move targets exist the stick steps among them only; otherwise it moves over the
    // controls' items.
    return HasPadMoveTargets() ? MovePadFocusAmongTargets(nCode) : MovePadFocusAmongControls(nCode, {});
}

// Checked on each timer message. A missing hero counts as not alive, and a missing second party
// passes false for all three of its states, so null pointers need no case of their own.
bool CHeroDialog::IsStillValid() const
{
    const CHero* pHero = GetHeroScreenHero();
    const CStoreable* pParty = m_pSecondParty.Get();
    return IsHeroScreenStillValid(pHero && pHero->HasFlag(OBJECT_FLAG_ALIVE), pParty != nullptr,
                                  pParty && pParty->HasFlag(OBJECT_FLAG_LINKED),
                                  pParty && pParty->HasFlag(OBJECT_FLAG_ALIVE), m_bLoot);
}

// One key can be bound to several commands; the hits are tried in order and the first one this
// screen handles wins. On false the key press goes on to the base class. Bar slot keys are left
// alone while hot keys may not be defined.
bool CHeroDialog::TakeKeyCommand(int nKey)
{
    IGameInterface* pGame = GetGameInterface();
    SKeyActionHit arrHits[MAX_KEY_COMMANDS];
    const int nHits = pGame ? pGame->FindKeyActions(nKey, 1, arrHits, MAX_KEY_COMMANDS) : 0;
    for (int i = 0; i < nHits; ++i) {
        const int nCommand = arrHits[i].m_nCommand;
        if (nCommand == KEY_COMMAND_CONTEXT_ACTION) {
            Close();
            return true;
        }
        if (nCommand >= KEY_COMMAND_BAR_FIRST_SLOT && nCommand <= KEY_COMMAND_BAR_LAST_SLOT && CanDefineHeroHotKeys()) {
            // Slots count from 0: the command three above the first slot's command sets slot 3.
            // The key is used up whether or not something under the pointer could be assigned.
            DefineHotKeyFromPointer(GetControls(), nCommand - KEY_COMMAND_BAR_FIRST_SLOT);
            return true;
        }
    }
    return false;
}

// With the pad in use at opening, the close button is hidden and no tooltips are made, as the pad
// has its own close button and help line.
void CHeroDialog::CreateTooltips()
{
    CSDialogItem* pClose = dynamic_cast<CSDialogItem*>(GetDlgItem(HERO_DIALOG_CLOSE_ID));
    if (IsInterfacePadInUse()) {
        if (pClose)
            pClose->ShowWindow(0);
        return;
    }
    if (pClose)
        CreateKeyTooltip(*pClose, "translateInventoryDialogTooltipClose", DIALOG_TOOLTIP_SIDE);
    for (int nTab = 0; nTab < HERO_TAB_COUNT; ++nTab) {
        if (auto* pButton = dynamic_cast<CSDialogItem*>(GetDlgItem(HERO_TAB_BUTTON_IDS[nTab])))
            CreateKeyTooltip(*pButton, TAB_TOOLTIP_KEYS[nTab], DIALOG_TOOLTIP_SIDE);
    }
}

void CHeroDialog::CreateDragLayer()
{
    const SInterfaceRect& rect = GetRect();
    CRef<CSDialog> pLayer(new CDragLayer);
    // The layer sits at the screen's top left corner: for a screen at 100, 50 it covers 100, 50 to
    // 105, 55. It is stored only if both creation and opening succeed; otherwise m_pDragLayer
    // stays empty, and raising or closing it does nothing.
    if (pLayer->Create({rect.left, rect.top, rect.left + DRAG_LAYER_SIZE, rect.top + DRAG_LAYER_SIZE},
                       DS_ABSALIGN | WS_VISIBLE, nullptr) &&
        pLayer->OpenDialog(AcceptOpeningAndTyping, 0, 0, 0)) {
        // It only draws the dragged item above the screen: it is not the screen in front.
        pLayer->SetStateBits(DLG_INPUT_TRANSPARENT, true);
        m_pDragLayer = pLayer;
    }
}

void CHeroDialog::RaiseDragLayer()
{
    if (m_pDragLayer)
        MoveDialogAbove(m_pDragLayer.Get(), this);
}

void CHeroDialog::CloseDragLayer()
{
    if (!m_pDragLayer)
        return;
    CItemsControlArray& controls = GetControls();
    // Every control ends its drag before the layer goes, because the layer holds the dragged
    // images. The controls still exist at this point, as they are destroyed only in the
    // destructor.
    for (int i = 0; i < controls.GetCount(); ++i)
        controls.GetAt(i)->EndDrag(0);
    m_pDragLayer->DestroyWindow();
    // Dropping the reference makes a second call return at once.
    m_pDragLayer.Release();
}

void CHeroDialog::OnOpen()
{
    IQuestsGame* pGame = GetQuestsGame();
    // Remembers only a pause that was granted, so that OnClose does not resume a game this screen
    // did not stop.
    m_bPaused = pGame && pGame->RequestPause();
    CreateDragLayer();
    CreateTooltips();
    // The forced call builds the first tab's controls and also forces the pad focus, which prefers
    // a container with an item in its first cell.
    SelectTab(m_nCurrentTab, 0, 1);
    if (CCommandsDialog* pBar = GetCommandBar())
        pBar->SetHeroDialogOpen(true);
    ShowHudDialogs(HIDE_STATE);
}

void CHeroDialog::OnClose()
{
    // However the screen goes (its own close, or every dialog closed at once), the pause it made ends.
    if (m_bPaused) {
        if (IQuestsGame* pGame = GetQuestsGame())
            pGame->ResumeGame();
        // Cleared so that the pause is ended only once.
        m_bPaused = false;
    }
    IssueScreenClosed(m_pSecondParty.Get());
    CloseDragLayer();
    if (CCommandsDialog* pBar = GetCommandBar())
        pBar->SetHeroDialogOpen(false);
    ShowHudDialogs(SHOW_STATE);
}
