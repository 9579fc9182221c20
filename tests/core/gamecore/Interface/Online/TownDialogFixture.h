#pragma once
// The online dialogs' tests inside a town: the game's connection on a fed stream has joined a game
// channel where the users the test adds walk; the commands sent to a user are read back.
#include "OnlineDialogFixture.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Interface/Trade/TradeWire.h"
#include "gamecore/Session/Session.h"

#include <cstring>

class COnlineTownDialogTest : public COnlineDialogTest {
protected:
    static constexpr const char* TOWN = "Quellmoor#translateTownQuellmoor";

    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        GetSession() = SSession();
    }
    void TearDown() override
    {
        ClearPendingInvitations();
        COnlineDialogTest::TearDown();
        GetSession() = SSession();
    }
    // Logged in with the guild, inside the town.
    void EnterTown(const std::string& strGuild)
    {
        ConnectFake(strGuild);
        GetOnlineConnection()->RequestJoinGameChannel("Town.zco", 0, u"Quellmoor#translateTownQuellmoor", "start");
        m_pStream->DeliverLine(std::string("/requestjoingamechannel \"") + TOWN + "\" \"1\"");
        GetSession().m_bGameRunning = 1;
        GetSession().m_bChannelGame = 1;
        m_pStream->DeliverLine(std::string("/joingamechannel \"") + TOWN + "\" \"\"");
        Sent();
    }
    // A user of the town with that user id and guild.
    void AddTownUser(const std::string& strName, int nUserId, const std::string& strGuild)
    {
        m_pStream->Deliver(TownUserLine(strName, nUserId, "100#200", kZnHeroDataMagic, {}, strGuild));
        Sent();
    }
    // The command of the last block sent to a user, null when none was sent since the last look.
    CRef<CCommand> SentUserCommand()
    {
        const ZnBytes& sent = m_pStream->sent;
        const uint8_t magic[4] = {uint8_t(kZnGameCommandMagic), uint8_t(kZnGameCommandMagic >> 8),
                                  uint8_t(kZnGameCommandMagic >> 16), uint8_t(kZnGameCommandMagic >> 24)};
        size_t nFound = 0;
        for (size_t i = m_nSentMark; i + 4 <= sent.size(); ++i)
            if (std::memcmp(sent.data() + i, magic, 4) == 0)
                nFound = i + 4;
        m_nSentMark = sent.size();
        return nFound ? RestoreUserCommand(sent.data() + nFound, sent.size() - nFound) : CRef<CCommand>();
    }

    CTestTranslations m_translations;
};
