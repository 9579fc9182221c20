/*
 * Runs the skills page: parameter rows and skill buttons with level icons, filled through an
 * IHeroSkillsSource; the one built here asks the local hero and the rules script. Layout reads the
 * values into m_current, copies them as the opening values and fills the rows. Refresh compares
 * fresh values with m_current and redraws the groups that differ. Clicks and pad codes meet in
 * ChangeRow, which leaves m_current alone, so a changed value reaches the page through Refresh.
 * The opening values tell what was raised since the layout, for the lowering hint and for
 * SkillAtPoint.
 */
#include "gamecore/Interface/Hero/HeroSkillsControl.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Hero/RulesTexts.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Hero/HeroHotKeys.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Hero/SkillPictures.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <utility>

namespace {

// The pad codes OnPadButton accepts; other codes are left to the caller.
constexpr int PAD_RAISE = 10;
constexpr int PAD_LOWER = 12;
// Tool-tip kind and reference values of the buttons: parameters, skills in the page's upper and lower half.
constexpr int BUTTON_TOOLTIP_SIDE = 2;
constexpr int PARAMETER_TOOLTIP_VALUE = 1322;
constexpr int SKILL_TOOLTIP_VALUE_LOWER = 1323;
constexpr int SKILL_TOOLTIP_VALUE_UPPER = 1324;
// The skills whose buttons drag to the command bar, and the sound list of a drag's start.
constexpr int FIRST_DRAGGED_SKILL = 22;
// Inclusive, unlike the button ranges below that end at a count: skills 22 to 38 can be dragged,
// 39 cannot.
constexpr int LAST_DRAGGED_SKILL = 38;
constexpr int SKILL_DRAG_SOUND = 22;

// Keeps no hero pointer: the methods ask GetHeroScreenHero at each call, so a change of the local
// hero needs no notice here.
class CRulesSkillsSource final : public IHeroSkillsSource {
public:
    // Returns false without a hero and then leaves the caller's values as they were; Attach,
    // Layout and Refresh rely on the result.
    bool ReadValues(SHeroPointValues& values) override
    {
        const CHero* pHero = GetHeroScreenHero();
        if (!pHero)
            return false;
        const SUnitStats& stats = pHero->GetStats();
        for (int p = 0; p < HERO_PARAMETER_COUNT; ++p) {
            values.anParameters[size_t(p)] = stats.m_anBaseAttributes[p];
            // Stored as the gap between the effective and the base value: base 10 and effective 13
            // give 3. Refresh compares it too, so a bonus that comes or goes rewrites the
            // parameter texts although the base stays at 10.
            values.anSecondDifferences[size_t(p)] = stats.m_anAttributes[p] - stats.m_anBaseAttributes[p];
        }
        for (int s = 0; s < HERO_SKILL_COUNT; ++s)
            values.anSkills[size_t(s)] = stats.m_anBaseSkills[s];
        values.nParameterPoints = stats.m_nAttributePoints;
        values.nSkillPoints = stats.m_nSkillPoints;
        values.nFirstSkillMask = pHero->GetParamsWord(HERO_WORD_SKILL_MASK_LOW);
        values.nSecondSkillMask = pHero->GetParamsWord(HERO_WORD_SKILL_MASK_HIGH);
        return true;
    }
    bool CanRaiseParameter(int nParameter) override { return RulesCommand44(GetHeroScreenHero(), nParameter); }
    // Besides the answer, the rules hand back bAlternative, which ShowIconPictures passes on when
    // it chooses the icon's picture for state 1.
    bool CanRaiseSkill(int nSkill, bool& bAlternative) override
    {
        return RulesCommand46(GetHeroScreenHero(), nSkill, bAlternative);
    }
    void GetParameterTexts(int nParameter, CSStringW& strText, CSStringW& strTooltip) override
    {
        RulesParamPointsText(nParameter, GetHeroScreenHero(), strText, strTooltip);
    }
    CSStringW GetSkillTooltip(int nSkill) override { return RulesCommand73(GetHeroScreenHero(), nSkill); }
};

// The ids of a group run on without gaps, so the id minus the group's first id is the parameter's
// index. PointRowOf and the hot key code depend on this.
bool IsParameterButton(int nItemId)
{
    return nItemId >= HERO_PARAMETER_BUTTON_ID && nItemId < HERO_PARAMETER_BUTTON_ID + HERO_PARAMETER_COUNT;
}

bool IsSkillButton(int nItemId)
{
    return nItemId >= HERO_SKILL_BUTTON_ID && nItemId < HERO_SKILL_BUTTON_ID + HERO_SKILL_COUNT;
}

bool IsDraggedSkillButton(int nItemId)
{
    return nItemId >= HERO_SKILL_BUTTON_ID + FIRST_DRAGGED_SKILL && nItemId <= HERO_SKILL_BUTTON_ID + LAST_DRAGGED_SKILL;
}

bool IsEnabled(const CSDialogItem* pItem)
{
    return pItem && !(pItem->GetStateWord() & CTRL_DISABLED);
}

// Null counts as not shown, so callers can pass the result of GetDialogItem unchecked.
bool IsShown(CSDialogItem* pItem)
{
    return pItem && pItem->IsVisible();
}

} // namespace

