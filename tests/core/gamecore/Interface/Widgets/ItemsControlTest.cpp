// The item controls' drag and drop, message routing and refresh on a test dialog: a control whose
// buttons may be dragged (with a count label along), whose drops are taken or refused as the test says;
// and a page built from a template of its own, placed at its area of a framed dialog.
#include "gamecore/Interface/Widgets/ItemsControl.h"

#include "../Controls/ToolkitFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// SOURCE_ID is the one id that CTestControl lets be dragged, LABEL_ID is the text that can travel
// with it, and FIXED_ID belongs to the control but refuses a drag. The blink test at the end uses
// FIXED_ID + 1 (13) for an item of its own, so that value has to stay free.
constexpr int SOURCE_ID = 10;
constexpr int LABEL_ID = 11;
constexpr int FIXED_ID = 12;

// Answers the questions of the drag code from public fields and logs the arguments of its calls in
// vectors. A test sets the answers before it sends input and reads the vectors afterwards.
class CTestControl : public CItemsControl {
public:
    explicit CTestControl(int nKind = 7) : m_nKind(nKind) {}
    int GetId() const override { return m_nKind; }
    bool AcceptsDisabledItems() const override { return m_bAcceptDisabled; }
    // The modifiers are logged before the id is looked at, so a refused question leaves an entry
    // too. On a refusal info stays as the caller passed it.
    bool GetDragInfo(int nId, int nModifiers, SDragInfo& info) override
    {
        m_arrInfoModifiers.push_back(nModifiers);
        if (nId != SOURCE_ID)
            return false;
        info = m_info;
        return true;
    }
    void OnDragStarted(int nId) override { m_arrStarted.push_back(nId); }
    // Each drop is stored as the flat list {id, x, y, modifiers}, so a test can compare a whole
    // drop at once. The answer decides how the drag ends: a refused drop puts the source back at
    // once, a taken one may stay pending.
    bool OnDrop(int nId, int x, int y, int nModifiers) override
    {
        m_arrDrops.push_back({nId, x, y, nModifiers});
        return m_bTakeDrop;
    }
    bool OnItemCommand(int nId) override
    {
        m_arrCommands.push_back(nId);
        return true;
    }
    // The base method still runs after the argument is logged, so recording does not replace the
    // refresh under test.
    int Refresh(int bWorldChanged) override
    {
        m_arrRefreshes.push_back(bWorldChanged);
        return CItemsControl::Refresh(bWorldChanged);
    }

    int m_nKind;
    bool m_bAcceptDisabled = false;
    bool m_bTakeDrop = true;
    SDragInfo m_info;
    std::vector<int> m_arrInfoModifiers, m_arrStarted, m_arrCommands, m_arrRefreshes;
    std::vector<std::vector<int>> m_arrDrops;
};

