/*
 * Checks how the table of shortcut actions becomes default key lists, how held keys and modifiers
 * decide which action fires, and how bindings turn into text. The fixture fills the current
 * settings with the default and alternative lists, and the tests then simulate keys by writing
 * straight into the static state of CMouseKbd. That state outlives a test, so it is reset on both
 * sides of each one.
 */
#include "gamecore/App/Input/KeyBindings.h"

#include "enginecore/StdLib/StringA.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int KEY_F1 = 59;
constexpr int KEY_LALT = 56;
constexpr int ROW_QUICK_SAVE = 8;
constexpr int ROW_SKILLS = 11;

// Stands in for the translation hook. Only the format key gets a real text; other keys come back
// as their own names, so a test can read from the result which key names were looked up.
int TranslateWithKeyFormat(CSStringW& strText, const char* szKey)
{
    if (std::string(szKey) == "translateShortcutKeyFormat") {
        strText = u"%s+%s";
        return 1;
    }
    return TranslateKeyUnchanged(strText, szKey);
}

std::string Narrow(const CSStringW& str)
{
    return CSStringA::FromWide(str.GetText()).GetText();
}

class KeyBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMouseKbd::ResetState();
        InitKeyBindings();
        FillKeyBindings(GetCurrentSettings().m_arrKeyBinding, false);
        FillKeyBindings(GetCurrentSettings().m_arrAltKeyBinding, true);
    }
    void TearDown() override { CMouseKbd::ResetState(); }
    // Sets the 0x80 bit, which marks a key as down, without queuing an event or running an input
    // pass.
    static void Hold(int nKey, bool bDown) { CMouseKbd::s_arrKeys[nKey] = bDown ? 0x80 : 0; }
};

TEST_F(KeyBindings, DefaultListsFollowTheActionTable)
{
    CKeyBindingList list;
    FillKeyBindings(list, false);
    ASSERT_EQ(list.GetSize(), SHORTCUT_ACTION_COUNT);
    EXPECT_TRUE(IsKeyBindingListValid(list));
    EXPECT_EQ(list[ROW_QUICK_SAVE].m_nActionId, 241);
    EXPECT_EQ(list[ROW_QUICK_SAVE].m_nKey, KEY_F1);
    EXPECT_EQ(list[ROW_QUICK_SAVE].m_nModifier, KEY_LALT);
    FillKeyBindings(list, true);
    EXPECT_EQ(list[ROW_SKILLS].m_nKey, 46);
    EXPECT_EQ(list[ROW_SKILLS].m_nModifier, 0);
    // Action ids and rows are different numbers: id 206 sits in row 11, while ids without a row,
    // such as 0 and 260, give -1.
    EXPECT_EQ(GetActionRow(206), ROW_SKILLS);
    EXPECT_EQ(GetActionRow(0), -1);
    EXPECT_EQ(GetActionRow(260), -1);

    list[5].m_nActionId = 999;
    EXPECT_FALSE(IsKeyBindingListValid(list));
    list.SetSize(52);
    EXPECT_FALSE(IsKeyBindingListValid(list));
}

// F1 is shared by two actions: 241 needs left Alt with it, 206 wants no modifier. The trigger test
// demands an exact match of modifiers, the held test tolerates extra ones.
TEST_F(KeyBindings, ModifiersDecideWhichActionAKeyTriggers)
{
    Hold(KEY_F1, true);
    EXPECT_FALSE(IsActionTriggered(241, KEY_F1, true)) << "quick save needs left Alt";
    EXPECT_TRUE(IsActionTriggered(206, KEY_F1, true));
    EXPECT_TRUE(IsKeyBound(206));

    Hold(KEY_LALT, true);
    EXPECT_TRUE(IsActionTriggered(241, KEY_F1, true));
    EXPECT_FALSE(IsActionTriggered(206, KEY_F1, true)) << "another modifier is held";
    EXPECT_TRUE(IsKeyBound(206)) << "a held extra modifier does not matter for the held test";
    EXPECT_TRUE(IsKeyBound(241));
    EXPECT_EQ(GetPressedModifierKey(0), KEY_LALT);
    // The argument names a key to leave out, so with left Alt alone held nothing remains to
    // report.
    EXPECT_EQ(GetPressedModifierKey(KEY_LALT), 0);

    // In pad mode modifiers count as not held.
    CMouseKbd::s_bPadAvailable = true;
    EXPECT_FALSE(IsActionTriggered(241, KEY_F1, true));
    EXPECT_TRUE(IsActionTriggered(206, KEY_F1, true));
    EXPECT_FALSE(IsKeyBound(206));
}

