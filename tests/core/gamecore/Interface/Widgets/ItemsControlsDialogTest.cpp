// The item screens' dialog: its mouse input and messages reach the controls first, drops beside the
// controls count as inside, the item sounds of picking up and putting down, and the sound and effect of
// joining one item into another.
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"

#include "../Controls/ControlsFixture.h"
#include "core/gamecore/Gameplay/ActionUpdatesTestSupport.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int CELL_ID = 20;

// A control over (100, 100)-(300, 200) whose cell drags and whose drops are taken.
class CCellControl : public CItemsControl {
public:
    // Leaves the drag description untouched, so drags in these tests run with its default values.
    bool GetDragInfo(int nId, int, SDragInfo&) override { return nId == CELL_ID; }
    // Takes each drop, which leaves it pending until the world step counter moves.
    bool OnDrop(int nId, int x, int, int) override
    {
        m_arrDrops.push_back(nId);
        m_arrDropX.push_back(x);
        return true;
    }
    // Only counts and does not call the base method. The pending drop still ends in the test
    // below, so ending it does not depend on this hook.
    void OnTimer() override { ++m_nTimers; }
    std::vector<int> m_arrDrops, m_arrDropX;
    int m_nTimers = 0;
};

// Logs opening as 1 and closing as 2 in one list, so their order can be checked as well as their
// number.
class CRecordingItemsDialog : public CItemsControlsDialog {
public:
    void OnOpen() override { m_arrHooks.push_back(1); }
    void OnClose() override { m_arrHooks.push_back(2); }
    std::vector<int> m_arrHooks;
};

// Keeps no tally: it answers the create message with 1 and the others with 0.
int CountMessages(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

class ItemsControlsDialogTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        m_pDialog.Attach(new CRecordingItemsDialog);
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        // Opening is a step of its own after Create. It delivers the create message, which runs
        // the OnOpen hook that the first test looks for.
        ASSERT_TRUE(m_pDialog->OpenDialog(CountMessages, 0, 0, 0));
        auto* pCell = new CSButton;
        ASSERT_TRUE(pCell->Create(CSStringW(u"C"), WS_VISIBLE | WS_POPUP, 0, {110, 110, 150, 150}, m_pDialog.Get(),
                                  CELL_ID, nullptr));
        m_pControl = new CCellControl;
        m_pControl->SetArea({100, 100, 300, 200});
        m_pControl->AddDialogItem(pCell);
        // Here the dialog has its own array of controls, so unlike the other fixture there is none
        // to reset before the dialog is destroyed.
        m_pDialog->GetControls().Add(m_pControl);
        GetSession().m_nWorldStepCounter = 0;
    }
    void TearDown() override
    {
        GetSession().m_nWorldStepCounter = 0;
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        // The interface scale is global and one test leaves 1.0 for a while, so it is set back
        // even when that test stops early.
        SetInterfaceScale(1.0f, 1.0f);
        CControlsTest::TearDown();
    }

    CRef<CRecordingItemsDialog> m_pDialog;
    CCellControl* m_pControl = nullptr;
};

TEST_F(ItemsControlsDialogTest, TheDialogsMouseInputDragsAndDropsThroughItsControls)
{
    EXPECT_EQ(m_pDialog->m_arrHooks, (std::vector<int>{1})) << "the create message opens";
    m_pDialog->OnLButtonDown(120, 120, MOUSE_FLAG_LBUTTON);
    EXPECT_TRUE(m_pControl->IsDragCandidate()) << "the press reached the control before the base";
    // The move from (120, 120) to (140, 130) is 20 pixels across, enough to turn the candidate
    // into a drag.
    EXPECT_EQ(m_pDialog->OnMouseMove(140, 130, MOUSE_FLAG_LBUTTON), MOUSE_MOVE_DRAGGING);
    EXPECT_NE(m_pDialog->GetDlgItem(DRAG_IMAGE_ID), nullptr);
    EXPECT_EQ(m_pDialog->OnLButtonUp(250, 130, 0), 1);
    EXPECT_EQ(m_pControl->m_arrDrops, (std::vector<int>{CELL_ID}));
    EXPECT_TRUE(m_pControl->IsDropPending());

    // The timer reaches the controls; the pending drop ends once the world has updated.
    m_pDialog->WindowProc(ITEMS_MSG_TIMER, 0, 0);
    EXPECT_NE(m_pDialog->GetDlgItem(DRAG_IMAGE_ID), nullptr);
    // The first timer found the counter unchanged and left the image in place. Both timers reach
    // the control's OnTimer, so a pending drop does not hold timers back.
    GetSession().m_nWorldStepCounter = 1;
    m_pDialog->WindowProc(ITEMS_MSG_TIMER, 0, 0);
    EXPECT_EQ(m_pControl->m_nTimers, 2);
    EXPECT_EQ(m_pDialog->GetDlgItem(DRAG_IMAGE_ID), nullptr);
    EXPECT_FALSE(m_pControl->IsDropPending());
}

