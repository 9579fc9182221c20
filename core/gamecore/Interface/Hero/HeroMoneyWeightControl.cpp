/*
 * The strip works from m_shown, a copy of the hero's gold and weight that ReadPurse refills on
 * construction, Attach, Layout and Refresh; texts, pad focus and drag test that copy. A right
 * click, the pad and a drop outside the controls all end in OpenDropGoldDialog, which gives the
 * dialog the addresses of m_nAnswer and m_nAmount. Refresh polls these two members, and OnClose
 * destroys a dialog still open before they go away. A drag runs from ItemAtPoint, which makes the
 * drag source on demand, through GetDragInfo and OnDragStarted to OnDrop.
 */
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"

#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Widgets/HeroTooltips.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/TranslateFormat.h"

#include <utility>

namespace {

constexpr int STRIP_TOOLTIP_SIDE = 2;
constexpr int DROP_GOLD_SOUND = 41;
constexpr int GOLD_DRAG_SOUND = 28;
constexpr uint32_t GOLD_DRAG_STYLE = 0x80000000;

// The cast to int16_t keeps the sign of a packed coordinate: a low word of 0xFFFF reads as -1, not
// 65535.
int PointX(int nLParam)
{
    return static_cast<int16_t>(nLParam & 0xFFFF);
}

// The y sits in the high word: 0x0014000A unpacks to x 10, y 20.
int PointY(int nLParam)
{
    return static_cast<int16_t>((nLParam >> 16) & 0xFFFF);
}

} // namespace

CHeroMoneyWeightControl::CHeroMoneyWeightControl(HeroPurseSource fnPurse, DropGoldDialogOpener fnOpenDialog)
    : m_fnPurse(std::move(fnPurse)), m_fnOpenDialog(std::move(fnOpenDialog))
{
    ReadPurse();
}

CHeroMoneyWeightControl::~CHeroMoneyWeightControl()
{
    // The dialog holds pointers into this object, so it must be gone before the members are.
    // Called from a destructor, this runs this class's OnClose even when the object was of a
    // derived class.
    OnClose();
}

void CHeroMoneyWeightControl::ReadPurse()
{
    // With an empty source the snapshot keeps its defaults, bHero false among them, so Attach
    // places nothing.
    if (m_fnPurse)
        m_shown = m_fnPurse();
}

void CHeroMoneyWeightControl::Attach(CItemsControlArray* pOwner)
{
    ReadPurse();
    if (m_shown.bHero)
        AttachToDialogItems(pOwner, HERO_MONEY_AREA_ID, 0, HERO_MONEY_TEMPLATE);
}

void CHeroMoneyWeightControl::Layout()
{
    // The statics are swapped before ShowGold and ShowWeight look the ids up, so that the wording
    // lands on the new items.
    for (int nId : {HERO_GOLD_TEXT_ID, HERO_WEIGHT_TEXT_ID}) {
        if (CStaticBlink* pBlink = ReplaceWithBlinkStatic(nId))
            AddDialogItem(pBlink);
    }
    ReadPurse();
    ShowGold();
    ShowWeight();
    if (IsPadDriving())
        return;
    if (CSDialogItem* pArrange = GetDialogItem(HERO_AUTO_ARRANGE_ID))
        CreateKeyTooltip(*pArrange, "translateInventoryTooltipAutoArrange", STRIP_TOOLTIP_SIDE);
    if (CSDialogItem* pGold = GetDialogItem(HERO_GOLD_AREA_ID))
        m_pGoldTooltip = CreateKeyTooltip(*pGold, GetGoldTooltipKey(), STRIP_TOOLTIP_SIDE);
}

void CHeroMoneyWeightControl::ShowGold()
{
    if (CSDialogItem* pText = GetDialogItem(HERO_GOLD_TEXT_ID))
        pText->SetControlText(TranslateFormat("translateInventoryGold", SFormatArg::Int32(m_shown.nGold)));
}

void CHeroMoneyWeightControl::ShowWeight()
{
    CSDialogItem* pText = GetDialogItem(HERO_WEIGHT_TEXT_ID);
    if (!pText)
        return;
    // A weight equal to the limit still counts as within it: 100 of 100 uses the plain format, 101
    // of 100 the exceeded one.
    const char* szKey = m_shown.nLimit < m_shown.nWeight ? "translateInventoryWeightFormatExceeded"
                                                         : "translateInventoryWeightFormat";
    pText->SetControlText(TranslateFormat(szKey, {SFormatArg::Int32(m_shown.nWeight), SFormatArg::Int32(m_shown.nLimit)}));
}

