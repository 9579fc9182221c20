// The quests map page: which marks a game's quests, teleports and hero give and when they show, clicks
// and drags, the log on the same dialog, teleports that leave, and the level pictures it keeps loaded.
#include "gamecore/Interface/Quests/QuestsMapControl.h"

#include "QuestsFixture.h"
#include "../../Gameplay/World/MapPictureFolder.h"
#include "../Game/PadHintPanel.h"
#include "core/3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Interface/Quests/ActiveTeleportMapControl.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "../Hero/PageKeysGame.h"
#include "gamecore/Interface/Quests/QuestsMapView.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Interface/Quests/QuestsMapTextures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<int> KindsOf(const CQuestsMapControl& map)
{
    std::vector<int> arrKinds;
    for (const SQuestsMapMark& mark : map.GetMarks())
        arrKinds.push_back(mark.nKind);
    return arrKinds;
}

const SQuestsMapMark* FindMark(const CQuestsMapControl& map, int nKind, int nId)
{
    for (const SQuestsMapMark& mark : map.GetMarks()) {
        if (mark.nKind == nKind && mark.nId == nId)
            return &mark;
    }
    return nullptr;
}

class QuestsMapControlTest : public CQuestsScreenTest {
protected:
    void SetUp() override
    {
        CQuestsScreenTest::SetUp();
        m_game.AddTwoLevels();
    }
    CQuestsMapControl& OpenMap()
    {
        OpenHost();
        return AddControl(new CQuestsMapControl);
    }
};

} // namespace

TEST_F(QuestsMapControlTest, QuestsWithASignInAnExistingLevelGetMarksInOrderAfterTheHeroAndTeleports)
{
    AddQuest(1, 5, "Five", 512, 512, 1);
    AddQuest(1, 6, "Six", 600, 512, 0);
    AddQuest(1, 7, "No sign", 512, 512, 1, -1);
    m_game.AddTeleport(1, 100, 100, QUESTS_MAP_TELEPORT_ON, 0);
    m_game.AddTeleport(1, 200, 200, 0, 0);  // switched off: the quests map leaves it out
    CQuestsMapControl& map = OpenMap();

    EXPECT_EQ(KindsOf(map), (std::vector<int>{QUESTS_MARK_HERO, QUESTS_MARK_TELEPORT, QUESTS_MARK_QUEST,
                                              QUESTS_MARK_QUEST}));
    const SQuestsMapMark* pFive = FindMark(map, QUESTS_MARK_QUEST, 5);
    ASSERT_NE(pFive, nullptr);
    EXPECT_EQ(pFive->nPhase, 1);
    EXPECT_EQ(FindMark(map, QUESTS_MARK_QUEST, 6)->nPhase, 2);
    // Level and map y both run south from the northern edge: (512, 512) of the first level is map (512, 512).
    EXPECT_EQ(pFive->nMapX, 512);
    EXPECT_EQ(pFive->nMapY, 512);
    EXPECT_EQ(map.GetView().nCentreX, 1024) << "centred on the hero";
    EXPECT_FLOAT_EQ(map.GetView().fZoom, 0.75f);
    EXPECT_TRUE(pFive->bVisible);
    EXPECT_EQ(pFive->nScreenX, 67);
    EXPECT_EQ(pFive->nScreenY, 67);
    EXPECT_FALSE(pFive->strTooltip.IsEmpty());
    // The teleport of the second level lies off to the right at this zoom.
    EXPECT_FALSE(map.GetMarks()[1].bVisible);
}

