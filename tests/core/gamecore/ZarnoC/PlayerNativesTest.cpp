// The Player natives through a compiled unit: the player word is its live interface object, and what only
// the local player sees or does acts for the local player alone.
#include "gamecore/ZarnoC/PlayerNatives.h"

#include "NativeTestWorld.h"
#include "ScriptNativeCall.h"
#include "enginecore/Misc/MemAlloc.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Interface/PlayerInterface.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <memory>

using namespace zctest;

namespace {
class PlayerNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override { return {1082, 1006, 963, 1076, 1028, 1077, 1002, 1003, 1004, 1005}; }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pLocal = std::make_unique<CPlayerInterface>();
        m_pLocal->SetSlot(GetScriptSession().GetLocalPlayerNumber());
        m_pRemote = std::make_unique<CPlayerInterface>();
        m_pRemote->SetSlot(GetScriptSession().GetLocalPlayerNumber() + 3);
    }
    uint32_t Local() const { return W(m_pLocal.get()); }
    uint32_t Remote() const { return W(m_pRemote.get()); }

    std::unique_ptr<CPlayerInterface> m_pLocal;
    std::unique_ptr<CPlayerInterface> m_pRemote;
};
}  // namespace

TEST_F(PlayerNatives, APlayerWordMustBeALivePlayer)
{
    EXPECT_EQ(Native(1082, {Remote()}), GetScriptSession().GetLocalPlayerNumber() + 3);
    m_pRemote->BeginConversation();
    EXPECT_EQ(Native(1006, {Remote()}), 1);
    EXPECT_EQ(Native(1006, {Local()}), 0);
    EXPECT_EQ(Native(963, {Local(), 5}), 0);
    // A world script object is no player, and a player that went away is no longer one.
    EXPECT_EQ(Native(1006, {Level()}), 0);
    const uint32_t nGone = Remote();
    m_pRemote.reset();
    EXPECT_EQ(Native(1082, {nGone}), 0);
}

TEST_F(PlayerNatives, OnlyTheLocalPlayerRevealsTheMap)
{
    ASSERT_FALSE(m_level.IsSquareExplored(8, 8));
    Native(1028, {Remote(), Level(), 8 * 256, 8 * 256, 2 * 256});
    EXPECT_FALSE(m_level.IsSquareExplored(8, 8)) << "another player's machine shows nothing";
    Native(1028, {Local(), Level(), 8 * 256, 8 * 256, 2 * 256});
    EXPECT_TRUE(m_level.IsSquareExplored(8, 8));
    EXPECT_TRUE(m_level.IsSquareExplored(9, 8));
    EXPECT_FALSE(m_level.IsSquareExplored(13, 8));
}

TEST_F(PlayerNatives, TheFadeStateNeedsAPlayerAndALevelScript)
{
    EXPECT_EQ(Native(1076, {Local(), Level()}), 40) << "the screen is not faded out";
    EXPECT_EQ(Native(1076, {Local(), 0}), 0);
    EXPECT_EQ(Native(1076, {0, Level()}), 0);
}

TEST_F(PlayerNatives, ACutsceneTrackThatDoesNotLoadBeginsNoScriptPause)
{
    Native(1077, {Local(), 7, 1, 0x10, Level(), ArenaText("Missing.trk")});
    EXPECT_FALSE(m_pLocal->IsInScriptPause());
    EXPECT_FALSE(IsCutsceneTrackRunning());
    // Without a level script or a track name nothing happens either.
    Native(1077, {Local(), 7, 1, 0x10, 0, ArenaText("Missing.trk")});
    Native(1077, {Local(), 7, 1, 0x10, Level(), 0});
    EXPECT_FALSE(m_pLocal->IsInScriptPause());
}