std::unique_ptr<IHeroSkillsSource> MakeRulesSkillsSource()
{
    return std::make_unique<CRulesSkillsSource>();
}

// Takes over the source. It is used without a null check from Attach on, so it must not be null.
CHeroSkillsControl::CHeroSkillsControl(std::unique_ptr<IHeroSkillsSource> pSource) : m_pSource(std::move(pSource)) {}

void CHeroSkillsControl::Attach(CItemsControlArray* pOwner)
{
    SHeroPointValues values;
    // The values read here serve just to test for a hero; without one the page is not attached to
    // the dialog's items. The template is chosen at this moment, by whether the pad is driving.
    if (m_pSource->ReadValues(values))
        AttachToDialogItems(pOwner, HERO_SKILLS_AREA_ID, 0, IsPadDriving() ? HERO_SKILLS_PAD_TEMPLATE : HERO_SKILLS_TEMPLATE);
}

// Gives the numbered skill buttons their own pictures, taking the first skill button's template as
// the model for them all. For each state of that template the picture's name is made into a
// pattern, and the pattern is filled with a running number.
void CHeroSkillsControl::ApplyNumberedButtonPictures()
{
    const CSDialogItem* pFirst = GetDialogItem(HERO_SKILL_BUTTON_ID);
    const CItemTemplate* pTemplate = pFirst ? pFirst->GetTemplate() : nullptr;
    if (!pTemplate)
        return;
    for (int nState : pTemplate->GetStateIds()) {
        // An empty pattern means there is no numbered name to derive, so this state keeps its
        // picture on the buttons.
        const CSStringA strPattern = NumberedPicturePattern(TemplateStatePicture(pTemplate, nState));
        if (strPattern.IsEmpty())
            continue;
        // The number counts from the first numbered skill, not from skill 0: skill
        // HERO_SKILL_FIRST_NUMBERED + 2 gets picture 2.
        for (int n = 0; n + HERO_SKILL_FIRST_NUMBERED < HERO_SKILL_COUNT; ++n) {
            const CSStringA strName = NumberedPicture(strPattern, n);
            CSDialogItem* pButton = GetDialogItem(HERO_SKILL_BUTTON_ID + HERO_SKILL_FIRST_NUMBERED + n);
            // A missing texture leaves the button's present picture for this state in place.
            if (pButton && InterfaceTextureExists(strName.GetText()))
                pButton->SetStatePicture(strName.GetText(), nState, 0);
        }
    }
    // The pictures above are set with 0 as the last argument, which does not build the look.
    // Rebuilding once here, after all states are in, spares a build per state.
    for (int s = HERO_SKILL_FIRST_NUMBERED; s < HERO_SKILL_COUNT; ++s)
        if (CSDialogItem* pButton = GetDialogItem(HERO_SKILL_BUTTON_ID + s))
            pButton->RebuildLooks();
}

