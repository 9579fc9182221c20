#pragma once
// A scripted client of the online service for tests: TLS over a loopback TCP connection (trusting only
// the server's own certificate), the handshake messages, text lines and blocks, all through the
// protocol library. Reads block until the awaited data arrives; a socket timeout only keeps a broken
// test from hanging.
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnWire.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

class CZnTestClient {
public:
    CZnTestClient() = default;
    ~CZnTestClient();
    CZnTestClient(const CZnTestClient&) = delete;
    CZnTestClient& operator=(const CZnTestClient&) = delete;

    bool Connect(uint16_t nPort, const std::string& strCertificate);
    void Disconnect();

    // False when the bytes could not be written (the connection is gone).
    bool SendRaw(const ZnBytes& bytes);
    void SendMessage(const ZnBytes& payload);
    void SendLine(const std::string& line);
    // False when the connection closed first.
    bool ReadMessage(ZnBytes& payload);
    bool ReadLine(std::string& line);
    bool ReadBlock(size_t nSize, ZnBytes& block);
    // Skips lines until one that begins with the prefix; empty when the connection closed first.
    std::string WaitLine(const std::string& prefix);
    // True once the server has closed the connection (lines still queued are skipped).
    bool WaitClosed();

    // Client information, then a login of the given mode. The status of the login reply (0 logged in).
    uint32_t Login(const std::string& strName, const std::string& strPassword, bool bCreate,
        SZnLoginReply* pReply = nullptr, std::string* pRefusal = nullptr);
    // Connect and create the account or log in; false when any step failed.
    bool ConnectAs(uint16_t nPort, const std::string& strCertificate, const std::string& strName, bool bCreate = true);

    // For driving many clients from one thread: the socket to wait on, and reading without blocking
    // once the socket is switched to it (lines that are complete go to the list).
    int Socket() const { return m_nSocket; }
    void SetNonBlocking();
    void ReadAvailableLines(std::vector<std::string>& lines);

    ZnIdentity m_dataIdentity{};

private:
    bool Fill();

    int m_nSocket = -1;
    SSL_CTX* m_pContext = nullptr;
    SSL* m_pTls = nullptr;
    CZnReceiveBuffer m_received;
};

// A plain TCP connection to the loopback port, whose reads time out only so that a broken test does not
// hang; -1 when it could not connect.
int ZnConnectLoopback(uint16_t nPort);

// The tokens of a received line after its keyword.
std::vector<std::string> ZnLineFields(const std::string& line);
