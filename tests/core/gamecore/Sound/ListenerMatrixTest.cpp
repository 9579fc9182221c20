/*
 * Checks the rotation matrix built from three angles, and the listener that the game sound derives
 * from the camera. The listener test sets the world's camera, stereo and environment values, calls
 * UpdateGameSound, and reads the listener and the target environment back from XACT.
 */
#include "gamecore/Sound/ListenerMatrix.h"

#include "core/gamecore/Sound/SoundTestFixture.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/Sound/GameSound.h"
#include "platform/registry/RegistryKeyPair.h"

#include <cmath>

namespace {

TEST(ListenerMatrixTest, RotationAnglesTurnAboutTheirAxes)
{
    c_MATRIX m;
    MatrixRotationAngles(m, float(M_PI / 2), 0.0f, 0.0f);
    const c_VECTOR v = MatrixTransformVec4(m, {1, 0, 0, 0});
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(v.y), 1.0f, 1e-6f);
    MatrixRotationAngles(m, 0.0f, 0.0f, 0.0f);
    const c_VECTOR w = MatrixTransformVec4(m, {1, 2, 3, 1});
    EXPECT_FLOAT_EQ(w.x + w.y + w.z + w.w, 7.0f);
}

class GameListenerTest : public CSoundTest {
protected:
    void SetUp() override
    {
        CSoundTest::SetUp();
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
        OpenSettingsKey("Sound").WriteString("Device", "null");
        ASSERT_TRUE(InitGameSound());
        m_world.m_bCamera = true;
        m_world.m_view.vLookAt = {10, 0, 1, 1};
        m_world.m_view.vPosition = {20, 0, 1, 1};
        m_world.m_view.afAngles[1] = float(M_PI / 2);
    }
    void TearDown() override
    {
        ShutdownGameSound();
        CSoundTest::TearDown();
    }
};

TEST_F(GameListenerTest, ListenerFollowsTheCameraAndTheWorldEnvironment)
{
    m_world.m_nEnvironment = 5;
    UpdateGameSound();
    int x, y, z;
    XACT::GetListenerPosition(x, y, z);
    // Without tracking the listener stands one unit from the camera toward the look-at point: from
    // x 20 toward 10 gives 19, held in 256ths of a unit.
    EXPECT_EQ(x, 19 * 256);
    EXPECT_EQ(z, 256);
    EXPECT_NEAR(XACT::GetListenerFront()[1], -1.0f, 1e-6f);
    EXPECT_EQ(XACT::GetTargetEnvironment(), 5);

    m_world.m_view.bTrack = true;
    m_world.m_bReverseStereo = true;
    m_world.m_nEnvironment = -1;
    GetGameSound().SetScriptEnvironment(3);
    UpdateGameSound();
    XACT::GetListenerPosition(x, y, z);
    // Tracking puts the listener at the look-at point itself, and reversed stereo turns its front
    // vector round.
    EXPECT_EQ(x, 10 * 256);
    EXPECT_NEAR(XACT::GetListenerFront()[1], 1.0f, 1e-6f);
    // A world environment of -1 gives way to the script's; with both at -1 the target is 0.
    EXPECT_EQ(XACT::GetTargetEnvironment(), 3);
    GetGameSound().SetScriptEnvironment(-1);
    UpdateGameSound();
    EXPECT_EQ(XACT::GetTargetEnvironment(), 0);
}

} // namespace
