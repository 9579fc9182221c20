/*
 * Runs one TLS connection per stream on a thread of its own and hands its outcome to the main
 * thread. Open starts Run, which calls Connect, Negotiate and Transfer in that order; Transfer
 * alternates ReadAll and WriteSome and sleeps in WaitSocket between rounds. The two byte buffers,
 * the fingerprint and the readable mark are shared under m_mutex, while the socket and the TLS
 * session are touched by the transport thread alone. Events travel as closures under the stream's
 * token, so Close must join the thread first and revoke the token afterwards.
 */
#include "TlsNetStream.h"

#include "platform/report/ReportHook.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

CPlatformReportHook s_netReport("net");

constexpr size_t kNetChunk = 16384;

struct SslContextDeleter {
    void operator()(SSL_CTX* pContext) const { SSL_CTX_free(pContext); }
};

// Formats the SHA-256 digest as upper-case hex pairs with colons: 32 bytes give 64 digits and 31
// colons, 95 characters. Without a certificate, or when hashing fails, the text is empty.
std::string FingerprintOf(X509* pCertificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nLength = 0;
    if (!pCertificate || X509_digest(pCertificate, EVP_sha256(), digest, &nLength) != 1)
        return {};
    std::string text;
    char szByte[4];
    for (unsigned int i = 0; i < nLength; ++i) {
        std::snprintf(szByte, sizeof szByte, i ? ":%02X" : "%02X", digest[i]);
        text += szByte;
    }
    return text;
}

// Letter case does not matter, so "ab:cd" pins the same certificate as "AB:CD"; the colons must be
// there, because the sizes are compared first.
bool SameFingerprint(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

CPlatformReportHook& NetReportHook()
{
    return s_netReport;
}

std::unique_ptr<INetStream> CreateTlsNetStream(INetStreamEvents* pEvents)
{
    // A write to a connection the service dropped must fail, not end the program.
    static const bool s_bIgnored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)s_bIgnored;
    return std::make_unique<CTlsNetStream>(pEvents);
}

CTlsNetStream::CTlsNetStream(INetStreamEvents* pEvents) : m_pEvents(pEvents)
{
}

CTlsNetStream::~CTlsNetStream()
{
    Close();
}

bool CTlsNetStream::Open(const std::string& strHost, uint16_t nPort, const SNetTlsTrust& trust)
{
    if (m_bOpen)
        return false;
    Close(); // joins a transport thread that ended on its own
    m_nWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nWake < 0) {
        s_netReport.Report("cannot create the wake-up descriptor of a stream to %s (%s)", strHost.c_str(), std::strerror(errno));
        return false;
    }
    m_nToken = NewNetEventToken();
    m_bStop = false;
    m_bOpen = true;
    // A retry length left by the last connection would make WriteSome copy bytes the new queue
    // does not hold.
    m_nWriteRetry = 0;
    m_thread = std::thread(&CTlsNetStream::Run, this, strHost, nPort, trust);
    return true;
}

void CTlsNetStream::Close()
{
    if (m_thread.joinable()) {
        m_bStop = true;
        Wake();
        m_thread.join();
    }
    // Only after the join can no further event be posted, so the revocation catches them all;
    // earlier, a late one could reach an owner that is gone.
    if (m_nToken)
        RevokeNetEvents(m_nToken);
    if (m_nWake >= 0)
        close(m_nWake);
    m_nWake = -1;
    m_bOpen = false;
    std::lock_guard lock(m_mutex);
    m_received.clear();
    m_queued.clear();
    m_strFingerprint.clear();
    // A revoked closure never clears this mark; left set, it would keep the next connection from
    // announcing its bytes.
    m_bReadablePosted = false;
}

// Accepted from Open on, also before the connection stands: the bytes wait in m_queued until
// Transfer first runs WriteSome. Without an open stream they are dropped silently.
void CTlsNetStream::Send(const uint8_t* pData, size_t nSize)
{
    if (!m_bOpen || nSize == 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_queued.insert(m_queued.end(), pData, pData + nSize);
    }
    Wake();
}

size_t CTlsNetStream::Receive(uint8_t* pOut, size_t nMax)
{
    std::lock_guard lock(m_mutex);
    size_t nTaken = std::min(nMax, m_received.size());
    if (nTaken == 0)
        return 0;
    std::memcpy(pOut, m_received.data(), nTaken);
    m_received.erase(m_received.begin(), m_received.begin() + static_cast<ptrdiff_t>(nTaken));
    return nTaken;
}

size_t CTlsNetStream::Available() const
{
    std::lock_guard lock(m_mutex);
    return m_received.size();
}

size_t CTlsNetStream::Queued() const
{
    std::lock_guard lock(m_mutex);
    return m_queued.size();
}

std::string CTlsNetStream::PeerFingerprint() const
{
    std::lock_guard lock(m_mutex);
    return m_strFingerprint;
}

// Adds one to the eventfd counter, which ends the poll in WaitSocket. Several wakes add up and are
// cleared by one read.
void CTlsNetStream::Wake()
{
    if (m_nWake < 0)
        return;
    uint64_t nOne = 1;
    [[maybe_unused]] ssize_t nWritten = write(m_nWake, &nOne, sizeof nOne);
}

