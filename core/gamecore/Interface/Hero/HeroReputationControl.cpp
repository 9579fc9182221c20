/*
 * The reputation text is a clipped static that scrolls by moving its top edge within m_rcTextArea.
 * Layout has to come first, since it records that area and creates m_pText; without the text,
 * Scroll does nothing. The wheel, a held button or pad direction, and a drag all end in Scroll,
 * which also brings the scroll buttons up to date. Held buttons and drags are driven by
 * OnMouseMove, with m_nLastScrollTime pacing the repeats. Step sizes and the drag button come from
 * settings registered with the console during static initialisation.
 */
#include "gamecore/Interface/Hero/HeroReputationControl.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Gameplay/Hero/RulesTexts.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Hero/ReputationScroll.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Widgets/ClipTextStatic.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Design pixels a drag moves before the text follows; the most button steps one move makes up for.
constexpr int DRAG_START = 2;
constexpr uint32_t MAX_REPEAT = 5;

std::vector<SConsoleDecl> DescribeReputationSettings(SReputationSettings& v)
{
    return {
        ConsoleVar("HeroScreen.ReputationWheelStep", v.nWheelStep, 20, 0, 1000,
                   "pixels the reputation text moves per wheel notch"),
        ConsoleVar("HeroScreen.ReputationButtonStep", v.nButtonStep, 5, 0, 1000,
                   "pixels the reputation text moves per step of a held scroll button"),
        ConsoleVar("HeroScreen.ReputationDragFactor", v.fDragFactor, 0.5f, 0.0f, 10.0f,
                   "reputation text movement per pixel of a drag"),
        ConsoleVar("HeroScreen.ReputationDragWithLeft", v.bDragWithLeft, 1, 0, 1,
                   "1: the left button drags the reputation text, 0: the right"),
    };
}

bool RegisterReputationSettings()
{
    std::vector<SConsoleDecl> decls = DescribeReputationSettings(ReputationSettings());
    return RegisterConsoleDecls(decls);
}

// Initialising this constant is what runs the registration; its value is not read afterwards.
[[maybe_unused]] const bool s_bReputationSettingsRegistered = RegisterReputationSettings();

// Turns design pixels into screen pixels, rounded to the nearest: 5 at a scale of 1.5 is 7.5 and
// gives 8.
int ScaledStep(double fPixels)
{
    return static_cast<int>(std::lround(fPixels * double(GetInterfaceScaleY())));
}

} // namespace

SReputationSettings& ReputationSettings()
{
    // A local static is built on the first call, so the registration above finds it ready during
    // static initialisation.
    static SReputationSettings s_settings;
    return s_settings;
}

CSStringW RulesReputationText(CHero& hero)
{
    return RulesCommand76(&hero);
}

CHeroReputationControl::CHeroReputationControl(ReputationTextSource fnText) : m_fnText(std::move(fnText)) {}

void CHeroReputationControl::Attach(CItemsControlArray* pOwner)
{
    AttachToDialogItems(pOwner, HERO_REPUTATION_AREA_ID, 0, HERO_REPUTATION_TEMPLATE);
}

void CHeroReputationControl::Layout()
{
    CItemTemplate* pTemplate = nullptr;
    if (CSDialogItem* pArea = GetDialogItem(HERO_REPUTATION_TEXT_ID)) {
        // The rectangle and template are read before the item is destroyed; the new static then
        // takes over its place, template and id.
        m_rcTextArea = pArea->GetRect();
        pTemplate = pArea->GetTemplate();
        DestroyItem(pArea);
    }
    CHero* pHero = GetHeroScreenHero();
    if (pHero && GetDialog()) {
        auto* pText = new CClipTextStatic;
        // An empty text source gives an empty text, not a missing control.
        const CSStringW strText = m_fnText ? m_fnText(*pHero) : CSStringW();
        if (pText->Create(m_rcTextArea, strText, m_rcTextArea, GetDialog(), HERO_REPUTATION_TEXT_ID, pTemplate)) {
            m_pText = pText;
            AddDialogItem(pText);
        } else {
            // A static that failed to be created is neither stored in m_pText nor added to the
            // dialog, so its reference is released here.
            pText->Release();
        }
    }
    UpdateScrollButtons();
}