TEST_F(QuestsMapControlTest, ZoomLimitsOfAQuestAndTheHideSolvedFlagDecideWhatShows)
{
    AddQuest(1, 5, "Near", 512, 1536, 1);
    m_player.SetQuestValue7(5, 100);  // shown from 100 percent
    AddQuest(1, 6, "Solved", 600, 1536, 2);
    CQuestsMapControl& map = OpenMap();
    EXPECT_FALSE(FindMark(map, QUESTS_MARK_QUEST, 5)->bVisible);
    map.SetZoom(1.0f);
    EXPECT_TRUE(FindMark(map, QUESTS_MARK_QUEST, 5)->bVisible);
    EXPECT_TRUE(FindMark(map, QUESTS_MARK_QUEST, 6)->bVisible);

    QuestsMapSavedState().bHideSolved = 1;
    map.UpdateIcons();
    EXPECT_TRUE(FindMark(map, QUESTS_MARK_QUEST, 5)->bVisible);
    EXPECT_FALSE(FindMark(map, QUESTS_MARK_QUEST, 6)->bVisible);
    // The quests switch hides them all.
    QuestsMapSavedState().bQuests = 0;
    map.UpdateIcons();
    EXPECT_FALSE(FindMark(map, QUESTS_MARK_QUEST, 5)->bVisible);
}

TEST_F(QuestsMapControlTest, AShortPressOnAQuestMarkSelectsItInTheLogAndADragScrollsInstead)
{
    AddQuest(3, 5, "Five", 512, 512, 1);
    AddQuest(4, 9, "Nine", 2000, 100, 1);
    CQuestsMapControl& map = OpenMap();
    CQuestsLogControl& log = AddControl(new CQuestsLogControl);
    ASSERT_EQ(log.GetDirs().size(), 2u);
    EXPECT_FALSE(log.GetDirs()[0].bOpen);

    // Less than two pixels of movement is a click.
    EXPECT_EQ(m_pDialog->OnMouseMove(67, 67, MOUSE_FLAG_LBUTTON), MOUSE_MOVE_CANDIDATE);
    m_pDialog->OnMouseMove(68, 67, MOUSE_FLAG_LBUTTON);
    m_pDialog->OnLButtonUp(68, 67, 0);
    EXPECT_TRUE(log.GetDirs()[0].bOpen);
    EXPECT_TRUE(log.GetDirs()[0].arrItems[0].bOpen);
    EXPECT_FALSE(log.GetDirs()[1].bOpen);

    // A drag scrolls the map (the scroll direction setting moves the centre against the pointer) and
    // its release clicks nothing.
    const int nCentre = map.GetView().nCentreX;
    m_pDialog->OnMouseMove(100, 200, MOUSE_FLAG_LBUTTON);
    m_pDialog->OnMouseMove(90, 200, MOUSE_FLAG_LBUTTON);
    EXPECT_GT(map.GetView().nCentreX, nCentre);
    EXPECT_EQ(m_host.m_nCursorX, 100) << "the pointer is put back where the drag took hold";
    EXPECT_EQ(m_host.m_nCursorY, 200);
    log.SelectQuest(9);
    m_pDialog->OnLButtonUp(67, 67, 0);
    EXPECT_FALSE(log.GetDirs()[0].bOpen) << "the drag's release is no click";
}

TEST_F(QuestsMapControlTest, ShowQuestCentresOnTheQuestAndTeleportsThatLeaveTheirListLoseTheirMarks)
{
    AddQuest(1, 5, "Far", 1900, 148, 1);
    CStoreable* pGate = m_game.AddTeleport(0, 300, 300, QUESTS_MAP_TELEPORT_ON, 0);
    m_game.AddTeleport(0, 400, 300, QUESTS_MAP_TELEPORT_ON, 0);
    CQuestsMapControl& map = OpenMap();
    map.ShowQuest(5);
    EXPECT_EQ(map.GetMarks()[size_t(map.GetSelected())].nId, 5);
    EXPECT_EQ(map.GetView().nCentreX, 1900);
    EXPECT_EQ(map.GetView().nCentreY, 768) << "kept inside the grid";

    m_game.m_mapTeleports[0].erase(m_game.m_mapTeleports[0].begin());
    ASSERT_EQ(map.GetMarks().size(), 4u);
    map.Refresh(1);
    ASSERT_EQ(map.GetMarks().size(), 3u);
    for (const SQuestsMapMark& mark : map.GetMarks())
        EXPECT_NE(mark.pObject.Get(), pGate);
    EXPECT_EQ(map.GetMarks()[size_t(map.GetSelected())].nId, 5) << "the selection moved with its mark";
}

