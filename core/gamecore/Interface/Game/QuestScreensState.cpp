/*
 * Copies the places of the quest screens, the alchemy list and the round map's zoom between the
 * state those screens share and the record of a save. The accessors give references to that shared
 * state, so storing reads what it holds now, while loading and resetting write straight into it.
 * Storing and loading use the same word indexes, so a changed slot must change in both. Values are
 * stored as they stand; sorting and limiting happen on loading.
 */
#include "gamecore/Interface/Game/QuestScreensState.h"

#include "gamecore/Interface/Game/GameInterfaceState.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"

#include <algorithm>

namespace {

// Places in the record's six quests-map words.
enum EQuestMapWord { WORD_LOCATIONS, WORD_QUESTS, WORD_TELEPORTS, WORD_CENTRE_X, WORD_CENTRE_Y, WORD_CENTRE_Z };
// The record's three scroll words: the log's scroll, the alchemy list's scroll and its filter.
constexpr int SCROLL_QUESTS_LOG = 0;
constexpr int SCROLL_ALCHEMY_LIST = 1;
constexpr int SCROLL_ALCHEMY_FILTER = 2;

} // namespace

void StoreQuestScreensState(SGameInterfaceState& state)
{
    const SQuestsMapSavedState& map = QuestsMapSavedState();
    state.m_anQuestMap[WORD_LOCATIONS] = map.bLocations;
    state.m_anQuestMap[WORD_QUESTS] = map.bQuests;
    state.m_anQuestMap[WORD_TELEPORTS] = map.bTeleports;
    state.m_anQuestMap[WORD_CENTRE_X] = map.nCentreX;
    state.m_anQuestMap[WORD_CENTRE_Y] = map.nCentreY;
    state.m_anQuestMap[WORD_CENTRE_Z] = map.nCentreZ;
    state.m_fQuestMapZoom = map.fZoom;
    state.m_bHideSolved = map.bHideSolved;
    const SQuestsLogSavedState& log = QuestsLogSavedState();
    state.m_arrOpenEntries = log.arrOpenEntries;
    state.m_anScrolls[SCROLL_QUESTS_LOG] = log.nScroll;
    state.m_anScrolls[SCROLL_ALCHEMY_LIST] = AlchemyListSavedState().nScroll;
    state.m_anScrolls[SCROLL_ALCHEMY_FILTER] = AlchemyListSavedState().bHideMissing;
    state.m_nMapScale = MapDialogZoom();
}

void LoadQuestScreensState(const SGameInterfaceState& state)
{
    SQuestsMapSavedState& map = QuestsMapSavedState();
    map.bLocations = state.m_anQuestMap[WORD_LOCATIONS];
    map.bQuests = state.m_anQuestMap[WORD_QUESTS];
    map.bTeleports = state.m_anQuestMap[WORD_TELEPORTS];
    map.nCentreX = state.m_anQuestMap[WORD_CENTRE_X];
    map.nCentreY = state.m_anQuestMap[WORD_CENTRE_Y];
    map.nCentreZ = state.m_anQuestMap[WORD_CENTRE_Z];
    map.fZoom = state.m_fQuestMapZoom;
    map.bHideSolved = state.m_bHideSolved;
    SQuestsLogSavedState& log = QuestsLogSavedState();
    // The record is const, so its entries are copied first and the sort below works on the log's
    // own list.
    log.arrOpenEntries = state.m_arrOpenEntries;
    // The log finds entries by a sorted search.
    std::sort(log.arrOpenEntries.begin(), log.arrOpenEntries.end());
    log.nScroll = state.m_anScrolls[SCROLL_QUESTS_LOG];
    // A list scrolled down has a negative offset; a hostile save's positive one would leave a gap on top.
    AlchemyListSavedState().nScroll = std::min(state.m_anScrolls[SCROLL_ALCHEMY_LIST], 0);
    // Any non-zero word counts as set: a stored 5 comes back as 1.
    AlchemyListSavedState().bHideMissing = state.m_anScrolls[SCROLL_ALCHEMY_FILTER] != 0 ? 1 : 0;
    // A zoom outside the range takes the nearer bound; the cast gives std::clamp one common type
    // for its three arguments.
    MapDialogZoom() = std::clamp(int(state.m_nMapScale), MAP_ZOOM_MIN, MAP_ZOOM_MAX);
}

void ResetQuestScreensState()
{
    // Assigning a freshly made struct replaces every member at once, so a field added to it later
    // is reset here too.
    QuestsMapSavedState() = SQuestsMapSavedState();
    QuestsLogSavedState() = SQuestsLogSavedState();
    AlchemyListSavedState() = SAlchemyListSavedState();
    // The zoom is a bare number without a struct to supply its default, so its starting value is
    // named here.
    MapDialogZoom() = INTERFACE_DEFAULT_MAP_SCALE;
}