void CHeroMoneyWeightControl::BlinkTexts(bool bGold, bool bWeight)
{
    for (auto [nId, bBlink] : {std::pair{HERO_GOLD_TEXT_ID, bGold}, std::pair{HERO_WEIGHT_TEXT_ID, bWeight}}) {
        // The cast gives null for a missing item and for one that Layout could not replace, and
        // such a text is skipped.
        if (auto* pText = dynamic_cast<CStaticBlink*>(GetDialogItem(nId)); pText && bBlink)
            pText->StartBlink();
    }
}

void CHeroMoneyWeightControl::OnTakeIssued(CStoreable* pObject, int32_t nSourceRef, int32_t nPlace)
{
    const CHero* pHero = GetHeroScreenHero();
    STakeOffer offer;
    // The rules are asked here only for the reason of a refusal. When they allow the take, nothing
    // blinks; when they refuse, offer carries the flags, and both may be set together.
    if (!pHero || pHero->GetHeroItems().CanTakeItemFromObject(pObject, nSourceRef, nPlace, offer))
        return;
    BlinkTexts(offer.m_Refusal.m_bNotEnoughMoney, offer.m_Refusal.m_bOverWeight);
}

bool CHeroMoneyWeightControl::OnMessage(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == IMSG_RBUTTONUP && CellAtPoint(PointX(nLParam), PointY(nLParam), false, true) == HERO_GOLD_AREA_ID) {
        OpenDropGoldDialog();
        return true;
    }
    return CItemsControl::OnMessage(nMessage, nWParam, nLParam);
}

void CHeroMoneyWeightControl::OnClose()
{
    // A dialog still open goes without an answer: nothing is dropped.
    if (m_pDialog) {
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
    }
    // An answer already written but not yet polled by Refresh is forgotten here too.
    m_nAnswer = DROP_GOLD_ANSWER_NONE;
    m_nAmount = 0;
}

bool CHeroMoneyWeightControl::OnItemCommand(int nItemId)
{
    if (nItemId != HERO_AUTO_ARRANGE_ID)
        return false;
    IssueAutoArrange();
    return true;
}

bool CHeroMoneyWeightControl::OnPadButton(int nItemId, int nCode)
{
    if (nCode == HERO_PAD_DROP_GOLD && nItemId == HERO_GOLD_AREA_ID)
        OpenDropGoldDialog();
    else if (nCode == HERO_PAD_CONFIRM && nItemId == HERO_AUTO_ARRANGE_ID)
        IssueAutoArrange();
    // Both codes count as handled whichever item has the focus: a confirm on the gold does
    // nothing, yet returns true.
    return nCode == HERO_PAD_DROP_GOLD || nCode == HERO_PAD_CONFIRM;
}

void CHeroMoneyWeightControl::ShowPadContext(int nItemId)
{
    if (nItemId == HERO_GOLD_AREA_ID && m_shown.nGold > 0)
        ShowPadContextKey("translateXPadContextMsgDropGold", PAD_CONTEXT_FOCUS);
    else if (nItemId == HERO_AUTO_ARRANGE_ID)
        ShowPadContextKey("translateXPadContextMsgAutoArrangeInventory", PAD_CONTEXT_FOCUS);
    else
        ClearPadContextLine(PAD_CONTEXT_FOCUS);
}

int CHeroMoneyWeightControl::Refresh(int bWorldChanged)
{
    // The answer is polled before the base refresh, so a busy result below cannot hold it back.
    // The dialog reference is kept until an answer has been taken.
    if (TakeDropGoldAnswer(m_nAnswer, m_nAmount))
        m_pDialog.Release();
    const int nBusy = CItemsControl::Refresh(bWorldChanged);
    // Leaving here keeps m_shown as it was, so a change in the purse is still noticed by the next
    // refresh that gets past this point.
    if (nBusy || !m_fnPurse)
        return nBusy;
    // ReadPurse overwrites m_shown, so the old values are copied first. Each text is set again
    // only when its own numbers changed: weight going from 90 to 95 leaves the gold text alone.
    const SHeroPurse before = m_shown;
    ReadPurse();
    if (m_shown.nGold != before.nGold)
        ShowGold();
    if (m_shown.nWeight != before.nWeight || m_shown.nLimit != before.nLimit)
        ShowWeight();
    // Dropping the gold is offered only while there is some.
    if (m_shown.nGold != before.nGold)
        RefreshDialogPadContext();
    return 0;
}