TEST_F(QuestsMapControlTest, LayerButtonsFollowTheLayerAndTheViewIsKeptForTheNextOpening)
{
    m_game.m_arrLevels.push_back({2, 0, 0, 1024, 1024, 1, 4, 4, 1});
    CQuestsMapControl& map = OpenMap();
    ASSERT_EQ(map.GetLayerCount(), 2);
    EXPECT_EQ(map.GetLayer(), 0);
    map.OnItemCommand(QUESTS_MAP_LAYER_DOWN_ID);
    EXPECT_EQ(map.GetLayer(), 1);
    EXPECT_EQ(map.GetView().nTileWidth, 1024);
    EXPECT_EQ(map.GetTileLevel(0, 0)->nSlot, 2);
    EXPECT_EQ(map.GetTileLevel(1, 0), nullptr);
    map.SetZoom(0.9f);
    const int nCentreX = map.GetView().nCentreX;
    m_pDialog->DestroyWindow();
    m_pDialog.Release();
    EXPECT_FLOAT_EQ(QuestsMapSavedState().fZoom, 0.9f);
    EXPECT_EQ(QuestsMapSavedState().nCentreX, nCentreX);
    ResetQuestsMapSavedView();
    EXPECT_LT(QuestsMapSavedState().fZoom, 0.0f);
}

TEST_F(QuestsMapControlTest, TheTeleportMapShowsOnlyReachableTeleportsOtherThanItsSource)
{
    const uint32_t nReceiving = QUESTS_MAP_TELEPORT_ON | QUESTS_MAP_TELEPORT_RECEIVING;
    CStoreable* pSource = m_game.AddTeleport(0, 300, 300, nReceiving, 1);
    CStoreable* pPortal = m_game.AddTeleport(0, 900, 300, nReceiving, 1);
    m_game.AddTeleport(0, 900, 500, nReceiving, 0);                  // a fixed teleport
    m_game.AddTeleport(0, 900, 700, QUESTS_MAP_TELEPORT_ON, 2);      // not receiving
    CStoreable* pBlocked = m_game.AddTeleport(0, 500, 700, nReceiving, 2);
    m_game.m_mapFacts[pBlocked].bLevelBlocked = true;
    AddQuest(1, 5, "Quest", 512, 1536, 1);
    OpenHost();
    CActiveTeleportMapControl& map = AddControl(new CActiveTeleportMapControl(pSource));
    ASSERT_EQ(KindsOf(map), (std::vector<int>{QUESTS_MARK_HERO, QUESTS_MARK_TELEPORT}));
    EXPECT_EQ(map.GetMarks()[1].pObject.Get(), pPortal);

    // The hero's mark is no choice.
    EXPECT_EQ(map.OnIconClicked(0), 0);
    EXPECT_TRUE(m_orders.m_arrTypes.empty());
    // A teleport that stopped receiving after the map was built: nothing is issued, nothing closes.
    m_game.m_mapFacts[pPortal].nFlagWord = QUESTS_MAP_TELEPORT_ON;
    EXPECT_EQ(map.OnIconClicked(1), 1);
    EXPECT_TRUE(m_orders.m_arrTypes.empty());
    EXPECT_TRUE(m_pDialog->IsCreated());

    // The pad line offers the travel while a teleport is selected, then the map's own lines.
    CPadHintPanel panel;
    g_bPadInfoSwitch = 1;
    map.SelectIcon(-1);
    map.ShowPadContext(0);
    EXPECT_LT(panel.Text().Find(u"translateXPadContextMsgTeleportsMapSelect"), 0) << "nothing selected";
    map.SelectIcon(1);
    map.ShowPadContext(0);
    const int nSelect = panel.Text().Find(u"translateXPadContextMsgTeleportsMapSelect");
    EXPECT_GE(nSelect, 0);
    EXPECT_LT(nSelect, panel.Text().Find(u"translateXPadContextMsgMapScroll")) << "the travel comes first";
}

