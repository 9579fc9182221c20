#include "gamecore/App/Game/VideoCutsceneRequest.h"

#include "core/gamecore/Graph/PresentationTestHost.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Session/InterfaceSwitches.h"

#include <gtest/gtest.h>

namespace {

class VideoCutsceneRequestTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        WriteHostFile("data/Videos/One.avi", "film");
        WriteHostFile("data/Videos/Two.avi", "film");
        Mount(Vfs("data"));
    }
    void TearDown() override
    {
        // The first close ends a running film, the update then opens one that may still be
        // waiting, and the second close ends that, so no request reaches the next test.
        m_host.CloseTopModalDialog();
        UpdateVideoCutsceneRequest();
        m_host.CloseTopModalDialog();
        InterfaceSwitches() = SInterfaceSwitches();
        CVfsTest::TearDown();
    }
    size_t Opened() const
    {
        size_t n = 0;
        // rfind with position 0 matches only at the start of an entry, so "video Videos\Two.avi 3"
        // counts and an entry with the word further on does not.
        for (const std::string& strEntry : m_host.m_arrLog)
            n += strEntry.rfind("video ", 0) == 0 ? 1 : 0;
        return n;
    }

    CTestPresentationHost m_host;
};

TEST_F(VideoCutsceneRequestTest, AVideoAskedForDuringAnotherWaitsForItsEnd)
{
    EXPECT_EQ(RequestVideoCutscene("Videos\\One.avi", 0, 0), 1);
    EXPECT_EQ(RequestVideoCutscene("Videos\\Two.avi", 3, 0), 1);
    ASSERT_EQ(Opened(), 1u);
    UpdateVideoCutsceneRequest();
    EXPECT_EQ(Opened(), 1u);
    m_host.CloseTopModalDialog();
    // Closing the film does not start the waiting one; that takes the update below.
    EXPECT_FALSE(IsVideoCutsceneRunning());
    UpdateVideoCutsceneRequest();
    ASSERT_EQ(Opened(), 2u);
    EXPECT_EQ(m_host.m_arrLog.back(), "video Videos\\Two.avi 3");
    // Only once.
    m_host.CloseTopModalDialog();
    UpdateVideoCutsceneRequest();
    EXPECT_EQ(Opened(), 2u);
}

TEST_F(VideoCutsceneRequestTest, AMissingFilmIsRefusedUnlessItEndsTheGame)
{
    EXPECT_EQ(RequestVideoCutscene("Videos\\Missing.avi", 0, 0), 0);
    EXPECT_EQ(RequestVideoCutscene(nullptr, 0, 0), 0);
    EXPECT_EQ(m_host.m_nGameEndRequests, 0);
    // With the last argument 1 the missing film is no refusal: the call returns 1 and asks for the
    // game's end at once.
    EXPECT_EQ(RequestVideoCutscene("Videos\\Missing.avi", 0, 1), 1);
    EXPECT_EQ(m_host.m_nGameEndRequests, 1);
    EXPECT_EQ(Opened(), 0u);
    // Asked for while a film plays, the game end waits for it too.
    RequestVideoCutscene("Videos\\One.avi", 0, 0);
    EXPECT_EQ(RequestVideoCutscene(nullptr, 0, 1), 1);
    m_host.CloseTopModalDialog();
    UpdateVideoCutsceneRequest();
    EXPECT_EQ(m_host.m_nGameEndRequests, 2);
}

}  // namespace
