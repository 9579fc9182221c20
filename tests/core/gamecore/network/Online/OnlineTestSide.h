/*
 * Bytes go round a loop here without a network. A test hands them to Deliver or DeliverLine, the
 * readable event makes the connection fetch them with Receive, and what it makes of them ends up
 * in the vectors of the installed COnlineTestSide. In the other direction Send appends to one
 * buffer, which SentLines cuts into lines. The stream factory has to be set before Connect, and
 * Connected has to be raised before the handshake answers are delivered. CTestTranslations swaps
 * the global translation hook, so that shown texts are predictable.
 */
#pragma once
// What the online connection's tests stand in for: a game side that records every screen, message,
// chat line and hero it is asked for (escaping and stripping with the interface's own helpers), and a
// stream the test feeds by hand. Installed for the scope of a test.
#include "gamecore/Interface/Game/ConversationLines.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineGameSide.h"
#include "gamecore/network/Online/ZNConnection.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnReplies.h"
#include "platform/net/NetStream.h"
#include "enginecore/Misc/Translator.h"

#include <map>
#include <string>
#include <vector>

// Another player's hero as the test side knows it. Its address is handed out as the
// OnlineHeroHandle, and a removal just sets bRemoved, so both the handle and the last values can
// still be read after the hero is gone.
struct SRemoteHero {
    int32_t nUserId = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    ZnBytes record;
    bool bRemoved = false;
};

class COnlineTestSide : public IOnlineGameSide {
public:
    // Registers itself as the global game side. The destructor sets null and not the side before
    // it, so only one of these should exist at a time.
    COnlineTestSide() { SetOnlineGameSide(this); }
    ~COnlineTestSide() override { SetOnlineGameSide(nullptr); }

    // The leading :: picks the free helper; without it the method would call itself without end.
    std::u16string EscapeRichText(std::u16string_view text) override { return ::EscapeRichText(text); }
    std::u16string StripTextTags(std::u16string_view text) override { return ::StripTextTags(text); }
    std::u16string StripChatMarkup(std::u16string_view text) override { return ::StripTextTags(text); }
    void ShowScreen(int nScreen, std::u16string_view parameter) override
    {
        screens.push_back(nScreen);
        screenParameters.emplace_back(parameter);
    }
    void ShowMessageBox(std::u16string_view text) override { messages.emplace_back(text); }
    bool IsModalDialogOpen() override { return bModalDialog; }
    void ShowChatMessage(std::u16string_view text) override { chat.emplace_back(text); }
    void AddChatLogLine(std::u16string_view text) override { log.emplace_back(text); }
    void ShowChatBalloon(std::u16string_view user, std::u16string_view text) override
    {
        balloons.emplace_back(std::u16string(user) + u": " + std::u16string(text));
    }
    void BeginChatLogSession(std::u16string_view) override {}
    void ShowUserInfo(const SZNUserInfo& info) override { userInfos.push_back(info); }
    void ReportGuildCreation(std::u16string_view, std::u16string_view) override {}
    void PlayMainMenuScene() override { ++nMenuScenes; }
    void EndCurrentGame() override { ++nGamesEnded; }
    ZnIdentity GetGameDataIdentity() override { return dataIdentity; }
    std::u16string GetProfileLogin() override { return profileLogin; }
    std::u16string GetProfilePassword() override { return profilePassword; }
    void StoreProfileLogin(std::u16string_view login, std::u16string_view password) override
    {
        profileLogin = login;
        profilePassword = password;
    }
    bool StoreOnlineCharacters(const uint8_t* pData, int nLength) override
    {
        // Replaces what an earlier call stored, so only the latest block is kept.
        characters.assign(pData, pData + nLength);
        return true;
    }
    void SetMenuMusic(bool bOn) override { nMusic = bOn ? 1 : 0; }
    bool StartTown(std::string_view level, std::string_view) override
    {
        // Recorded before the answer is given, so a test that sets bTownStarts to false still sees
        // which level was asked for.
        townLevel = level;
        return bTownStarts;
    }
    bool GetLocalHeroPosition(int32_t& nX, int32_t& nY, int32_t& nAltitude) override
    {
        // The position is filled in whatever bHasHero says; the return value alone tells the
        // caller whether there is a hero.
        nX = localHero[0];
        nY = localHero[1];
        nAltitude = localHero[2];
        return bHasHero;
    }
    bool WriteLocalHeroRecord(ZnBytes& record) override
    {
        record = localRecord;
        return bHasHero;
    }
    OnlineHeroHandle CreateRemoteHero(const uint8_t* pRecord, size_t nSize, int32_t nUserId, int32_t nX, int32_t nY) override
    {
        // Each hero has its own allocation, because the raw pointer returned as the handle has to
        // stay valid when the vector grows and moves its elements.
        heroes.push_back(std::make_unique<SRemoteHero>(SRemoteHero{nUserId, nX, nY, ZnBytes(pRecord, pRecord + nSize)}));
        return heroes.back().get();
    }
    void UpdateRemoteHero(OnlineHeroHandle hHero, const uint8_t* pRecord, size_t nSize) override
    {
        static_cast<SRemoteHero*>(hHero)->record.assign(pRecord, pRecord + nSize);
    }
    void WalkRemoteHero(OnlineHeroHandle hHero, int32_t nX, int32_t nY) override
    {
        // A walk takes no time here: the target becomes the position at once, and the hero's
        // record is left alone.
        static_cast<SRemoteHero*>(hHero)->nX = nX;
        static_cast<SRemoteHero*>(hHero)->nY = nY;
    }
    void RemoveRemoteHero(OnlineHeroHandle hHero) override { static_cast<SRemoteHero*>(hHero)->bRemoved = true; }
    CStoreable* GetRemoteHeroObject(OnlineHeroHandle) const override { return nullptr; }
    bool ExecuteUserCommand(int32_t nUserId, const uint8_t* pCommand, size_t nSize) override
    {
        commands.emplace_back(nUserId, ZnBytes(pCommand, pCommand + nSize));
        return true;
    }
    void ShowHintText(std::u16string_view text) override { hints.emplace_back(text); }
    bool SplitTimedText(std::u16string& text, std::vector<std::pair<std::u16string, uint32_t>>& parts,
                        uint32_t& nTime) override
    {
        // Passes the work to the free splitter, so the connection gets genuine parts and times
        // back, not canned ones.
        return SplitTimedTextParts(text, parts, nTime);
    }
    int HostSession(std::string_view level, std::string_view, std::string_view, int32_t, int32_t nMinPlayers, int32_t,
        int32_t) override
    {
        hostedLevels.emplace_back(level);
        // Only the latest minimum is kept, while hostedLevels keeps one entry for each call.
        nHostedMinPlayers = nMinPlayers;
        // Set by the test beforehand, to let hosting succeed or fail as the case needs.
        return nHostResult;
    }
    int JoinSession(uint32_t, std::string_view hostUrl, int32_t bRunning) override
    {
        joinedHosts.emplace_back(hostUrl);
        joinedRunning.push_back(bRunning);
        return 1;
    }
    void EndSession(bool bNotifyOnline) override
    {
        ++nSessionsEnded;
        bLastEndNotified = bNotifyOnline;
    }
    void SendLobbyPlayerValue(int32_t nValue) override { lobbyValues.push_back(nValue); }
    std::string GetLocalHostAddress() override { return "127.0.0.1"; }