TEST_F(ItemsControlsDialogTest, ADropCountsAsOutsideBeyondAMarginOfThirtyScaledPixels)
{
    // The control covers (100, 100) to (300, 200). At scale 1 the margin ends at x = 330, so 319
    // is inside and 331 outside, while upwards 70 is inside and 69 outside. At a horizontal scale
    // of 2 the margin is 60 and ends at 360, between 355 and 361.
    const struct {
        float fScale;
        int x, y;
        bool bOutside;
    } cases[] = {
        {1.0f, 200, 150, false}, {1.0f, 319, 150, false}, {1.0f, 331, 150, true},
        {1.0f, 200, 69, true},   {1.0f, 200, 70, false},  {2.0f, 355, 150, false},
        {2.0f, 361, 150, true},
    };
    for (const auto& c : cases) {
        SetInterfaceScale(c.fScale, 1.0f);
        EXPECT_EQ(m_pDialog->IsOutsideControls(c.x, c.y), c.bOutside) << c.fScale << " at " << c.x << ", " << c.y;
    }
    // The screen's edge never counts as inside.
    m_pControl->SetArea({0, 0, 1024, 768});
    // The last case of the table left the horizontal scale at 2.
    SetInterfaceScale(1.0f, 1.0f);
    // The control fills the screen, so area and margin alone would call all three points inside.
    // Here 5 counts as outside and 10 as inside, and on the right 1015, nine pixels from the edge
    // of 1024, is outside again.
    EXPECT_TRUE(m_pDialog->IsOutsideControls(5, 300));
    EXPECT_FALSE(m_pDialog->IsOutsideControls(10, 300));
    EXPECT_TRUE(m_pDialog->IsOutsideControls(1015, 300));
}

TEST(ItemSoundIndex, PickingUpTakesTheListThirteenBelowPuttingDown)
{
    // The fields after the class are the equipment's sound bits, the passive object's sound bits
    // and the special artefact's type; omitted ones take their defaults. Bit 9 is 0x200 and bit 11
    // is 0x800.
    const struct {
        const char* szCase;
        SItemSoundSource item;
        int nPutDown;
    } cases[] = {
        {"magic card", {CLASS_ID_MAGIC_CARD}, 36},
        {"equipment with sound bit 9", {CLASS_ID_EQUIPMENT, 0x200}, 32},
        {"equipment without sound bits", {CLASS_ID_EQUIPMENT, 0}, 35},
        {"passive object with sound bit 11", {CLASS_ID_PASSIVE, 0, 0x800}, 34},
        {"potion", {CLASS_ID_POTION_ARTEFACT}, 37},
        {"special artefact of type 1", {CLASS_ID_SPECIAL_ARTEFACT, 0, 0, 1}, 38},
        {"special artefact of type 2", {CLASS_ID_SPECIAL_ARTEFACT, 0, 0, 2}, 39},
        {"special artefact of type 7", {CLASS_ID_SPECIAL_ARTEFACT, 0, 0, 7}, 40},
        {"special artefact of type 0", {CLASS_ID_SPECIAL_ARTEFACT, 0, 0, 0}, 41},
        {"other artefact", {CLASS_ID_ARTEFACT}, 40},
        {"trap", {CLASS_ID_TRAP}, 42},
        {"teleport", {CLASS_ID_TELEPORT}, 43},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemSoundIndex(c.item, false), c.nPutDown) << c.szCase;
        // Equipment with bit 9, for example, is put down with list 32 and picked up with list 32 -
        // 13 = 19.
        EXPECT_EQ(ItemSoundIndex(c.item, true), c.nPutDown - ITEM_SOUND_PICKUP_OFFSET) << c.szCase;
    }
    // Equipment without sound bits falls back to a list of its own, but a passive object has no
    // such fallback. ITEM_SOUND_NONE comes back as it is, without the pick-up offset.
    EXPECT_EQ(ItemSoundIndex({CLASS_ID_PASSIVE}, true), ITEM_SOUND_NONE) << "a passive object without sound bits";
    EXPECT_EQ(ItemSoundIndex({0x1}, false), ITEM_SOUND_NONE);
}
}  // namespace