// Builds one dialog with a draggable button, a fixed button and a label, all given to one control
// in one array. The tests send their input to the array, not to the dialog.
class ItemsControlTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        m_pDialog.Attach(new CRecordingDialog);
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        m_pSource = AddButton(SOURCE_ID, {100, 100, 140, 140});
        m_pFixed = AddButton(FIXED_ID, {200, 100, 240, 140});
        m_pLabel = new CSStatic;
        // The label sits directly under the source button: same left and right edges, and its top
        // at the button's bottom (140). Its drag image should therefore stay flush under the
        // button's image.
        ASSERT_TRUE(m_pLabel->Create(WS_VISIBLE | WS_POPUP, CSStringW(u"3"), {100, 140, 140, 155}, m_pDialog.Get(),
                                     LABEL_ID, nullptr));
        m_pArray = std::make_unique<CItemsControlArray>(m_pDialog.Get());
        m_pControl = new CTestControl;
        // The area spans both buttons and the label. The items are handed over one by one below,
        // as lying inside the area does not by itself make an item the control's.
        m_pControl->SetArea({100, 100, 300, 160});
        for (CSDialogItem* pItem : {static_cast<CSDialogItem*>(m_pSource), static_cast<CSDialogItem*>(m_pFixed),
                                    static_cast<CSDialogItem*>(m_pLabel)})
            m_pControl->AddDialogItem(pItem);
        // The fixture never deletes the control; it passes it to the array and keeps a plain
        // pointer for the tests. That pointer must not be used once the array is reset or the
        // control is removed.
        m_pArray->Add(m_pControl);
        GetSession().m_nWorldStepCounter = 0;
    }
    void TearDown() override
    {
        // The array goes first, because it was built on a raw pointer to the dialog and its
        // controls refer to the dialog's items.
        m_pArray.reset();
        // The session is shared by the whole test program, so the step counter and the network
        // flag are put back for whichever test runs next.
        GetSession().m_nWorldStepCounter = 0;
        GetSession().m_bNetworkGame = 0;
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        CControlsTest::TearDown();
    }
    // Uses EXPECT_TRUE because gtest's ASSERT macros only compile in functions returning void.
    // After a failed Create the pointer is still returned and the test goes on.
    CSButton* AddButton(int nId, const SInterfaceRect& rect)
    {
        auto* pButton = new CSButton;
        EXPECT_TRUE(pButton->Create(CSStringW(u"B"), WS_VISIBLE | WS_POPUP, 0, rect, m_pDialog.Get(), nId, nullptr));
        return pButton;
    }
    // Looked up anew at each call, since the image item exists only from the start of a drag until
    // its end. Null therefore means that no drag image is shown.
    CInterfaceItem* Image() { return m_pDialog->GetDlgItem(DRAG_IMAGE_ID); }
    CInterfaceItem* SecondImage() { return m_pDialog->GetDlgItem(DRAG_SECOND_IMAGE_ID); }
    // Press on the source and drag it to (x, y).
    void DragTo(int x, int y, uint32_t nFlags = MOUSE_FLAG_LBUTTON)
    {
        // The press point is fixed at (110, 110), so the images shift by (x - 110, y - 110): a
        // drag to (130, 125) moves them by 20 and 15. The target must lie at least five pixels
        // away, or the move would only report a candidate.
        m_pArray->DispatchMouseDown(110, 110, nFlags);
        EXPECT_EQ(m_pArray->DispatchMouseMove(x, y, nFlags), MOUSE_MOVE_DRAGGING);
    }
    // Sends the timer message by hand, so a test decides exactly when a refresh happens in
    // relation to the world step counter.
    void Timer() { m_pArray->DispatchMessage(ITEMS_MSG_TIMER, 0, 0); }

    CRef<CRecordingDialog> m_pDialog;
    CSButton* m_pSource = nullptr;
    CSButton* m_pFixed = nullptr;
    CSStatic* m_pLabel = nullptr;
    std::unique_ptr<CItemsControlArray> m_pArray;
    CTestControl* m_pControl = nullptr;
};

TEST_F(ItemsControlTest, APressWithoutAMoveOfFivePixelsStartsNoDragAndDropsNothing)
{
    m_pArray->DispatchMouseDown(110, 110, MOUSE_FLAG_LBUTTON);
    EXPECT_TRUE(m_pControl->IsDragCandidate());
    // The pointer moves 3 pixels across and 1 down, which is under the threshold. The move is
    // reported as belonging to a candidate, and GetDragInfo is not asked a second time.
    EXPECT_EQ(m_pArray->DispatchMouseMove(113, 111, MOUSE_FLAG_LBUTTON | MOUSE_FLAG_CONTROL), MOUSE_MOVE_CANDIDATE);
    EXPECT_EQ(m_pControl->m_arrInfoModifiers, (std::vector<int>{0})) << "only the press's test, without modifiers";
    EXPECT_FALSE(m_pArray->DispatchMouseUp(113, 111, 0));
    EXPECT_FALSE(m_pControl->IsDragCandidate());
    EXPECT_TRUE(m_pControl->m_arrDrops.empty());
    EXPECT_EQ(Image(), nullptr);

    // A press on an item that cannot be dragged makes no candidate.
    m_pArray->DispatchMouseDown(210, 110, MOUSE_FLAG_LBUTTON);
    EXPECT_FALSE(m_pControl->IsDragCandidate());
}