// A wake-up alone does not end the wait: the loop drains the counter, then looks at the stop flag
// and, if asked, at the queue. Bytes queued during Connect or Negotiate thus stay queued and do
// not disturb them. Socket errors and hang-ups also return true, since poll reports them unasked;
// the caller's next call on the socket finds out what happened.
bool CTlsNetStream::WaitSocket(short nEvents, bool bWakeOnQueued)
{
    pollfd fds[2] = {{m_nSocket, nEvents, 0}, {m_nWake, POLLIN, 0}};
    while (!m_bStop) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return false;
        if (fds[1].revents & POLLIN) {
            uint64_t nCount = 0;
            [[maybe_unused]] ssize_t nRead = read(m_nWake, &nCount, sizeof nCount);
        }
        if (fds[0].revents)
            return !m_bStop;
        {
            // New bytes to send also end a wait for readability.
            std::lock_guard lock(m_mutex);
            if (bWakeOnQueued && !m_queued.empty())
                return !m_bStop;
        }
    }
    return false;
}

// Owns the connection from start to end: it frees the session and the socket after success and
// failure alike, so Connect and Negotiate may return early without cleaning up. No failure is
// posted when the stop flag is set, because the owner asked for the end.
void CTlsNetStream::Run(std::string strHost, uint16_t nPort, SNetTlsTrust trust)
{
    int nError = Connect(strHost, nPort);
    if (nError == NET_OK)
        nError = Negotiate(strHost, trust);
    if (nError != NET_OK) {
        if (!m_bStop)
            PostConnected(nError);
    } else {
        PostConnected(NET_OK);
        nError = Transfer();
        if (!m_bStop)
            PostClosed(nError);
    }
    if (m_pTls)
        SSL_free(m_pTls);
    m_pTls = nullptr;
    if (m_nSocket >= 0)
        close(m_nSocket);
    m_nSocket = -1;
}

int CTlsNetStream::Connect(const std::string& strHost, uint16_t nPort)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pFound = nullptr;
    std::string strPort = std::to_string(nPort);
    if (getaddrinfo(strHost.c_str(), strPort.c_str(), &hints, &pFound) != 0 || !pFound)
        return NET_ERROR_LOOKUP;
    sockaddr_in address{};
    std::memcpy(&address, pFound->ai_addr, std::min<size_t>(sizeof address, pFound->ai_addrlen));
    freeaddrinfo(pFound);

    m_nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_nSocket < 0)
        return NET_ERROR_CONNECT;
    int nOne = 1;
    setsockopt(m_nSocket, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof nOne);
    if (connect(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A non-blocking connect reports EINPROGRESS and finishes in the background; the socket
        // becoming writable says only that it ended, and SO_ERROR says how.
        if (errno != EINPROGRESS || !WaitSocket(POLLOUT))
            return NET_ERROR_CONNECT;
        int nSocketError = 0;
        socklen_t nLength = sizeof nSocketError;
        getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &nSocketError, &nLength);
        if (nSocketError != 0)
            return NET_ERROR_CONNECT;
    }
    return NET_OK;
}

