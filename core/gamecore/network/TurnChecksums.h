#pragma once
// Peers of a lockstep game compare their worlds: after every world turn each peer records the checksum of
// its world and tells every other player (a registered message of the network layer); whenever a
// peer's own checksum and another player's for the same turn are both known they are compared, and a
// difference is reported once, with the turn and the player, so that a desync never passes silently.
// Checksums wait for their counterpart within a window of the newest turns. Main thread only (the
// layer calls the message handler from its update).
#include <cstddef>
#include <cstdint>
#include <map>

class CPeerNetworkLayer;

// Sub-id of the registered message class that carries (u32 turn, u32 checksum).
constexpr uint32_t TURN_CHECKSUM_MESSAGE = 0x00790010;
constexpr uint32_t TURN_CHECKSUM_MESSAGE_SIZE = 12;
// Turns a checksum waits for its counterpart before it is forgotten.
constexpr uint32_t TURN_CHECKSUM_WINDOW = 4096;

struct STurnMismatch {
    uint32_t m_nTurn = 0;
    int m_nSlot = -1;
    uint32_t m_nLocal = 0;
    uint32_t m_nRemote = 0;
};

class CTurnChecksums;
// The running game's exchange.
CTurnChecksums& GetTurnChecksums();

class CTurnChecksums {
public:
    ~CTurnChecksums();

    // Starts exchanging over the layer (a started game); false when the message id is taken.
    bool Attach(CPeerNetworkLayer& layer);
    void Detach();
    // This peer's checksum of a world turn: compared with what the others sent, then sent to them.
    void RecordLocal(uint32_t nTurn, uint32_t nChecksum);
    // Another player's checksum (slot of the sender on this peer); a message of the wrong size is
    // reported and dropped.
    int OnMessage(int nSlot, const uint8_t* pPayload, size_t nLength);

    // Whether every other active player's checksum of the turn came (a copy that ends on a turn waits
    // for it, so that every copy compares every turn it played). Their checksums come in turn order.
    bool HaveOthersReported(uint32_t nTurn) const;

    uint32_t GetComparedCount() const { return m_nCompared; }
    uint32_t GetMismatchCount() const { return m_nMismatches; }
    // The first difference found (turn 0 and slot -1 while there was none).
    const STurnMismatch& GetFirstMismatch() const { return m_firstMismatch; }

private:
    void Compare(uint32_t nTurn, int nSlot, uint32_t nLocal, uint32_t nRemote);
    void Prune(uint32_t nNewest);

    CPeerNetworkLayer* m_pLayer = nullptr;
    std::map<uint32_t, uint32_t> m_mapLocal;
    // Others' checksums that came before this peer reached their turn: (turn, slot) -> checksum.
    std::map<std::pair<uint32_t, int>, uint32_t> m_mapWaiting;
    // The newest turn each sender's slot reported.
    std::map<int, uint32_t> m_mapNewestReported;
    uint32_t m_nCompared = 0;
    uint32_t m_nMismatches = 0;
    STurnMismatch m_firstMismatch;
};