TEST_F(ItemsControlTest, AMoveWithoutTheButtonCancelsTheCandidate)
{
    m_pArray->DispatchMouseDown(110, 110, MOUSE_FLAG_LBUTTON);
    // The point is 40 pixels away on both axes, so distance alone would start a drag; the missing
    // button flag prevents it. This move still returns the candidate result while it clears the
    // candidate, and only the next one is not taken.
    EXPECT_EQ(m_pArray->DispatchMouseMove(150, 150, 0), MOUSE_MOVE_CANDIDATE);
    EXPECT_FALSE(m_pControl->IsDragCandidate());
    EXPECT_EQ(m_pArray->DispatchMouseMove(150, 150, 0), MOUSE_MOVE_NOT_TAKEN);
}

TEST_F(ItemsControlTest, ADragShowsImagesThatFollowThePointerWithTheSourceAsAsked)
{
    m_pControl->m_info.bHide = 1;
    m_pControl->m_info.nSecondId = LABEL_ID;
    m_pControl->m_info.bShowSecond = 1;
    DragTo(130, 125, MOUSE_FLAG_LBUTTON | MOUSE_FLAG_CONTROL);
    EXPECT_EQ(m_pControl->m_arrStarted, (std::vector<int>{SOURCE_ID}));
    // Only the last question is checked here. It comes without modifiers although Control was held
    // during the press and the move.
    EXPECT_EQ(m_pControl->m_arrInfoModifiers.back(), 0) << "the still-draggable test";
    ASSERT_NE(Image(), nullptr);
    ASSERT_NE(SecondImage(), nullptr);
    EXPECT_FALSE(m_pSource->IsVisible());
    EXPECT_FALSE(m_pLabel->IsVisible());
    // The images keep their places relative to the press point (110, 110).
    EXPECT_EQ(Image()->GetRect(), (SInterfaceRect{120, 115, 160, 155}));
    // The pointer went from (110, 110) to (130, 125), a shift of 20 and 15. The button's corner
    // (100, 100) gives (120, 115) and the label's corner (100, 140) gives (120, 155).
    EXPECT_EQ(SecondImage()->GetRect(), (SInterfaceRect{120, 155, 160, 170}));
    EXPECT_EQ(m_pArray->DispatchMouseMove(140, 140, MOUSE_FLAG_LBUTTON), MOUSE_MOVE_DRAGGING);
    // The place is worked out from the press point, not added to the last move: 100 + (140 - 110)
    // = 130.
    EXPECT_EQ(Image()->GetRect().left, 130);

    // Neither the last move nor the release carries the Control flag, yet the drop reports
    // modifier 1. Letting go of the key during a drag does not change what the drop does.
    EXPECT_TRUE(m_pArray->DispatchMouseUp(300, 300, 0));
    ASSERT_EQ(m_pControl->m_arrDrops.size(), 1u);
    EXPECT_EQ(m_pControl->m_arrDrops[0], (std::vector<int>{SOURCE_ID, 300, 300, 1})) << "the modifiers of the start";
}

// A button with pictures of its own for its look states (a numbered skill button) is dragged as an image
// that shows the same pictures.
TEST_F(ItemsControlTest, TheDragImageTakesTheSourcesOwnLookStates)
{
    m_pSource->SetStatePicture("Interface\\Skills\\SkillButton4.dds", 0, 0);
    m_pSource->SetStatePicture("Interface\\Skills\\SkillButton4Lit.dds", 16, 0);
    DragTo(130, 125);
    ASSERT_NE(Image(), nullptr);
    // States 0 and 16 were given pictures and must arrive unchanged. State 1 was given none and
    // must stay empty on the image instead of borrowing a picture from another state.
    EXPECT_EQ(Image()->GetStatePicture(0), CSStringA("Interface\\Skills\\SkillButton4.dds"));
    EXPECT_EQ(Image()->GetStatePicture(16), CSStringA("Interface\\Skills\\SkillButton4Lit.dds"));
    EXPECT_TRUE(Image()->GetStatePicture(1).IsEmpty());
    m_pArray->DispatchMouseUp(300, 300, 0);
}

