#include "server/ServerLoop.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A client that does not read its replies is dropped before its queue takes this much memory.
constexpr size_t kMaxOutgoing = 16u << 20;
// What one connection is given to read in one round: a client that keeps sending cannot keep the loop
// from the others, however cheap its bytes are to send and dear to serve (a quarter of a TLS record).
constexpr size_t kReadShare = 4u << 10;
// While this much of a connection's replies waits unsent, its requests are left unread: a client that
// does not read what it asked for gets no more work done.
constexpr size_t kPauseReadingAt = 256u << 10;
// A handshake at least this old gives way to a new connection over a cap: an honest one takes a few
// round trips, and half-done handshakes must not keep everybody else out until their deadline.
constexpr std::chrono::seconds kDisplaceableHandshake{1};
constexpr int kListenTag = -1;
constexpr int kWakeTag = -2;
constexpr int kWorkDoneTag = -3;

// As many checks as the threads clear within the login wait, so a burst of logins (every player coming
// back after a restart) is served rather than refused; never fewer than the threads, never more than
// there may be connections. Waiting checks hold only their texts: the Argon2 memory belongs to the threads.
size_t PasswordQueueFor(uint32_t nThreads, std::chrono::steady_clock::duration checkTime, std::chrono::seconds wait,
    uint32_t nMaxConnections)
{
    const auto perCheck = std::max<std::chrono::steady_clock::duration>(checkTime, std::chrono::milliseconds(1));
    const uint64_t nPerThread = static_cast<uint64_t>(wait / perCheck);
    return static_cast<size_t>(std::clamp<uint64_t>(nThreads * nPerThread, nThreads, std::max(nMaxConnections, nThreads)));
}

epoll_event Interest(uint32_t nEvents, int64_t nTag)
{
    epoll_event event{};
    event.events = nEvents;
    event.data.u64 = static_cast<uint64_t>(nTag);
    return event;
}

} // namespace

CServerLoop::CServerLoop() = default;

CServerLoop::~CServerLoop()
{
    StopWorkers();
    while (!m_connections.empty())
        Finish(m_connections.begin()->first);
    for (int nFd : {m_nListen, m_nWake, m_nWorkDone, m_nEpoll}) {
        if (nFd >= 0)
            close(nFd);
    }
}

bool CServerLoop::Start(const SServerSettings& settings, std::string& strError)
{
    // TLS writes to a peer that has gone must fail with an error, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::error_code error;
    std::filesystem::create_directories(settings.strDataFolder, error);
    m_strCertificate = settings.strCertificate.empty() ? settings.strDataFolder + "/server.crt" : settings.strCertificate;
    std::string strKey = settings.strPrivateKey.empty() ? settings.strDataFolder + "/server.key" : settings.strPrivateKey;
    if (settings.strCertificate.empty() && !EnsureSelfSignedCertificate(m_strCertificate, strKey, strError))
        return false;
    m_tls = CreateServerTlsContext(m_strCertificate, strKey, strError);
    if (!m_tls)
        return false;
    m_storage = OpenSqliteStorage(settings.strDataFolder + "/quellmoor-online.db", strError);
    if (!m_storage)
        return false;
    m_service = std::make_unique<CService>(*m_storage, *this, *this, settings.service);
    m_idleLimit = std::chrono::seconds(settings.nIdleSeconds);
    m_handshakeLimit = std::chrono::seconds(settings.nHandshakeSeconds);
    m_replyLimit = std::chrono::seconds(settings.nReplySeconds);
    m_clock = settings.clock;
    m_lastSweep = m_clock();
    m_nMaxConnections = settings.nMaxConnections;
    m_nAddressConnections = settings.nAddressConnections;
    const uint32_t nThreads = std::max<uint32_t>(settings.nPasswordThreads, 1);
    m_nPasswordQueue = settings.nPasswordQueue != 0
        ? settings.nPasswordQueue
        : PasswordQueueFor(nThreads, m_service->PasswordWorkTime(), std::chrono::seconds(settings.nLoginWaitSeconds),
              settings.nMaxConnections);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(settings.nPort);
    if (inet_pton(AF_INET, settings.strAddress.c_str(), &address.sin_addr) != 1) {
        strError = "not an IPv4 address: " + settings.strAddress;
        return false;
    }
    m_nListen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int nOn = 1;
    setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    if (m_nListen < 0 || bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_nListen, SOMAXCONN) != 0) {
        strError = "cannot listen on " + settings.strAddress + ":" + std::to_string(settings.nPort) + ": " + strerror(errno);
        return false;
    }
    socklen_t nLength = sizeof address;
    getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength);
    m_nPort = ntohs(address.sin_port);

    m_nEpoll = epoll_create1(EPOLL_CLOEXEC);
    m_nWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_nWorkDone = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event listenEvent = Interest(EPOLLIN, kListenTag);
    epoll_event wakeEvent = Interest(EPOLLIN, kWakeTag);
    epoll_event workEvent = Interest(EPOLLIN, kWorkDoneTag);
    if (m_nEpoll < 0 || m_nWake < 0 || m_nWorkDone < 0 || epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nListen, &listenEvent) != 0 ||
        epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nWake, &wakeEvent) != 0 ||
        epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nWorkDone, &workEvent) != 0) {
        strError = std::string("cannot set up the event loop: ") + strerror(errno);
        return false;
    }
    for (uint32_t i = 0; i < nThreads; ++i)
        m_workers.emplace_back([this] { WorkerMain(); });
    return true;
}

