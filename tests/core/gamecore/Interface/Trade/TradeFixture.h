#pragma once
// Trades between two players in one process. The demo's parameter file gives the goods (potions,
// mandrake, the gold pouch as the game's gold) and the offer's weight limit.
//
// Two clients of an online game channel (users 40 and 41) each hold their own hero and a copy of the
// other's, as a town does: the fixture answers the players and the online service for the client whose
// turn it is, and a command one client sends waits in the other's inbox until Deliver hands it to that
// client's receiver. Within one game (mode 1) both heroes are players 0 and 1 of the one world.
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Interface/Online/OnlineTradeReceiver.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline CInventoryItem TradeGood(const char* szTemplate, int nCount, int32_t nEntryId)
{
    CInventoryItem item;
    item.SetFromTemplate(GetUpdateIdByName(szTemplate), CSStringW(), -1, nullptr, nEntryId, 0, 0);
    item.m_nCount = static_cast<int16_t>(nCount);
    return item;
}

// The demo parameters with the gold pouch as the game's gold; 1 when read.
inline int LoadTradeParameters()
{
    CParFileWriter writer;
    AddDemoTemplates(writer);
    const int nWorldGroup = AddDemoWorldTemplates(writer);
    writer.Groups()[1].m_arrTemplates[SPECIAL_UPDATE_GOLD].SetScalarParam(
        0, EarlierTemplateId(writer, nWorldGroup, "GoldPouch"));
    return ReadParBytes(ParContent(writer));
}

inline CRef<CHero> MakeTradeHero(std::initializer_list<CInventoryItem> items, int32_t nGold)
{
    CRef<CHero> pHero;
    auto* pObject = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero")));
    if (!pObject)
        return pHero;
    pHero.Share(pObject);
    pObject->Release();
    pHero->GetStats().m_nCarryCapacity = 100;
    CHeroItems& heroItems = pHero->GetHeroItems();
    heroItems.m_aInventory = items;
    heroItems.m_nNextEntryId = 10;
    heroItems.AddMoney(nGold);
    return pHero;
}

// The invitation screens of a client: they can ask, and remember what they showed and opened.
struct CRecordedScreens final : IInvitationScreens {
    bool m_bCanShow = true;
    std::vector<std::pair<int, int32_t>> m_arrShown;
    std::vector<std::u16string> m_arrChat;
    std::vector<CHero*> m_arrTrades;

    bool CanShowInvitation(int) override { return m_bCanShow; }
    void ShowInvitation(int nKind, int32_t nUserId) override { m_arrShown.emplace_back(nKind, nUserId); }
    void ShowChatText(const CSStringW& strText) override
    {
        m_arrChat.emplace_back(strText.GetView());
    }
    void OpenTrade(CHero& hero) override { m_arrTrades.push_back(&hero); }
};

class TradeFixture : public ::testing::Test, public IGamePlayers, public IOnlineService {
protected:
    struct SClient {
        int32_t nUserId = 0;
        CRef<CHero> pHero;          // this client's own hero
        CRef<CHero> pPartnerCopy;   // its copy of the other user's hero
        CRecordedScreens screens;
        // Commands from the other user, oldest first.
        std::deque<std::vector<uint8_t>> inbox;
        // Commands sent to users the channel does not list.
        int nLost = 0;
    };