// Reads the patterns from the icons' templates, not from the pictures the icons show, since
// ShowIconPictures replaces those with pictures of a certain level. A missing icon passes a null
// template on.
void CHeroSkillsControl::ReadIconPatterns()
{
    for (int s = 0; s < HERO_SKILL_COUNT; ++s) {
        const CSDialogItem* pIcon = GetDialogItem(HERO_SKILL_ICON_ID + s);
        for (int nState = 0; nState < HERO_SKILL_ICON_STATES; ++nState)
            m_aIconPatterns[size_t(s)][size_t(nState)] =
                NumberedPicturePattern(TemplateStatePicture(pIcon ? pIcon->GetTemplate() : nullptr, nState));
    }
}

// Fills both state pictures from the skill's level in m_current, so m_current has to be up to date
// before the call. State 0 is the look of a skill that can be raised, state 1 of one that cannot;
// bAlternative affects state 1 alone.
void CHeroSkillsControl::ShowIconPictures(int nSkill, CSDialogItem& icon, bool bCanRaise, bool bAlternative)
{
    const auto exists = [](const char* szName) { return InterfaceTextureExists(szName); };
    const int nLevel = m_current.anSkills[size_t(nSkill)];
    const CSStringA strState0 = ChooseLevelPicture(m_aIconPatterns[size_t(nSkill)][0], nLevel, false, exists);
    const CSStringA strState1 = ChooseLevelPicture(m_aIconPatterns[size_t(nSkill)][1], nLevel, bAlternative, exists);
    // The state the icon shows is set last, so that its look is built once with both pictures in place.
    if (bCanRaise) {
        icon.SetStatePicture(strState1.GetText(), 1, 0);
        icon.SetStatePicture(strState0.GetText(), 0, 1);
    } else {
        icon.SetStatePicture(strState0.GetText(), 0, 0);
        icon.SetStatePicture(strState1.GetText(), 1, 1);
    }
}

void CHeroSkillsControl::Layout()
{
    // Both steps come before the rows are filled: ShowSkillRows reaches ShowIconPictures, which
    // needs the patterns.
    ApplyNumberedButtonPictures();
    ReadIconPatterns();
    if (CSDialog* pDialog = GetDialog()) {
        // The level icons draw over their buttons.
        for (int s = 0; s < HERO_SKILL_COUNT; ++s) {
            CSDialogItem* pIcon = GetDialogItem(HERO_SKILL_ICON_ID + s);
            CSDialogItem* pButton = GetDialogItem(HERO_SKILL_BUTTON_ID + s);
            if (pIcon && pButton)
                pDialog->MoveItemAbove(pIcon, pButton);
        }
    }
    // Cleared first because ReadValues may leave it untouched. Without a hero the opening values
    // are then copies of the defaults, the rows stay as they are, and the point texts are still
    // written.
    m_current = SHeroPointValues{};
    const bool bHero = m_pSource->ReadValues(m_current);
    // This is the mark that later changes are measured against. Refresh does not move it; a new
    // layout does.
    m_anOpeningParameters = m_current.anParameters;
    m_anOpeningSkills = m_current.anSkills;
    if (bHero) {
        ShowParameterRows();
        ShowSkillRows();
    }
    ShowPointTexts();
}

// Asks the source for the texts and the permission anew at each call. The text item and the button
// are independent: a row lacking its button still gets its text.
void CHeroSkillsControl::ShowParameterRows()
{
    for (int p = 0; p < HERO_PARAMETER_COUNT; ++p) {
        CSStringW strText, strTooltip;
        m_pSource->GetParameterTexts(p, strText, strTooltip);
        if (CSDialogItem* pText = GetDialogItem(HERO_PARAMETER_TEXT_ID + p))
            pText->SetControlText(strText);
        CSDialogItem* pButton = GetDialogItem(HERO_PARAMETER_BUTTON_ID + p);
        if (!pButton)
            continue;
        pButton->EnableWindow(m_pSource->CanRaiseParameter(p) ? 1 : 0);
        SetButtonTooltip(*pButton, strTooltip, "translateSkillsParamInfoTooltipFormat", PARAMETER_TOOLTIP_VALUE);
    }
}

