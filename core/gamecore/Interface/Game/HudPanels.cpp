/*
 * Swaps the template's plain HUD items for bars and blinking buttons, places them, and shows a set
 * of values on them. The functions keep no state: each one looks its items up by id in the dialog
 * it is given, so a replacement must keep the old item's id. The bars have to be replaced before
 * the first refresh, since spans and numbers reach only items of the new class. A refresh turns
 * points into spans, then sets each item's visibility and range.
 */
#include "gamecore/Interface/Game/HudPanels.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Game/HudBars.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Widgets/SelectionProgress.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/TranslateFormat.h"

#include <initializer_list>

namespace {

constexpr int BAR_IDS[] = {HUD_HERO_LOWER,    HUD_HERO_UPPER,   HUD_HERO_MAGIC,  HUD_ACTION_UPPER,
                           HUD_ACTION_LOWER, HUD_TARGET_LOWER, HUD_TARGET_UPPER};
// Appended in this order, so the last is drawn last.
constexpr int FRONT_ORDER[] = {HUD_HERO_FRAME,   HUD_HERO_UPPER,    HUD_HERO_LOWER,    HUD_HERO_MAGIC,   HUD_HERO_FRAME2,
                               HUD_ACTION_FRAME, HUD_ACTION_UPPER,  HUD_ACTION_LOWER,  HUD_ACTION_FRAME2, 1192,
                               1193,             1194,              HUD_TARGET_FRAME,  HUD_TARGET_UPPER, HUD_TARGET_LOWER,
                               HUD_TARGET_FRAME2, HUD_RIGHT_BUTTONS[0], HUD_RIGHT_BUTTONS[1], HUD_RIGHT_BUTTONS[2],
                               HUD_RIGHT_BUTTONS[3]};
constexpr int ACTION_GROUP[] = {HUD_ACTION_FRAME, HUD_ACTION_FRAME2, HUD_ACTION_UPPER, HUD_ACTION_LOWER, 1192, 1193, 1194};
constexpr int TARGET_GROUP[] = {HUD_TARGET_FRAME, HUD_TARGET_FRAME2, HUD_TARGET_LOWER, HUD_TARGET_UPPER};
// Pixels of the interface between the right column of buttons and the map.
constexpr int BUTTONS_MAP_GAP = 20;

// Null for an absent id as well as for an item of another class; callers skip both.
CSDialogItem* Item(CSDialog& dialog, int nId)
{
    return dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId));
}

// The state bit means hidden, so the flag is inverted: 0 hides the item, 1 shows it.
void Show(CSDialog& dialog, int nId, bool bShown)
{
    CSDialogItem* pItem = Item(dialog, nId);
    // Only a change rebuilds the look.
    if (pItem && pItem->IsVisible() != (bShown ? 1 : 0))
        pItem->SetStateBits(CTRL_HIDDEN, bShown ? 0 : 1);
}

// Visibility works on a plain template item too, but the range needs the replaced bar. A hidden
// bar still gets its range, so nothing stale is left when it shows again.
void ApplySpan(CSDialog& dialog, int nId, const SBarSpan& span)
{
    Show(dialog, nId, span.m_bVisible);
    if (auto* pBar = dynamic_cast<CSelectionProgress*>(dialog.GetDlgItem(nId)))
        pBar->SetRange(span.m_bExtend ? 1 : 0, span.m_fFrom, span.m_fTo);
}

void ApplyTwoLayerBar(CSDialog& dialog, int nLower, int nUpper, const SHudBar& bar)
{
    ApplySpan(dialog, nLower, bar.m_lower);
    ApplySpan(dialog, nUpper, bar.m_upper);
}

// The bar's value and maximum written over it.
void ShowBarNumbers(CSDialog& dialog, int nId, int nValue, int nMaximum)
{
    if (auto* pBar = dynamic_cast<CSelectionProgress*>(dialog.GetDlgItem(nId)))
        pBar->SetBarText(TranslateFormat("translateHudPointsFormat", {SFormatArg::Int32(nValue), SFormatArg::Int32(nMaximum)}));
}

void ShowGroup(CSDialog& dialog, std::initializer_list<int> ids, bool bShown)
{
    for (const int nId : ids)
        Show(dialog, nId, bShown);
}

} // namespace

void AlignHudItems(CSDialog& dialog, int nMapWidth)
{
    const SInterfaceRect rcSafe = ComputeSafeArea();
    // The common right edge of the column: with a safe right of 1900, a map 200 wide and a scaled
    // gap of 20 it is 1680, and a button ending at 1700 moves by -20. Buttons already in place
    // move by 0, so a repeated call changes nothing.
    const int nButtonsRight = rcSafe.right - nMapWidth - ScaleToScreenX(BUTTONS_MAP_GAP);
    for (const int nId : HUD_RIGHT_BUTTONS)
        if (CInterfaceItem* pButton = dialog.GetDlgItem(nId))
            pButton->Move(nButtonsRight - pButton->GetRect().right, 0);
    // The pad's target group sits in the safe bottom-left corner; the mouse's is centred on the screen.
    int dx = 0, dy = 0;
    if (IsInterfacePadInUse()) {
        if (CInterfaceItem* pFrame = dialog.GetDlgItem(HUD_TARGET_FRAME)) {
            dx = rcSafe.left - pFrame->GetRect().left;
            dy = rcSafe.bottom - pFrame->GetRect().bottom;
        }
    } else if (CInterfaceItem* pBar = dialog.GetDlgItem(HUD_TARGET_LOWER)) {
        // Only x changes here; the group keeps the height its template gives it. The lower bar is
        // the anchor, not the frame.
        const SInterfaceRect screen = GetInterfaceScreenRect();
        const SInterfaceRect& rcBar = pBar->GetRect();
        dx = (screen.left + screen.right) / 2 - (rcBar.left + rcBar.right) / 2;
    }
    // One offset for the whole group keeps its frames and bars in register. Without the anchor
    // item the offset stays 0 and the group does not move.
    for (const int nId : TARGET_GROUP)
        if (CInterfaceItem* pItem = dialog.GetDlgItem(nId))
            pItem->Move(dx, dy);
}