TEST(QuestsMapTextures, ExploredMasksRunFromTheNorthernEdgeAndKeepTheirAlphaInAColourFormat)
{
    // Seen: the left column and the top (northern) row, square row 0 of the level.
    const auto seen = [](int x, int y) { return x == 0 || y == 0; };
    const std::vector<uint8_t> arrAlpha = BuildExploredMaskTexels(GFXFMT_A8, 3, 2, 0x80, seen);
    EXPECT_EQ(arrAlpha, (std::vector<uint8_t>{0, 0, 0, 0, 0x80, 0x80}));
    const std::vector<uint8_t> arrColour = BuildExploredMaskTexels(GFXFMT_A8R8G8B8, 3, 2, 0x80, seen);
    ASSERT_EQ(arrColour.size(), 24u);
    EXPECT_EQ(arrColour[7], 0);
    EXPECT_EQ(arrColour[19], 0x80);
    EXPECT_EQ(arrColour[16], 0) << "the colour stays black: only the alpha tints";
    EXPECT_EQ(arrColour[23], 0x80);
}

TEST(QuestsMapTextures, PictureNamesMustStayInsideTheData)
{
    struct SCase {
        const char* szName;
        bool bInside;
    };
    for (const SCase& c : {SCase{"Levels\\MipMaps\\Town@0.dds", true}, SCase{"C:\\Windows\\x.dds", false},
                           SCase{"\\etc\\x.dds", false}, SCase{"Levels\\..\\..\\x.dds", false}, SCase{"", false}})
        EXPECT_EQ(IsDataPictureName(CSStringA(c.szName)), c.bInside) << c.szName;
}

// The pictures lie beside the level files, in the data folder's top (not in its textures folder).
class QuestsMapTexturesTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        m_pFolder = std::make_unique<CMapPictureFolder>();
        m_pFolder->AddPicture("Levels/Picture.dds", 4, 0xFF20A020);
    }
    void TearDown() override
    {
        m_pFolder.reset();
        CNullInterfaceTest::TearDown();
    }
    std::unique_ptr<CMapPictureFolder> m_pFolder;
};

TEST_F(QuestsMapTexturesTest, ResidentPicturesStayWithinTheBudgetNearestFirstAndGoWithTheirTiles)
{
    CFakeQuestsGame game;
    for (int i = 0; i < 4; ++i) {
        game.m_arrLevels.push_back({i, i, 0, 2048, 2048, 0, 4, 2, 0});
        game.m_mapPictures[i] = "Levels\\Picture.dds";
    }
    EXPECT_EQ(ExploredMaskFormat(*m_pInterface->GetDevice()), uint32_t(GFXFMT_A8));
    CQuestsMapTextures textures;
    std::vector<const SQuestsMapLevel*> arrVisible{&game.m_arrLevels[2], &game.m_arrLevels[0], &game.m_arrLevels[3]};
    EXPECT_TRUE(textures.Update(arrVisible, 0, 2, game, 0x80000000, 0xFF000000));
    EXPECT_EQ(textures.GetResidentCount(), 2);
    EXPECT_NE(textures.GetPicture(2), nullptr);
    EXPECT_NE(textures.GetMask(0), nullptr);
    EXPECT_EQ(textures.GetPicture(3), nullptr) << "beyond the budget";

    // The same view loads nothing more; a new step reloads the pictures; hidden levels let theirs go.
    EXPECT_FALSE(textures.Update(arrVisible, 0, 2, game, 0x80000000, 0xFF000000));
    game.m_arrPictureSteps.clear();
    EXPECT_TRUE(textures.Update(arrVisible, 1, 2, game, 0x80000000, 0xFF000000));
    EXPECT_EQ(game.m_arrPictureSteps, (std::vector<int>{1, 1}));
    EXPECT_TRUE(textures.Update({&game.m_arrLevels[3]}, 1, 2, game, 0x80000000, 0xFF000000));
    EXPECT_EQ(textures.GetResidentCount(), 1);
    EXPECT_EQ(textures.GetMask(2), nullptr);
}