TEST(ItemSoundCues, EachListOfTheSoundTableGivesItsNamedCues)
{
    CParFileWriter writer;
    const int nGroup = writer.AddGroup();
    CParTemplateBuilder table = writer.AddTemplate(nGroup, "ItemSounds");
    // All 45 lists are written because a list is found by its position; only number 37 has names
    // in it.
    for (int nList = 0; nList < 45; ++nList) {
        if (nList == 37)
            table.StringArray({"", "PotionDown", "PotionDrop"});
        else
            table.StringArray({});
    }
    // Entry 11 leads to the sound table by its template index 0, so the table has to be the first
    // template added to the group.
    AddSpecialUpdateGroup(writer, {{11, writer.TemplateId(nGroup, 0)}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    const std::vector<const char*> arrCues = ItemSoundCues(37);
    ASSERT_EQ(arrCues.size(), 2u) << "an empty name is no cue";
    EXPECT_STREQ(arrCues[0], "PotionDown");
    EXPECT_STREQ(arrCues[1], "PotionDrop");
    EXPECT_TRUE(ItemSoundCues(36).empty());
    // The lists run from 0 to 44, so 45 is the first index past the end.
    EXPECT_TRUE(ItemSoundCues(45).empty()) << "beyond the lists";
    EXPECT_TRUE(ItemSoundCues(-1).empty());
    // The parameters are global. Freeing them keeps this table away from later tests and allows
    // the check without a table.
    FreeParameters();
    EXPECT_TRUE(ItemSoundCues(37).empty()) << "without the table";
}

TEST(ItemCombine, TheJoinsSoundAndEffectFollowTheTwoTemplates)
{
    CParFileWriter writer;
    const int nGroup = writer.AddGroup();
    CParTemplateBuilder table = writer.AddTemplate(nGroup, "ItemSounds");
    // The lists must come first even though they are empty, since the effect names are read from
    // the places after them.
    for (int nList = 0; nList < 45; ++nList)
        table.StringArray({});
    // The default effect, then the special artefacts' effects by index: 0 has none, 1 glows.
    table.String("Join").String("").String("GemGlow");
    // Word 8 of a template holds its sound bits, and word 44 below holds a special artefact's
    // effect index. Dull's 9 points past the two effects in the table.
    const uint32_t nRing = AddObjectTemplate(writer, nGroup, "Ring", CLASS_ID_EQUIPMENT, "", {{8, 0x200}});
    const uint32_t nPlain = AddObjectTemplate(writer, nGroup, "Plain", CLASS_ID_EQUIPMENT, "", {});
    const uint32_t nGem = AddObjectTemplate(writer, nGroup, "Gem", CLASS_ID_SPECIAL_ARTEFACT, "", {{44, 1}});
    const uint32_t nDull = AddObjectTemplate(writer, nGroup, "Dull", CLASS_ID_SPECIAL_ARTEFACT, "", {{44, 9}});
    const uint32_t nPotion = AddObjectTemplate(writer, nGroup, "Potion", CLASS_ID_POTION_ARTEFACT, "", {});
    AddSpecialUpdateGroup(writer, {{11, writer.TemplateId(nGroup, 0)}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);

    // The second template decides the sound between two pieces of equipment: Plain into Ring gives
    // 9, Ring into Plain gives 12. A special artefact on either side gives 14 and brings its own
    // effect. An index past the table gives no effect at all, not the default one.
    const struct {
        const char* szCase;
        uint32_t nA, nB;
        int nSound;
        const char* szEffect;
    } cases[] = {
        {"into equipment with sound bit 9", nPlain, nRing, 9, "Particles\\Join"},
        {"into equipment without sound bits", nRing, nPlain, 12, "Particles\\Join"},
        {"a special artefact into equipment", nGem, nRing, 14, "Particles\\GemGlow"},
        {"equipment into a special artefact sounds as the equipment", nRing, nGem, 14, "Particles\\GemGlow"},
        {"an effect index beyond the table's", nDull, nRing, 14, ""},
        {"into a potion", nRing, nPotion, ITEM_SOUND_NONE, "Particles\\Join"},
        {"nothing joined", 0, nRing, ITEM_SOUND_NONE, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombineSoundIndex(c.nA, c.nB), c.nSound) << c.szCase;
        EXPECT_STREQ(CombineEffectFile(c.nA, c.nB).GetText(), c.szEffect) << c.szCase;
    }
    // The two template ids are still passed in after this, and the result has to be an empty name.
    FreeParameters();
    EXPECT_TRUE(CombineEffectFile(nPlain, nRing).IsEmpty()) << "without the table";
}

// A template's own sound (a script plays it without a screen) takes the pick-up list, and a special
// artefact's type is the template's word 39.
TEST(ItemSoundIndex, ATemplatesSoundIsItsPickUpListWithTheTemplatesSpecialType)
{
    CParFileWriter writer;
    const int nGroup = writer.AddGroup();
    const uint32_t nRing = AddObjectTemplate(writer, nGroup, "Ring", CLASS_ID_EQUIPMENT, "", {{8, 0x200}});
    // The type is in word 39, a different word from the effect index in 44 used for joining.
    const uint32_t nGem = AddObjectTemplate(writer, nGroup, "Gem", CLASS_ID_SPECIAL_ARTEFACT, "", {{39, 2}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    // No sound table is loaded in this test, so the returned index comes from the template alone.
    // Ring gives 32 - 13 = 19 and Gem gives 39 - 13 = 26, while type 0 would give 28.
    EXPECT_EQ(PlayTemplateSound(nRing), ItemSoundIndex({CLASS_ID_EQUIPMENT, 0x200, 0, 0}, true));
    EXPECT_EQ(PlayTemplateSound(nGem), ItemSoundIndex({CLASS_ID_SPECIAL_ARTEFACT, 0, 0, 2}, true));
    EXPECT_NE(PlayTemplateSound(nGem), ItemSoundIndex({CLASS_ID_SPECIAL_ARTEFACT, 0, 0, 0}, true))
        << "the type picks the list";
    EXPECT_EQ(PlayTemplateSound(0), ITEM_SOUND_NONE);
    FreeParameters();
}