void CHeroSkillsControl::ShowSkillRows()
{
    const CSDialog* pDialog = GetDialog();
    // The page's vertical middle decides which tool-tip value a skill gets. With the area from 100
    // to 500 it is 300.
    const int nPageCentre = (GetArea().top + GetArea().bottom) / 2;
    for (int s = 0; s < HERO_SKILL_COUNT; ++s) {
        CSDialogItem* pButton = GetDialogItem(HERO_SKILL_BUTTON_ID + s);
        CSDialogItem* pIcon = GetDialogItem(HERO_SKILL_ICON_ID + s);
        const bool bAvailable = IsHeroSkillAvailable(s, m_current.nFirstSkillMask, m_current.nSecondSkillMask);
        for (CSDialogItem* pItem : {pButton, pIcon}) {
            if (pItem)
                pItem->ShowWindow(bAvailable ? 1 : 0);
        }
        // The button and icon of an unavailable skill were hidden above, so their pictures, state
        // and tip are not worked out.
        if (!bAvailable || !pDialog)
            continue;
        bool bAlternative = false;
        const int bCanRaise = m_pSource->CanRaiseSkill(s, bAlternative) ? 1 : 0;
        if (pIcon) {
            ShowIconPictures(s, *pIcon, bCanRaise != 0, bAlternative);
            // The icon is enabled and disabled together with its button, matching the state whose
            // picture ShowIconPictures set last.
            pIcon->EnableWindow(bCanRaise);
        }
        if (!pButton)
            continue;
        pButton->EnableWindow(bCanRaise);
        const SInterfaceRect& rect = pButton->GetRect();
        // The button's middle is compared, and the middle line itself belongs to the upper half.
        // With a page centre of 300, a button from 280 to 320 is upper and one from 290 to 330,
        // middle 310, is lower.
        const int nValue = (rect.top + rect.bottom) / 2 <= nPageCentre ? SKILL_TOOLTIP_VALUE_UPPER : SKILL_TOOLTIP_VALUE_LOWER;
        SetButtonTooltip(*pButton, m_pSource->GetSkillTooltip(s), "translateSkillsSkillInfoTooltipFormat", nValue);
    }
}

void CHeroSkillsControl::ShowPointTexts()
{
    if (CSDialogItem* pItem = GetDialogItem(HERO_PARAMETER_POINTS_ID))
        pItem->SetControlText(
            TranslateFormat("translateSkillsDialogParamsPoints", SFormatArg::Int32(m_current.nParameterPoints)));
    if (CSDialogItem* pItem = GetDialogItem(HERO_SKILL_POINTS_ID))
        pItem->SetControlText(TranslateFormat("translateSkillsDialogSkillsPoints", SFormatArg::Int32(m_current.nSkillPoints)));
}

void CHeroSkillsControl::SetButtonTooltip(CSDialogItem& button, const CSStringW& strText, const char* szFormatKey,
                                          int nValue)
{
    // The item tool-tips setting rules the skills' tips as well.
    if (!ItemTooltipsSetting())
        return;
    const CSStringW strTip = TranslateRichText(strText, szFormatKey);
    if (strTip.IsEmpty())
        return;
    // A button that already has a tip of this type just gets the new text, so repeated refreshes
    // create no further tips. The rectangle and nValue are applied at creation alone.
    if (auto* pTip = dynamic_cast<CToolTipCtrlEx*>(button.GetToolTip())) {
        pTip->SetText(strTip);
        return;
    }
    // The button holds the tip's reference.
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    // Passing the button attaches the tip to it, which is why the tip outlives the local
    // reference.
    pTip->Create(strTip, button.GetRect(), BUTTON_TOOLTIP_SIDE, nValue, nullptr, &button);
}

// Translates a button id into the row that ChangeRow and ShowPadContext work on. On false just
// bSkill has been written, so the row must not be used.
bool CHeroSkillsControl::PointRowOf(int nItemId, SHeroPointRow& row) const
{
    row.bSkill = IsSkillButton(nItemId);
    if (!row.bSkill && !IsParameterButton(nItemId))
        return false;
    row.nIndex = nItemId - (row.bSkill ? HERO_SKILL_BUTTON_ID : HERO_PARAMETER_BUTTON_ID);
    const size_t i = size_t(row.nIndex);
    // Opening and current value travel together so that the reader can tell what was added:
    // opening 3 and current 5 mean two raises since the layout.
    row.nOpening = row.bSkill ? m_anOpeningSkills[i] : m_anOpeningParameters[i];
    row.nCurrent = row.bSkill ? m_current.anSkills[i] : m_current.anParameters[i];
    row.bEnabled = IsEnabled(GetDialogItem(nItemId));
    return true;
}