    ZnIdentity dataIdentity{};
    std::vector<int> screens;
    std::vector<std::u16string> screenParameters;
    std::vector<std::u16string> messages, chat, log, hints, balloons;
    std::vector<SZNUserInfo> userInfos;
    // nMusic starts at -1, so a test can tell music that was never switched from music switched
    // off (0) or on (1).
    int nMenuScenes = 0, nGamesEnded = 0, nSessionsEnded = 0, nMusic = -1;
    std::u16string profileLogin, profilePassword;
    ZnBytes characters;
    std::string townLevel;
    bool bTownStarts = true;
    bool bHasHero = true;
    bool bModalDialog = false;
    bool bLastEndNotified = false;
    int32_t localHero[3] = {0, 0, 0};
    // Three different bytes, so a test can recognise the record, and its order, in what the
    // connection sends.
    ZnBytes localRecord{1, 2, 3};
    std::vector<std::unique_ptr<SRemoteHero>> heroes;
    std::vector<std::pair<int32_t, ZnBytes>> commands;
    std::vector<std::string> hostedLevels, joinedHosts;
    std::vector<int32_t> joinedRunning;
    int nHostedMinPlayers = 0, nHostResult = 1;
    std::vector<int32_t> lobbyValues;
};

// A stream the test drives: it connects when told, hands over what the test delivers and keeps what the
// client sends. It notes whether it was closed or destroyed while one of its events was being handled.
class CFakeNetStream : public INetStream {
public:
    // Kept outside the stream because the stream reports its own destruction here. The log has to
    // outlive every stream that refers to it, and its counts add up over all of them.
    struct SLog {
        int nCloses = 0;
        bool bClosedInsideEvent = false;
        bool bDestroyed = false;
        bool bDestroyedInsideEvent = false;
    };

    CFakeNetStream(INetStreamEvents* pEvents, SLog& log) : m_pEvents(pEvents), m_log(log) {}
    ~CFakeNetStream() override
    {
        m_log.bDestroyed = true;
        // The flag is or-ed in, so an earlier true on the same log is not wiped by a later stream
        // that ends normally.
        m_log.bDestroyedInsideEvent |= m_bInEvent;
    }

