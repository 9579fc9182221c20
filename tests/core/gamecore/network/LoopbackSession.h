#pragma once
// Lockstep peers on the simulated medium, ticked together, and the checks the session tests share.
#include "LockstepHarness.h"

#include "platform/peer/LoopbackPeerNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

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
    // pBusy: a peer inside a long call of its own (a load) that does not tick meanwhile.
    void Run(int nTicks, int nEvery, const SLockstepPeer* pBusy = nullptr)
    {
        for (int t = 0; t < nTicks; ++t) {
            for (size_t i = 0; i < m_arrPeers.size(); ++i)
                if (!m_arrPeers[i]->m_bLeft && m_arrPeers[i].get() != pBusy)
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
        const std::vector<std::string> arrFirst = FirstTurns(pFirst->m_game.m_arrDelivered, nTurns);
        for (auto& pPeer : m_arrPeers) {
            if (!pPeer->m_bLeft) {
                EXPECT_EQ(FirstTurns(pPeer->m_game.m_arrDelivered, nTurns), arrFirst);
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