TEST_F(QuestsMapTexturesTest, APictureIsReadFromBesideTheLevelAndAMissingOneLeavesTheTileWithout)
{
    CFakeQuestsGame game;
    game.m_arrLevels.push_back({0, 0, 0, 2048, 2048, 0, 4, 2, 0});
    game.m_arrLevels.push_back({1, 1, 0, 2048, 2048, 0, 4, 2, 0});
    game.m_mapPictures[0] = "Levels\\Picture.dds";
    game.m_mapPictures[1] = "Levels\\Missing.dds";
    CQuestsMapTextures textures;
    textures.Update({&game.m_arrLevels[0], &game.m_arrLevels[1]}, 0, 2, game, 0x80000000, 0xFF000000);
    c_D3DTEXTURE* pPicture = textures.GetPicture(0);
    ASSERT_NE(pPicture, nullptr);
    pPicture->WaitReady();
    EXPECT_EQ(pPicture->m_nSrcWidth, 4) << "the level's own picture, not the default texture";
    EXPECT_EQ(textures.GetPicture(1), nullptr);
    EXPECT_NE(textures.GetMask(1), nullptr) << "the explored mask is made all the same";
}

TEST_F(QuestsMapControlTest, ThePadsSwitchMenuFlipsOneSwitchAndCloses)
{
    CQuestsMapControl& map = OpenMap();
    // Without the locations switch on the page the menu does not open.
    map.OnPadButton(0, 13);
    EXPECT_FALSE(map.IsSwitchMenuOpen());
    auto* pSwitch = new CSButton;
    ASSERT_TRUE(pSwitch->Create(CSStringW(), 0, 0, {10, 10, 30, 30}, m_pDialog.Get(), QUESTS_MAP_SWITCH_LOCATIONS_ID,
                                nullptr));
    map.OnPadButton(0, 13);
    ASSERT_TRUE(map.IsSwitchMenuOpen());
    EXPECT_FALSE(map.GetSwitchMenuLine().IsEmpty());
    EXPECT_TRUE(map.OnPadButton(0, 3)) << "other buttons are swallowed";
    EXPECT_TRUE(map.IsSwitchMenuOpen());
    map.OnPadButton(0, 13);
    EXPECT_FALSE(map.IsSwitchMenuOpen());
    EXPECT_EQ(QuestsMapSavedState().bLocations, 0);
    EXPECT_FALSE(pSwitch->GetStateWord() & CTRL_CHECKED);
    map.OnPadButton(0, 13);
    map.OnPadButton(0, 12);
    EXPECT_EQ(QuestsMapSavedState().bTeleports, 0);
    EXPECT_EQ(QuestsMapSavedState().bLocations, 0);
}

TEST_F(QuestsMapControlTest, TheMarkNearestThePointerIsTheOneWhoseTooltipShows)
{
    AddQuest(1, 5, "Five", 512, 1536, 1);   // at (67, 67)
    AddQuest(1, 6, "Six", 1024, 1536, 1);   // at (200, 67)
    CQuestsMapControl& map = OpenMap();
    m_host.m_nCursorX = 180;
    m_host.m_nCursorY = 90;
    map.OnTimer();
    ASSERT_GE(map.GetHoverMark(), 0);
    const SQuestsMapMark& six = map.GetMarks()[size_t(map.GetHoverMark())];
    EXPECT_EQ(six.nId, 6);
    ASSERT_NE(six.pTooltip.Get(), nullptr);
    EXPECT_TRUE(six.pTooltip->IsPinned()) << "shown";
    EXPECT_FALSE(FindMark(map, QUESTS_MARK_QUEST, 5)->pTooltip->IsPinned());
    // A mark that leaves the view loses its tip; the hero's mark has no text and never takes the pointer.
    map.SetZoom(1.0f);
    m_host.m_nCursorX = 200;
    m_host.m_nCursorY = 200;
    map.OnTimer();
    EXPECT_NE(map.GetMarks()[size_t(map.GetHoverMark())].nKind, QUESTS_MARK_HERO);
}