int CTlsNetStream::Negotiate(const std::string& strHost, const SNetTlsTrust& trust)
{
    std::unique_ptr<SSL_CTX, SslContextDeleter> context(SSL_CTX_new(TLS_client_method()));
    if (!context)
        return NET_ERROR_TLS;
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    if (!trust.strCertificateFile.empty()) {
        // The named certificate is the only anchor: the service's own self-signed one, or its issuer.
        if (SSL_CTX_load_verify_locations(context.get(), trust.strCertificateFile.c_str(), nullptr) != 1) {
            s_netReport.Report("cannot read the trusted certificate %s", trust.strCertificateFile.c_str());
            return NET_ERROR_TLS;
        }
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    }
    m_pTls = SSL_new(context.get());
    if (!m_pTls)
        return NET_ERROR_TLS;
    // WriteSome needs both modes: it accepts a write that took only part of the bytes, and it
    // repeats a write from a buffer on the stack that may lie elsewhere.
    SSL_set_mode(m_pTls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_set_tlsext_host_name(m_pTls, strHost.c_str());
    SSL_set_fd(m_pTls, m_nSocket);
    for (;;) {
        int nResult = SSL_connect(m_pTls);
        if (nResult == 1)
            break;
        int nWhy = SSL_get_error(m_pTls, nResult);
        short nWait = nWhy == SSL_ERROR_WANT_READ ? POLLIN : nWhy == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
        if (nWait == 0) {
            s_netReport.Report("TLS negotiation with %s failed (%s)", strHost.c_str(),
                ERR_error_string(ERR_get_error(), nullptr));
            return NET_ERROR_TLS;
        }
        if (!WaitSocket(nWait))
            return NET_ERROR_TLS;
    }
    X509* pCertificate = SSL_get1_peer_certificate(m_pTls);
    std::string strFingerprint = FingerprintOf(pCertificate);
    X509_free(pCertificate);
    // An empty fingerprint, from a missing certificate, never matches a pin and is refused too.
    if (!trust.strPinnedFingerprint.empty() && !SameFingerprint(strFingerprint, trust.strPinnedFingerprint)) {
        s_netReport.Report("the certificate of %s is not the pinned one (%s)", strHost.c_str(), strFingerprint.c_str());
        return NET_ERROR_TLS;
    }
    std::lock_guard lock(m_mutex);
    m_strFingerprint = strFingerprint;
    return NET_OK;
}

int CTlsNetStream::Transfer()
{
    int nError = NET_OK;
    bool bWantWrite = false;
    while (!m_bStop) {
        // Reading and writing come before the wait: decrypted bytes may already sit in the
        // session, where poll does not see them, and bytes may have been queued before the
        // connection stood.
        if (!ReadAll(nError) || !WriteSome(nError))
            return nError;
        {
            std::lock_guard lock(m_mutex);
            bWantWrite = !m_queued.empty();
        }
        if (!WaitSocket(static_cast<short>(POLLIN | (bWantWrite ? POLLOUT : 0)), !bWantWrite))
            return m_bStop ? NET_OK : NET_ERROR_BROKEN;
    }
    return NET_OK;
}

bool CTlsNetStream::ReadAll(int& nError)
{
    uint8_t buffer[kNetChunk];
    for (;;) {
        int nRead = SSL_read(m_pTls, buffer, sizeof buffer);
        if (nRead > 0) {
            {
                std::lock_guard lock(m_mutex);
                m_received.insert(m_received.end(), buffer, buffer + nRead);
            }
            PostReadable();
            continue;
        }
        int nWhy = SSL_get_error(m_pTls, nRead);
        if (nWhy == SSL_ERROR_WANT_READ || nWhy == SSL_ERROR_WANT_WRITE)
            return true;
        nError = nWhy == SSL_ERROR_ZERO_RETURN || (nWhy == SSL_ERROR_SYSCALL && errno == 0) ? NET_ERROR_CLOSED_BY_PEER
                                                                                             : NET_ERROR_BROKEN;
        return false;
    }
}

// Writes chunks of at most 16384 bytes until the queue is empty or the session cannot go on: 40000
// queued bytes go as 16384, 16384 and 7232 when each is taken whole, and OnNetWritable is posted
// once, after the last.
bool CTlsNetStream::WriteSome(int& nError)
{
    for (;;) {
        uint8_t buffer[kNetChunk];
        size_t nSize = 0;
        {
            std::lock_guard lock(m_mutex);
            // A repeated write must offer the same bytes: the front of the queue, which only grows at its end.
            nSize = m_nWriteRetry ? m_nWriteRetry : std::min(kNetChunk, m_queued.size());
            // An empty queue may hold no storage at all: nothing is copied from it.
            if (nSize > 0)
                std::memcpy(buffer, m_queued.data(), nSize);
        }
        if (nSize == 0)
            return true;
        int nWritten = SSL_write(m_pTls, buffer, static_cast<int>(nSize));
        if (nWritten <= 0) {
            int nWhy = SSL_get_error(m_pTls, nWritten);
            if (nWhy == SSL_ERROR_WANT_READ || nWhy == SSL_ERROR_WANT_WRITE) {
                // If 100 bytes were refused and Send adds 50, the next round offers the same 100
                // first and the 50 afterwards.
                m_nWriteRetry = nSize;
                return true;
            }
            nError = NET_ERROR_BROKEN;
            return false;
        }
        m_nWriteRetry = 0;
        bool bEmptied = false;
        {
            std::lock_guard lock(m_mutex);
            m_queued.erase(m_queued.begin(), m_queued.begin() + nWritten);
            bEmptied = m_queued.empty();
        }
        if (bEmptied)
            PostWritable();
    }
}

void CTlsNetStream::PostConnected(int nError)
{
    // m_bOpen changes inside the closure, on the main thread, because it is not atomic and the
    // transport thread must not touch it.
    PostNetEvent(m_nToken, [this, nError] {
        if (nError != NET_OK)
            m_bOpen = false;
        m_pEvents->OnNetConnected(nError);
    });
}

// Keeps at most one readable event waiting, however many chunks arrive.
void CTlsNetStream::PostReadable()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bReadablePosted)
            return;
        m_bReadablePosted = true;
    }
    PostNetEvent(m_nToken, [this] {
        {
            std::lock_guard lock(m_mutex);
            // Cleared before the owner is called, so bytes that arrive while it reads announce
            // themselves again.
            m_bReadablePosted = false;
        }
        m_pEvents->OnNetReadable();
    });
}

void CTlsNetStream::PostWritable()
{
    PostNetEvent(m_nToken, [this] { m_pEvents->OnNetWritable(); });
}

void CTlsNetStream::PostClosed(int nError)
{
    PostNetEvent(m_nToken, [this, nError] {
        m_bOpen = false;
        m_pEvents->OnNetClosed(nError);
    });
}
