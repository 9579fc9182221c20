/*
 * Runs a small HTTP/1.1 responder on a loopback port, on one background thread that takes
 * connections in turn. Start prepares the optional TLS context, the listening socket and the stop
 * pipe before the thread exists; Serve then alternates between accepting and answering until the
 * stop pipe becomes readable. m_lock guards what the test thread and the server thread share: the
 * recorded requests, the hold and stop flags and the waiting count. Stop wakes the thread and
 * joins it before it closes the descriptors and frees the TLS context that the thread uses.
 */
#include "common/HttpTestServer.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// A certificate for 127.0.0.1 (subject and alternative name), so a client that verifies host names
// accepts it once it trusts the file.
bool MakeLoopbackCertificate(const std::string& strCertificate, const std::string& strKey)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate)
        return false;
    // The field counts from zero, so 2 means X.509 version 3, the one that may carry extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // The start lies an hour in the past, so a clock slightly behind still finds the certificate
    // valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* pName = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, because the certificate is signed with its own key
    // below.
    X509_set_issuer_name(certificate.get(), pName);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    for (const char* szExtension : {"IP:127.0.0.1", "critical,CA:TRUE"}) {
        const int nid = szExtension[0] == 'I' ? NID_subject_alt_name : NID_basic_constraints;
        X509_EXTENSION* pExtension = X509V3_EXT_conf_nid(nullptr, &context, nid, szExtension);
        if (!pExtension)
            return false;
        // X509_add_ext stores a copy, so this one is still ours to free.
        X509_add_ext(certificate.get(), pExtension, -1);
        X509_EXTENSION_free(pExtension);
    }
    // Signing comes last because the signature covers every field and extension set above.
    if (!X509_sign(certificate.get(), key.get(), EVP_sha256()))
        return false;
    FILE* pCertificate = fopen(strCertificate.c_str(), "w");
    FILE* pKey = fopen(strKey.c_str(), "w");
    // No cipher is given, so the key file has no passphrase and loads without a prompt.
    bool bWritten = pCertificate && pKey && PEM_write_X509(pCertificate, certificate.get()) &&
                    PEM_write_PrivateKey(pKey, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    if (pCertificate)
        fclose(pCertificate);
    if (pKey)
        fclose(pKey);
    return bWritten;
}

// Finds a header by name, ignoring case, and returns its value without leading spaces, or empty
// text when it is absent. The search begins after the first line break, so the request line is not
// taken for a header.
std::string HeaderValue(const std::string& strHead, const char* szName)
{
    const size_t nNameLength = strlen(szName);
    for (size_t nLine = strHead.find("\r\n"); nLine != std::string::npos; nLine = strHead.find("\r\n", nLine + 2)) {
        const size_t nStart = nLine + 2;
        // The colon must follow the name directly, otherwise a longer header name with the same
        // beginning would match.
        if (strncasecmp(strHead.c_str() + nStart, szName, nNameLength) != 0 || strHead[nStart + nNameLength] != ':')
            continue;
        size_t nValue = nStart + nNameLength + 1;
        while (nValue < strHead.size() && strHead[nValue] == ' ')
            ++nValue;
        // Without a closing line break, npos minus nValue is still a huge count, and substr cuts
        // it to the end of the text.
        return strHead.substr(nValue, strHead.find("\r\n", nValue) - nValue);
    }
    return {};
}

const char* StatusText(int nStatus)
{
    switch (nStatus) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 407: return "Proxy Authentication Required";
    case 502: return "Bad Gateway";
    default: return "Status";
    }
}

// Reads and writes one connection, plain or through TLS.
class CConnection {
public:
    // Takes over the socket, which the destructor closes. The TLS handshake runs here; when it
    // fails, m_pSsl is null again and Broken tells the caller to give up.
    CConnection(int nSocket, SSL_CTX* pContext) : m_nSocket(nSocket)
    {
        if (!pContext)
            return;
        m_pSsl = SSL_new(pContext);
        SSL_set_fd(m_pSsl, nSocket);
        if (SSL_accept(m_pSsl) != 1) {
            SSL_free(m_pSsl);
            m_pSsl = nullptr;
            m_bBroken = true;
        }
    }
    ~CConnection()
    {
        if (m_pSsl) {
            // Sends the TLS closing notice while the session and the socket still exist.
            SSL_shutdown(m_pSsl);
            SSL_free(m_pSsl);
        }
        close(m_nSocket);
    }
    bool Broken() const { return m_bBroken; }
    // Both branches return the number of bytes, or zero or less once the peer has closed or the
    // read failed.
    int Read(char* pBuffer, int nSize) { return m_pSsl ? SSL_read(m_pSsl, pBuffer, nSize) : int(recv(m_nSocket, pBuffer, nSize, 0)); }
    void Write(const std::string& strText)
    {
        if (m_pSsl)
            SSL_write(m_pSsl, strText.data(), int(strText.size()));
        else
            send(m_nSocket, strText.data(), strText.size(), MSG_NOSIGNAL);
    }

private:
    int m_nSocket;
    SSL* m_pSsl = nullptr;
    bool m_bBroken = false;
};

} // namespace

