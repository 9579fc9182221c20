/*
 * Checks the message box frame and the dialog background picture, from the text lines that
 * describe them to the rectangles of the child controls made from them. A test puts lines into the
 * interface set with SetCustomData, has the matching load function read them, opens a recording
 * dialog and then looks its children up by id. The loaded links and layout are shared state, not
 * arguments of SetDialogBackground and BuildMessageBoxFrame, so the load has to come before the
 * call that uses it.
 */
#include "gamecore/Interface/Controls/DialogBackgrounds.h"

#include "ToolkitFixture.h"
#include "gamecore/Interface/Controls/DialogItem.h"

#include <gtest/gtest.h>

namespace {

class DialogBackgroundsTest : public CToolkitTest {
protected:
    // 11 groups with the top edge's thickness as given and a top inset of 10; corners 10 x 10.
    static std::vector<std::string> Groups(int nTopEdge)
    {
        // nTopEdge becomes the last number of group 5, counted from 0, so Groups(12) is read back
        // as arrSource[5] = 0,0,32,12.
        return {"0,0,32,32",    "0,0,10,10",   "10,0,20,10", "0,10,10,20", "10,10,20,20",
                "0,0,32," + std::to_string(nTopEdge), "0,0,32,10", "0,0,10,32",  "0,0,10,32",
                "10,10,10,10", "0,0,0,0"};
    }
    static std::vector<std::string> TenGroups()
    {
        std::vector<std::string> arrGroups = Groups(10);
        arrGroups.pop_back();
        return arrGroups;
    }
    SInterfaceRect ChildRect(CSDialog& dialog, int nId)
    {
        // A missing child is a failed check and then an empty rectangle, so the test goes on
        // instead of reading through null.
        CInterfaceItem* pItem = dialog.GetDlgItem(nId);
        EXPECT_NE(pItem, nullptr) << nId;
        return pItem ? pItem->GetRect() : SInterfaceRect{};
    }
    static int ChildIndex(CSDialog& dialog, int nId)
    {
        // The loop ends at the null that GetChild gives past the last child. A child that is no
        // CSDialogItem still counts in the index but cannot match.
        for (int i = 0; CInterfaceItem* pChild = dialog.GetChild(i); ++i)
            if (auto* pControl = dynamic_cast<CSDialogItem*>(pChild); pControl && pControl->GetId() == nId)
                return i;
        return -1;
    }
};

TEST_F(DialogBackgroundsTest, FrameLinesAreReadStrictly)
{
    // The answer holds for the whole block of lines: a background line without its value fails it
    // although a valid frame line follows. Text after the eleventh group is ignored.
    const struct {
        const char* szWhat;
        std::vector<std::string> arrLines;
        int nAnswer;
    } cases[] = {
        {"eleven groups", {FrameLine(Groups(10))}, 1},
        {"ten groups", {FrameLine(TenGroups())}, 0},
        {"a group of three numbers", {FrameLine({"1,2,3", "0,0,1,1"})}, 0},
        {"no dot in the line", {"messagebox = Frame 0,0,1,1"}, 0},
        {"a background line without its value", {"background", FrameLine(Groups(10))}, 0},
        {"no frame line", {"background = Dark.tga"}, 0},
        {"text after the eleventh group", {FrameLine(Groups(10)) + " tail"}, 1},
    };
    for (const auto& c : cases) {
        CSArray<CSStringA> arrLines;
        for (const std::string& strLine : c.arrLines)
            arrLines.Add(CSStringA(strLine.c_str()));
        SMessageBoxLayout layout;
        EXPECT_EQ(ParseMessageBoxLayout(arrLines, layout), c.nAnswer) << c.szWhat;
    }
    CSArray<CSStringA> arrLines;
    arrLines.Add(CSStringA("Background = Dark.tga"));
    arrLines.Add(CSStringA(FrameLine(Groups(12)).c_str()));
    SMessageBoxLayout layout;
    ASSERT_EQ(ParseMessageBoxLayout(arrLines, layout), 1);
    EXPECT_STREQ(layout.strBackground.GetText(), "Dark.tga");
    EXPECT_STREQ(layout.strFrame.GetText(), "Frame.tga");
    EXPECT_EQ(layout.arrSource[5], (SInterfaceRect{0, 0, 32, 12}));
    EXPECT_EQ(layout.arrSource[9], (SInterfaceRect{10, 10, 10, 10}));
}

TEST_F(DialogBackgroundsTest, LinksRedirectAnyLetterCaseAndAreReadAgainWithEachSet)
{
    WritePicture("Second.bmp", 64, 32);
    WritePicture("Third.bmp", 32, 32);
    MountData();
    // The entry of a single word has no target; it does not spoil the link before it.
    SetCustomData("BkgLinks", {"First Second.bmp", "broken", "Other Third.bmp"});
    LoadDialogBackgroundData();
    CRef<CRecordingDialog> pDialog = OpenDialog();
    ASSERT_EQ(SetDialogBackground(*pDialog, "FIRST"), 1);
    // 768 high, twice as wide as high, centred on 1024.
    EXPECT_EQ(ChildRect(*pDialog, ID_DIALOG_BACKGROUND), (SInterfaceRect{-256, 0, 1280, 768}));

    // A new set links the same name elsewhere: the links follow the set.
    SetCustomData("BkgLinks", {"first Third.bmp"});
    LoadDialogBackgroundData();
    ASSERT_EQ(SetDialogBackground(*pDialog, "first"), 1);
    // Third.bmp is square, so it is 768 wide as well: (1024 - 768) / 2 = 128 on the left and 128 +
    // 768 = 896 on the right.
    EXPECT_EQ(ChildRect(*pDialog, ID_DIALOG_BACKGROUND), (SInterfaceRect{128, 0, 896, 768}));
    // The second picture took the place of the first and did not become another child.
    EXPECT_EQ(pDialog->GetItemCount(), 1);
}

TEST_F(DialogBackgroundsTest, PictureKeepsItsAspectAndAMissingOneLeavesTheOldInPlace)
{
    WritePicture("Wide.bmp", 2048, 1024);
    MountData();
    SetInterfaceScreenSize(1280, 1024, 0);
    CRef<CRecordingDialog> pDialog = OpenDialog();
    ASSERT_EQ(SetDialogBackground(*pDialog, "Wide.bmp"), 1);
    // The full height of 1024 makes the 2:1 picture 2048 wide: (1280 - 2048) / 2 = -384, and -384
    // + 2048 = 1664.
    EXPECT_EQ(ChildRect(*pDialog, ID_DIALOG_BACKGROUND), (SInterfaceRect{-384, 0, 1664, 1024}));
    EXPECT_EQ(SetDialogBackground(*pDialog, "Missing.bmp"), 0);
    EXPECT_EQ(ChildRect(*pDialog, ID_DIALOG_BACKGROUND), (SInterfaceRect{-384, 0, 1664, 1024}));
    EXPECT_EQ(SetDialogBackground(*pDialog, ""), 0);
}

TEST_F(DialogBackgroundsTest, EdgesWithinOnePixelSnapToTheFilledArea)
{
    // The filled area's top is the dialog's top (inset 10 less the corner height 10); the top edge
    // starts 10 above it and is as thick as the layout says.
    const struct {
        int nThickness;
        int nExpectedBottom;
    } cases[] = {{10, 100}, {9, 100}, {11, 100}, {12, 102}, {8, 98}};
    // The edge starts at 100 - 10 = 90. Thickness 9 would end at 99 and 11 at 101, one pixel off
    // the filled area's top at 100, so both are pulled to it; 8 and 12 miss by two and stay at 98
    // and 102.
    for (const auto& c : cases) {
        SetCustomData("messageBox", {FrameLine(Groups(c.nThickness))});
        ASSERT_EQ(LoadMessageBoxLayout(), 1);
        CRef<CRecordingDialog> pDialog = OpenDialog({100, 100, 300, 200});
        BuildMessageBoxFrame(*pDialog, 0);
        EXPECT_EQ(ChildRect(*pDialog, ID_FRAME_FIRST + 1).bottom, c.nExpectedBottom) << c.nThickness;
        EXPECT_EQ(ChildRect(*pDialog, ID_FRAME_FIRST), (SInterfaceRect{100, 100, 300, 200}));
        pDialog->DestroyWindow();
    }
}

TEST_F(DialogBackgroundsTest, PiecesFollowThePictureInIdOrderAndOnlyTheBackdropStaysWhenMoved)
{
    WritePicture("Back.bmp", 32, 32);
    WritePicture("Dark.bmp", 16, 16);
    MountData();
    SetCustomData("messageBox", {"background = Dark.bmp", FrameLine(Groups(10))});
    ASSERT_EQ(LoadMessageBoxLayout(), 1);
    CRef<CRecordingDialog> pDialog = OpenDialog({100, 100, 300, 200});
    ASSERT_EQ(SetDialogBackground(*pDialog, "Back.bmp"), 1);
    BuildMessageBoxFrame(*pDialog, 1);

    EXPECT_EQ(ChildIndex(*pDialog, ID_DIALOG_BACKGROUND), 0);
    EXPECT_EQ(ChildIndex(*pDialog, ID_MESSAGE_BOX_BACKDROP), 1);
    // The picture and the backdrop are children 0 and 1, so the frame pieces start at 2 and follow
    // without a gap: ID_FRAME_FIRST + 3 is child 5.
    for (int nId = ID_FRAME_FIRST; nId <= ID_FRAME_LAST; ++nId)
        EXPECT_EQ(ChildIndex(*pDialog, nId), 2 + nId - ID_FRAME_FIRST) << nId;
    // The backdrop takes every click on the screen.
    EXPECT_EQ(pDialog->GetHitRect(), (SInterfaceRect{0, 0, 1024, 768}));

    // Read before the move, because the check below is on the shift and not on a fixed place.
    const SInterfaceRect fill = ChildRect(*pDialog, ID_FRAME_FIRST);
    pDialog->Move(10, 20);
    EXPECT_EQ(ChildRect(*pDialog, ID_FRAME_FIRST).left, fill.left + 10);
    EXPECT_EQ(ChildRect(*pDialog, ID_MESSAGE_BOX_BACKDROP), (SInterfaceRect{0, 0, 1024, 768}));

    DestroyBackgroundItems(*pDialog);
    EXPECT_EQ(pDialog->GetItemCount(), 1);
    EXPECT_NE(pDialog->GetDlgItem(ID_DIALOG_BACKGROUND), nullptr);
}

} // namespace