TEST_F(QuestsMapControlTest, ThePadLineOffersWhatTheMapCanDoNow)
{
    CQuestsMapControl& map = OpenMap();
    CPadHintPanel panel;
    g_bPadInfoSwitch = 1;
    constexpr const char* ZOOM = "translateXPadContextMsgMapZoom";
    constexpr const char* SCROLL = "translateXPadContextMsgMapScroll";
    constexpr const char* HIDES = "translateXPadContextMsgBackHidesInfo";
    ASSERT_GT(map.GetZoomLimits().fMax, map.GetZoomLimits().fMin);
    ASSERT_EQ(map.GetLayerCount(), 1);
    map.ShowPadContext(0);
    EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({ZOOM, SCROLL, HIDES})) << "one layer, no switches, no log";

    auto* pSwitch = new CSButton;
    ASSERT_TRUE(pSwitch->Create(CSStringW(), 0, 0, {10, 10, 30, 30}, m_pDialog.Get(), QUESTS_MAP_SWITCH_LOCATIONS_ID,
                                nullptr));
    AddControl(new CQuestsLogControl);
    map.ShowPadContext(0);
    EXPECT_EQ(panel.Text(), CPadHintPanel::Lines({ZOOM, "translateXPadContextMsgMapSwitchLocationsTeleportsSolved",
                                                  SCROLL, "translateXPadContextMsgQuestsLog", HIDES}));
}

// With the pad, a held d-pad or right-stick direction scrolls the map by the time that passed, a diagonal
// as fast as a straight push and the pixels' fractions carried from step to step; with nothing held, or
// with the mouse driving, nothing scrolls.
TEST_F(QuestsMapControlTest, AHeldPadDirectionScrollsTheMapByTheTimeThatPassed)
{
    CQuestsMapControl& map = OpenMap();
    // The nearest view, from the map's middle: room to scroll every way.
    map.SetZoom(map.GetZoomLimits().fMin);
    m_host.m_bPad = 1;
    m_host.m_nTime = 100;
    map.OnTimer();
    const SQuestsMapView start = map.GetView();
    const auto Pixels = [](float fSeconds, float fAxis) {
        return fAxis * 500.0f * GetInterfaceFactor() * fSeconds;
    };
    const auto WorldX = [&](int nPixels) {
        int nWorldX = 0, nWorldY = 0;
        QuestsMapScreenToWorldDelta(start, nPixels, 0, nWorldX, nWorldY);
        return nWorldX;
    };
    const auto WorldY = [&](int nPixels) {
        int nWorldX = 0, nWorldY = 0;
        QuestsMapScreenToWorldDelta(start, 0, nPixels, nWorldX, nWorldY);
        return nWorldY;
    };

    // A tenth of a second to the right.
    m_host.m_arrHeldPadCodes = {PAD_BUTTON_DPAD_RIGHT};
    m_host.m_nTime = 103;
    map.OnTimer();
    const int nRight = int(Pixels(0.1f, 1.0f));
    EXPECT_EQ(map.GetView().nCentreX, start.nCentreX + WorldX(nRight));
    EXPECT_EQ(map.GetView().nCentreY, start.nCentreY);

    // Three thirtieths down and to the left on the right stick: the fractions add up over the steps.
    m_host.m_arrHeldPadCodes = {PAD_BUTTON_RIGHT_STICK_LEFT, PAD_BUTTON_RIGHT_STICK_DOWN};
    for (uint32_t nTime : {104u, 105u, 106u}) {
        m_host.m_nTime = nTime;
        map.OnTimer();
    }
    // Each step moves the whole pixels the time so far adds up to.
    int nLeft = 0, nDown = 0;
    for (int nStep = 1; nStep <= 3; ++nStep) {
        const float fStep = Pixels(1.0f / 30.0f, 0.70710677f);
        const int nPixels = int(fStep * float(nStep)) - int(fStep * float(nStep - 1));
        nLeft += WorldX(nPixels);
        nDown += WorldY(nPixels);
    }
    EXPECT_EQ(map.GetView().nCentreX, start.nCentreX + WorldX(nRight) - nLeft);
    EXPECT_EQ(map.GetView().nCentreY, start.nCentreY + nDown);

    const SQuestsMapView held = map.GetView();
    m_host.m_arrHeldPadCodes.clear();
    m_host.m_nTime = 109;
    map.OnTimer();
    m_host.m_arrHeldPadCodes = {PAD_BUTTON_DPAD_UP};
    m_host.m_bPad = 0;
    m_host.m_nTime = 112;
    map.OnTimer();
    EXPECT_EQ(map.GetView().nCentreX, held.nCentreX);
    EXPECT_EQ(map.GetView().nCentreY, held.nCentreY);
}

