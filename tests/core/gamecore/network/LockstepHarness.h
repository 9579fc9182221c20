#pragma once
// Peers of a lockstep session driven tick by tick as the game's main loop drives its layer: each peer
// has a fake game that counts ticks, runs its world only while the turn gate is open, issues commands
// and records every delivered turn.
#include "gamecore/network/PeerNetworkLayer.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include <memory>
#include <string>
#include <vector>

struct CFakeGame final : IGameNetwork {
    int m_nCounter = 0;
    uint32_t m_nGameTick = 0;
    // Delivered commands as "player:data", and "|" at every turn start.
    std::vector<std::string> m_arrDelivered;
    std::vector<std::pair<int, bool>> m_arrPauseAnswers;
    std::u16string m_strWaiting;

    int GetTurnCounter() override { return m_nCounter; }
    void ResetTurnCounter() override { m_nCounter = 0; }
    uint32_t GetTicksBehind() override { return 0; }
    void AdjustGameInterval(int, int) override {}
    uint32_t GetGameTick() override { return m_nGameTick; }
    int GetGameRate() override { return 30; }
    void OnGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer) override
    {
        m_arrDelivered.push_back(std::to_string(nPlayer) + ":" + std::string(pData, pData + nLength));
    }
    void OnPlayerPause(int nPlayer, bool bRefused) override { m_arrPauseAnswers.emplace_back(nPlayer, bRefused); }
    void PauseSounds(bool) override {}
    void ShowWaitingText(const char16_t* szText) override { m_strWaiting = szText; }
    const char16_t* GetPlayerName(int) override { return u"P"; }
};

struct SLockstepPeer {
    std::unique_ptr<IPeerTransport> m_pTransport;
    CFakeGame m_game;
    CPeerNetworkLayer m_layer;
    int m_nLastTurnStart = -1;
    int m_nIssued = 0;
    size_t m_nTurns = 0;
    bool m_bLeft = false;

    // One tick of the main loop: the layer's update, then the world when the gate is open (issuing a
    // command every nEvery world ticks when nEvery > 0), then the flush.
    void Tick(int nIndex, int nEvery)
    {
        m_layer.Update();
        if (m_layer.GetTurnStartTick() != m_nLastTurnStart) {
            m_nLastTurnStart = m_layer.GetTurnStartTick();
            m_game.m_arrDelivered.push_back("|");
            ++m_nTurns;
        }
        const bool bOpen = uint32_t(m_game.m_nCounter) - uint32_t(m_layer.GetTurnStartTick()) <
                           uint32_t(m_layer.GetTurnLength());
        if (bOpen && !m_layer.IsPaused()) {
            if (nEvery > 0 && m_game.m_nGameTick % uint32_t(nEvery) == 0) {
                const std::string strCommand = "c" + std::to_string(nIndex) + "-" + std::to_string(m_nIssued++);
                m_layer.QueueCommandBuffer(strCommand.data(), uint32_t(strCommand.size()), CMD_RELIABLE);
            }
            ++m_game.m_nGameTick;
        }
        m_layer.FlushQueuedCommands();
        ++m_game.m_nCounter;
    }
};

// Starts the peers' layers on their transports, lets the players appear (fnSettle runs the medium),
// numbers the players in creation order, starts the turns and sends every peer's ready mark.
template <class SettleFn>
void StartLockstep(std::vector<std::unique_ptr<SLockstepPeer>>& arrPeers, bool bSendThread, SettleFn fnSettle)
{
    for (auto& pPeer : arrPeers)
        pPeer->m_layer.Init(*pPeer->m_pTransport, pPeer->m_game, bSendThread);
    fnSettle();
    for (auto& pPeer : arrPeers) {
        pPeer->m_layer.Update();
        for (size_t i = 0; i < arrPeers.size(); ++i)
            pPeer->m_layer.SetPlayerIndex(arrPeers[i]->m_pTransport->GetLocalId(), int(i));
    }
    for (auto& pPeer : arrPeers)
        pPeer->m_layer.StartGameTurns();
    const uint8_t nReady = CTRL_READY;
    for (auto& pPeer : arrPeers)
        pPeer->m_layer.SendShortCommand(&nReady, 1);
}

