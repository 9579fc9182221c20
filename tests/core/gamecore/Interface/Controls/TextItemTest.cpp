/*
 * Covers static texts, word wrapping and the button kinds, mostly by sending mouse messages to a
 * recording dialog and reading back the state bits and the messages it received. Layout checks
 * work out their numbers from the fixture's fake font. Button tests share one factory, and those
 * on timing move m_host.m_nTime by hand. Sound tests send the mouse through RouteInterfaceMessage
 * and compare a list of played cues.
 */
#include "gamecore/Interface/Controls/TextItem.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Controls/Button.h"

#include <gtest/gtest.h>

namespace {

class TextItemTest : public CControlsTest {};

TEST_F(TextItemTest, StaticStylesGiveTheirTextFormats)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    struct SCase {
        uint32_t nStyle;
        uint32_t nFormat;
        uint32_t nDrawFlags;
    };
    // The last column is the style's own SS_ bits, such as 0x200 for SS_CENTERIMAGE plus 2 for
    // SS_RIGHT. In the format column SS_CENTERIMAGE turns 0x9 into 0x8 for right-aligned text,
    // WS_BORDER adds 0x40 to the left format, and SS_LEFTNOWORDWRAP lacks the 0x10 that wrapping
    // left text has.
    const SCase cases[] = {
        {WS_VISIBLE | SS_RIGHT, 0x9, 2},
        {WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE, 0x8, 0x202},
        {WS_VISIBLE | SS_LEFT, 0x15, 0},
        {WS_VISIBLE | SS_LEFT | WS_BORDER, 0x55, 0},
        {WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0x0, 0x201},
        {WS_VISIBLE | SS_LEFTNOWORDWRAP, 0x5, 0xC},
    };
    for (const SCase& c : cases) {
        auto* pStatic = new CSStatic;
        ASSERT_TRUE(pStatic->Create(c.nStyle, CSStringW(u"x"), {0, 0, 10, 10}, pDialog.Get(), 1, nullptr));
        EXPECT_EQ(pStatic->GetTextFormat(), c.nFormat) << std::hex << c.nStyle;
        EXPECT_EQ(CSTextItem::GetDrawTextFlags(*pStatic), c.nDrawFlags) << std::hex << c.nStyle;
    }
    CSStatic icon;
    // Style 3 is SS_ICON, a kind that Create refuses by returning 0.
    EXPECT_EQ(icon.Create(WS_VISIBLE | 3, CSStringW(u"x"), {0, 0, 10, 10}, pDialog.Get(), 2, nullptr), 0);
}

TEST_F(TextItemTest, StaticsTakeTheMouseOnlyWhenMouseActive)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pStatic = new CSStatic;
    ASSERT_TRUE(pStatic->Create(WS_VISIBLE | WS_POPUP, CSStringW(u"x"), {0, 0, 100, 100}, pDialog.Get(), 12, nullptr));
    EXPECT_EQ(pDialog->ChildFromPoint(50, 50, 1), nullptr);
    // Until this bit is set the dialog finds nothing under the point, although the static is
    // visible there. Afterwards a press reaches the dialog as a message carrying the static's id,
    // 12.
    pStatic->SetStateBits(STATIC_MOUSE_ACTIVE, 1);
    EXPECT_EQ(pDialog->ChildFromPoint(50, 50, 1), pStatic);
    pDialog->OnLButtonDown(50, 50, 1);
    EXPECT_EQ(pDialog->Of(IMSG_LBUTTONDOWN).back().nWParam, 12);
}

TEST_F(TextItemTest, WrapTextToWidthBreaksAtBlanks)
{
    struct SCase {
        const char16_t* szIn;
        int nWidth;
        const char16_t* szOut;
        int nLines;
    };
    // Letters are 10 pixels and blanks 4, and every measured piece is 4 wider (the font's descent): "ab"
    // measures 24, a blank 8.
    const SCase cases[] = {
        {u"ab cd", 100, u"ab cd", 1},
        {u"ab cd ef", 60, u"ab cd\nef", 2},
        {u"  ab   cd  ", 30, u"ab\ncd", 2},
        {u"abcdefgh ij", 30, u"abcdefgh\nij", 2},
        {u"ab x\nyz cd", 30, u"ab\nx\nyz\ncd", 4},
    };
    for (const SCase& c : cases) {
        CSStringW strText(c.szIn);
        // The string is rewritten in place with line breaks; the return value is the number of
        // lines.
        EXPECT_EQ(WrapTextToWidth(strText, c.nWidth, GetInterfaceTemplate(2)), c.nLines);
        EXPECT_EQ(std::u16string(strText.GetText()), std::u16string(c.szOut));
    }
}

