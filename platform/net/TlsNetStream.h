#pragma once
// The stream of NetStream.h over a POSIX socket and an OpenSSL client session. A transport thread per
// open connection does the look-up, the connect and the TLS negotiation, then moves bytes between the
// socket and the stream's two buffers; a wake-up descriptor lets the main thread hand it new bytes or
// stop it at once, also while it still waits for a connect.
#include "NetEventQueue.h"
#include "NetStream.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

typedef struct ssl_st SSL;

class CTlsNetStream final : public INetStream {
public:
    explicit CTlsNetStream(INetStreamEvents* pEvents);
    ~CTlsNetStream() override;
    CTlsNetStream(const CTlsNetStream&) = delete;
    CTlsNetStream& operator=(const CTlsNetStream&) = delete;

    bool Open(const std::string& strHost, uint16_t nPort, const SNetTlsTrust& trust) override;
    void Close() override;
    bool IsOpen() const override { return m_bOpen; }
    void Send(const uint8_t* pData, size_t nSize) override;
    size_t Receive(uint8_t* pOut, size_t nMax) override;
    size_t Available() const override;
    size_t Queued() const override;
    std::string PeerFingerprint() const override;

private:
    // Transport thread.
    void Run(std::string strHost, uint16_t nPort, SNetTlsTrust trust);
    int Connect(const std::string& strHost, uint16_t nPort);
    int Negotiate(const std::string& strHost, const SNetTlsTrust& trust);
    int Transfer();
    bool ReadAll(int& nError);
    bool WriteSome(int& nError);
    // Waits until the socket is ready for nEvents (or, with bWakeOnQueued, until bytes are queued);
    // false when the stream is being closed.
    bool WaitSocket(short nEvents, bool bWakeOnQueued = false);
    void Wake();

    // Posting to the main thread.
    void PostConnected(int nError);
    void PostReadable();
    void PostWritable();
    void PostClosed(int nError);

    INetStreamEvents* m_pEvents;
    NetEventToken m_nToken = 0;
    std::thread m_thread;
    int m_nWake = -1;
    int m_nSocket = -1;
    SSL* m_pTls = nullptr;
    std::atomic<bool> m_bStop{false};
    bool m_bOpen = false;
    size_t m_nWriteRetry = 0; // length of a write the session asked to repeat

    mutable std::mutex m_mutex; // the buffers, the fingerprint and the posted-readable mark
    std::vector<uint8_t> m_received;
    std::vector<uint8_t> m_queued;
    std::string m_strFingerprint;
    bool m_bReadablePosted = false;
};