bool CHeroMoneyWeightControl::SetDefaultPadFocus()
{
    if (m_shown.nGold > 0)
        SelectPadItemById(HERO_GOLD_AREA_ID);
    return false;
}

bool CHeroMoneyWeightControl::CanPadFocus(int nItemId) const
{
    return nItemId == HERO_AUTO_ARRANGE_ID || (nItemId == HERO_GOLD_AREA_ID && m_shown.nGold > 0);
}

bool CHeroMoneyWeightControl::OpenDropGoldDialog()
{
    if (m_shown.nGold <= 0 || !m_fnOpenDialog)
        return false;
    PlayDialogSound(DROP_GOLD_SOUND);
    // Both members are set before the dialog gets their addresses; a leftover answer from an
    // earlier dialog would otherwise be taken by the next Refresh.
    m_nAnswer = DROP_GOLD_ANSWER_NONE;
    m_nAmount = DropGoldStartAmount(m_shown.nGold);
    m_pDialog = m_fnOpenDialog(&m_nAnswer, &m_nAmount, m_shown.nGold);
    return true;
}

CSDialogItem* CHeroMoneyWeightControl::ItemAtPoint(int x, int y)
{
    const CSDialogItem* pGold = GetDialogItem(HERO_GOLD_AREA_ID);
    if (!pGold || !pGold->GetRect().Contains(x, y))
        return CItemsControl::ItemAtPoint(x, y);
    CreateGoldDragItem();
    // This is null when the drag source could not be made, even though the point lies on the gold.
    return GetDialogItem(HERO_GOLD_DRAG_ID);
}

bool CHeroMoneyWeightControl::GetDragInfo(int nItemId, int, SDragInfo& info)
{
    if (nItemId != HERO_GOLD_DRAG_ID || m_shown.nGold <= 0)
        return false;
    info = SDragInfo{};
    return true;
}

void CHeroMoneyWeightControl::OnDragStarted(int nItemId)
{
    if (nItemId != HERO_GOLD_DRAG_ID)
        return;
    PlayDialogSound(GOLD_DRAG_SOUND);
    // The source is hidden; its image is what follows the pointer.
    if (CSDialogItem* pImage = GetDialogItem(DRAG_IMAGE_ID))
        pImage->ShowWindow(1);
}

bool CHeroMoneyWeightControl::OnDrop(int nItemId, int x, int y, int)
{
    const auto* pDialog = dynamic_cast<const CItemsControlsDialog*>(GetDialog());
    // A drop on one of the screen's controls is ignored, and so is any drop when the dialog is not
    // a CItemsControlsDialog.
    if (nItemId == HERO_GOLD_DRAG_ID && pDialog && pDialog->IsOutsideControls(x, y))
        OpenDropGoldDialog();
    // Nothing changes until the question is answered: the drag ends at once.
    return false;
}

void CHeroMoneyWeightControl::CreateGoldDragItem()
{
    CSDialog* pDialog = GetDialog();
    const CSDialogItem* pGold = GetDialogItem(HERO_GOLD_AREA_ID);
    CInventoryItem gold;
    // The order matters: the gold item is built last, only once the dialog and the gold area exist
    // and no drag source has been made yet.
    if (!pDialog || !pGold || GetDialogItem(HERO_GOLD_DRAG_ID) || !BuildGoldItem(0, 0, gold))
        return;
    SInterfaceRect rcPicture;
    CItemTemplate* pCellTemplate = nullptr;
    if (!GetItemPictureRect(gold, GetOwner(), rcPicture, pCellTemplate) || rcPicture.Width() == 0)
        return;
    const SInterfaceRect& rcGold = pGold->GetRect();
    // Half the spare space goes on each side: a picture 40 wide on a gold area from 100 to 160
    // starts at 110. A picture wider than the area sticks out on both sides, since the difference
    // turns negative.
    const int nLeft = rcGold.left + (rcGold.Width() - rcPicture.Width()) / 2;
    const int nTop = rcGold.top + (rcGold.Height() - rcPicture.Height()) / 2;
    const SInterfaceRect rect{nLeft, nTop, nLeft + rcPicture.Width(), nTop + rcPicture.Height()};
    auto* pButton = new CInventoryItemButton;
    if (!pButton->Create(GOLD_DRAG_STYLE, rect, {}, pDialog, HERO_GOLD_DRAG_ID, pCellTemplate)) {
        // A button that could not be created is never added to the dialog, so its reference is
        // given up here.
        pButton->Release();
        return;
    }
    AddDialogItem(pButton);
    pButton->SetInventoryItem(gold.m_nTemplateId, InventoryButtonBlock(gold).data());
}
