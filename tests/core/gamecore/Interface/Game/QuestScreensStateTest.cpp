// The quest screens' places travel with the interface's state: what a save writes comes back on loading,
// and a new game starts the screens afresh.
#include "gamecore/Interface/Game/QuestScreensState.h"

#include "gamecore/Interface/Game/GameInterfaceState.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"

#include <gtest/gtest.h>

TEST(QuestScreensState, TheScreensPlacesGoIntoTheRecordAndComeBack)
{
    SQuestsMapSavedState& map = QuestsMapSavedState();
    map = {100, 200, 0, 1.5f, 0, 1, 1, 1};
    QuestsLogSavedState() = {{-3, 12}, -40};
    MapDialogZoom() = 16;
    AlchemyListSavedState() = {-25, 1};
    SGameInterfaceState state;
    StoreQuestScreensState(state);

    ResetQuestScreensState();
    EXPECT_EQ(QuestsMapSavedState().nCentreX, -1);
    EXPECT_EQ(QuestsMapSavedState().bLocations, 1);
    EXPECT_TRUE(QuestsLogSavedState().arrOpenEntries.empty());
    EXPECT_EQ(MapDialogZoom(), 32);
    EXPECT_EQ(AlchemyListSavedState().nScroll, 0);
    EXPECT_EQ(AlchemyListSavedState().bHideMissing, 0);

    LoadQuestScreensState(state);
    EXPECT_EQ(QuestsMapSavedState().nCentreY, 200);
    EXPECT_FLOAT_EQ(QuestsMapSavedState().fZoom, 1.5f);
    EXPECT_EQ(QuestsMapSavedState().bLocations, 0);
    EXPECT_EQ(QuestsMapSavedState().bHideSolved, 1);
    EXPECT_EQ(QuestsLogSavedState().arrOpenEntries, (std::vector<int>{-3, 12}));
    EXPECT_EQ(QuestsLogSavedState().nScroll, -40);
    EXPECT_EQ(MapDialogZoom(), 16);
    EXPECT_EQ(AlchemyListSavedState().nScroll, -25);
    EXPECT_EQ(AlchemyListSavedState().bHideMissing, 1);

    // A damaged zoom stays within the map's steps; a damaged alchemy scroll never leaves a gap above.
    state.m_nMapScale = 1000;
    state.m_anScrolls[1] = 30;
    LoadQuestScreensState(state);
    EXPECT_EQ(MapDialogZoom(), MAP_ZOOM_MAX);
    EXPECT_EQ(AlchemyListSavedState().nScroll, 0);
    ResetQuestScreensState();
}
