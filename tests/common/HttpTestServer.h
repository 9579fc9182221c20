#pragma once
// A small HTTP or HTTPS server on a free loopback port for the tests of web requests: it answers each
// request through the test's handler, on a thread of its own, one connection at a time, and records
// what it was asked. The HTTPS form serves a self-signed certificate made at start for 127.0.0.1 (its
// file is what a client trusts). While replies are held, a request waits until they are released, so a
// test can cancel a request the server has already received.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SHttpTestRequest {
    std::string strLine;          // "GET /path?query HTTP/1.1"
    std::string strAuthorization; // the Authorization (or Proxy-Authorization) header's value, if any
    std::string strUserAgent;
};

struct SHttpTestReply {
    SHttpTestReply(int nStatusIn = 200, std::string strBodyIn = {}, std::string strExtraHeadersIn = {})
        : nStatus(nStatusIn), strBody(std::move(strBodyIn)), strExtraHeaders(std::move(strExtraHeadersIn)) {}

    int nStatus;
    std::string strBody;
    std::string strExtraHeaders; // whole lines, each ending in "\r\n"
};

class CHttpTestServer {
public:
    using Handler = std::function<SHttpTestReply(const SHttpTestRequest&)>;

    // Serves on 127.0.0.1; bTls makes the certificate and key in strFolder. False when it cannot listen.
    bool Start(bool bTls, const std::string& strFolder, Handler fnHandler);
    void Stop();
    ~CHttpTestServer() { Stop(); }

    uint16_t Port() const { return m_nPort; }
    // "https://127.0.0.1:port" or "http://127.0.0.1:port".
    std::string Origin() const;
    const std::string& CertificatePath() const { return m_strCertificate; }

    std::vector<SHttpTestRequest> Requests() const;
    // Held replies make every request wait (after it is recorded) until released or the server stops.
    void HoldReplies(bool bHold);
    // Requests received and waiting for a held reply.
    int WaitingCount() const;

private:
    void Serve();
    void Answer(int nSocket);

    Handler m_fnHandler;
    std::string m_strCertificate;
    void* m_pTlsContext = nullptr; // SSL_CTX
    int m_nListen = -1;
    int m_nStopPipe[2] = {-1, -1};
    uint16_t m_nPort = 0;
    std::thread m_thread;

    mutable std::mutex m_lock;
    std::condition_variable m_released;
    std::vector<SHttpTestRequest> m_arrRequests;
    bool m_bHold = false;
    bool m_bStopping = false;
    int m_nWaiting = 0;
};