    void SetUp() override
    {
        ASSERT_EQ(LoadTradeParameters(), 1);
        // Alda (user 40) brings potions, Brun (user 41) mandrake and gold.
        const auto aldaGoods = {TradeGood("HealingPotion", 3, 1)};
        const auto brunGoods = {TradeGood("Mandrake", 4, 1)};
        m_aClients[0].nUserId = 40;
        m_aClients[1].nUserId = 41;
        m_aClients[0].pHero = MakeTradeHero(aldaGoods, 0);
        m_aClients[0].pPartnerCopy = MakeTradeHero(brunGoods, 50);
        m_aClients[1].pHero = MakeTradeHero(brunGoods, 50);
        m_aClients[1].pPartnerCopy = MakeTradeHero(aldaGoods, 0);
        for (SClient& client : m_aClients)
            ASSERT_TRUE(client.pHero && client.pPartnerCopy);
        SetGamePlayers(this);
        SetOnlineService(this);
        GetSession().m_nLocalPlayer = 0;
        GetSession().m_bGameRunning = GetSession().m_bChannelGame = 1;
        SwitchTo(0);
    }
    void TearDown() override
    {
        ClearPendingInvitations();
        SetInvitationScreens(nullptr);
        SetOnlineService(nullptr);
        SetGamePlayers(nullptr);
        GetSession().m_nLocalPlayer = -1;
        GetSession().m_bGameRunning = GetSession().m_bChannelGame = 0;
        for (SClient& client : m_aClients) {
            for (CRef<CHero>* pHero : {&client.pHero, &client.pPartnerCopy}) {
                (*pHero)->ReleaseEntity(0);
                pHero->Release();
            }
        }
        FreeParameters();
    }

    // The client whose code runs now. The clients share the one list of pending invitations, which
    // keeps them apart by the invited user.
    void SwitchTo(int nClient)
    {
        m_nCurrent = nClient;
        SetInvitationScreens(&Client().screens);
    }
    // Hands every waiting command to its client's receiver until no inbox holds one; the client that
    // ran before runs again afterwards.
    void Deliver()
    {
        const int nBack = m_nCurrent;
        for (bool bMoved = true; bMoved;) {
            bMoved = false;
            for (int i = 0; i < 2; ++i) {
                while (!m_aClients[i].inbox.empty()) {
                    const std::vector<uint8_t> command = std::move(m_aClients[i].inbox.front());
                    m_aClients[i].inbox.pop_front();
                    SwitchTo(i);
                    m_arrResults.push_back(ExecuteOnlineUserCommand(m_aClients[1 - i].nUserId, command.data(), command.size()));
                    bMoved = true;
                }
            }
        }
        SwitchTo(nBack);
    }

    SClient& Client() { return m_aClients[m_nCurrent]; }
    SClient& ClientOf(int i) { return m_aClients[i]; }
    CHero& Own(int i) { return *m_aClients[i].pHero.Get(); }
    CHero& Copy(int i) { return *m_aClients[i].pPartnerCopy.Get(); }
    int32_t UserOf(int i) const { return m_aClients[i].nUserId; }
    int32_t OtherUser() const { return m_aClients[1 - m_nCurrent].nUserId; }

    // ---- the players of the current client: itself in slot 0 ----
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_aClients[m_nCurrent].pHero.Get() : nullptr; }
    CSStringW GetPlayerName(int nSlot) const override
    {
        return nSlot == 0 ? CSStringW(m_nCurrent == 0 ? u"Alda" : u"Brun") : CSStringW();
    }

    // ---- the online service of the current client ----
    bool IsConnected() const override { return true; }
    bool SetPlayerData(const uint8_t*, int, int64_t, int32_t) override { return false; }
    CStoreable* GetGameChannelUserHero(int32_t nUserId) const override
    {
        return nUserId == OtherUser() ? m_aClients[m_nCurrent].pPartnerCopy.Get() : nullptr;
    }
    bool GetGameChannelUserName(int32_t nUserId, std::u16string& name, bool) const override
    {
        if (nUserId != OtherUser())
            return false;
        name = nUserId == 40 ? u"Alda" : u"Brun";
        return true;
    }
    bool IsInGameChannel() const override { return true; }
    bool SendUserCommand(int32_t nUserId, const std::vector<uint8_t>& command) override
    {
        if (nUserId != OtherUser()) {
            ++Client().nLost;
            return false;
        }
        m_aClients[1 - m_nCurrent].inbox.push_back(command);
        return true;
    }
    bool IgnoresInvitationsFrom(int nKind, int32_t nUserId) const override
    {
        return m_ignored.count({nKind, nUserId}) != 0;
    }

    SClient m_aClients[2];
    std::set<std::pair<int, int32_t>> m_ignored;
    std::vector<bool> m_arrResults;

private:
    int m_nCurrent = -1;
};