TEST_F(ItemsControlTest, ATakenDropKeepsItsImagesUntilTheFirstTimerAfterAWorldUpdate)
{
    m_pControl->m_info.bHide = 1;
    DragTo(130, 125);
    m_pArray->DispatchMouseUp(300, 300, 0);
    EXPECT_TRUE(m_pControl->IsDropPending());
    EXPECT_NE(Image(), nullptr);

    // The counter still has the value from SetUp, so the refresh receives 0. Images and hidden
    // source stay as they are, which keeps the item from jumping back before the world has handled
    // the drop.
    Timer();
    EXPECT_EQ(m_pControl->m_arrRefreshes, (std::vector<int>{0})) << "the world has not updated";
    EXPECT_NE(Image(), nullptr);
    EXPECT_FALSE(m_pSource->IsVisible());
    // No new drag while the drop is pending.
    m_pArray->DispatchMouseDown(110, 110, MOUSE_FLAG_LBUTTON);
    EXPECT_FALSE(m_pControl->IsDragCandidate());

    // Moving the counter is what turns the next refresh's argument into 1. That timer ends the
    // pending drop, removes the image and shows the source again.
    GetSession().m_nWorldStepCounter = 1;
    Timer();
    EXPECT_EQ(m_pControl->m_arrRefreshes, (std::vector<int>{0, 1}));
    EXPECT_FALSE(m_pControl->IsDropPending());
    EXPECT_EQ(Image(), nullptr);
    EXPECT_TRUE(m_pSource->IsVisible());
}

TEST_F(ItemsControlTest, ANetworkGamesDropAndARefusedDropEndTheDragAtOnceAndRestoreTheSource)
{
    // Two ways to the same end: in the first round a network game takes the drop, in the second a
    // local game refuses it. No timer is sent in either round, so the restore has to happen inside
    // the mouse release.
    for (bool bNetwork : {true, false}) {
        GetSession().m_bNetworkGame = bNetwork ? 1 : 0;
        m_pControl->m_bTakeDrop = bNetwork;
        // Starts from a fresh description in each round. The second round also depends on the
        // first having restored the source, since it checks the same hiding, disabling and marking
        // again.
        m_pControl->m_info = SDragInfo();
        m_pControl->m_info.bHide = 1;
        m_pControl->m_info.nEnable = 0;
        m_pControl->m_info.nDim = 1;
        m_pControl->m_info.nSecondId = LABEL_ID;
        m_pControl->m_info.bClearSecondText = 1;
        DragTo(130, 125);
        EXPECT_FALSE(m_pSource->IsVisible());
        EXPECT_TRUE(m_pSource->GetStateWord() & CTRL_DISABLED);
        EXPECT_TRUE(m_pSource->GetStateWord() & CTRL_MARKED);
        // The label's text is really emptied during the drag, so the "3" expected after the
        // release must have been kept somewhere in between.
        EXPECT_TRUE(m_pLabel->GetControlText().IsEmpty());

        m_pArray->DispatchMouseUp(300, 300, 0);
        EXPECT_FALSE(m_pControl->IsDropPending()) << bNetwork;
        EXPECT_EQ(Image(), nullptr) << bNetwork;
        EXPECT_TRUE(m_pSource->IsVisible()) << bNetwork;
        EXPECT_FALSE(m_pSource->GetStateWord() & CTRL_DISABLED) << bNetwork;
        EXPECT_FALSE(m_pSource->GetStateWord() & CTRL_MARKED) << bNetwork;
        EXPECT_EQ(m_pLabel->GetControlText(), CSStringW(u"3")) << bNetwork;
    }
}

TEST_F(ItemsControlTest, CellMessagesReachTheControlsOwnCellsOnly)
{
    // Packs the point with one coordinate in each 16-bit half. Both are 110, so this test does not
    // show which half holds x.
    const int nAtSource = (110 << 16) | 110;
    m_pSource->EnableWindow(0);
    EXPECT_FALSE(m_pArray->DispatchMessage(ITEMS_MSG_LBUTTONUP, 0, nAtSource)) << "disabled cells are not taken";
    m_pControl->m_bAcceptDisabled = true;
    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_LBUTTONUP, 0, nAtSource));
    m_pSource->EnableWindow(1);
    EXPECT_FALSE(m_pArray->DispatchMessage(ITEMS_MSG_LBUTTONUP, 0, nAtSource)) << "an enabled button commands itself";
    // A command message names the item by id and needs no position.
    EXPECT_TRUE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, SOURCE_ID, 0));
    EXPECT_FALSE(m_pArray->DispatchMessage(ITEMS_MSG_COMMAND, 99, 0)) << "not the control's item";
    EXPECT_FALSE(m_pArray->DispatchMessage(0x204, 0, nAtSource)) << "right button down is ignored";
    // Two commands are logged: one from the release over the disabled cell once such cells are
    // accepted, one from the command message. The calls that returned false left nothing behind.
    EXPECT_EQ(m_pControl->m_arrCommands, (std::vector<int>{SOURCE_ID, SOURCE_ID}));
}