    // Only marks the stream as open. The connected event is left to Connected, so a test can look
    // at the connection's state between the two.
    bool Open(const std::string&, uint16_t, const SNetTlsTrust&) override
    {
        m_bOpen = true;
        return true;
    }
    void Close() override
    {
        // True only when the connection closes the stream from within one of its own event
        // handlers; a close from the main loop leaves the flag as it was.
        m_log.bClosedInsideEvent |= m_bInEvent;
        // Counts every call, even one on a stream that is already closed.
        ++m_log.nCloses;
        m_bOpen = false;
        // Bytes that were not fetched are dropped, so a closed stream reports nothing available.
        m_inbound.clear();
    }
    bool IsOpen() const override { return m_bOpen; }
    void Send(const uint8_t* pData, size_t nSize) override { sent.insert(sent.end(), pData, pData + nSize); }
    // Takes at most nMax bytes from the front and keeps the rest for the next call: with 5 bytes
    // waiting and nMax 4, the calls return 4, then 1, then 0.
    size_t Receive(uint8_t* pOut, size_t nMax) override
    {
        size_t nTaken = std::min(nMax, m_inbound.size());
        std::copy_n(m_inbound.begin(), nTaken, pOut);
        m_inbound.erase(m_inbound.begin(), m_inbound.begin() + static_cast<ptrdiff_t>(nTaken));
        return nTaken;
    }
    size_t Available() const override { return m_inbound.size(); }
    // Send takes everything at once, so nothing is ever waiting to go out.
    size_t Queued() const override { return 0; }
    std::string PeerFingerprint() const override { return {}; }

    // Raises connected and then writable as two separate events, so the mark of being inside an
    // event is cleared between them.
    void Connected()
    {
        Event([this] { m_pEvents->OnNetConnected(NET_OK); });
        Event([this] { m_pEvents->OnNetWritable(); });
    }
    // The bytes are queued behind those not yet fetched before the event is raised. A test can
    // therefore cut a message anywhere and deliver the pieces in several calls.
    void Deliver(const ZnBytes& bytes)
    {
        m_inbound.insert(m_inbound.end(), bytes.begin(), bytes.end());
        Event([this] { m_pEvents->OnNetReadable(); });
    }
    void DeliverLine(const std::string& line)
    {
        ZnBytes bytes(line.begin(), line.end());
        // On the wire a text line ends with a zero byte, not with a newline.
        bytes.push_back(0);
        Deliver(bytes);
    }
    // The text lines sent so far (after the handshake's binary messages, which the test skips).
    std::vector<std::string> SentLines(size_t nSkip) const
    {
        std::vector<std::string> lines;
        std::string line;
        for (size_t i = nSkip; i < sent.size(); ++i) {
            if (sent[i] == 0) {
                lines.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(sent[i]);
            }
        }
        return lines;
    }

    ZnBytes sent;

private:
    // Sets the mark for as long as the connection's handler runs, which is what the log's two
    // "inside event" flags are read from. An event raised from within another would clear the mark
    // too early, so handlers must not lead back here.
    template <class Fn> void Event(Fn fnEvent)
    {
        m_bInEvent = true;
        fnEvent();
        m_bInEvent = false;
    }

    INetStreamEvents* m_pEvents;
    SLog& m_log;
    bool m_bOpen = false;
    bool m_bInEvent = false;
    ZnBytes m_inbound;
};

// The "$gamechanneluser" line of a user with a hero block, as the service relays it.
inline ZnBytes TownUserLine(const std::string& name, int nId, const std::string& position, uint32_t nMagic = kZnHeroDataMagic,
    const ZnIdentity& identity = {}, const std::string& guild = "")
{
    CZnWriter block;
    block.U32(nMagic);
    block.U8(static_cast<uint8_t>(nId));
    CZnLine line = ZnAddedLine(ZnReply::GameChannelUser);
    line.Arg(name).Arg(guild).Num(0).Num(nId).Num(0).Arg(ZnFormatGuid(identity)).Arg(position).Num(5);
    return ZnLineBytes(line.Text(), &block.Bytes());
}

// The game's one connection (ConnectOnline), logged in as "Ann" (with the reply's guild) over a fake
// stream on the log; the stream, which the test feeds and reads.
inline CFakeNetStream* LogInGameConnectionOverFakeStream(CFakeNetStream::SLog& log, const SZnLoginReply& reply = {})
{
    ConnectOnline();
    CZNConnection& connection = *GetOnlineConnection();
    // Stays null until the connection asks the factory for a stream, so Connect has to come before
    // the calls through it below.
    CFakeNetStream* pStream = nullptr;
    connection.SetStreamFactory([&log, &pStream](INetStreamEvents* pEvents) {
        auto stream = std::make_unique<CFakeNetStream>(pEvents, log);
        pStream = stream.get();
        return stream;
    });
    connection.Initialize({}, {}, "English");
    connection.Connect(u"localhost", 17171, u"Ann", u"pw");
    pStream->Connected();
    // The answer to the client's info, where status 0 lets the login go on. It has to come before
    // the login reply, since each answer is read by the state the connection is in.
    pStream->Deliver(ZnFrameMessage(ZnEncodeStatusText({0, "welcome"})));
    pStream->Deliver(ZnFrameMessage(ZnEncodeLoginReply(reply)));
    return pStream;
}

