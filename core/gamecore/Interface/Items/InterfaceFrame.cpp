/*
 * Runs the dialog stack for each rendered frame and manages the hint panel. UpdateInterface calls
 * timers from the top of the stack down, advances effects when the interface clock has changed,
 * then calls the overlays from the bottom up; DrawDialogs draws the dialogs themselves in two
 * passes. The stack, the hint dialog and the used screen area are shared through InterfaceRoot().
 * Calls into a dialog may change the stack, so entries are held by a CRef while they run. The hint
 * functions reach the panel through IInterfaceDialogs and return 0 when there is no panel.
 */
#include "gamecore/Interface/Items/InterfaceFrame.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Items/InterfaceDialogs.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Effects advance by at most this many ticks a frame, so a stalled frame makes no effect jump.
constexpr uint32_t MAX_EFFECT_TICKS = 3;
constexpr int HINT_PANEL_TEMPLATE = 46;
constexpr int HINT_PANEL_FALLBACK_TEMPLATE = 2;
constexpr int HINT_PANEL_SIZE = 50;

uint32_t s_nLastInterfaceTime = 0;

// Walks the stack from the top, re-checking the index at every step: dialogs may close while called.
template <class FN>
void ForEachFromTop(FN&& fn)
{
    auto& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        if (i >= arrStack.GetSize())
            continue;
        // This reference keeps the entry alive through fn, even if fn takes it off the stack.
        const CRef<CInterfaceItem> pEntry = arrStack[i];
        fn(*pEntry);
    }
}

// Unsigned layers; the layer above the cursors is left out.
unsigned LayerOf(CInterfaceItem& item)
{
    // A negative layer wraps to a very large value (-1 becomes 4294967295), so it sorts above the
    // ordinary layers.
    return static_cast<unsigned>(item.GetDrawLayer());
}

// The dialog stack, each entry held, so that a dialog closed while another draws stays alive until the
// drawing ends. (Filled entry by entry: the range constructor trips GCC 12's false -Wfree-nonheap-object.)
std::vector<CRef<CInterfaceItem>> HeldStack()
{
    auto& arrStack = InterfaceRoot().arrStack;
    std::vector<CRef<CInterfaceItem>> arrHeld;
    arrHeld.reserve(size_t(arrStack.GetSize()));
    for (int i = 0; i < arrStack.GetSize(); ++i)
        arrHeld.push_back(arrStack[i]);
    return arrHeld;
}

// Draws layer by layer upwards, leaving out what an opaque dialog covers. With entries on layers
// 0, 0, 1, 1 and entries 1 and 2 opaque, drawing starts at entry 2: layer 0 is skipped and entries
// 2 and 3 are drawn.
void DrawStackLayers()
{
    auto& arrStack = InterfaceRoot().arrStack;
    const int nCount = arrStack.GetSize();
    std::vector<unsigned> arrLayers(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        arrLayers[size_t(i)] = LayerOf(*arrStack[i]);
    // The layers in use, lowest first; visiting only these keeps a far layer number cheap.
    std::vector<unsigned> arrOrder;
    for (unsigned nLayer : arrLayers)
        if (nLayer != ABOVE_CURSOR_LAYER)
            arrOrder.push_back(nLayer);
    std::sort(arrOrder.begin(), arrOrder.end());
    arrOrder.erase(std::unique(arrOrder.begin(), arrOrder.end()), arrOrder.end());
    // The last opaque dialog of the highest layer that has one.
    int nStartIndex = 0;
    unsigned nStartLayer = 0;
    // Layers and entries both ascend and a later match overwrites an earlier one, which leaves the
    // highest layer's last opaque entry. With no opaque entry both start values stay 0 and nothing
    // is skipped.
    for (unsigned nLayer : arrOrder)
        for (int i = 0; i < nCount; ++i)
            if (arrLayers[size_t(i)] == nLayer && arrStack[i]->IsOpaque()) {
                nStartIndex = i;
                nStartLayer = nLayer;
            }
    // Taken before the first Draw, so that the indices of arrLayers and arrHeld still agree if a
    // Draw changes the live stack.
    const std::vector<CRef<CInterfaceItem>> arrHeld = HeldStack();
    for (unsigned nLayer : arrOrder) {
        if (nLayer < nStartLayer)
            continue;
        // The start index holds for the start layer only. Higher layers begin at entry 0, because
        // an entry low in the stack may still lie on a higher layer.
        for (int i = nLayer == nStartLayer ? nStartIndex : 0; i < nCount; ++i)
            if (arrLayers[size_t(i)] == nLayer)
                arrHeld[size_t(i)]->Draw();
    }
}

} // namespace