TEST_F(PlayerNatives, TheCameraPlacementIsReadOnTheLocalMachineOnly)
{
    // Script variables live in the guest arena.
    int32_t* anOut = static_cast<int32_t*>(MEM_ALLOC(5 * sizeof(int32_t)));
    std::fill(anOut, anOut + 5, -1);
    const auto Read = [&](uint32_t nPlayer) {
        Native(1002, {nPlayer, W(&anOut[0]), W(&anOut[1]), W(&anOut[2]), W(&anOut[3]), W(&anOut[4])});
    };
    Read(Local());
    EXPECT_EQ(std::vector<int32_t>(anOut, anOut + 5), std::vector<int32_t>(5, 0)) << "no camera: zeros";

    CreateGameCamera(64, 32);
    CGameCamera& camera = *GetGameCamera();
    camera.m_vFocus[0] = 3.5f;
    camera.m_vFocus[1] = 4.25f;
    camera.m_vFocus[2] = 16.0f;
    camera.m_fYaw = 3.14159265f / 2.0f;
    camera.m_fPitch = 3.14159265f / 4.0f;
    std::fill(anOut, anOut + 5, -1);
    Read(Remote());
    EXPECT_EQ(anOut[0], -1) << "another player's machine writes nothing";
    Read(Local());
    EXPECT_EQ(std::vector<int32_t>(anOut, anOut + 5), (std::vector<int32_t>{896, 1088, 4096, 64, 32}));
    DeleteGameCamera();
    ThreadFree(anOut);
}

TEST_F(PlayerNatives, AScriptedCameraMoveHoldsTheShownLevelsCameraOfTheLocalMachineUntilRestored)
{
    CreateGameCamera(64, 32);
    CGameCamera& camera = *GetGameCamera();
    const float fYaw = camera.m_fYaw;
    // To square (4, 5), a quarter turn, the pitch and the distance kept, held until restored.
    const auto Move = [&](uint32_t nPlayer, int32_t x) { Native(1005, {nPlayer, Level(), x, 5 * 256, uint32_t(-1), 64, uint32_t(-1), uint32_t(-1)}); };
    Move(Local(), 4 * 256);
    EXPECT_EQ(camera.m_nHoldTicks, 0) << "the level is not the one shown";
    SetCurrentLevel(&m_level);
    Move(Remote(), 4 * 256);
    Move(Local(), 16 * 256);
    EXPECT_EQ(camera.m_nHoldTicks, 0) << "another machine, or a place outside the level";
    Move(Local(), 4 * 256);
    EXPECT_EQ(camera.m_nHoldTicks, INT32_MAX);
    EXPECT_NEAR(camera.m_fYaw, 3.14159265f / 2.0f, 1e-4f);

    Native(1003, {Remote()});
    EXPECT_EQ(camera.m_nHoldTicks, INT32_MAX);
    Native(1003, {Local()});
    EXPECT_EQ(camera.m_nHoldTicks, 0);
    EXPECT_NEAR(camera.m_fYaw, fYaw, 1e-4f) << "the camera is back where it was";

    // The glide form holds for its time after gliding over its ticks.
    Native(1004, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), 10, 1, 40});
    EXPECT_EQ(camera.m_nHoldTicks, 40);
    EXPECT_TRUE(camera.m_bGliding);
    Native(1003, {Local()});
    SetCurrentLevel(nullptr);
    DeleteGameCamera();
}

TEST_F(PlayerNatives, AReplayOfCapturedInputKeepsItsOwnCameraAgainstScriptedHolds)
{
    CreateGameCamera(64, 32);
    SetCurrentLevel(&m_level);
    const CGameCamera& camera = *GetGameCamera();
    GetSession().m_bInputReplay = 1;
    Native(1005, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), uint32_t(-1)});
    Native(1004, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), 10, 1, 40});
    EXPECT_EQ(camera.m_nHoldTicks, 0);
    EXPECT_FALSE(camera.m_bGliding);
    GetSession().m_bInputReplay = 0;
    Native(1005, {Local(), Level(), 4 * 256, 5 * 256, uint32_t(-1), 64, uint32_t(-1), uint32_t(-1)});
    EXPECT_EQ(camera.m_nHoldTicks, INT32_MAX) << "after the replay scripts move the camera again";
    Native(1003, {Local()});
    SetCurrentLevel(nullptr);
    DeleteGameCamera();
}