class ButtonTest : public CControlsTest {
protected:
    // Buttons get the default look, since no template is passed; a test that needs its own look
    // calls Create itself.
    CSButton* Make(CSDialog& dialog, const char16_t* szCaption, uint32_t nStyle, int nId, const SInterfaceRect& rect)
    {
        auto* pButton = new CSButton;
        EXPECT_TRUE(pButton->Create(CSStringW(szCaption), WS_VISIBLE | WS_POPUP | nStyle, 0, rect, &dialog, nId, nullptr));
        return pButton;
    }
};

TEST_F(ButtonTest, StylesChooseTheKind)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    struct SCase {
        uint32_t nStyle;
        uint32_t nKind;
    };
    const SCase cases[] = {{BS_PUSHBUTTON, BUTTON_PUSH},
                           {BS_DEFPUSHBUTTON, BUTTON_DEFAULT_PUSH},
                           {BS_AUTOCHECKBOX, BUTTON_CHECK_BOX | BUTTON_AUTOMATIC},
                           {BS_AUTORADIOBUTTON, BUTTON_RADIO | BUTTON_AUTOMATIC},
                           {5 /* three-state */, BUTTON_FRAME},
                           {7 /* group box */, BUTTON_FRAME}};
    for (const SCase& c : cases) {
        CSButton* pButton = Make(*pDialog, u"x", c.nStyle, 1, {0, 0, 40, 20});
        // The mask leaves only the kind and the automatic bit, so other state bits cannot disturb
        // the comparison.
        EXPECT_EQ(pButton->GetStateWord() & (BUTTON_KIND_MASK | BUTTON_AUTOMATIC), c.nKind) << c.nStyle;
    }
    CSButton* pFrame = Make(*pDialog, u"group", 7, 1, {0, 0, 40, 20});
    // A frame only decorates: a point inside it is no hit, so the mouse passes to what it
    // surrounds, and it cannot be selected.
    EXPECT_EQ(pFrame->HitTest(5, 5, 1), 0);
    EXPECT_EQ(pFrame->IsSelectable(), 0);
}

TEST_F(ButtonTest, AFrameBreaksItsTopLineForItsCaptionAndHasItsCorners)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    // A frame of 8-pixel margins whose parts are: the caption's static, a 4-pixel line, 6 x 4 corners.
    STestLook frame = GridLook(0, 8, 8, 8, 8, 8, 8);
    // The third value packs a key in its high half and the count 4 in its low half; the four
    // template indices after it are the caption, the line and the left and right corners.
    frame.arrValues = {0, -1, int32_t(VALUES_PART_TEMPLATE << 16 | 4), TEMPLATE_STATIC_INDEX, 21, 22, 22};
    AddTemplate(TEMPLATE_FRAME, 0, {frame});
    AddTemplate(21, TEMPLATE_FIXED_HEIGHT, {Look(0, 8, 4)});
    AddTemplate(22, TEMPLATE_FIXED_WIDTH | TEMPLATE_FIXED_HEIGHT, {Look(0, 6, 4)});
    // The caption "ab" measures 24 x 15: the line runs at 7, the body starts below it and the line.
    CSButton* pFrame = Make(*pDialog, u"ab", 7, 1, {0, 0, 200, 100});
    // The caption is 15 high, so the 4-pixel line starts at 15 / 2 = 7 and ends at 11, which
    // becomes the top of the frame's own rectangle.
    EXPECT_EQ(pFrame->GetRect(), (SInterfaceRect{0, 11, 200, 100}));
    ASSERT_NE(pFrame->GetCaptionItem(), nullptr);
    EXPECT_EQ(pFrame->GetCaptionItem()->GetRect(), (SInterfaceRect{16, 0, 40, 15}));
    // In order: left corner, right corner, the line up to the caption and the line after it. The
    // caption covers 16 to 40, so the line runs from 8 to 16 and again from 40 to 192, inside the
    // 8-pixel margins.
    const SInterfaceRect arrParts[FRAME_PARTS] = {{0, 7, 6, 11}, {194, 7, 200, 11}, {8, 7, 16, 11}, {40, 7, 192, 11}};
    for (int i = 0; i < FRAME_PARTS; ++i) {
        ASSERT_NE(pFrame->GetFramePart(i), nullptr) << i;
        EXPECT_EQ(pFrame->GetFramePart(i)->GetRect(), arrParts[i]) << i;
        // The caption is child 0, so the parts follow from child 1 in the same order.
        EXPECT_EQ(pFrame->GetChild(1 + i), pFrame->GetFramePart(i));
    }
    // Centred, the caption stands in the middle; without one the line runs unbroken.
    EXPECT_EQ(Make(*pDialog, u"ab", 7 | BS_CENTER, 1, {0, 0, 200, 100})->GetCaptionItem()->GetRect().left, 88);
    CSButton* pBare = Make(*pDialog, u"", 7, 1, {0, 0, 200, 100});
    EXPECT_EQ(pBare->GetCaptionItem(), nullptr);
    // With no caption height to centre on, the line sits at the top, and the single piece leaves
    // the last part null.
    EXPECT_EQ(pBare->GetFramePart(2)->GetRect(), (SInterfaceRect{8, 0, 192, 4}));
    EXPECT_EQ(pBare->GetFramePart(3), nullptr);
}