void CServerLoop::Stop()
{
    uint64_t nOne = 1;
    ssize_t nWritten = write(m_nWake, &nOne, sizeof nOne);
    (void)nWritten;
}

void CServerLoop::Run()
{
    epoll_event events[256];
    for (;;) {
        // Woken at least once a second to close silent connections; at once when some have bytes left.
        const bool bMoreToDo = !m_leftovers.empty() || m_service->HasBacklog();
        int nCount = epoll_wait(m_nEpoll, events, 256, bMoreToDo ? 0 : 1000);
        if (nCount < 0 && errno == EINTR)
            continue;
        for (int i = 0; i < nCount; ++i) {
            auto nTag = static_cast<int64_t>(events[i].data.u64);
            if (nTag == kWakeTag)
                return;
            if (nTag == kWorkDoneTag)
                RunFinishedWork();
            else if (nTag == kListenTag)
                Accept();
            else
                Serve(nTag);
        }
        m_service->ServeBacklog();
        ServeLeftovers();
        CloseSilent();
        FinishRound();
        ++m_nRound;
    }
}

void CServerLoop::Accept()
{
    for (;;) {
        sockaddr_in peer{};
        socklen_t nLength = sizeof peer;
        int nSocket = accept4(m_nListen, reinterpret_cast<sockaddr*>(&peer), &nLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (nSocket < 0)
            return;
        // Over a cap the connection is closed before a byte of TLS is spent on it, unless a stale
        // handshake makes room.
        const uint32_t nAddress = peer.sin_addr.s_addr;
        auto FromAddress = [this, nAddress] {
            auto it = m_connectionsByAddress.find(nAddress);
            return it == m_connectionsByAddress.end() ? 0u : it->second;
        };
        if ((FromAddress() >= m_nAddressConnections && !MakeRoom(nAddress, true)) ||
            (m_connections.size() >= m_nMaxConnections && !MakeRoom(nAddress, false))) {
            close(nSocket);
            continue;
        }
        ++m_connectionsByAddress[nAddress];
        int nOn = 1;
        setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
        int64_t nId = m_nNextId++;
        SConnection& connection = m_connections[nId];
        connection.nSocket = nSocket;
        connection.nPeerAddress = peer.sin_addr.s_addr;
        connection.accepted = connection.lastHeard = m_clock();
        connection.pTls = SSL_new(m_tls.get());
        SSL_set_fd(connection.pTls, nSocket);
        SSL_set_accept_state(connection.pTls);
        epoll_event event = Interest(EPOLLIN, nId);
        epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, nSocket, &event);
        m_service->OnConnected(nId, peer.sin_addr.s_addr);
    }
}

bool CServerLoop::MakeRoom(uint32_t nPeerAddress, bool bSameAddress)
{
    const Clock::time_point now = m_clock();
    auto oldest = m_connections.end();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        const SConnection& connection = it->second;
        if (connection.bTlsReady || (bSameAddress && connection.nPeerAddress != nPeerAddress) ||
            now - connection.accepted < kDisplaceableHandshake)
            continue;
        if (oldest == m_connections.end() || connection.accepted < oldest->second.accepted)
            oldest = it;
    }
    if (oldest == m_connections.end())
        return false;
    Finish(oldest->first);
    return true;
}