bool CHttpTestServer::Start(bool bTls, const std::string& strFolder, Handler fnHandler)
{
    // A client that gives up on a held reply closes its end before the server writes to it.
    signal(SIGPIPE, SIG_IGN);
    m_fnHandler = std::move(fnHandler);
    if (bTls) {
        m_strCertificate = strFolder + "/http-test-server.pem";
        const std::string strKey = strFolder + "/http-test-server.key";
        SSL_CTX* pContext = SSL_CTX_new(TLS_server_method());
        if (!pContext || !MakeLoopbackCertificate(m_strCertificate, strKey) ||
            SSL_CTX_use_certificate_file(pContext, m_strCertificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(pContext, strKey.c_str(), SSL_FILETYPE_PEM) != 1) {
            // SSL_CTX_free accepts null, so this also covers a context that could not be made.
            SSL_CTX_free(pContext);
            return false;
        }
        // Set only once both files have loaded; Origin takes a non-null context as the sign of
        // https.
        m_pTlsContext = pContext;
    }
    m_nListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof address;
    // Port 0 in the zeroed address lets the system pick a free one, and getsockname reads it back.
    // After a failure the open descriptors stay in the members for Stop to close.
    if (m_nListen < 0 || bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_nListen, 8) != 0 || getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength) != 0 ||
        pipe(m_nStopPipe) != 0)
        return false;
    m_nPort = ntohs(address.sin_port);
    // Started last, so the thread finds the handler, context, socket and pipe ready and can read
    // them without the lock.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// Can be called repeatedly or after a failed Start: without a running thread the wake-up is
// skipped, and closed members are reset.
void CHttpTestServer::Stop()
{
    if (m_thread.joinable()) {
        {
            // Changing the flag under the lock keeps Answer from missing the notification between
            // testing its condition and going to sleep.
            std::lock_guard lock(m_lock);
            m_bStopping = true;
        }
        m_released.notify_all();
        // Wakes Serve, whose poll has no time limit.
        [[maybe_unused]] ssize_t n = write(m_nStopPipe[1], "x", 1);
        m_thread.join();
    }
    for (int* pFile : {&m_nListen, &m_nStopPipe[0], &m_nStopPipe[1]}) {
        if (*pFile >= 0)
            close(*pFile);
        *pFile = -1;
    }
    SSL_CTX_free(static_cast<SSL_CTX*>(m_pTlsContext));
    m_pTlsContext = nullptr;
}

std::string CHttpTestServer::Origin() const
{
    return std::string(m_pTlsContext ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_nPort);
}

std::vector<SHttpTestRequest> CHttpTestServer::Requests() const
{
    std::lock_guard lock(m_lock);
    return m_arrRequests;
}

void CHttpTestServer::HoldReplies(bool bHold)
{
    {
        std::lock_guard lock(m_lock);
        m_bHold = bHold;
    }
    m_released.notify_all();
}

int CHttpTestServer::WaitingCount() const
{
    std::lock_guard lock(m_lock);
    return m_nWaiting;
}

void CHttpTestServer::Serve()
{
    pollfd files[2] = {{m_nListen, POLLIN, 0}, {m_nStopPipe[0], POLLIN, 0}};
    // The stop pipe is tested before accepting, so a stop wins over a connection that is pending
    // at the same time.
    while (poll(files, 2, -1) > 0 && !(files[1].revents & POLLIN)) {
        const int nSocket = accept(m_nListen, nullptr, nullptr);
        if (nSocket >= 0)
            Answer(nSocket);
    }
}

// Serves one request per connection. Reading ends with the head, so a request body is neither
// awaited nor passed to the handler.
void CHttpTestServer::Answer(int nSocket)
{
    CConnection connection(nSocket, static_cast<SSL_CTX*>(m_pTlsContext));
    if (connection.Broken())
        return;
    std::string strHead;
    char buffer[4096];
    // The blank line may be split between two reads, so the whole text is searched again after
    // each. The size limit ends a head that never finishes.
    while (strHead.find("\r\n\r\n") == std::string::npos && strHead.size() < 65536) {
        const int nRead = connection.Read(buffer, sizeof buffer);
        if (nRead <= 0)
            return;
        strHead.append(buffer, size_t(nRead));
    }
    SHttpTestRequest request;
    request.strLine = strHead.substr(0, strHead.find("\r\n"));
    request.strAuthorization = HeaderValue(strHead, "Authorization");
    if (request.strAuthorization.empty())
        request.strAuthorization = HeaderValue(strHead, "Proxy-Authorization");
    request.strUserAgent = HeaderValue(strHead, "User-Agent");
    {
        std::unique_lock lock(m_lock);
        // Recorded and counted before the wait, so a test can see the request while its reply is
        // held.
        m_arrRequests.push_back(request);
        ++m_nWaiting;
        // The wait gives up the lock while it sleeps, which lets HoldReplies, Stop and the query
        // methods in.
        m_released.wait(lock, [this] { return !m_bHold || m_bStopping; });
        --m_nWaiting;
        if (m_bStopping)
            return;
    }
    // The handler runs on the server thread but outside m_lock, so it may call Requests or
    // HoldReplies without a deadlock.
    const SHttpTestReply reply = m_fnHandler(request);
    // The lone line break after the extra headers ends the head. Status 401 with body "no" gives
    // "HTTP/1.1 401 Unauthorized" and "Content-Length: 2".
    connection.Write("HTTP/1.1 " + std::to_string(reply.nStatus) + " " + StatusText(reply.nStatus) +
                     "\r\nContent-Length: " + std::to_string(reply.strBody.size()) + "\r\nConnection: close\r\n" +
                     reply.strExtraHeaders + "\r\n" + reply.strBody);
}