TEST_F(ItemsControlTest, TheArrayFindsTheFirstControlAndAPressBringsItsControlToTheFront)
{
    // Has the same id (7) as the fixture's control on purpose, so that FindById has to choose by
    // order in the array.
    auto* pSecond = new CTestControl(7);
    auto* pOther = new CTestControl(3);
    m_pArray->Add(pSecond);
    m_pArray->Add(pOther);
    EXPECT_EQ(m_pArray->FindById(7), m_pControl);
    EXPECT_EQ(m_pArray->FindById(3), pOther);
    EXPECT_EQ(m_pArray->FindById(5), nullptr);
    EXPECT_EQ(m_pArray->FindControlOfItem(LABEL_ID), m_pControl);
    EXPECT_EQ(m_pArray->FindControlOfDialogItem(m_pFixed), m_pControl);

    // The order goes from control, second, other to other, control, second. The press below then
    // makes it control, other, second: the chosen control moves to the front and the rest keep
    // their order.
    m_pArray->BringToFront(pOther);
    EXPECT_EQ(m_pArray->GetAt(0), pOther);
    m_pArray->DispatchMouseDown(110, 110, MOUSE_FLAG_LBUTTON);
    EXPECT_EQ(m_pArray->GetAt(0), m_pControl);
    EXPECT_EQ(m_pArray->GetAt(1), pOther);
    EXPECT_EQ(m_pArray->GetAt(2), pSecond);

    // Removes the fixture's own control together with its items, so m_pControl, m_pSource,
    // m_pFixed and m_pLabel must not be used after this line.
    m_pArray->RemoveAt(0);
    EXPECT_EQ(m_pDialog->GetDlgItem(SOURCE_ID), nullptr) << "a removed control destroys its items";
    EXPECT_EQ(m_pArray->GetCount(), 2);
}

constexpr int PAGE_TEMPLATE = 900;
constexpr int AREA_ID = 50;
constexpr int CELL_ID = 51;

// Dialogs with a framed look: both the page's template and the hosting dialog have 8-pixel edges.
class ItemsControlAttachTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        // The look is added before the host is created, so that the host gets the framed edges as
        // well as the page.
        AddTemplate(0, 0, {GridLook(0, 8, 8, 8, 8, 8, 8)});
        CDialogTemplateWriter writer;
        writer.Define("IDD_PAGE", PAGE_TEMPLATE);
        writer.Define("IDC_CELL", CELL_ID);
        // The page has a place of its own, (40, 60), which must not show up in the result. Its
        // size of 200 by 150 equals that of the area static created below.
        writer.BeginDialog("IDD_PAGE", 40, 60, 200, 150, "WS_POPUP");
        writer.Control("PUSHBUTTON", true, "", "IDC_CELL", 20, 30, 40, 40);
        writer.EndDialog();
        LoadTemplates(writer);
        m_pHost.Attach(new CRecordingDialog);
        ASSERT_TRUE(m_pHost->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        auto* pArea = new CSStatic;
        ASSERT_TRUE(pArea->Create(WS_VISIBLE | WS_POPUP, CSStringW(), {300, 200, 500, 350}, m_pHost.Get(), AREA_ID,
                                  nullptr));
    }
    void TearDown() override
    {
        m_pHost->DestroyWindow();
        m_pHost.Release();
        CToolkitTest::TearDown();
    }
    CRef<CRecordingDialog> m_pHost;
};

class CPageControl : public CItemsControl {
public:
    // The test never calls this itself; adding the control to the array leads here, and the
    // template's items are created from it.
    void Attach(CItemsControlArray* pOwner) override
    {
        AttachToDialogItems(pOwner, AREA_ID, 0, PAGE_TEMPLATE);
    }
};