void CServerLoop::Serve(int64_t nId)
{
    auto it = m_connections.find(nId);
    if (it == m_connections.end())
        return;
    SConnection& connection = it->second;
    connection.lastHeard = m_clock();
    connection.nServedRound = m_nRound;
    if (!connection.bTlsReady) {
        ERR_clear_error();
        int nResult = SSL_do_handshake(connection.pTls);
        if (nResult == 1) {
            connection.bTlsReady = true;
        } else {
            int nError = SSL_get_error(connection.pTls, nResult);
            connection.bWantWrite = nError == SSL_ERROR_WANT_WRITE;
            connection.bBroken = nError != SSL_ERROR_WANT_READ && nError != SSL_ERROR_WANT_WRITE;
            Touch(nId, connection);
            return;
        }
    }
    // Nothing more is read while the service has requests of this connection still to serve.
    if (!ReadingPaused(connection) && !m_service->HasBacklog(nId))
        ReadFrom(nId, connection);
    Touch(nId, connection);
}

void CServerLoop::ServeLeftovers()
{
    std::vector<int64_t> leftovers;
    leftovers.swap(m_leftovers);
    std::sort(leftovers.begin(), leftovers.end());
    leftovers.erase(std::unique(leftovers.begin(), leftovers.end()), leftovers.end());
    for (int64_t nId : leftovers) {
        // One that had its share this round already is listed again at the end of the round.
        auto it = m_connections.find(nId);
        if (it != m_connections.end() && it->second.nServedRound != m_nRound)
            Serve(nId);
    }
}

bool CServerLoop::ReadingPaused(const SConnection& connection) const
{
    return connection.bBroken || connection.Unsent() > kPauseReadingAt;
}

void CServerLoop::ReadFrom(int64_t nId, SConnection& connection)
{
    uint8_t buffer[kReadShare];
    ERR_clear_error();
    int nRead = SSL_read(connection.pTls, buffer, sizeof buffer);
    if (nRead > 0) {
        m_service->OnReceived(nId, buffer, static_cast<size_t>(nRead));
        return;
    }
    int nError = SSL_get_error(connection.pTls, nRead);
    if (nError == SSL_ERROR_WANT_WRITE)
        connection.bWantWrite = true;
    else if (nError != SSL_ERROR_WANT_READ)
        connection.bBroken = true;
}

void CServerLoop::Send(int64_t nSession, const ZnBytes& bytes)
{
    auto it = m_connections.find(nSession);
    if (it == m_connections.end() || it->second.bBroken)
        return;
    SConnection& connection = it->second;
    if (connection.Unsent() + bytes.size() > kMaxOutgoing) {
        connection.bBroken = true;
    } else {
        if (connection.Unsent() == 0)
            connection.repliesStuckSince = m_clock();
        connection.outgoing.insert(connection.outgoing.end(), bytes.begin(), bytes.end());
    }
    Touch(nSession, connection);
}

void CServerLoop::Close(int64_t nSession)
{
    auto it = m_connections.find(nSession);
    if (it == m_connections.end())
        return;
    it->second.bCloseWhenSent = true;
    Touch(nSession, it->second);
}

void CServerLoop::Touch(int64_t nId, SConnection& connection)
{
    // Listed once per round however many lines it was given.
    if (!connection.bTouched)
        m_touched.push_back(nId);
    connection.bTouched = true;
}

void CServerLoop::Flush(SConnection& connection)
{
    connection.bWantWrite = false;
    while (connection.bTlsReady && !connection.bBroken && connection.nSent < connection.outgoing.size()) {
        ERR_clear_error();
        int nWritten = SSL_write(connection.pTls, connection.outgoing.data() + connection.nSent,
            static_cast<int>(std::min<size_t>(connection.outgoing.size() - connection.nSent, 1u << 20)));
        if (nWritten > 0) {
            connection.nSent += static_cast<size_t>(nWritten);
            connection.repliesStuckSince = m_clock();
            continue;
        }
        int nError = SSL_get_error(connection.pTls, nWritten);
        connection.bWantWrite = nError == SSL_ERROR_WANT_WRITE || nError == SSL_ERROR_WANT_READ;
        connection.bBroken = !connection.bWantWrite;
        return;
    }
    if (connection.nSent == connection.outgoing.size()) {
        connection.outgoing.clear();
        connection.nSent = 0;
    }
}

void CServerLoop::UpdateInterest(int64_t nId, SConnection& connection)
{
    // A connection whose reading is paused is not woken by its requests, only by room for its replies.
    const bool bPaused = ReadingPaused(connection);
    if (bPaused != connection.bCountedPaused) {
        connection.bCountedPaused = bPaused;
        if (bPaused)
            ++m_nReadingPaused;
        else
            --m_nReadingPaused;
    }
    uint32_t nEvents = (bPaused ? 0u : static_cast<uint32_t>(EPOLLIN)) |
        (connection.bWantWrite ? static_cast<uint32_t>(EPOLLOUT) : 0u);
    epoll_event event = Interest(nEvents, nId);
    epoll_ctl(m_nEpoll, EPOLL_CTL_MOD, connection.nSocket, &event);
}