TEST_F(KeyBindings, KeyUpFiresOnlyForItsRows)
{
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow) {
        const SShortcutAction& action = GetShortcutAction(nRow);
        const bool bUp = nRow == 29 || nRow == 30 || nRow >= 43;
        // No modifier is held in this loop, so a row whose default needs one cannot trigger and is
        // let through by the second operand.
        EXPECT_TRUE(IsActionTriggered(action.m_nActionId, action.m_nDefaultKey, true) || action.m_nDefaultModifier) << nRow;
        if (!action.m_nDefaultModifier) {
            EXPECT_EQ(IsActionTriggered(action.m_nActionId, action.m_nDefaultKey, false), bUp) << nRow;
        }
        EXPECT_TRUE(IsActionListed(nRow));
        EXPECT_FALSE(IsActionModifierFree(nRow));
    }
    // Mouse buttons are held through the button mask.
    CMouseKbd::s_nButtons = INPUT_MASK_MBUTTON;
    EXPECT_TRUE(IsKeyBound(259));
    EXPECT_FALSE(IsActionTriggered(0, KEY_F1, true));
    EXPECT_FALSE(IsKeyBound(0));
}

TEST_F(KeyBindings, KeyTexts)
{
    CSStringW strText(u"unchanged");
    EXPECT_FALSE(GetActionKeyName(0, strText));
    EXPECT_EQ(Narrow(strText), "unchanged");

    const TranslateFn pfnPrevious = TranslateHook;
    TranslateHook = TranslateWithKeyFormat;
    // Initialised again while the replacement hook is installed, so that the translations made
    // there go through it too.
    InitKeyBindings();
    ASSERT_TRUE(GetActionKeyName(241, strText));
    TranslateHook = pfnPrevious;
    EXPECT_EQ(Narrow(strText), "translateKeyLMENU+translateKeyF1");
    ASSERT_TRUE(GetActionKeyName(193, strText));
    EXPECT_EQ(Narrow(strText), "translateKeyHOME");

    // The two calls differ in what is out of range: an unknown key code in a valid row empties the
    // text, while row 53 leaves the text as it was.
    FormatShortcutKeyText(ROW_SKILLS, 300, strText, 0);
    EXPECT_EQ(Narrow(strText), "") << "a code without a name";
    strText = u"kept";
    FormatShortcutKeyText(53, KEY_F1, strText, 0);
    EXPECT_EQ(Narrow(strText), "kept");

    struct Case {
        int nCode;
        const char* szName;
    };
    const Case cases[] = {{1, "translateKeyESCAPE"}, {144, "translateKeyCIRCUMFLEX"}, {237, "translateKeyMEDIASELECT"},
                          {512, "translateKeyLMB"}, {519, "translateKeyMB8"}, {84, nullptr}, {300, nullptr}};
    for (const Case& c : cases) {
        const char* szName = FindKeyName(c.nCode);
        // A missing name is a null pointer, from which a std::string must not be built, so both
        // sides turn it into an empty string first.
        EXPECT_EQ(szName ? std::string(szName) : "", c.szName ? std::string(c.szName) : "") << c.nCode;
    }
}

} // namespace