// The cell is expected at (20, 30) from the area's corner, with its far corner at (60, 70) because
// it is 40 by 40. Counting the 8-pixel frame would give (28, 38), and counting the page's own
// place would give (60, 90).
TEST_F(ItemsControlAttachTest, APagesItemLandsAtItsTemplatePlaceInsideTheArea)
{
    CItemsControlArray controls(m_pHost.Get());
    auto* pPage = new CPageControl;
    controls.Add(pPage);
    // Reads the area's place back from the dialog instead of repeating the numbers from SetUp, so
    // a shift by the host's frame cannot upset the comparison.
    const SInterfaceRect rcArea = m_pHost->GetDlgItem(AREA_ID)->GetRect();
    const CInterfaceItem* pCell = m_pHost->GetDlgItem(CELL_ID);
    ASSERT_NE(pCell, nullptr) << "the template's cell moved into the hosting dialog";
    EXPECT_TRUE(pPage->OwnsDialogItemId(CELL_ID));
    // Neither the template's frame nor its own place on the screen shifts the cell.
    EXPECT_EQ(pCell->GetRect(), (SInterfaceRect{rcArea.left + 20, rcArea.top + 30, rcArea.left + 60, rcArea.top + 70}));
    EXPECT_EQ(pPage->GetArea(), (SInterfaceRect{rcArea.left, rcArea.top, rcArea.left + 200, rcArea.top + 150}));
}
}  // namespace

TEST(StaticAlignmentStyleTest, ATextItemsFormatGivesTheStaticItsAlignment)
{
    // SS_CENTERIMAGE appears in the rows without TEXT_FORMAT_TOP. A left-aligned text becomes
    // SS_LEFT with word wrap, and SS_LEFTNOWORDWRAP in the row without it.
    const struct {
        uint32_t nFormat;
        uint32_t nStyle;
    } CASES[] = {
        {0, SS_CENTERIMAGE | SS_CENTER},
        {TEXT_FORMAT_TOP, SS_CENTER},
        {TEXT_FORMAT_RIGHT, SS_CENTERIMAGE | SS_RIGHT},
        {TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP, SS_LEFTNOWORDWRAP},
        {TEXT_FORMAT_LEFT | TEXT_FORMAT_WORD_WRAP, SS_CENTERIMAGE | SS_LEFT},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(StaticAlignmentStyle(c.nFormat), c.nStyle) << c.nFormat;
}

TEST_F(ItemsControlTest, ATextReplacedByABlinkingStaticKeepsItsTextPlaceAndAlignment)
{
    auto* pText = new CSStatic;
    ASSERT_TRUE(pText->Create(WS_VISIBLE | WS_POPUP | SS_RIGHT, CSStringW(u"12 of 40"), {5, 6, 105, 26}, m_pDialog.Get(),
                              FIXED_ID + 1, nullptr));
    // The text at (5, 6) lies outside the control's area and belongs to it only through this call.
    m_pControl->AddDialogItem(pText);
    CStaticBlink* pBlink = m_pControl->ReplaceWithBlinkStatic(FIXED_ID + 1);
    ASSERT_NE(pBlink, nullptr);
    // The blinking static takes over the id in the dialog, but the control owns no item of that id
    // afterwards. Code that needs it later has to keep the returned pointer or ask the dialog.
    EXPECT_EQ(m_pDialog->GetDlgItem(FIXED_ID + 1), pBlink);
    EXPECT_FALSE(m_pControl->OwnsDialogItemId(FIXED_ID + 1)) << "the old item left the control's items";
    EXPECT_EQ(pBlink->GetControlText(), CSStringW(u"12 of 40"));
    EXPECT_EQ(pBlink->GetRect(), (SInterfaceRect{5, 6, 105, 26}));
    EXPECT_TRUE(pBlink->GetTextFormat() & TEXT_FORMAT_RIGHT);
    EXPECT_EQ(pBlink->IsVisible(), 1);
    // Null is an ordinary answer here, both for a text that has been replaced already and for an
    // unknown id, so callers must check for it.
    EXPECT_EQ(m_pControl->ReplaceWithBlinkStatic(FIXED_ID + 1), nullptr) << "a static that blinks already stays";
    EXPECT_EQ(m_pControl->ReplaceWithBlinkStatic(999), nullptr);
}