TEST_F(ButtonTest, DragOutAndBackAndQuickTaps)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSButton* pButton = Make(*pDialog, u"Go", 0, 4, {100, 100, 200, 140});
    m_host.m_nTime = 50;
    pDialog->OnLButtonDown(150, 120, 1);
    pDialog->OnMouseMove(500, 500, 1);
    EXPECT_FALSE(pButton->GetStateWord() & CTRL_PRESSED);
    pDialog->OnMouseMove(150, 120, 1);
    EXPECT_TRUE(pButton->GetStateWord() & CTRL_PRESSED);
    // The press has lasted 50 ms and ends far outside, so it gives no command, although the
    // pointer had come back over the button in between.
    m_host.m_nTime = 100;
    pDialog->OnLButtonUp(500, 500, 0);
    EXPECT_TRUE(pDialog->Of(DMSG_COMMAND).empty());
    // A quick tap just outside still clicks.
    pDialog->OnLButtonDown(150, 120, 1);
    // Held for 5 ms and let go 50 pixels right of the button's edge: this one counts as a click.
    m_host.m_nTime = 105;
    pDialog->OnLButtonUp(250, 120, 0);
    EXPECT_EQ(pDialog->Of(DMSG_COMMAND).size(), 1u);
    // Id -1 never notifies; a double click's release does not either.
    CSButton* pAnonymous = Make(*pDialog, u"A", 0, -1, {300, 100, 400, 140});
    pDialog->OnLButtonDown(350, 120, 1);
    pDialog->OnLButtonUp(350, 120, 0);
    pDialog->OnLButtonDown(150, 120, 1);
    // The 0x80 flag marks the release of a double click. The count must still be the 1 from the
    // quick tap, so neither of these two presses added a command.
    pDialog->OnLButtonUp(150, 120, 0x80);
    EXPECT_EQ(pDialog->Of(DMSG_COMMAND).size(), 1u);
    (void)pAnonymous;
}