int UpdateInterface()
{
    DropStaleHover();
    const uint32_t nNow = GetInterfaceTime();
    ForEachFromTop([nNow](CInterfaceItem& item) { item.OnTimer(nNow); });
    if (nNow != s_nLastInterfaceTime) {
        // The unsigned difference stays right when the clock wraps. From 100 to 110 it is 10, cut
        // to 3; since the full nNow is stored, the other 7 ticks are dropped and not made up
        // later.
        const uint32_t nTicks = std::min(nNow - s_nLastInterfaceTime, MAX_EFFECT_TICKS);
        s_nLastInterfaceTime = nNow;
        // The particles the looks' effects step, counted by the particle system, per tick.
        uint32_t& nStepped = ParticleState().nSteppedFree;
        nStepped = 0;
        ForEachFromTop([nTicks](CInterfaceItem& item) { item.PlayEffect(static_cast<int>(nTicks)); });
        // Turns the sum into an average: 300 particles stepped over 3 ticks give 100. When the
        // clock has not moved, the block is skipped and the last figure stands.
        nStepped /= std::max(nTicks, 1u);
    }
    auto& arrStack = InterfaceRoot().arrStack;
    for (int i = 0; i < arrStack.GetSize(); ++i) {
        const CRef<CInterfaceItem> pEntry = arrStack[i];
        pEntry->DrawOverlay();
    }
    if (IInterfaceDialogs* pDialogs = GetInterfaceDialogs())
        pDialogs->PrintDialogLayoutAtCursor(0);
    return 0;
}

// Any pass other than 1 draws the ordinary layers. Pass 1 draws the above-cursor entries in stack
// order, without leaving out covered ones, and then the safe frame if it is switched on.
void DrawDialogs(int nPass)
{
    c_D3DINTERFACE* pD3D = GetD3DInterface();
    if (pD3D)
        pD3D->SetMultisampleAntialias(0);
    if (nPass == 1) {
        for (const CRef<CInterfaceItem>& pEntry : HeldStack())
            if (pEntry->GetDrawLayer() == ABOVE_CURSOR_LAYER)
                pEntry->Draw();
        if (InterfaceRoot().bSafeFrameVisible)
            DrawSafeFrame();
    } else {
        DrawStackLayers();
    }
    // The quads are only batched until now, so they must be flushed while antialiasing is still
    // off.
    FlushUserInterfaceQuads();
    if (pD3D)
        pD3D->SetMultisampleAntialias(1);
}

// Adds four lines one unit thick. The top and left lines lie inside the area, while the right and
// bottom ones start on its edge and so lie just outside: with bottom 60 the line covers 60 to 61.
// The quads only appear at the caller's flush.
void DrawSafeFrame()
{
    const SInterfaceRect r = ComputeSafeArea();
    const SInterfaceRect arrLines[4] = {{r.left, r.top, r.right, r.top + 1},
                                        {r.left, r.bottom, r.right, r.bottom + 1},
                                        {r.left, r.top, r.left + 1, r.bottom},
                                        {r.right, r.top, r.right + 1, r.bottom}};
    for (const SInterfaceRect& line : arrLines) {
        SUserInterfaceQuad quad;
        quad.x0 = float(line.left);
        quad.y0 = float(line.top);
        quad.x1 = float(line.right);
        quad.y1 = float(line.bottom);
        AddUserInterfaceQuad(quad);
    }
}

// ---- the hint panel ----

void CreateHintPanelDialog()
{
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    SInterfaceRootState& root = InterfaceRoot();
    if (!IsInterfacePadInUse() || !pDialogs)
        return;
    // A dialog that still exists is kept, so repeated calls do not create a second one.
    if (root.pHintDialog && root.pHintDialog->IsCreated())
        return;
    const SInterfaceRect& used = root.usedRect;
    const int nTemplate = GetInterfaceTemplate(HINT_PANEL_TEMPLATE) ? HINT_PANEL_TEMPLATE : HINT_PANEL_FALLBACK_TEMPLATE;
    // The 50 by 50 square at the bottom left is only a starting size; ShowInterfaceHintText fits
    // the panel to each new text.
    root.pHintDialog.Share(pDialogs->CreateHintPanelDialog(
        {used.left, used.bottom - HINT_PANEL_SIZE, used.left + HINT_PANEL_SIZE, used.bottom}, nTemplate));
}