// True means the id was one of the page's point buttons, not that a point was spent or taken back.
// The outcome shows in the sound that ChangeHeroPointRow returns, which is kept in m_nLastSound.
bool CHeroSkillsControl::ChangeRow(int nItemId, bool bRaise)
{
    SHeroPointRow row;
    if (!PointRowOf(nItemId, row))
        return false;
    m_nLastSound = ChangeHeroPointRow(row, bRaise);
    PlayDialogSound(m_nLastSound);
    return true;
}

bool CHeroSkillsControl::DefineHotKey(int nItemId, bool bTestOnly)
{
    if (!IsSkillButton(nItemId))
        return false;
    // As for the slot keys: skill 39 gives nothing, since its bar command needs an item.
    const int32_t nCommand = SkillKeyHotKeyCommand(nItemId - HERO_SKILL_BUTTON_ID, IsInterfaceAltKeyHeld() != 0);
    return DefineBarHotKey(nCommand, 0, nullptr, bTestOnly);
}

// Offers raising while the button is enabled and lowering while the value stands above its opening
// value. An enabled skill opened at 3 and now at 4 gets both lines; back at 3, just the raising
// one. For other items the list stays empty.
void CHeroSkillsControl::ShowPadContext(int nItemId)
{
    SHeroPointRow row;
    std::vector<const char*> arrLines;
    if (PointRowOf(nItemId, row)) {
        if (row.bEnabled)
            arrLines.push_back(row.bSkill ? "translateXPadContextMsgSetSkillIncrease"
                                          : "translateXPadContextMsgSetParamIncrease");
        if (row.nCurrent > row.nOpening)
            arrLines.push_back(row.bSkill ? "translateXPadContextMsgSetSkillDecrease"
                                          : "translateXPadContextMsgSetParamDecrease");
    }
    ShowPadContextLine(arrLines, PAD_CONTEXT_FOCUS);
}

bool CHeroSkillsControl::OnItemCommand(int nItemId)
{
    return ChangeRow(nItemId, true);
}

bool CHeroSkillsControl::OnItemRightClick(int nItemId)
{
    return ChangeRow(nItemId, false);
}

// Shares ChangeRow with the mouse: the raise code acts like a click, the lower code like a right
// click.
bool CHeroSkillsControl::OnPadButton(int nItemId, int nCode)
{
    if (nCode != PAD_RAISE && nCode != PAD_LOWER)
        return false;
    return ChangeRow(nItemId, nCode == PAD_RAISE);
}

// Returns 1 as soon as the base class does, without looking at the values; otherwise 0, even when
// rows were redrawn.
int CHeroSkillsControl::Refresh(int bWorldChanged)
{
    if (CItemsControl::Refresh(bWorldChanged))
        return 1;
    SHeroPointValues fresh;
    // The hero is read only when the world has changed. If no hero is found, the page keeps
    // showing the last values.
    if (!bWorldChanged || !m_pSource->ReadValues(fresh))
        return 0;
    bool bRowChanged = false;
    // The groups are compared separately and copied into m_current before their Show method runs,
    // because the skill rows and point texts are drawn from m_current.
    if (fresh.anParameters != m_current.anParameters || fresh.anSecondDifferences != m_current.anSecondDifferences) {
        m_current.anParameters = fresh.anParameters;
        m_current.anSecondDifferences = fresh.anSecondDifferences;
        ShowParameterRows();
        bRowChanged = true;
    }
    if (fresh.anSkills != m_current.anSkills) {
        m_current.anSkills = fresh.anSkills;
        ShowSkillRows();
        bRowChanged = true;
    }
    // What raising and lowering offer follows the new values.
    if (bRowChanged)
        RefreshDialogPadContext();
    if (fresh.nParameterPoints != m_current.nParameterPoints || fresh.nSkillPoints != m_current.nSkillPoints) {
        m_current.nParameterPoints = fresh.nParameterPoints;
        m_current.nSkillPoints = fresh.nSkillPoints;
        ShowPointTexts();
    }
    return 0;
}

