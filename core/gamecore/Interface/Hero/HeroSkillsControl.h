#pragma once
// The parameters and skills page of the hero screen: four parameters with raise buttons, forty skills with
// buttons and level icons, and the unspent parameter and skill points. A click (pad A) raises, a right
// click (pad X) lowers, never below the value the page was laid out with; which raise is offered and every
// text come from the rules script, and each raise or lowering is a player command whose rules decide what
// the points buy. Skills 0 and 1 never show; the others show when the hero's class has them. Where the
// set's pictures are numbered, every skill button shows its own picture and every level icon the picture
// of its skill's level (SkillPictures.h). Main thread only.
#include "gamecore/Interface/Hero/HeroSkillsPage.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"

#include "enginecore/StdLib/StringA.h"

#include <array>
#include <cstdint>
#include <memory>

constexpr int HERO_SKILLS_CONTROL_ID = 4;
constexpr int HERO_SKILLS_AREA_ID = 1173;
constexpr int HERO_SKILLS_TEMPLATE = 15635;
constexpr int HERO_SKILLS_PAD_TEMPLATE = 15707;
constexpr int HERO_PARAMETER_BUTTON_ID = 2020;
constexpr int HERO_PARAMETER_TEXT_ID = 2240;
constexpr int HERO_PARAMETER_POINTS_ID = 1153;
constexpr int HERO_SKILL_POINTS_ID = 1152;
constexpr int HERO_SKILL_BUTTON_ID = 2040;
constexpr int HERO_SKILL_ICON_ID = 2700;
// The skill buttons that take the numbered pictures of the first button's template: 2042 + n takes
// picture n.
constexpr int HERO_SKILL_FIRST_NUMBERED = 2;
// The look states of a level icon: raisable (0) and not (1).
constexpr int HERO_SKILL_ICON_STATES = 2;

// What the page shows of the hero.
struct SHeroPointValues {
    std::array<int32_t, HERO_PARAMETER_COUNT> anParameters{};
    // Second value minus value, per parameter.
    std::array<int32_t, HERO_PARAMETER_COUNT> anSecondDifferences{};
    std::array<int32_t, HERO_SKILL_COUNT> anSkills{};
    int32_t nParameterPoints = 0;
    int32_t nSkillPoints = 0;
    uint32_t nFirstSkillMask = 0;
    uint32_t nSecondSkillMask = 0;
};

// Where the page's values and texts come from: the local hero and the rules script, unless a test stands
// in. Every answer is for the local hero; without one the reads fail and the rest answers nothing.
class IHeroSkillsSource {
public:
    virtual ~IHeroSkillsSource() = default;
    // False without a local hero.
    virtual bool ReadValues(SHeroPointValues& values) = 0;
    virtual bool CanRaiseParameter(int nParameter) = 0;
    virtual bool CanRaiseSkill(int nSkill, bool& bAlternative) = 0;
    virtual void GetParameterTexts(int nParameter, CSStringW& strText, CSStringW& strTooltip) = 0;
    virtual CSStringW GetSkillTooltip(int nSkill) = 0;
};
std::unique_ptr<IHeroSkillsSource> MakeRulesSkillsSource();

class CHeroSkillsControl : public CItemsControl {
public:
    explicit CHeroSkillsControl(std::unique_ptr<IHeroSkillsSource> pSource = MakeRulesSkillsSource());

    int GetId() const override { return HERO_SKILLS_CONTROL_ID; }
    // Only with a local hero; the pad has a template of its own.
    void Attach(CItemsControlArray* pOwner) override;
    // Takes the present values as the page's opening values and shows every row.
    void Layout() override;
    bool OnItemCommand(int nItemId) override;
    bool OnItemRightClick(int nItemId) override;
    // After a world update: rows whose values changed are shown again.
    int Refresh(int bWorldChanged) override;
    // A raises, X lowers on a parameter or skill button.
    bool OnPadButton(int nItemId, int nCode) override;
    // On a parameter or skill button: raising while the button is enabled, lowering while the value is
    // above the opening value; nothing elsewhere.
    void ShowPadContext(int nItemId) override;
    // The buttons of the skills with a bar command (22..38) give the bar that command.
    bool DefineHotKey(int nItemId, bool bTestOnly) override;
    // The buttons of skills 22..38 drag to the command bar (with their level icon) while the screen may
    // fill bar slots; a drop on a bar slot puts the skill's command there.
    bool GetDragInfo(int nItemId, int nModifiers, SDragInfo& info) override;
    void OnDragStarted(int nItemId) override;
    bool OnDrop(int nItemId, int x, int y, int nModifiers) override;

    // The parameter buttons always; a skill button when the skill shows.
    bool CanPadFocus(int nItemId) const;
    // The framework's question about the pad focus gets the same answer.
    bool CanPadFocus(int nItemId, int) override { return CanPadFocus(nItemId); }
    // The button the pad starts on: the parameters first while parameter points are left (or no skill
    // points are), else the skills; 0 when no button can take the focus.
    int DefaultPadFocusItem() const;
    bool SetDefaultPadFocus() override { return SelectPadItemById(DefaultPadFocusItem()); }
    // The skill whose shown button holds the point inside the page, or -1; with bRequireUnchanged also -1
    // for a skill raised since the page was laid out.
    int SkillAtPoint(int x, int y, bool bRequireUnchanged) const;
    // The sound the last raise or lowering asked for (HeroSkillsPage.h's numbers), -1 before any.
    int GetLastSound() const { return m_nLastSound; }
    const SHeroPointValues& GetShownValues() const { return m_current; }

private:
    // The row of a parameter or skill button as it stands; false for any other item.
    bool PointRowOf(int nItemId, SHeroPointRow& row) const;
    // Raises or lowers the row of a button; false for an item that is no parameter or skill button.
    bool ChangeRow(int nItemId, bool bRaise);
    void ShowParameterRows();
    void ShowSkillRows();
    void ShowPointTexts();
    // Each numbered picture of the first skill button's template goes to its skill button.
    void ApplyNumberedButtonPictures();
    // The series of each level icon's two look states.
    void ReadIconPatterns();
    // The icon's pictures for the skill's level (its "X" picture in state 1 with bAlternative).
    void ShowIconPictures(int nSkill, CSDialogItem& icon, bool bCanRaise, bool bAlternative);
    void SetButtonTooltip(CSDialogItem& button, const CSStringW& strText, const char* szFormatKey, int nValue);

    std::unique_ptr<IHeroSkillsSource> m_pSource;
    std::array<int32_t, HERO_PARAMETER_COUNT> m_anOpeningParameters{};
    std::array<int32_t, HERO_SKILL_COUNT> m_anOpeningSkills{};
    SHeroPointValues m_current;
    int m_nLastSound = -1;
    std::array<std::array<CSStringA, HERO_SKILL_ICON_STATES>, HERO_SKILL_COUNT> m_aIconPatterns;
};