void DestroyHintPanelDialog()
{
    SInterfaceRootState& root = InterfaceRoot();
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    if (root.pHintDialog && root.pHintDialog->IsCreated() && pDialogs) {
        // Holds the item through DestroyDialog, in case that call clears the root's own reference.
        const CRef<CInterfaceItem> pHeld = root.pHintDialog;
        pDialogs->DestroyDialog(*pHeld);
    }
    root.pHintDialog.Release();
}

int ShowInterfaceHint(const char* const* pKeys, int nCount, int bFade)
{
    CSStringW strText;
    for (int i = 0; pKeys && i < nCount; ++i) {
        if (!pKeys[i])
            continue;
        // The break goes in only once there is text, so keys "a", null, "b" give two lines with no
        // blank one between. A null pKeys or a count of 0 leaves the text empty, which hides the
        // panel.
        if (!strText.IsEmpty())
            strText += u"\n";
        CSStringW strLine;
        TranslateHook(strLine, pKeys[i]);
        strText += strLine.GetText();
    }
    return ShowInterfaceHintText(strText, bFade);
}

int ShowInterfaceHintText(const CSStringW& strText, int bFade)
{
    SInterfaceRootState& root = InterfaceRoot();
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    CInterfaceItem* pPanel = root.pHintDialog && pDialogs ? pDialogs->GetHintPanel(*root.pHintDialog) : nullptr;
    if (!pPanel)
        return 0;
    if (strText.IsEmpty()) {
        pDialogs->ShowPanel(*pPanel, 0);
        return 0;
    }
    // The same text needs no new measuring or placing: only a changed fade flag is passed on, and
    // the panel is shown again.
    if (pDialogs->GetPanelText(*pPanel) == strText) {
        if ((bFade != 0) != (pDialogs->IsPanelShown(*pPanel) != 0))
            pDialogs->SetPanelShown(*pPanel, bFade);
        pDialogs->ShowPanel(*pPanel, 5);
        return 1;
    }
    root.strHint = strText;
    STextExtent extent;
    CItemTemplate* pTemplate = pPanel->GetTemplate();
    if (IInterfaceTextEngine* pText = GetInterfaceTextEngine())
        extent = pText->MeasureText(strText.GetText(), strText.GetLength(), GetItemFont(pTemplate, 0), 0,
                                    TEXT_FORMAT_MARKUP);
    // The template's sizes may be negative (a minimum, see ApplyTemplateSize), hence the absolute
    // values. Here they are added to the text size as room around it.
    const int mw = pTemplate ? std::abs(pTemplate->m_nFixedWidth) : 0;
    const int mh = pTemplate ? std::abs(pTemplate->m_nFixedHeight) : 0;
    const SInterfaceRect& used = root.usedRect;
    // The panel grows up and right from the bottom left corner. With a used area of 1280 by 720 at
    // the origin, text of 200 by 40 and template sizes 20 and -10, the rectangle is 0, 670, 220,
    // 720.
    const SInterfaceRect rect{used.left, used.bottom - mh - extent.nHeight, used.left + extent.nWidth + mw, used.bottom};
    pPanel->SetRect(rect, 0);
    pDialogs->SetPanelText(*pPanel, strText);
    pDialogs->ShowPanel(*pPanel, 5);
    pDialogs->SetPanelShown(*pPanel, bFade);
    return 1;
}

// Without a pad the panel is left as it is. With one, a visible active dialog in the activating
// state supplies its context hint; in the other cases the empty key list hides the panel.
int RefreshInterfaceHint()
{
    if (!IsInterfacePadInUse())
        return 0;
    CInterfaceItem* pActive = InterfaceRoot().pActive.Get();
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    if (pActive && pDialogs && pActive->IsCreated() && pActive->IsDialog() && pActive->IsVisible() &&
        (pDialogs->GetStateWord(*pActive) & DIALOG_STATE_ACTIVATING))
        return pDialogs->ShowContextHint(*pActive);
    return ShowInterfaceHint(nullptr, 0, 0);
}

// Gives 1 only if the panel is flagged as shown, is visible and holds exactly this text.
int IsInterfaceHintShown(const CSStringW& strText)
{
    SInterfaceRootState& root = InterfaceRoot();
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    CInterfaceItem* pPanel = root.pHintDialog && pDialogs ? pDialogs->GetHintPanel(*root.pHintDialog) : nullptr;
    if (!pPanel)
        return 0;
    return pDialogs->IsPanelShown(*pPanel) && pPanel->IsVisible() && pDialogs->GetPanelText(*pPanel) == strText ? 1 : 0;
}