// Parameter buttons can take the focus even while disabled. A skill needs to be available under
// the masks held in m_current, the same test that decides whether its button is shown.
bool CHeroSkillsControl::CanPadFocus(int nItemId) const
{
    if (IsParameterButton(nItemId))
        return true;
    return IsSkillButton(nItemId) && IsHeroSkillAvailable(nItemId - HERO_SKILL_BUTTON_ID, m_current.nFirstSkillMask,
                                                          m_current.nSecondSkillMask);
}

// Prefers the group in which there are points to spend, and tries the other when the first has no
// suitable button. Returns 0 if neither has one.
int CHeroSkillsControl::DefaultPadFocusItem() const
{
    const auto firstParameter = [&]() {
        for (int p = 0; p < HERO_PARAMETER_COUNT; ++p) {
            if (GetDialogItem(HERO_PARAMETER_BUTTON_ID + p))
                return HERO_PARAMETER_BUTTON_ID + p;
        }
        return 0;
    };
    const auto firstSkill = [&]() {
        for (int s = 0; s < HERO_SKILL_COUNT; ++s) {
            const int nId = HERO_SKILL_BUTTON_ID + s;
            if (IsShown(GetDialogItem(nId)) && CanPadFocus(nId))
                return nId;
        }
        return 0;
    };
    // With 0 parameter points and 3 skill points the skills come first. With 2 and 3, or with none
    // of either, the parameters do.
    const bool bParametersFirst = m_current.nParameterPoints > 0 || m_current.nSkillPoints == 0;
    const int nFirst = bParametersFirst ? firstParameter() : firstSkill();
    return nFirst ? nFirst : (bParametersFirst ? firstSkill() : firstParameter());
}

// Gives the skill whose shown button lies under the point, or -1. When buttons overlap, the lowest
// skill number wins.
int CHeroSkillsControl::SkillAtPoint(int x, int y, bool bRequireUnchanged) const
{
    if (!GetArea().Contains(x, y))
        return -1;
    for (int s = 0; s < HERO_SKILL_COUNT; ++s) {
        CSDialogItem* pButton = GetDialogItem(HERO_SKILL_BUTTON_ID + s);
        if (!IsShown(pButton) || !pButton->GetRect().Contains(x, y))
            continue;
        // A skill raised since the layout ends the search with -1: opening 1 and current 2 fail,
        // while equal values pass.
        if (bRequireUnchanged && m_anOpeningSkills[size_t(s)] < m_current.anSkills[size_t(s)])
            return -1;
        return s;
    }
    return -1;
}

// Refuses a drag outside the draggable skills or while hot keys cannot be defined, and leaves info
// untouched then.
bool CHeroSkillsControl::GetDragInfo(int nItemId, int, SDragInfo& info)
{
    if (!IsDraggedSkillButton(nItemId) || !CanDefineHeroHotKeys())
        return false;
    info = SDragInfo{};
    // The icon has the same offset in its id range as the button, so the button of skill 25 names
    // icon HERO_SKILL_ICON_ID + 25 as the second item.
    info.nSecondId = HERO_SKILL_ICON_ID + (nItemId - HERO_SKILL_BUTTON_ID);
    info.bShowSecond = 1;
    return true;
}

void CHeroSkillsControl::OnDragStarted(int nItemId)
{
    if (IsDraggedSkillButton(nItemId))
        PlayDialogSound(SKILL_DRAG_SOUND);
}

bool CHeroSkillsControl::OnDrop(int nItemId, int x, int y, int)
{
    // Nothing in the world changes: the drag ends at once.
    auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog());
    // The cast fails for a dialog of another type, or for none, and the drop then has no effect.
    // The point is passed on unchanged, so finding the slot is left to the dialog.
    if (IsDraggedSkillButton(nItemId) && pDialog)
        pDialog->DropSkillOnCommandBar(nItemId - HERO_SKILL_BUTTON_ID, x, y);
    return false;
}