void CServerLoop::FinishRound()
{
    // The service may touch more connections while others finish (a departure is announced to the
    // rest), so the list is worked until it stays empty.
    while (!m_touched.empty()) {
        std::vector<int64_t> touched;
        touched.swap(m_touched);
        for (int64_t nId : touched) {
            auto it = m_connections.find(nId);
            if (it == m_connections.end())
                continue;
            SConnection& connection = it->second;
            connection.bTouched = false;
            Flush(connection);
            bool bDone = connection.bBroken || (connection.bCloseWhenSent && connection.outgoing.empty());
            if (bDone) {
                Finish(nId);
                continue;
            }
            UpdateInterest(nId, connection);
            // Bytes its TLS already decrypted raise no socket event.
            if (!ReadingPaused(connection) && connection.bTlsReady && SSL_pending(connection.pTls) > 0)
                m_leftovers.push_back(nId);
        }
    }
}

bool CServerLoop::Submit(std::function<bool()> job, std::function<void(bool)> done)
{
    std::lock_guard lock(m_workMutex);
    if (m_pendingWork.size() >= m_nPasswordQueue)
        return false;
    m_pendingWork.push_back({std::move(job), std::move(done)});
    m_workWaiting.notify_one();
    return true;
}

void CServerLoop::WorkerMain()
{
    for (;;) {
        SWork work;
        {
            std::unique_lock lock(m_workMutex);
            m_workWaiting.wait(lock, [this] { return m_bWorkersStop || !m_pendingWork.empty(); });
            if (m_bWorkersStop)
                return;
            work = std::move(m_pendingWork.front());
            m_pendingWork.pop_front();
        }
        work.bResult = work.job();
        {
            std::lock_guard lock(m_workMutex);
            m_finishedWork.push_back(std::move(work));
        }
        uint64_t nOne = 1;
        ssize_t nWritten = write(m_nWorkDone, &nOne, sizeof nOne);
        (void)nWritten;
    }
}

void CServerLoop::RunFinishedWork()
{
    uint64_t nCount = 0;
    ssize_t nRead = read(m_nWorkDone, &nCount, sizeof nCount);
    (void)nRead;
    std::vector<SWork> finished;
    {
        std::lock_guard lock(m_workMutex);
        finished.swap(m_finishedWork);
    }
    for (SWork& work : finished)
        work.done(work.bResult);
}

void CServerLoop::StopWorkers()
{
    {
        std::lock_guard lock(m_workMutex);
        m_bWorkersStop = true;
    }
    m_workWaiting.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

void CServerLoop::CloseSilent()
{
    const Clock::time_point now = m_clock();
    if (now - m_lastSweep < std::chrono::seconds(1))
        return;
    m_lastSweep = now;
    for (auto& [nId, connection] : m_connections) {
        // Silent; still in the handshake past its own deadline, which no trickle of bytes renews; or
        // not reading its replies.
        const bool bSilent = now - connection.lastHeard > m_idleLimit;
        const bool bHandshakeLate = !connection.bTlsReady && now - connection.accepted > m_handshakeLimit;
        const bool bNotReading = connection.Unsent() > 0 && now - connection.repliesStuckSince > m_replyLimit;
        if (bSilent || bHandshakeLate || bNotReading) {
            connection.bBroken = true;
            Touch(nId, connection);
        }
    }
}

void CServerLoop::Finish(int64_t nId)
{
    auto it = m_connections.find(nId);
    if (it == m_connections.end())
        return;
    SConnection connection = std::move(it->second);
    m_connections.erase(it);
    if (connection.bCountedPaused)
        --m_nReadingPaused;
    if (auto address = m_connectionsByAddress.find(connection.nPeerAddress);
        address != m_connectionsByAddress.end() && --address->second == 0)
        m_connectionsByAddress.erase(address);
    epoll_ctl(m_nEpoll, EPOLL_CTL_DEL, connection.nSocket, nullptr);
    if (connection.bTlsReady && !connection.bBroken)
        SSL_shutdown(connection.pTls);
    SSL_free(connection.pTls);
    close(connection.nSocket);
    if (m_service)
        m_service->OnDisconnected(nId);
}
