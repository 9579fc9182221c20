/*
 * Exercises the base control by itself: where Create places it, which look its flags select, what
 * showing, enabling and destroying answer, and what it passes on to its dialog. Controls are made
 * with new and not deleted here, because Create enters them in the parent's child list.
 */
#include "gamecore/Interface/Controls/DialogItem.h"

#include "ControlsFixture.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

namespace {

class DialogItemTest : public CControlsTest {};

TEST_F(DialogItemTest, ControlsArePlacedInTheParentsClientAreaAndFittedToTheirTemplate)
{
    CRef<CRecordingDialog> pDialog(new CRecordingDialog);
    ASSERT_TRUE(pDialog->Create({100, 50, 600, 400}, DS_ABSALIGN, nullptr));
    SetInterfaceScale(1.5f, 1.25f);
    auto* pScaled = new CSDialogItem;
    pScaled->Create({10, 10, 60, 30}, 1, 0, nullptr, pDialog.Get(), 0);
    // Edges are scaled, then moved by the dialog's corner: left 100 + 10 x 1.5 = 115, right 100 +
    // 60 x 1.5 = 190. Top 50 + 12.5 and bottom 50 + 37.5 end in a half and round up to 63 and 88.
    EXPECT_EQ(pScaled->GetRect(), (SInterfaceRect{115, 63, 190, 88}));
    auto* pAbsolute = new CSDialogItem;
    pAbsolute->Create({10, 10, 60, 30}, 2, 0, nullptr, pDialog.Get(), PLACE_ABSOLUTE);
    EXPECT_EQ(pAbsolute->GetRect(), (SInterfaceRect{10, 10, 60, 30}));
    // The scale is not part of the dialog, so it is put back for whatever runs next.
    SetInterfaceScale(1.0f, 1.0f);

    // A template of at least 80 pixels widens a narrower control, centred, and leaves a wider one.
    CItemTemplate* pMinimum = AddTemplate(30, 0, {GridLook(0, 40, 0, 40, 0, 8, 0)});
    auto* pNarrow = new CSDialogItem;
    pNarrow->Create({100, 0, 160, 20}, 3, 0, pMinimum, pDialog.Get(), PLACE_ABSOLUTE);
    // The width of 60 grows by 10 on each side to reach 80.
    EXPECT_EQ(pNarrow->GetRect(), (SInterfaceRect{90, 0, 170, 20}));
    auto* pWide = new CSDialogItem;
    pWide->Create({0, 0, 100, 20}, 4, 0, pMinimum, pDialog.Get(), PLACE_ABSOLUTE);
    EXPECT_EQ(pWide->GetRect().Width(), 100);
    EXPECT_EQ(pDialog->GetItemCount(), 4);
    EXPECT_EQ(pDialog->GetDlgItem(3), pNarrow);
}

TEST_F(DialogItemTest, LookStateShowAndEnable)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pControl = new CSDialogItem;
    pControl->Create({0, 0, 20, 20}, 1, CTRL_HOVER | CTRL_CHECKED, GetInterfaceTemplate(3), pDialog.Get(), PLACE_ABSOLUTE);
    EXPECT_EQ(pControl->GetLookState(), int(CTRL_CHECKED)) << "no look 0x18: the hover bit is dropped";
    pControl->SetFlags(CTRL_HOVER | CTRL_CREATED);
    // SetFlags replaced the earlier flags: with the checked bit gone, hover has a look of its own.
    EXPECT_EQ(pControl->GetLookState(), int(CTRL_HOVER));

    // The answer tells the state before the call: non-zero if the control was visible, 0 if it was
    // hidden already. EnableWindow answers 1 if it was disabled already.
    EXPECT_EQ(pControl->ShowWindow(1), 1u);
    EXPECT_EQ(pControl->ShowWindow(0), CTRL_HIDDEN);
    EXPECT_EQ(pControl->ShowWindow(0), 0u);
    EXPECT_EQ(pControl->GetLookState(), -1);
    EXPECT_EQ(pControl->EnableWindow(0), 0);
    EXPECT_EQ(pControl->EnableWindow(0), 1);

    pControl->TakeFocus(0);
    EXPECT_EQ(pControl->DestroyWindow(), 1);
    // Neither the focus nor the child list may still point at the destroyed control.
    EXPECT_EQ(pDialog->GetFocus(nullptr), nullptr);
    EXPECT_EQ(pDialog->GetItemCount(), 0);
}

TEST_F(DialogItemTest, MnemonicsSkipDoubledAmpersands)
{
    struct SCase {
        const char16_t* szCaption;
        int nMnemonic;
    };
    const SCase cases[] = {{u"Save && &Load", 'l'}, {u"&&Save", -1}, {u"E&xit", 'x'}, {u"Plain", -1}, {u"End&", -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(CSDialogItem::GetMnemonic(CSStringW(c.szCaption)), c.nMnemonic);
    // With a pad in use no caption has a mnemonic, not even one that gave x above.
    m_host.m_bPad = 1;
    EXPECT_EQ(CSDialogItem::GetMnemonic(CSStringW(u"E&xit")), -1);
}

TEST_F(DialogItemTest, RawInputIsForwardedToTheOutermostDialogWithTheId)
{
    CRef<CRecordingDialog> pOuter = OpenDialog();
    auto* pControl = new CSDialogItem;
    pControl->Create({0, 0, 10, 10}, 77, 0, nullptr, pOuter.Get(), PLACE_ABSOLUTE);
    EXPECT_EQ(pControl->OnRButtonDblClk(3, 4, 0), 0);
    EXPECT_EQ(pOuter->Of(IMSG_RBUTTONDBLCLK), (std::vector<CRecordingDialog::SMessage>{{IMSG_RBUTTONDBLCLK, 77, PackPoint(3, 4)}}));
    pControl->OnXPadButtonRepeat(21);
    EXPECT_EQ(pOuter->Of(IMSG_PAD_REPEAT).back().nLParam, 21);
}

} // namespace
