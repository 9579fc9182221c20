// The game's invitation question: a yes/no box whose answer goes back to the inviting user once, and
// "ignored" when the box closes unanswered; a trade is asked only of a living local hero.
#include "gamecore/Interface/InvitationScreens.h"

#include "Controls/ToolkitFixture.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Trade/TradeWire.h"
#include "gamecore/Session/OnlineService.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fixture is itself the online service, so answers sent by the screens land in m_arrSent and
// no connection is needed.
class InvitationScreensTest : public CToolkitTest, public IOnlineService {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        SetOnlineService(this);
    }
    void TearDown() override
    {
        // The service is registered as a plain pointer to this fixture, so it has to be cleared
        // before the fixture goes away.
        SetOnlineService(nullptr);
        CToolkitTest::TearDown();
    }
    // Null both when no dialog lies under the point and when the one there is no message box, so
    // null also tells that the question has closed.
    static CSDialog* Question()
    {
        auto* pTop = dynamic_cast<CSDialog*>(FindDialogAtPoint(512, 384));
        return pTop && pTop->IsMessageBox() ? pTop : nullptr;
    }

    bool IsConnected() const override { return true; }
    bool SetPlayerData(const uint8_t*, int, int64_t, int32_t) override { return false; }
    CStoreable* GetGameChannelUserHero(int32_t) const override { return nullptr; }
    bool SendUserCommand(int32_t nUserId, const std::vector<uint8_t>& command) override
    {
        CRef<CCommand> pCommand = RestoreUserCommand(command.data(), command.size());
        // Type and answer share one number: type 7 with answer 2 would be stored as 72. Bytes that
        // restore to no command are stored as 0, so such a send still shows in the comparison.
        m_arrSent.emplace_back(nUserId, pCommand ? pCommand->GetType() * 10 + pCommand->GetParam(1) : 0);
        return true;
    }

    std::vector<std::pair<int32_t, int32_t>> m_arrSent;  // user, type * 10 + answer
};

} // namespace

TEST_F(InvitationScreensTest, TheAnswerGoesBackOnceAndAnUnansweredQuestionCountsAsIgnored)
{
    CGameInvitationScreens& screens = GetGameInvitationScreens();
    EXPECT_TRUE(screens.CanShowInvitation(INVITATION_GUILD));
    EXPECT_FALSE(screens.CanShowInvitation(INVITATION_TRADE)) << "no local hero to trade";

    screens.ShowInvitation(INVITATION_GUILD, 41);
    ASSERT_NE(Question(), nullptr);
    Question()->WindowProc(DMSG_COMMAND, IDNO, 0);
    EXPECT_EQ(Question(), nullptr);
    screens.ShowInvitation(INVITATION_GUILD, 42);
    ASSERT_NE(Question(), nullptr);
    // Closes the box without a button command, so the answer has to come from the closing itself.
    Question()->DestroyWindow();
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {41, INVITATION_COMMAND_GUILD_ANSWER * 10 + INVITATION_REFUSED},
        {42, INVITATION_COMMAND_GUILD_ANSWER * 10 + INVITATION_IGNORED}};
    // Comparing the whole list also checks the count: a second answer to user 41 would add a third
    // entry.
    EXPECT_EQ(m_arrSent, expected);
}