// A connection on a fake stream, logged in as "Ann" on request; the lines it sends are read back.
class CFakeOnlineConnection {
public:
    CFakeOnlineConnection()
    {
        // The factory captures this, so the object must stay where it was built. Each new stream
        // replaces pStream, and a test then talks to the latest one.
        connection.SetStreamFactory([this](INetStreamEvents* pEvents) {
            auto stream = std::make_unique<CFakeNetStream>(pEvents, log);
            pStream = stream.get();
            return stream;
        });
        connection.Initialize({}, {}, "English");
    }

    void LogIn(const std::string& strGuild = "", const std::string& strWelcome = "Welcome to the town")
    {
        connection.Connect(u"localhost", 17171, u"Ann", u"pw");
        pStream->Connected();
        pStream->Deliver(ZnFrameMessage(ZnEncodeStatusText({0, "welcome"})));
        SZnLoginReply reply;
        reply.strServerMessage = strWelcome;
        reply.nPositionInterval = 1000;
        reply.strGuild = strGuild;
        pStream->Deliver(ZnFrameMessage(ZnEncodeLoginReply(reply)));
        // Everything sent up to here, the binary handshake and the lines the login itself causes,
        // lies before the mark and is never returned by Sent.
        nSentMark = pStream->sent.size();
    }
    // Lines sent since the last call (or since the login).
    std::vector<std::string> Sent()
    {
        std::vector<std::string> lines = pStream->SentLines(nSentMark);
        // The mark moves to the end of the buffer, so each line is handed to the test once.
        nSentMark = pStream->sent.size();
        return lines;
    }
    void Receive(const std::string& line) { pStream->DeliverLine(line); }

    // Declared before the connection and so destroyed after it: the stream the connection owns
    // still writes its destruction into the log.
    CFakeNetStream::SLog log;
    CFakeNetStream* pStream = nullptr;
    CZNConnection connection;
    size_t nSentMark = 0;
};

// Texts of the keys the tests read: each shows its key and the arguments it takes, so a test sees what
// was said and with what. Installed for its scope.
class CTestTranslations {
public:
    // Keeps the hook it finds and puts it back at the end, so several of these may nest as long as
    // the last one made goes first.
    CTestTranslations() : m_pfnPrevious(TranslateHook) { TranslateHook = Translate; }
    ~CTestTranslations() { TranslateHook = m_pfnPrevious; }

private:
    static int Translate(CSStringW& strText, const char* szKey)
    {
        static const std::map<std::string, const char16_t*> s_texts = {
            {"translateZNUser_sSendMessage_s", u"%s: %s"},
            {"translateZNUser_sWhisperMessageFrom_s", u"%s whispers: %s"},
            {"translateZNUser_sWhisperMessageTo_s", u"to %s: %s"},
            {"translateZNAdmin_SendMessage_s", u"admin: %s"},
            {"translateConnectionLost", u"Connection lost"},
            {"translateUserAddedToIgnored", u"added %s"},
            {"translateUserAlreadyIgnored", u"already %s"},
            {"translateUserRemovedFromIgnored", u"removed %s"},
            {"translateUserNotFoundInIgnored", u"not found %s"},
            {"translateAllUsersRemovedFromIgnored", u"all removed"},
            {"translateZNMessageTooLong", u"too long"},
            {"translateZNError_BadGameGUID", u"bad game"},
            {"translateZNError_Game_sNotExist", u"no game %s"},
            {"translateZNUserGuildFormat", u"[%s]"},
            {"translateZNGuildChannelFormat", u"guild %s"},
            {"translateZNChatChannelFormat", u"channel %s"},
            {"translateChatToUser", u"to %s"},
            {"translateZNUserStatusInGame", u"in %s"},
            {"translateZNNewGameFormat", u"game of %s"},
            {"translateZNNewGameNumFormat", u"game of %s %s"},
            {"translateZNUserStatusOnChannel1", u"on %s"},
            {"translateZNUserStatusOnChannel2", u"on %s in %s"},
        };
        auto it = s_texts.find(szKey);
        // A key without an entry comes back as its own text with the result false, so an
        // unexpected key shows up by name in a failed comparison.
        strText = it != s_texts.end() ? CSStringW(it->second) : CSStringW::FromAnsi(szKey);
        return it != s_texts.end();
    }

    TranslateFn m_pfnPrevious;
};
