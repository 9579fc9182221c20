#pragma once
// Peers of a lockstep session driven tick by tick as the game's main loop drives its layer: each peer
// has a fake game that counts ticks, runs its world only while the turn gate is open, issues commands
// and records every delivered turn.
#include "gamecore/network/PeerNetworkLayer.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <functional>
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

    // Where m_arrDelivered stood when the turns last restarted.
    size_t m_nRestartedAt = 0;

    int GetTurnCounter() override { return m_nCounter; }
    void ResetTurnCounter() override
    {
        m_nCounter = 0;
        m_nRestartedAt = m_arrDelivered.size();
    }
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

    // Joining: the requests shown, the joined players, and the game (its tick and delivered commands) as
    // the snapshot.
    std::vector<uint32_t> m_arrJoinRequests;
    std::vector<int> m_arrJoined;
    // Asks through m_fnAsk when a test sets it (false: not yet).
    std::function<bool(uint32_t)> m_fnAsk;
    bool ShowJoinRequest(uint32_t nId) override
    {
        if (m_fnAsk && !m_fnAsk(nId))
            return false;
        m_arrJoinRequests.push_back(nId);
        return true;
    }
    // The character a joiner brings: its packet as the game would deliver it.
    std::string m_strCharacter = "J";
    std::vector<uint8_t> BuildJoinCharacterPacket() override { return {m_strCharacter.begin(), m_strCharacter.end()}; }
    // The first nCount commands delivered since the turns last restarted (fewer when fewer came).
    std::vector<std::string> FirstCommandsSinceRestart(size_t nCount) const
    {
        std::vector<std::string> arr;
        for (size_t i = m_nRestartedAt; i < m_arrDelivered.size() && arr.size() < nCount; ++i)
            if (m_arrDelivered[i] != "|")
                arr.push_back(m_arrDelivered[i]);
        return arr;
    }
    void OnJoinReady(int nPlayer, const char16_t* szName) override
    {
        m_arrJoined.push_back(nPlayer);
        m_arrJoinedNames.emplace_back(szName);
    }
    // The joiners announced to this peer's players, and the names of those who joined.
    std::vector<std::u16string> m_arrAnnounced, m_arrJoinedNames;
    void AnnounceJoinRequest(const char16_t* szName) override { m_arrAnnounced.emplace_back(szName); }
    // The host's join windows: the players sent the game, and those whose join is over.
    std::vector<uint32_t> m_arrSending, m_arrJoinsOver;
    void ShowJoinStatus(uint32_t nId) override { m_arrSending.push_back(nId); }
    void CloseJoinDialogs(uint32_t nId) override { m_arrJoinsOver.push_back(nId); }
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> arr;
        for (const std::string& str : m_arrDelivered)
            if (str != "|")
                arr.push_back(str);
        return arr;
    }
    bool BuildJoinGameState(std::vector<uint8_t>& arrState) override
    {
        std::string str = std::to_string(m_nGameTick);
        for (const std::string& strCommand : Commands())
            str += "\n" + strCommand;
        arrState.assign(str.begin(), str.end());
        return true;
    }
    // False: a snapshot that does not restore.
    bool m_bSnapshotRestores = true;
    // Runs inside the restore: a long load, during which the other peers play on.
    std::function<void()> m_fnWhileRestoring;
    bool LoadJoinGameState(const uint8_t* pData, size_t nLength, int) override
    {
        if (m_fnWhileRestoring)
            m_fnWhileRestoring();
        if (!m_bSnapshotRestores)
            return false;
        const std::string str(pData, pData + nLength);
        size_t nEnd = str.find('\n');
        m_nGameTick = uint32_t(std::stoul(str.substr(0, nEnd)));
        m_arrDelivered.clear();
        while (nEnd != std::string::npos) {
            const size_t nNext = str.find('\n', nEnd + 1);
            m_arrDelivered.push_back(str.substr(nEnd + 1, nNext == std::string::npos ? std::string::npos : nNext - nEnd - 1));
            nEnd = nNext;
        }
        return true;
    }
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

// The simulated medium's conditions of the session tests and benchmarks: 10 to 40 ms, the given loss,
// and duplication and reordering as given.
inline SLoopbackConditions LossyConditions(uint32_t nSeed, int nLossPercent, int nDisorderPercent = 10)
{
    SLoopbackConditions conditions;
    conditions.m_nSeed = nSeed;
    conditions.m_nMinLatencyMs = 10;
    conditions.m_nMaxLatencyMs = 40;
    conditions.m_nLossPercent = nLossPercent;
    conditions.m_nDuplicatePercent = nDisorderPercent;
    conditions.m_nReorderPercent = nDisorderPercent;
    return conditions;
}

// A peer's record up to and with the nTurns-th turn mark.
inline std::vector<std::string> FirstTurns(const std::vector<std::string>& arrDelivered, size_t nTurns)
{
    std::vector<std::string> arrCut;
    size_t nSeen = 0;
    for (const std::string& str : arrDelivered) {
        arrCut.push_back(str);
        if (str == "|" && ++nSeen == nTurns)
            break;
    }
    return arrCut;
}