bool CHeroReputationControl::CanScrollUp() const
{
    return m_pText && CanReputationScrollUp({m_pText->GetRect().top, m_pText->GetRect().Height()}, m_rcTextArea.top);
}

bool CHeroReputationControl::CanScrollDown() const
{
    return m_pText &&
           CanReputationScrollDown({m_pText->GetRect().top, m_pText->GetRect().Height()}, m_rcTextArea.bottom);
}

void CHeroReputationControl::ShowPadContext(int)
{
    if (CanScrollUp() || CanScrollDown())
        ShowPadContextKey("translateXPadContextMsgReputationScroll", PAD_CONTEXT_FOCUS);
    else
        ClearPadContextLine(PAD_CONTEXT_FOCUS);
}

// A positive delta is the direction of the up button and moves the text down, towards its
// beginning; a negative one goes towards its end.
void CHeroReputationControl::Scroll(int nDelta)
{
    if (!m_pText || nDelta == 0)
        return;
    const SReputationText text{m_pText->GetRect().top, m_pText->GetRect().Height()};
    const int nTop = ScrollReputationText(text, m_rcTextArea.top, m_rcTextArea.bottom, nDelta);
    // The text is already as far as it can go that way, so neither it nor the buttons need
    // touching.
    if (nTop == text.nTop)
        return;
    m_pText->SetTop(nTop, 0);
    UpdateScrollButtons();
}

void CHeroReputationControl::UpdateScrollButtons()
{
    const bool bUp = CanScrollUp(), bDown = CanScrollDown();
    CSDialogItem* pUp = GetDialogItem(HERO_REPUTATION_UP_ID);
    CSDialogItem* pDown = GetDialogItem(HERO_REPUTATION_DOWN_ID);
    for (auto [pButton, bEnabled] : {std::pair{pUp, bUp}, std::pair{pDown, bDown}}) {
        if (!pButton)
            continue;
        // The buttons show or hide as a pair: when the text can move one way only, both are
        // visible and the other one is disabled. When it cannot move at all, both are hidden.
        pButton->ShowWindow(bUp || bDown ? 1 : 0);
        pButton->EnableWindow(bEnabled ? 1 : 0);
    }
}

bool CHeroReputationControl::OnMouseWheel(int x, int y, int nDelta, uint32_t)
{
    if (!m_rcTextArea.Contains(x, y))
        return false;
    Scroll(ReputationWheelScroll(nDelta, ReputationSettings().nWheelStep, GetInterfaceScaleY()));
    // The wheel is taken anywhere over the text area, even when the text did not move.
    return true;
}

bool CHeroReputationControl::OnMouseUp(int x, int y, uint32_t nFlags)
{
    if (CItemsControl::OnMouseUp(x, y, nFlags))
        return true;
    // Only the release of the button chosen for dragging ends the drag; OnRightMouseUp handles the
    // other setting. The release itself is not claimed.
    if (ReputationSettings().bDragWithLeft)
        EndDrag();
    return false;
}

bool CHeroReputationControl::OnRightMouseUp(int, int, uint32_t)
{
    if (!ReputationSettings().bDragWithLeft)
        EndDrag();
    return false;
}

void CHeroReputationControl::EndDrag()
{
    m_drag.Release();
}

int CHeroReputationControl::OnMouseMove(int x, int y, uint32_t nFlags)
{
    const int nBase = CItemsControl::OnMouseMove(x, y, nFlags);
    // A move the base class has taken goes no further: it neither steps nor drags the text.
    if (nBase != MOUSE_MOVE_NOT_TAKEN)
        return nBase;
    if (!StepWithHeldButton(x, y, nFlags))
        m_nLastScrollTime = 0;
    return DragScroll(x, y, nFlags);
}

