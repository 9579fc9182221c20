#pragma once
// Whole blocks between two peers (the host's game snapshot for a player joining a running game): the
// block is cut into zlib-compressed chunks that travel unguaranteed inside a window of 100; the receiver
// acknowledges complete windows and asks for missing chunks, and the sender repeats its last chunk now
// and then so a lost end is repaired too. The block carries a header: kind (1 file, 2 memory), data
// size, a compressed-source flag, the name's length and the name. Everything a sender claims (window,
// indices, sizes, the name) is checked, and no chunk inflates past its limit. All calls run under the
// layer's lock.
#include "platform/peer/PeerTransport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPeerNetworkLayer;

// Payload classes of the streams.
constexpr uint32_t PAYLOAD_STREAM_CHUNK = 1;  // u32 (id << 16) | 1, u32 length L, u32 index, L bytes, u8 0
constexpr uint32_t PAYLOAD_STREAM_START = 2;  // u32 2, u16 id, u32 window, a chunk without its 0, u8 0
constexpr uint32_t PAYLOAD_STREAM_NEXT = 5;   // u32 5, u16 id, u32 old base, u32 new base, a chunk without its 0, u8 0
constexpr uint32_t PAYLOAD_STREAM_REQUEST = 6; // u32 (id << 16) | 6, u32 count C, C x u32 index
constexpr uint32_t PAYLOAD_STREAM_ACK = 7;    // u32 7, u16 id, u32 base, u32 base + window

constexpr uint16_t DATA_STREAM_ID = 0xF0F0;
constexpr uint32_t DATA_WINDOW = 100;
// Block bytes per chunk, and so the most a received chunk may inflate to.
constexpr uint32_t DATA_CHUNK_BYTES = 8192;
constexpr uint32_t DATA_KIND_FILE = 1;
constexpr uint32_t DATA_KIND_MEMORY = 2;
constexpr uint32_t DATA_HEADER_BYTES = 16;
// Limits of what a receiver accepts.
constexpr uint32_t MAX_DATA_NAME = 260;
constexpr uint32_t MAX_DATA_BLOCK = 64u << 20;
extern const char* const MEMORY_BLOCK_NAME; // "#MemFile#"

// A received block's header, as the receiver judges it before taking the data.
struct SDataBlockHeader {
    uint32_t m_nKind = 0;
    uint32_t m_nSize = 0;
    std::string m_strName;
};

// Builds the block for kind, name and data.
std::vector<uint8_t> BuildDataBlock(uint32_t nKind, const std::string& strName, const std::vector<uint8_t>& arrData);

class CDataOutStream {
public:
    CDataOutStream(CPeerNetworkLayer& layer, PeerId nTarget);
    // Starts sending a block (replacing nothing): false while a transfer runs.
    bool Send(std::vector<uint8_t> arrBlock);
    bool IsSending() const { return m_bSending; }
    // Bytes of the last block given to the chunks so far, of its size (both the size once it is sent).
    void GetProgress(uint64_t& nSent, uint64_t& nTotal) const;
    // Every update: sends chunks while the window and the link allow, repeats the last one now and then.
    void OnTimer();
    // The receiver's requests (payload 6) and window acknowledgement (payload 7), checked here.
    void OnRequest(const std::vector<uint8_t>& arrPayload);
    void OnAcknowledge(const std::vector<uint8_t>& arrPayload);

private:
    bool IsWindowFull() const { return m_nLastChunk + 1 - int64_t(m_nWindowBase) >= DATA_WINDOW; }
    void SendNextChunk();
    void Resend(uint32_t nIndex, bool bRequested);

    CPeerNetworkLayer& m_layer;
    const PeerId m_nTarget;
    std::vector<uint8_t> m_arrBlock;
    size_t m_nPosition = 0;
    size_t m_nBlockSize = 0;
    bool m_bSending = false;
    uint32_t m_nWindowBase = 0;
    int64_t m_nLastChunk = -1;
    std::vector<std::vector<uint8_t>> m_arrWindowPackets;
    uint32_t m_nLastResendMs = 0;
    int m_nResendBurst = 0;
};

class CDataInStream {
public:
    // fnHeader judges a block once its header is here (false: the transfer is refused); fnDone gets the
    // block's data when all of it arrived.
    using HeaderFn = std::function<bool(const SDataBlockHeader& header)>;
    using DoneFn = std::function<void(const SDataBlockHeader& header, std::vector<uint8_t>&& arrData)>;
    CDataInStream(CPeerNetworkLayer& layer, PeerId nSender, HeaderFn fnHeader, DoneFn fnDone);
    // Payloads 1, 2 and 5 of the sender.
    void OnData(const std::vector<uint8_t>& arrPayload);
    // Every update: requests the chunks that are due and repeats the window acknowledgement.
    void OnTimer();
    // Bytes of the block received in order so far, of its size (0 of 0 until its header is judged; both
    // the size once it is complete).
    void GetProgress(uint64_t& nReceived, uint64_t& nTotal) const;

private:
    void StartTransfer(uint32_t nWindow);
    void OnChunk(const uint8_t* pChunk, size_t nLength);
    void TakeInOrder();
    void JudgeHeader();
    void ScheduleRequests(uint32_t nUpTo, int nCountdown);
    void SendAcknowledgement();
    void Refuse(const char* szWhy);

    CPeerNetworkLayer& m_layer;
    const PeerId m_nSender;
    HeaderFn m_fnHeader;
    DoneFn m_fnDone;
    bool m_bWindowSet = false;
    bool m_bAcknowledged = false;
    bool m_bRefused = false;
    bool m_bComplete = false;
    uint32_t m_nWindow = 0;
    uint32_t m_nWindowBase = 0;
    uint32_t m_nReadSlot = 0;
    std::vector<std::vector<uint8_t>> m_arrSlots;
    std::vector<bool> m_arrReceived;
    std::vector<int> m_arrCountdown;
    int m_nAckRepeats = 0;
    // The block's bytes in order so far, and its header once judged.
    std::vector<uint8_t> m_arrBlock;
    bool m_bHeaderJudged = false;
    std::vector<uint8_t> m_arrStartPacket;
    SDataBlockHeader m_header;
    size_t m_nBlockLength = 0;
};