TEST_F(ButtonTest, APressAndAClickSoundTheLooksCue)
{
    CRecordingInterfaceSound sound;
    // The cue has to be the first in the set, because the look refers to it by index 0.
    InterfaceSet().arrWaves.Add(CRef<CSRefBase>(sound.MakeCue("Click", 0)));
    STestLook look = Look(0, 8, 8);
    look.arrValues[1] = 0;  // the look's sound: the set's first cue
    CItemTemplate* pTemplate = AddTemplate(30, 0, {look});
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(CSStringW(u"Go"), WS_VISIBLE | WS_POPUP, 0, {100, 100, 200, 140}, pDialog.Get(), 4,
                                pTemplate));
    const int32_t arrAt[2] = {150, 120};
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONDOWN, 1);
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Click"})) << "the press";
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONUP, 0);
    EXPECT_EQ(sound.m_arrPlays, (std::vector<std::string>{"Click", "Click"})) << "and the click";
    // A look without a sound stays silent.
    Make(*pDialog, u"Quiet", 0, 5, {300, 100, 400, 140});
    const int32_t arrQuiet[2] = {350, 120};
    RouteInterfaceMessage(arrQuiet, IMSG_LBUTTONDOWN, 1);
    RouteInterfaceMessage(arrQuiet, IMSG_LBUTTONUP, 0);
    EXPECT_EQ(sound.m_arrPlays.size(), 2u);
}

TEST_F(ButtonTest, RadioGroupsAndCheckBoxes)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSButton* arrRadio[4] = {
        Make(*pDialog, u"a", BS_AUTORADIOBUTTON | WS_GROUP, 1, {0, 0, 100, 20}),
        Make(*pDialog, u"b", BS_AUTORADIOBUTTON, 2, {0, 30, 100, 50}),
        Make(*pDialog, u"c", BS_AUTORADIOBUTTON, 3, {0, 60, 100, 80}),
        Make(*pDialog, u"d", BS_AUTORADIOBUTTON | WS_GROUP, 4, {0, 90, 100, 110}),
    };
    // SetCheck acts on one button and leaves the rest of its group alone, so all four are checked
    // at once here. Only a click enforces the single choice.
    for (CSButton* pRadio : arrRadio)
        pRadio->SetCheck(1);
    EXPECT_NE(arrRadio[1]->GetCaptionItem(), nullptr) << "the caption sits beside the box";
    // The point (40, 40) lies in the second button. It is checked already, so the dialog gets the
    // clicked-again message in place of a command.
    pDialog->OnLButtonDown(40, 40, 1);
    pDialog->OnLButtonUp(40, 40, 0);
    EXPECT_EQ(pDialog->Of(DMSG_RADIO_CLICKED_AGAIN).size(), 1u) << "a checked radio button clicked again";
    EXPECT_TRUE(pDialog->Of(DMSG_COMMAND).empty());
    // Unchecked first, so that the same click now changes something. It clears the first and third
    // button, while the fourth keeps its check because its WS_GROUP starts another group.
    arrRadio[1]->SetCheck(0);
    pDialog->OnLButtonDown(40, 40, 1);
    pDialog->OnLButtonUp(40, 40, 0);
    EXPECT_FALSE(arrRadio[0]->GetStateWord() & CTRL_CHECKED);
    EXPECT_TRUE(arrRadio[1]->GetStateWord() & CTRL_CHECKED);
    EXPECT_FALSE(arrRadio[2]->GetStateWord() & CTRL_CHECKED);
    EXPECT_TRUE(arrRadio[3]->GetStateWord() & CTRL_CHECKED);
    EXPECT_EQ(pDialog->Of(DMSG_COMMAND).back().nWParam, 2);

    CSButton* pCheck = Make(*pDialog, u"c", BS_AUTOCHECKBOX, 9, {200, 0, 300, 20});
    pDialog->OnLButtonDown(205, 5, 1);
    pDialog->OnLButtonUp(205, 5, 0);
    EXPECT_TRUE(pCheck->GetStateWord() & CTRL_CHECKED);
    // The caption item repeats the box's checked bit, so both can show the same state.
    EXPECT_TRUE(pCheck->GetCaptionItem()->GetStateWord() & CTRL_CHECKED);
}

TEST_F(ButtonTest, DisablingAPressedButtonDropsTheFocus)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSButton* pButton = Make(*pDialog, u"Go", 0, 4, {100, 100, 200, 140});
    pDialog->OnLButtonDown(150, 120, 1);
    // The first argument keeps the button visible and the second disables it. The press is
    // abandoned at once, without waiting for a release, and the dialog is left with no focus.
    EXPECT_EQ(pButton->SetStates(1, 0, 0, 0), 1);
    EXPECT_FALSE(pButton->GetStateWord() & CTRL_PRESSED);
    EXPECT_EQ(pDialog->GetFocus(nullptr), nullptr);
}

} // namespace
