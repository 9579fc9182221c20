#pragma once
// One HTTP GET made through libcurl (in its module: HttpModule.h), as the update check needs it:
// blocking, on the caller's thread (a worker of the caller's own), with a connect time-out, a cap on the
// answer, a cancel test that curl asks while the transfer runs, and the three ways of reaching the
// Internet the settings offer. Certificates are always verified (the system's trust store, or the file
// the request names). Credentials are sent only over TLS, and only after the server or the proxy asked
// for them; redirects are not followed, so an answer never comes from another host than the one asked.
#include <cstddef>
#include <functional>
#include <string>

// How the request reaches the server.
enum EHttpAccess {
    HTTP_ACCESS_PRECONFIGURED = 0, // the desktop's proxy settings (the environment's proxy variables)
    HTTP_ACCESS_DIRECT = 1,        // no proxy, whatever the environment says
    HTTP_ACCESS_PROXY = 3,         // the proxy the request names
};

struct SHttpRequest {
    std::string strUrl;       // "https://host[:port]/path?query" or "http://..."
    std::string strUserAgent;
    EHttpAccess access = HTTP_ACCESS_DIRECT;
    std::string strProxy;     // with HTTP_ACCESS_PROXY: "scheme://host[:port]"
    // Credentials for a server that answers 401 (and the proxy, for 407); TLS requests only.
    std::string strUserName;
    std::string strPassword;
    std::string strCertificateFile; // extra trusted certificates (PEM); empty: the system's store only
    long nConnectTimeoutMs = 60000;
    size_t nMaxAnswerBytes = 32768; // the rest of a longer answer is cut
    // Asked while the transfer runs (from the calling thread); true stops it at once.
    std::function<bool()> fnCancelled;
};

enum EHttpResult {
    HTTP_RESULT_DONE = 0,      // an answer came; its status is in the answer
    HTTP_RESULT_FAILED = 1,    // no answer: look-up, connection, TLS or protocol failure
    HTTP_RESULT_CANCELLED = 2, // the cancel test stopped it
};

struct SHttpAnswer {
    long nStatus = 0;     // the final HTTP status, 0 without an answer
    std::string strBody;  // at most nMaxAnswerBytes
    std::string strError; // what failed, for the log
};

// Sends the request; with a 401 (or 407) and credentials over TLS it is sent once more with them.
EHttpResult SendHttpGet(const SHttpRequest& request, SHttpAnswer& answer);
