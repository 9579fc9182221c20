#pragma once
// The server's one event loop: epoll over non-blocking sockets, TLS (OpenSSL) on every connection, and
// the service behind them. Received bytes go to the service as they are decrypted; what the service
// sends is queued per connection and written after each round of events, and a connection the service
// closes goes once its queue is out. Connections are closed here, never from inside the service's calls.
// Password hashing runs on worker threads; its results come back to the loop through an event.
// Start and Run belong to one thread; Stop may be called from any thread (and from a signal handler).
#include "server/ServerSettings.h"
#include "server/Service.h"
#include "server/Storage/ServerStorage.h"
#include "server/TlsContext.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_st SSL;

class CServerLoop : public IServiceSink, public IServiceWork {
public:
    CServerLoop();
    ~CServerLoop() override;
    CServerLoop(const CServerLoop&) = delete;
    CServerLoop& operator=(const CServerLoop&) = delete;

    // Opens the storage, the certificate and the listening socket. Port 0 takes a free port.
    bool Start(const SServerSettings& settings, std::string& strError);
    uint16_t Port() const { return m_nPort; }
    // Connections whose requests are left unread while their replies wait (any thread may ask).
    size_t ReadingPausedCount() const { return m_nReadingPaused; }
    // How many password checks may wait for the threads (set by Start).
    size_t PasswordQueue() const { return m_nPasswordQueue; }
    const std::string& CertificatePath() const { return m_strCertificate; }
    // Serves until Stop.
    void Run();
    void Stop();

    void Send(int64_t nSession, const ZnBytes& bytes) override;
    void Close(int64_t nSession) override;
    bool Submit(std::function<bool()> job, std::function<void(bool)> done) override;

private:
    using Clock = std::chrono::steady_clock;

    struct SConnection {
        int nSocket = -1;
        SSL* pTls = nullptr;
        bool bTlsReady = false;
        ZnBytes outgoing;
        size_t nSent = 0;
        bool bCloseWhenSent = false;
        bool bBroken = false;
        bool bWantWrite = false;
        bool bTouched = false; // listed for the end of the round
        bool bCountedPaused = false;
        Clock::time_point accepted;
        Clock::time_point lastHeard;
        // Since when the replies that wait unsent have made no progress.
        Clock::time_point repliesStuckSince;
        // The round in which it last had its share of reading.
        uint64_t nServedRound = 0;
        uint32_t nPeerAddress = 0;

        size_t Unsent() const { return outgoing.size() - nSent; }
    };

    void Accept();
    // Over a cap, a connection still in its TLS handshake that has had its time makes room (the oldest
    // one, of the address when bSameAddress); false when there is none.
    bool MakeRoom(uint32_t nPeerAddress, bool bSameAddress);
    void Serve(int64_t nId);
    void ServeLeftovers();
    void ReadFrom(int64_t nId, SConnection& connection);
    bool ReadingPaused(const SConnection& connection) const;
    void Touch(int64_t nId, SConnection& connection);
    void Flush(SConnection& connection);
    void UpdateInterest(int64_t nId, SConnection& connection);
    void Finish(int64_t nId);
    void FinishRound();
    void CloseSilent();
    void WorkerMain();
    void RunFinishedWork();
    void StopWorkers();

    struct SWork {
        std::function<bool()> job;
        std::function<void(bool)> done;
        bool bResult = false;
    };

    int m_nEpoll = -1;
    int m_nListen = -1;
    int m_nWake = -1;
    int m_nWorkDone = -1;
    std::vector<std::thread> m_workers;
    std::mutex m_workMutex;
    std::condition_variable m_workWaiting;
    std::deque<SWork> m_pendingWork;
    std::vector<SWork> m_finishedWork;
    bool m_bWorkersStop = false;
    uint16_t m_nPort = 0;
    std::chrono::seconds m_idleLimit{120};
    std::chrono::seconds m_handshakeLimit{10};
    std::chrono::seconds m_replyLimit{30};
    std::function<Clock::time_point()> m_clock;
    Clock::time_point m_lastSweep;
    uint64_t m_nRound = 1;
    // Connections that stopped reading at their share while their TLS still held decrypted bytes: no
    // socket event will come for those, so they are served again next round.
    std::vector<int64_t> m_leftovers;
    std::atomic<size_t> m_nReadingPaused{0};
    std::string m_strCertificate;
    SslContextPtr m_tls;
    std::unique_ptr<IServerStorage> m_storage;
    std::unique_ptr<CService> m_service;
    std::map<int64_t, SConnection> m_connections;
    // Open connections by peer address (network byte order), against the caps of the settings.
    std::map<uint32_t, uint32_t> m_connectionsByAddress;
    uint32_t m_nMaxConnections = 0;
    uint32_t m_nAddressConnections = 0;
    size_t m_nPasswordQueue = 0;
    std::vector<int64_t> m_touched;
    int64_t m_nNextId = 1;
};