// The camera's zoom key, pressed on the map's dialog, zooms out step by step and from the widest view back
// to the nearest; other keys leave the zoom alone.
TEST_F(QuestsMapControlTest, TheZoomKeyStepsOutAndFromTheWidestViewBackToTheNearest)
{
    // Key 'Z' runs the camera's zoom key command.
    CPageKeysGame game({{'Z', KEY_COMMAND_CAMERA_ZOOM_STEP}});
    IGameInterface* pPrevious = SetGameInterface(&game);
    CQuestsMapControl& map = OpenMap();
    const SQuestsMapZoomLimits limits = map.GetZoomLimits();
    ASSERT_LT(limits.fMin, limits.fMax);
    map.SetZoom(limits.fMin);
    m_pDialog->OnKeyDown('X', 0);
    EXPECT_EQ(map.GetView().fZoom, limits.fMin);
    float fZoom = limits.fMin;
    for (int nStep = 0; nStep < 16 && fZoom < limits.fMax; ++nStep) {
        m_pDialog->OnKeyDown('Z', 0);
        EXPECT_GT(map.GetView().fZoom, fZoom);
        fZoom = map.GetView().fZoom;
    }
    ASSERT_EQ(fZoom, limits.fMax);
    m_pDialog->OnKeyDown('Z', 0);
    EXPECT_EQ(map.GetView().fZoom, limits.fMin);
    SetGameInterface(pPrevious);
}

// The zoom key may be an extra mouse button; while a text entry of the screen has the keys, the key does
// not zoom.
TEST_F(QuestsMapControlTest, TheZoomKeyMayBeAMouseButtonAndWaitsWhileATextEntryHasTheKeys)
{
    constexpr int MOUSE_BUTTON_4 = 515;
    CPageKeysGame game({{'Z', KEY_COMMAND_CAMERA_ZOOM_STEP}, {MOUSE_BUTTON_4, KEY_COMMAND_CAMERA_ZOOM_STEP}});
    IGameInterface* pPrevious = SetGameInterface(&game);
    CQuestsMapControl& map = OpenMap();
    const SQuestsMapZoomLimits limits = map.GetZoomLimits();
    map.SetZoom(limits.fMin);
    // The button as the interface root hands it to the dialog under the pointer.
    m_pDialog->WindowProc(IMSG_XBUTTONDOWN, MOUSE_BUTTON_4, MOUSE_BUTTON_4);
    const float fStepped = map.GetView().fZoom;
    EXPECT_GT(fStepped, limits.fMin) << "the mouse button zoomed out";

    auto* pEdit = new CSEdit;
    ASSERT_TRUE(pEdit->Create(nullptr, m_pDialog.Get(), WS_VISIBLE | WS_POPUP, {10, 10, 200, 30}, 4711));
    m_pDialog->SetFocus(pEdit, 0);
    // With Alt the key passes the text entry on its way; the screen still does not zoom under it.
    constexpr int ALT = 0x1000000;
    m_pDialog->OnKeyDown('Z' | ALT, 0);
    EXPECT_EQ(map.GetView().fZoom, fStepped) << "a text entry has the keys";
    m_pDialog->SetFocus(nullptr, 0);
    m_pDialog->OnKeyDown('Z' | ALT, 0);
    EXPECT_NE(map.GetView().fZoom, fStepped) << "without it the key zooms";
    SetGameInterface(pPrevious);
}

