/*
 * Keeps one list of balloon records and gives a record a tool-tip panel only once it has been
 * placed. A chat line fills a record without a panel, placing it just stores a position and a
 * mark, and the per-frame update makes, moves, hides or destroys panels accordingly. A placement
 * counts for a single update, so positions have to be set again before each UpdateChatBalloons or
 * the panel is hidden. Lifetime and stacking order both rest on the age of a record by the host
 * clock's tick count.
 */
#include "gamecore/Interface/Game/ChatBalloons.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Session/TranslateFormat.h"
#include "platform/clock/HostClock.h"

#include <algorithm>
#include <string>

namespace {

std::vector<CUserChatTooltipInfo> s_arrBalloons;

bool RegisterChatBalloonVars()
{
    SChatBalloonVars& v = ChatBalloonVars();
    // The defaults repeat the initialisers of SChatBalloonVars, so a change has to be made in both
    // places.
    const SConsoleDecl decls[] = {
        ConsoleVar("Interface.ChatTooltipLifetime", v.ChatTooltipLifetime, 5000,
                   "milliseconds a chat balloon stays over its speaker"),
        ConsoleVar("Interface.ChatTooltipRange", v.ChatTooltipRange, 2560,
                   "world units within which speakers get chat balloons"),
    };
    return RegisterConsoleDecls(decls);
}

// Initialising this constant performs the registration during static initialisation; the value
// itself is not read here.
[[maybe_unused]] const bool s_bChatBalloonVarsRegistered = RegisterChatBalloonVars();

// A balloon's panel stays where its balloon puts it and for as long as the balloon wants, whatever the
// pointer does.
class CChatBalloonPanel final : public CToolTipCtrlEx {
public:
    int OnTimer(uint32_t) override { return 0; }
    void ShowCentredAbove(int x, int y)
    {
        if (!IsVisible())
            SetHidden(false);
        // The point is the panel's bottom centre: a panel 200 wide and 40 high for (500, 300) goes
        // to (400, 260).
        MoveItemTo(x - m_rect.Width() / 2, y - m_rect.Height(), *this);
        UpdateLook();
    }
    void HidePanel()
    {
        if (IsVisible())
            SetHidden(true);
    }
};

void ReleasePanel(CUserChatTooltipInfo& balloon)
{
    // The tool-tip is destroyed while the reference is still held; afterwards a null reference
    // means that there is no panel.
    if (balloon.m_pPanel)
        balloon.m_pPanel->DestroyToolTip();
    balloon.m_pPanel.Release();
}

// The tick count wraps: an age is the unsigned difference.
uint32_t AgeOf(const CUserChatTooltipInfo& balloon, uint32_t nNow)
{
    // A stamp of 0xFFFFFF00 read at 0x00000100 gives 0x200, an age of 512 milliseconds across the
    // wrap.
    return nNow - balloon.m_nTimeStamp;
}

// The panel goes on the dialog stack directly above the newest visible panel of an older balloon, so
// that newer lines cover older ones; at the back when there is none.
void StackPanel(const CUserChatTooltipInfo& balloon, uint32_t nNow)
{
    // Of the strictly older balloons with a visible panel the youngest wins: a balloon aged 100
    // among others aged 400 and 900 goes above the one aged 400.
    const CUserChatTooltipInfo* pBelow = nullptr;
    for (const CUserChatTooltipInfo& other : s_arrBalloons) {
        if (&other == &balloon || !other.m_pPanel || !other.m_pPanel->IsVisible() ||
            AgeOf(other, nNow) <= AgeOf(balloon, nNow))
            continue;
        if (!pBelow || AgeOf(other, nNow) < AgeOf(*pBelow, nNow))
            pBelow = &other;
    }
    if (pBelow)
        MoveDialogAbove(balloon.m_pPanel.Get(), pBelow->m_pPanel.Get());
    else
        PushDialogToBack(balloon.m_pPanel.Get());
}

// Without the balloon templates (no interface set) nothing is made.
void MakePanel(CUserChatTooltipInfo& balloon, uint32_t nNow)
{
    if (!GetInterfaceTemplate(TEMPLATE_TIP_BALLOON))
        return;
    const CSStringW strText =
        TranslateFormat("translateZNChatTooltipFormat", SFormatArg::TextW(balloon.m_strText.GetText()));
    CRef<CToolTipCtrlEx> pPanel(new CChatBalloonPanel);
    // On failure the record keeps no panel, so the next update that finds it placed tries again.
    if (!pPanel->Create(strText, SInterfaceRect{}, 0, 0, nullptr, nullptr))
        return;
    // Stored before stacking, because StackPanel takes the panel from the record.
    balloon.m_pPanel = pPanel;
    StackPanel(balloon, nNow);
}

void ShowOrHidePanel(CUserChatTooltipInfo& balloon, uint32_t nNow)
{
    // Closing all dialogs (an interface set unloaded) destroys the panels with the other tips.
    if (balloon.m_pPanel && !balloon.m_pPanel->IsCreated())
        balloon.m_pPanel.Release();
    if (balloon.m_bShown && !balloon.m_pPanel)
        MakePanel(balloon, nNow);
    // The cast holds because MakePanel is where records get their panels, and it makes this class.
    auto* pPanel = static_cast<CChatBalloonPanel*>(balloon.m_pPanel.Get());
    if (!pPanel)
        return;
    if (balloon.m_bShown)
        pPanel->ShowCentredAbove(balloon.m_nX, balloon.m_nY);
    else
        pPanel->HidePanel();
}

} // namespace

