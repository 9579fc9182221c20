/*
 * Plays one client of the online service over TLS. Received bytes go through Fill into m_received,
 * from which messages, lines and blocks are cut, so what one read leaves over serves the next,
 * whatever its kind. Connect must come first, since it makes the socket, context and session;
 * Login then runs the message handshake. Disconnect also cleans up after a Connect that failed
 * halfway.
 */
#include "ZnTestClient.h"

#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnTextLine.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

CZnTestClient::~CZnTestClient()
{
    Disconnect();
}

bool CZnTestClient::Connect(uint16_t nPort, const std::string& strCertificate)
{
    // A write to a connection the server closed fails instead of ending the test program.
    std::signal(SIGPIPE, SIG_IGN);
    m_nSocket = ZnConnectLoopback(nPort);
    if (m_nSocket < 0)
        return false;
    m_pContext = SSL_CTX_new(TLS_client_method());
    // With peer verification on and no callback, SSL_connect fails unless the server's certificate
    // checks out against the given file.
    SSL_CTX_set_verify(m_pContext, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(m_pContext, strCertificate.c_str(), nullptr) != 1)
        return false;
    m_pTls = SSL_new(m_pContext);
    SSL_set_fd(m_pTls, m_nSocket);
    return SSL_connect(m_pTls) == 1;
}

void CZnTestClient::Disconnect()
{
    if (m_pTls)
        SSL_free(m_pTls);
    if (m_pContext)
        SSL_CTX_free(m_pContext);
    if (m_nSocket >= 0)
        close(m_nSocket);
    // Cleared so that a second call, such as the destructor's, frees nothing twice.
    m_pTls = nullptr;
    m_pContext = nullptr;
    m_nSocket = -1;
}

bool CZnTestClient::SendRaw(const ZnBytes& bytes)
{
    // Empty input succeeds without a call, because a zero result from SSL_write would count as a
    // failure here.
    return m_pTls && (bytes.empty() || SSL_write(m_pTls, bytes.data(), static_cast<int>(bytes.size())) > 0);
}

void CZnTestClient::SendMessage(const ZnBytes& payload)
{
    SendRaw(ZnFrameMessage(payload));
}

void CZnTestClient::SendLine(const std::string& line)
{
    SendRaw(ZnLineBytes(line));
}

// Adds one read to m_received. False stands for a closed connection, an error and an expired
// receive timeout alike.
bool CZnTestClient::Fill()
{
    uint8_t buffer[16384];
    int nRead = m_pTls ? SSL_read(m_pTls, buffer, sizeof buffer) : 0;
    if (nRead <= 0)
        return false;
    m_received.Append(buffer, static_cast<size_t>(nRead));
    return true;
}

bool CZnTestClient::ReadMessage(ZnBytes& payload)
{
    // The buffer is asked first, as an earlier read may have brought this message along already.
    while (m_received.NextMessage(payload) != CZnReceiveBuffer::EResult::Ready) {
        if (!Fill())
            return false;
    }
    return true;
}

bool CZnTestClient::ReadLine(std::string& line)
{
    while (m_received.NextLine(line) != CZnReceiveBuffer::EResult::Ready) {
        if (!Fill())
            return false;
    }
    return true;
}

bool CZnTestClient::ReadBlock(size_t nSize, ZnBytes& block)
{
    while (m_received.NextBlock(nSize, block) != CZnReceiveBuffer::EResult::Ready) {
        if (!Fill())
            return false;
    }
    return true;
}

std::string CZnTestClient::WaitLine(const std::string& prefix)
{
    std::string line;
    while (ReadLine(line)) {
        // rfind limited to position 0 can match only at the start, which makes it a prefix test.
        if (line.rfind(prefix, 0) == 0)
            return line;
    }
    return {};
}

bool CZnTestClient::WaitClosed()
{
    while (Fill()) {
    }
    // Fill also fails on a timeout. That leaves SSL_ERROR_WANT_READ, which tells a silent but open
    // connection from a closed one.
    return SSL_get_error(m_pTls, 0) != SSL_ERROR_WANT_READ;
}

// Two exchanges in fixed order: client information answered by a status that must be 0, then the
// login request and its reply. 0xFFFFFFFF means that an answer was missing or could not be
// decoded; pReply and pRefusal are then left untouched.
uint32_t CZnTestClient::Login(const std::string& strName, const std::string& strPassword, bool bCreate,
    SZnLoginReply* pReply, std::string* pRefusal)
{
    SendMessage(ZnEncodeClientInfo({{}, "English"}));
    ZnBytes payload;
    SZnStatusText answer;
    if (!ReadMessage(payload) || !ZnDecodeStatusText(payload, answer) || answer.nStatus != 0)
        return answer.nStatus ? answer.nStatus : 0xFFFFFFFF;
    SZnLoginRequest request;
    request.strName = strName;
    request.strPassword = strPassword;
    request.dataIdentity = m_dataIdentity;
    request.nMode = bCreate ? kZnLoginCreate : kZnLoginExisting;
    SendMessage(ZnEncodeLoginRequest(request));
    SZnLoginReply reply;
    SZnStatusText failure;
    if (!ReadMessage(payload) || !ZnDecodeLoginReply(payload, reply, failure))
        return 0xFFFFFFFF;
    if (pReply)
        *pReply = reply;
    if (pRefusal)
        *pRefusal = failure.strText;
    return failure.nStatus;
}

bool CZnTestClient::ConnectAs(uint16_t nPort, const std::string& strCertificate, const std::string& strName, bool bCreate)
{
    // The password follows from the name ("bob" gets "secret-bob"), so a later call with bCreate
    // false fits the account made earlier.
    return Connect(nPort, strCertificate) && Login(strName, "secret-" + strName, bCreate) == 0;
}

int ZnConnectLoopback(uint16_t nPort)
{
    int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{20, 0};
    // Applies to each receive separately, so a slow but steady stream does not run into it.
    setsockopt(nSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(nSocket);
        return -1;
    }
    return nSocket;
}

std::vector<std::string> ZnLineFields(const std::string& line)
{
    SZnLineParts parts;
    ZnSplitLine(line, parts);
    std::vector<std::string> fields;
    // Relies on ZnNextToken shortening parts.rest with each call.
    while (!parts.rest.empty())
        fields.push_back(ZnNextToken(parts.rest));
    return fields;
}

// After this the blocking reads return false whenever no data is waiting, since Fill treats that
// as a failed read; ReadAvailableLines is the one to use.
void CZnTestClient::SetNonBlocking()
{
    fcntl(m_nSocket, F_SETFL, fcntl(m_nSocket, F_GETFL) | O_NONBLOCK);
}

void CZnTestClient::ReadAvailableLines(std::vector<std::string>& lines)
{
    uint8_t buffer[16384];
    int nRead = 0;
    // Reads until nothing is left, because TLS can hold decrypted bytes that no longer show as
    // readable on the socket.
    while ((nRead = SSL_read(m_pTls, buffer, sizeof buffer)) > 0)
        m_received.Append(buffer, static_cast<size_t>(nRead));
    std::string line;
    // An unfinished line stays in m_received and is completed by a later call.
    while (m_received.NextLine(line) == CZnReceiveBuffer::EResult::Ready)
        lines.push_back(line);
}
