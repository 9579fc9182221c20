/*
 * Feeds hand-written service lines into a connection that is already logged in, then checks the
 * lists the connection keeps and the events it passes to its listeners. In these lines "$" brings
 * an entry, "&" takes one away and "/" carries a reply or a notice. A listener hears only what
 * arrives after its construction, so the point where a test creates it decides which events count.
 * Where events are compared, the whole vector is compared, so a wrong order, a wrong index or one
 * event too many fails the test.
 */
#include "gamecore/network/Online/ZNConnection.h"

#include "OnlineTestSide.h"

#include <gtest/gtest.h>

namespace {

// Notes every event as "name:event:argument@index".
class CListListener : public CZNConnectionEventsHandler {
public:
    // The connection may be null, in which case the listener hears nothing. The event vector is
    // held by reference and has to outlive the listener.
    CListListener(CZNConnection* pConnection, std::string name, std::vector<std::string>& events)
        : CZNConnectionEventsHandler(pConnection), m_name(std::move(name)), m_events(events)
    {
    }
    void OnChatChannelAdded(const std::u16string& name, int n) override { Note("chatadded", name, n); }
    void OnChatChannelRemoved(const std::u16string& name, int n) override { Note("chatremoved", name, n); }
    void OnChatChannelChanged(const std::u16string& name, int n) override { Note("current", name, n); }
    void OnGuildChannelJoined(const std::u16string& name) override { Note("guildchannel", name, 0); }
    void OnMyGuildChanged(const std::u16string& name) override { Note("myguild", name, 0); }
    void OnChannelJoined() override { Note("joined", u"", 0); }
    void OnChatUsersChanged(const CZNChatUserInfo& user, int n) override { Note("user", user.strName, n); }
    void OnChatUserChanged(const CZNChatUserInfo& user, int n) override { Note("userguild", user.strGuild, n); }
    void OnGameUserChanged(const std::u16string&, int nGame, const CZNGameUserInfo& user, int n) override
    {
        // Note has room for one index only, so the game's index goes into the event's name:
        // "gameuserguild1:Ravens@0" is user 0 of game 1.
        Note("gameuserguild" + std::to_string(nGame), user.strGuild, n);
    }
    void OnGameAdded(const std::u16string& name, int n) override { Note("game", name, n); }

private:
    void Note(const std::string& what, const std::u16string& name, int n)
    {
        // Each UTF-16 unit is cut down to one char, which keeps ASCII names intact but would
        // garble others.
        m_events.push_back(m_name + ":" + what + ":" + std::string(name.begin(), name.end()) + "@" + std::to_string(n));
    }

    std::string m_name;
    std::vector<std::string>& m_events;
};

class ZNConnectionListsTest : public ::testing::Test {
protected:
    // The tests start logged in, and their expectations rely on the own user being called Ann.
    ZNConnectionListsTest() { m_online.LogIn("Owls"); }

    CZNConnection& Connection() { return m_online.connection; }

    // Members are destroyed in reverse order, so the game side is still there while the connection
    // goes.
    COnlineTestSide m_side;
    CFakeOnlineConnection m_online;
    std::vector<std::string> m_events;
};

} // namespace

TEST_F(ZNConnectionListsTest, ChatChannelsFollowTheirLinesAndTheCurrentOneKeepsItsPlace)
{
    CListListener listener(&Connection(), "L", m_events);
    // The join reply comes before the channel's line: the line makes it current, once.
    m_online.Receive("/joinchatchannel \"Tavern\" \"\" \"\"");
    EXPECT_EQ(Connection().GetCurrentChatChannel(), ZN_CHAT_CHANNEL_NONE);
    m_online.Receive("$chatchannel \"Market\" \"\" \"1\"");
    m_online.Receive("$chatchannel \"Tavern\" \"1\" \"2\"");
    // The repeated line must be silent: the expected events hold one "chatadded" and one "current"
    // for Tavern, not two.
    m_online.Receive("$chatchannel \"Tavern\" \"1\" \"2\"");
    EXPECT_EQ(Connection().GetCurrentChatChannel(), 1);
    EXPECT_EQ(Connection().ChatChannelNeedsPassword(1), 1);
    // Removing the channel in front keeps the same channel current, one place lower.
    m_online.Receive("&chatchannel \"Market\"");
    EXPECT_EQ(Connection().GetCurrentChatChannel(), 0);
    // The join reply gives "joined" and the own user straight away, while the channel has no index
    // yet. "current" follows only after Tavern's line has put it at index 1.
    EXPECT_EQ(m_events, (std::vector<std::string>{"L:joined:@0", "L:user:Ann@0", "L:chatadded:Market@0",
                            "L:chatadded:Tavern@1", "L:current:Tavern@1", "L:chatremoved:Market@0"}));

    m_events.clear();
    // The guild's channel has no place in the channel list, so a constant stands for it instead of
    // an index, and no "current" event is sent. The user list starts afresh: Ann is there once,
    // not twice.
    m_online.Receive("/joinguildchannel \"Owls\" \"\"");
    EXPECT_EQ(Connection().GetCurrentChatChannel(), ZN_CHAT_CHANNEL_GUILD);
    EXPECT_EQ(m_events, (std::vector<std::string>{"L:guildchannel:Owls@0", "L:joined:@0", "L:user:Ann@0"}));
    ASSERT_EQ(Connection().GetChatUsers().size(), 1u);
    EXPECT_EQ(Connection().GetChatUsers()[0].bIsMe, 1);
}