SChatBalloonVars& ChatBalloonVars()
{
    // Built on the first call, so the registration above can use it during static initialisation.
    static SChatBalloonVars s_vars;
    return s_vars;
}

const std::vector<CUserChatTooltipInfo>& GetChatBalloons()
{
    return s_arrBalloons;
}

void FindChatUser(int32_t nSpeakerId, const CSStringW& strName, const CSStringW& strText)
{
    auto it = std::find_if(s_arrBalloons.begin(), s_arrBalloons.end(), [&](const CUserChatTooltipInfo& balloon) {
        return balloon.m_nSpeakerId == nSpeakerId && balloon.m_strName == strName;
    });
    // A refreshed balloon keeps its index while its stamp moves on, so ages are compared by stamp
    // and not by position in the list.
    if (it == s_arrBalloons.end())
        it = s_arrBalloons.emplace(s_arrBalloons.end());
    it->m_strName = strName;
    it->m_nSpeakerId = nSpeakerId;
    const std::u16string text = EscapeRichText(strText.GetView());
    it->m_strText = CSStringW(text.data(), static_cast<int>(text.size()));
    it->m_nTimeStamp = GetHostClock().ReadTickCount();
    // The next show makes a panel with the new text.
    ReleasePanel(*it);
    // Without this a mark set earlier in the frame would show the new text at the cleared
    // position.
    it->m_bShown = 0;
    it->m_nX = it->m_nY = 0;
}

void SetChatBalloonPosition(int32_t nSpeakerId, const CSStringW& strName, int nDistance, int x, int y)
{
    // A speaker beyond the range stays unmarked, so the next update hides its panel; a distance
    // equal to the range still counts.
    if (nDistance > ChatBalloonVars().ChatTooltipRange)
        return;
    for (CUserChatTooltipInfo& balloon : s_arrBalloons) {
        const bool bMatch = nSpeakerId >= 0 ? balloon.m_nSpeakerId == nSpeakerId : balloon.m_strName == strName;
        if (!bMatch)
            continue;
        balloon.m_nX = x;
        balloon.m_nY = y;
        balloon.m_bShown = 1;
        return;
    }
}

void UpdateChatBalloons()
{
    const uint32_t nNow = GetHostClock().ReadTickCount();
    // A negative setting counts as zero; converted directly, -1 would become a lifetime of about
    // 49 days.
    const uint32_t nLifetime = uint32_t(std::max(0, ChatBalloonVars().ChatTooltipLifetime));
    for (size_t i = 0; i < s_arrBalloons.size();) {
        CUserChatTooltipInfo& balloon = s_arrBalloons[i];
        // With a lifetime of 5000 a balloon aged 5000 stays and one aged 5001 goes.
        if (AgeOf(balloon, nNow) > nLifetime) {
            ReleasePanel(balloon);
            // The next record moves into this index, so the index does not advance; the reference
            // above is no longer valid after the erase.
            s_arrBalloons.erase(s_arrBalloons.begin() + std::ptrdiff_t(i));
            continue;
        }
        ShowOrHidePanel(balloon, nNow);
        balloon.m_bShown = 0;
        ++i;
    }
}

void ClearChatBalloons()
{
    // Clearing the list alone would drop the references without destroying the tool-tips.
    for (CUserChatTooltipInfo& balloon : s_arrBalloons)
        ReleasePanel(balloon);
    s_arrBalloons.clear();
}