constexpr int TICK_MS = 33;

// Peers on the simulated medium, ticked together; a peer whose layer was shut down (m_bLeft) no longer
// ticks and is not compared.
struct CLoopbackSession {
    CLoopbackPeerNetwork m_network;
    std::vector<std::unique_ptr<SLockstepPeer>> m_arrPeers;

    CLoopbackSession(int nPeers, const SLoopbackConditions& conditions, bool bSendThreads = false) : m_network(conditions)
    {
        for (int i = 0; i < nPeers; ++i) {
            m_arrPeers.push_back(std::make_unique<SLockstepPeer>());
            m_arrPeers.back()->m_pTransport = m_network.CreateEndpoint();
        }
        StartLockstep(m_arrPeers, bSendThreads, [this] { m_network.Pump(); });
    }
    void Run(int nTicks, int nEvery)
    {
        for (int t = 0; t < nTicks; ++t) {
            for (size_t i = 0; i < m_arrPeers.size(); ++i)
                if (!m_arrPeers[i]->m_bLeft)
                    m_arrPeers[i]->Tick(int(i), nEvery);
            m_network.AdvanceMs(TICK_MS);
            m_network.Pump();
        }
    }
    // Every peer's delivered stream, cut at the shortest one's turn count.
    void ExpectIdenticalTurns(size_t nMinTurns)
    {
        size_t nTurns = SIZE_MAX;
        const SLockstepPeer* pFirst = nullptr;
        for (auto& pPeer : m_arrPeers) {
            if (pPeer->m_bLeft)
                continue;
            nTurns = std::min(nTurns, pPeer->m_nTurns);
            pFirst = pFirst ? pFirst : pPeer.get();
        }
        ASSERT_GE(nTurns, nMinTurns);
        auto cut = [nTurns](const std::vector<std::string>& arr) {
            std::vector<std::string> arrCut;
            size_t nSeen = 0;
            for (const std::string& str : arr) {
                arrCut.push_back(str);
                if (str == "|" && ++nSeen == nTurns)
                    break;
            }
            return arrCut;
        };
        const std::vector<std::string> arrFirst = cut(pFirst->m_game.m_arrDelivered);
        for (auto& pPeer : m_arrPeers) {
            if (!pPeer->m_bLeft) {
                EXPECT_EQ(cut(pPeer->m_game.m_arrDelivered), arrFirst);
            }
        }
    }

    // Every command of a peer still in the session was delivered exactly once (on the first such peer);
    // one of a peer that left at most once. Returns how many commands the peers issued.
    int ExpectEachCommandOnce()
    {
        const SLockstepPeer* pFirst = nullptr;
        for (auto& pPeer : m_arrPeers)
            pFirst = pFirst || pPeer->m_bLeft ? pFirst : pPeer.get();
        std::map<std::string, int> mapCount;
        for (const std::string& str : pFirst->m_game.m_arrDelivered)
            if (str != "|")
                ++mapCount[str];
        int nIssued = 0;
        for (size_t i = 0; i < m_arrPeers.size(); ++i) {
            nIssued += m_arrPeers[i]->m_nIssued;
            for (int k = 0; k < m_arrPeers[i]->m_nIssued; ++k) {
                const int nCount = mapCount[std::to_string(i) + ":c" + std::to_string(i) + "-" + std::to_string(k)];
                if (m_arrPeers[i]->m_bLeft)
                    EXPECT_LE(nCount, 1) << "peer " << i << " command " << k;
                else
                    EXPECT_EQ(nCount, 1) << "peer " << i << " command " << k;
            }
        }
        return nIssued;
    }
};