// The pad's zoom step on a quest that lies in a lower level the hero never entered takes the map back to
// the surface and lets go of the quest; on a quest in a level the hero knows it zooms out as ever.
TEST_F(QuestsMapControlTest, ThePadsZoomStepOnAQuestInAnUnknownLowerLevelGoesBackToTheSurface)
{
    constexpr int PAD_ZOOM_STEP_CODE = 7;
    m_game.m_arrLevels[0].nLayer = 1;
    m_game.m_arrLevels[0].bLowerLayerLook = 1;
    AddQuest(1, 5, "Below", 512, 512, 1);
    for (const bool bVisited : {false, true}) {
        m_game.m_arrLevels[0].bVisited = bVisited ? 1 : 0;
        CQuestsMapControl& map = OpenMap();
        map.ShowQuest(5);
        ASSERT_EQ(map.GetLayer(), 1) << bVisited;
        ASSERT_GE(map.GetSelected(), 0) << bVisited;
        const float fZoom = map.GetView().fZoom;
        EXPECT_TRUE(map.OnPadButton(0, PAD_ZOOM_STEP_CODE));
        if (bVisited) {
            EXPECT_EQ(map.GetLayer(), 1);
            EXPECT_GE(map.GetSelected(), 0);
            EXPECT_NE(map.GetView().fZoom, fZoom) << "a known level: the zoom steps";
        } else {
            EXPECT_EQ(map.GetLayer(), 0) << "the surface";
            EXPECT_LT(map.GetSelected(), 0) << "the quest is let go";
            EXPECT_EQ(map.GetView().fZoom, fZoom);
        }
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        ResetQuestsMapSavedView();
    }
}

// With nothing selected the stick searches from the pad's pointer, not from the map's centre: pushed left
// from beside the right mark, it is that mark the pad takes.
TEST_F(QuestsMapControlTest, TheStickSearchesFromThePointerWhenNothingIsSelected)
{
    m_host.m_bPad = 1;
    AddQuest(1, 5, "West", 512, 1024, 1);
    AddQuest(1, 6, "East", 1536, 1024, 1);
    CQuestsMapControl& map = OpenMap();
    const SQuestsMapMark* pWest = FindMark(map, QUESTS_MARK_QUEST, 5);
    const SQuestsMapMark* pEast = FindMark(map, QUESTS_MARK_QUEST, 6);
    ASSERT_TRUE(pWest && pEast && pWest->bVisible && pEast->bVisible);
    const int nCentreX = (map.GetView().rcMap.left + map.GetView().rcMap.right) / 2;
    ASSERT_LT(pWest->nScreenX, nCentreX);
    ASSERT_GT(pEast->nScreenX, nCentreX);
    const int nEastX = pEast->nScreenX;
    m_host.m_nCursorX = nEastX + 10;
    m_host.m_nCursorY = pEast->nScreenY;
    EXPECT_TRUE(map.OnPadButton(0, PAD_STICK_LEFT));
    ASSERT_GE(map.GetSelected(), 0);
    EXPECT_EQ(map.GetMarks()[size_t(map.GetSelected())].nId, 6);
    EXPECT_EQ(m_host.m_nCursorX, nEastX) << "the pointer on the mark";
}