void CreateSelectionProgressBars(CSDialog& dialog)
{
    for (const int nId : BAR_IDS) {
        CSDialogItem* pOld = Item(dialog, nId);
        if (!pOld)
            continue;
        // Keeps the old item alive through its own destruction, until the end of this pass.
        CRef<CInterfaceItem> pHeld;
        pHeld.Share(pOld);
        // Created, the bar is the dialog's.
        auto* pBar = new CSelectionProgress;
        pBar->Create(pOld->GetRect(), nId, 0, pOld->GetTemplate(), &dialog, PLACE_ABSOLUTE);
        // The old item marks the place in the drawing order, so it may go only after the new bar
        // has been moved next to it. Until then two items share the id, which is why the code
        // works with pointers here and not with another lookup.
        dialog.MoveItemBelow(pBar, pOld);
        pOld->DestroyWindow();
    }
}

// The bar refresh does not touch these buttons, so hiding the panels needs this call as well.
void ShowHudButtons(CSDialog& dialog, bool bShow)
{
    for (const int nId : HUD_RIGHT_BUTTONS)
        Show(dialog, nId, bShow);
}

void CreateHudBlinkButtons(CSDialog& dialog)
{
    for (const int nId : HUD_RIGHT_BUTTONS) {
        CSDialogItem* pOld = Item(dialog, nId);
        if (!pOld)
            continue;
        // The template pointer read from the old button is used after that button is destroyed, so
        // the button is held until the new one is created.
        CRef<CInterfaceItem> pHeld;
        pHeld.Share(pOld);
        const SInterfaceRect rect = pOld->GetRect();
        CItemTemplate* pTemplate = pOld->GetTemplate();
        // A button hidden at this moment is replaced by a hidden one.
        const uint32_t nStyle = WS_POPUP | (pOld->IsVisible() ? WS_VISIBLE : 0);
        pOld->DestroyWindow();
        // Created, the button is the dialog's; it stands where the old one stood.
        auto* pButton = new CBlinkButton;
        pButton->Create(CSStringW(), nStyle, 0, rect, &dialog, nId, pTemplate);
    }
}

// Run this after the replacements: it moves the items that hold the ids at the time of the call.
void BringHudItemsToFront(CSDialog& dialog)
{
    for (const int nId : FRONT_ORDER)
        if (CInterfaceItem* pItem = dialog.GetDlgItem(nId))
            dialog.AddItem(pItem);
}

void UpdateHudBars(CSDialog& dialog, const SHudValues& values)
{
    for (const int nId : ACTION_GROUP)
        Show(dialog, nId, false);
    // A channel game drops only the hero group; the target group below can still show.
    const bool bHeroGroup = values.m_bHero && !values.m_bChannelGame;
    ShowGroup(dialog, {HUD_HERO_FRAME, HUD_HERO_FRAME2}, bHeroGroup);
    if (bHeroGroup) {
        ApplyTwoLayerBar(dialog, HUD_HERO_LOWER, HUD_HERO_UPPER,
                         ComputeTwoLayerBar(values.m_nHitPoints, values.m_nSecondHitPoints, values.m_nMaxHitPoints));
        // A hero without magic has a maximum of 0: the bar is hidden and the division skipped.
        // With 30 of 120 points the bar ends at 0.25.
        const bool bMagic = values.m_nMaxMagicPoints > 0;
        ApplySpan(dialog, HUD_HERO_MAGIC,
                  {bMagic, 0.0f, bMagic ? float(values.m_nMagicPoints) / float(values.m_nMaxMagicPoints) : 0.0f, false});
        // The number is the whole value, borrowed part included, while the bars show the two parts
        // separately.
        ShowBarNumbers(dialog, HUD_HERO_LOWER, values.m_nHitPoints, values.m_nMaxHitPoints);
        if (bMagic)
            ShowBarNumbers(dialog, HUD_HERO_MAGIC, values.m_nMagicPoints, values.m_nMaxMagicPoints);
    } else {
        // Hiding the frames does not hide the bars, so they are hidden by id too.
        ShowGroup(dialog, {HUD_HERO_LOWER, HUD_HERO_UPPER, HUD_HERO_MAGIC}, false);
    }
    // A target is shown only along with a hero, so values without a hero clear both groups.
    const bool bTarget = values.m_bHero && values.m_bTarget;
    ShowGroup(dialog, {HUD_TARGET_FRAME, HUD_TARGET_FRAME2}, bTarget);
    if (bTarget) {
        ApplyTwoLayerBar(dialog, HUD_TARGET_LOWER, HUD_TARGET_UPPER,
                         ComputeTwoLayerBar(values.m_nTargetPoints, values.m_nTargetSecond, values.m_nTargetMaximum));
        ShowBarNumbers(dialog, HUD_TARGET_LOWER, values.m_nTargetPoints, values.m_nTargetMaximum);
    } else
        ShowGroup(dialog, {HUD_TARGET_LOWER, HUD_TARGET_UPPER}, false);
}