// Gives 1 for up, -1 for down and 0 for neither; up is tested first and wins when both are held.
// While the pad is in use the mouse flags are not looked at.
int CHeroReputationControl::HeldDirection(int x, int y, uint32_t nFlags) const
{
    const auto over = [&](int nId) {
        CSDialogItem* pButton = GetDialogItem(nId);
        // A hidden button still has a rectangle, so visibility is tested as well.
        return pButton && pButton->IsVisible() && pButton->GetRect().Contains(x, y);
    };
    if (IsInterfacePadInUse()) {
        // The d-pad and either stick held up or down, or A held on a scroll button.
        const auto held = [](std::initializer_list<int> codes) {
            return std::any_of(codes.begin(), codes.end(), [](int nCode) { return IsInterfacePadCodeHeld(nCode); });
        };
        const bool bPointer = IsInterfacePadCodeHeld(PAD_BUTTON_A);
        if (held({PAD_BUTTON_DPAD_UP, PAD_BUTTON_LEFT_STICK_UP, PAD_BUTTON_RIGHT_STICK_UP}) ||
            (bPointer && over(HERO_REPUTATION_UP_ID)))
            return 1;
        if (held({PAD_BUTTON_DPAD_DOWN, PAD_BUTTON_LEFT_STICK_DOWN, PAD_BUTTON_RIGHT_STICK_DOWN}) ||
            (bPointer && over(HERO_REPUTATION_DOWN_ID)))
            return -1;
        return 0;
    }
    // The left button has to be held alone; with the right one down too, nothing steps.
    if (!(nFlags & MOUSE_FLAG_LBUTTON) || (nFlags & MOUSE_FLAG_RBUTTON))
        return 0;
    return over(HERO_REPUTATION_UP_ID) ? 1 : (over(HERO_REPUTATION_DOWN_ID) ? -1 : 0);
}

bool CHeroReputationControl::StepWithHeldButton(int x, int y, uint32_t nFlags)
{
    // Buttons held while another dialog is active must not scroll this text.
    if (InterfaceRoot().pActive.Get() != GetDialog())
        return false;
    const int nDirection = HeldDirection(x, y, nFlags);
    if (nDirection == 0)
        return false;
    // The first step is one; later ones make up for the clock counts since the last, at most five.
    const uint32_t nNow = GetInterfaceTime();
    // With the last step at 100, a call at 103 makes up 3 steps and one at 120 is capped at 5. A
    // second call within the same count gives 0: the text stays, but true is still returned, so
    // the timer is not reset. The unsigned difference also holds when the clock wraps.
    const uint32_t nRepeat = m_nLastScrollTime == 0 ? 1 : std::min(MAX_REPEAT, nNow - m_nLastScrollTime);
    m_nLastScrollTime = nNow;
    // Steps are multiplied before rounding, so the error does not add up: 3 steps of 5 at a scale
    // of 1.5 give 22.5 and move 23, where rounding each step would move 24.
    Scroll(nDirection * ScaledStep(double(nRepeat) * ReputationSettings().nButtonStep));
    return true;
}

int CHeroReputationControl::DragScroll(int x, int y, uint32_t nFlags)
{
    const uint32_t nDragButton = ReputationSettings().bDragWithLeft ? MOUSE_FLAG_LBUTTON : MOUSE_FLAG_RBUTTON;
    int nPixels = 0;
    // Without a text the button counts as not held, so no drag can begin. The distance to scroll
    // comes back in nPixels.
    const CTextListDragScroll::EStep step =
        m_drag.Move(x, y, (nFlags & nDragButton) && m_pText, m_pText && m_pText->GetClippedRect().Contains(x, y),
                    ScaleToScreenX(DRAG_START), ReputationSettings().fDragFactor, nPixels);
    // The press raises this control among its owner's controls, but the move is still reported as
    // not taken.
    if (step == CTextListDragScroll::PRESSED)
        GetOwner()->BringToFront(this);
    if (step != CTextListDragScroll::SCROLLING)
        return MOUSE_MOVE_NOT_TAKEN;
    if (nPixels)
        Scroll(nPixels);
    // A running drag claims the move even when it came to no whole pixel and nothing scrolled.
    return MOUSE_MOVE_DRAG_SCROLLING;
}