TEST_F(ZNConnectionListsTest, GameLinesCarryTheirUsersAndAGuildChangeReachesEveryList)
{
    // Seven fields describe the game, then four follow for each user: name, guild and two values.
    // Numbers may carry C prefixes, so "0x10" reads as 16 and "010" as 8.
    m_online.Receive("$game \"Duel\" \"1\" \"a\" \"b\" \"0x10\" \"2\" \"010\" \"Bob\" \"Owls\" \"0x10\" \"7\" \"Cy\" \"\" \"1\" \"2\"");
    m_online.Receive("$game \"Empty\" \"\" \"\" \"\" \"0\" \"0\" \"0\"");
    ASSERT_EQ(Connection().GetGames().size(), 2u);
    const CZNGameInfo& duel = *Connection().GetGames()[0];
    EXPECT_EQ(duel.bHasPassword, 1);
    EXPECT_EQ(duel.nValue1, 16u);
    EXPECT_EQ(duel.nValue3, 8u);
    ASSERT_EQ(duel.users.size(), 2u);
    EXPECT_EQ(duel.users[0].nValue1, 16u);
    EXPECT_EQ(duel.users[1].strName, u"Cy");
    EXPECT_TRUE(Connection().GetGames()[1]->users.empty());
    // A user of an unknown game is dropped, and a user the game already has is not added again, so
    // Duel stays at two users.
    m_online.Receive("$gameuser \"Nope\" \"Dan\"");
    m_online.Receive("$gameuser \"Duel\" \"Cy\" \"\" \"5\" \"5\"");
    EXPECT_EQ(duel.users.size(), 2u);

    // Bob now stands in both games and, after the next line, in the chat list too. The listener
    // comes after that, so it notes only the guild change.
    m_online.Receive("$gameuser \"Empty\" \"Bob\" \"\" \"1\" \"1\"");
    m_online.Receive("$chatchanneluser \"Bob\" \"Owls\" \"0\" \"00000000-0000-0000-0000-000000000000\"");
    CListListener listener(&Connection(), "L", m_events);
    m_online.Receive("/userguild \"Bob\" \"Ravens\"");
    // The chat list is told first, then the games in index order. Bob is at index 0 in all three.
    EXPECT_EQ(m_events, (std::vector<std::string>{"L:userguild:Ravens@0", "L:gameuserguild0:Ravens@0",
                            "L:gameuserguild1:Ravens@0"}));
    m_events.clear();
    // Ann is in none of these lists, so her change is heard only as the own guild's.
    m_online.Receive("/userguild \"Ann\" \"Ravens\"");
    EXPECT_EQ(m_events, std::vector<std::string>{"L:myguild:Ravens@0"});
    EXPECT_EQ(Connection().GetOwnGuild(), u"Ravens");
}

TEST_F(ZNConnectionListsTest, ListenersHearInOrderAndLeaveCleanly)
{
    auto first = std::make_unique<CListListener>(&Connection(), "A", m_events);
    CListListener second(&Connection(), "B", m_events);
    CListListener unregistered(nullptr, "C", m_events);
    m_online.Receive("$game \"One\" \"\" \"\" \"\" \"0\" \"0\" \"0\"");
    first.reset();
    m_online.Receive("$game \"Two\" \"\" \"\" \"\" \"0\" \"0\" \"0\"");
    // C was given no connection and appears nowhere. A is missing from the second game on, which
    // leaves B as the one listener counted.
    EXPECT_EQ(m_events, (std::vector<std::string>{"A:game:One@0", "B:game:One@0", "B:game:Two@1"}));
    EXPECT_EQ(Connection().GetListenerCount(), 1u);

    // A listener that outlives its connection leaves nothing behind.
    auto pConnection = std::make_unique<CZNConnection>();
    auto orphan = std::make_unique<CListListener>(pConnection.get(), "O", m_events);
    pConnection.reset();
    orphan.reset();
}

TEST_F(ZNConnectionListsTest, ATownsLevelsAreItsGameChannelsWithTheirLevelTexts)
{
    // Has to exist before the levels are read, since the text behind "#" can be a translation key.
    CTestTranslations translations;
    m_online.Receive("$gamechannel \"Quellmoor#translateConnectionLost\" \"1\" \"8\" \"0\" \"0\"");
    m_online.Receive("$gamechannel \"Harbour\" \"2\" \"0\" \"0\" \"0\"");
    m_online.Receive("$gamechannel \"QUELLMOOR#<i>Docks\" \"3\" \"4\" \"5\" \"6\"");
    // The part before "#" is the town, compared without regard to case: entries 0 and 2 match,
    // Harbour does not.
    EXPECT_EQ(Connection().GetGameChannelLevels(u"quellmoor"), (std::vector<int>{0, 2}));
    std::u16string level;
    std::array<int32_t, 4> values{};
    ASSERT_TRUE(Connection().GetGameChannelLevelInfo(0, level, values));
    EXPECT_EQ(level, u"Connection lost");
    ASSERT_TRUE(Connection().GetGameChannelLevelInfo(1, level, values));
    // A name without "#" serves as its own level text.
    EXPECT_EQ(level, u"Harbour");
    ASSERT_TRUE(Connection().GetGameChannelLevelInfo(2, level, values));
    // The service's text is not taken as markup: the "<" of "<i>" comes back escaped as "<<>".
    EXPECT_EQ(level, u"<<>i>Docks");
    EXPECT_EQ(values, (std::array<int32_t, 4>{3, 4, 5, 6}));
    EXPECT_FALSE(Connection().GetGameChannelLevelInfo(3, level, values));
    // An index past the end also clears the values, so the 3, 4, 5, 6 of the call before do not
    // linger.
    EXPECT_EQ(values, (std::array<int32_t, 4>{}));
}
