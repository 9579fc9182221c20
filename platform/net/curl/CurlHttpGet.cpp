/*
 * Carries out one blocking GET with a curl easy handle and offers it to the program as a function
 * table. SendCurlHttpGet builds the handle, Perform runs it and sorts curl's result into an
 * EHttpResult, and AddCredentials decides whether a second run is due. STransfer ties the request
 * to the answer for the two callbacks, which curl calls on the same thread from within Perform.
 */
#include "platform/net/HttpModule.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct SCurlFree {
    void operator()(CURL* pCurl) const { curl_easy_cleanup(pCurl); }
};
using CurlPtr = std::unique_ptr<CURL, SCurlFree>;

struct STransfer {
    const SHttpRequest& request;
    SHttpAnswer& answer;
    bool bCapped = false;
};

// The body never grows past the cap, so nRoom cannot wrap below zero. With a cap of 32768, 30000
// bytes held and 4000 arriving, 2768 are kept and 0 is returned; curl then ends with
// CURLE_WRITE_ERROR, which bCapped lets Perform tell from a real failure.
size_t WriteAnswer(char* pData, size_t nSize, size_t nCount, void* pUser)
{
    auto& transfer = *static_cast<STransfer*>(pUser);
    const size_t nBytes = nSize * nCount;
    const size_t nRoom = transfer.request.nMaxAnswerBytes - transfer.answer.strBody.size();
    if (nBytes > nRoom) {
        // The answer is cut at the cap: keep what fits and stop the transfer.
        transfer.answer.strBody.append(pData, nRoom);
        transfer.bCapped = true;
        return 0;
    }
    transfer.answer.strBody.append(pData, nBytes);
    return nBytes;
}

int AskCancel(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& transfer = *static_cast<STransfer*>(pUser);
    // A value other than 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK; a request without a
    // cancel test runs on.
    return transfer.request.fnCancelled && transfer.request.fnCancelled() ? 1 : 0;
}

bool StartsWithNoCase(const std::string& strText, const char* szPrefix)
{
    return curl_strnequal(strText.c_str(), szPrefix, strlen(szPrefix)) != 0;
}

void SetAccess(CURL* pCurl, const SHttpRequest& request)
{
    switch (request.access) {
    case HTTP_ACCESS_DIRECT:
        curl_easy_setopt(pCurl, CURLOPT_PROXY, ""); // also overrides the environment's proxy
        break;
    case HTTP_ACCESS_PROXY:
        curl_easy_setopt(pCurl, CURLOPT_PROXY, request.strProxy.c_str());
        break;
    case HTTP_ACCESS_PRECONFIGURED:
        break; // curl takes the environment's proxy variables itself
    }
}

CurlPtr MakeHandle(const SHttpRequest& request, STransfer& transfer)
{
    static std::once_flag s_initOnce;
    // Several workers may send their first request at once; call_once makes the others wait until
    // curl is set up.
    std::call_once(s_initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlPtr curl(curl_easy_init());
    if (!curl)
        return curl;
    CURL* pCurl = curl.get();
    curl_easy_setopt(pCurl, CURLOPT_URL, request.strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pCurl, CURLOPT_USERAGENT, request.strUserAgent.c_str());
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L); // the caller is a worker thread
    curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, request.nConnectTimeoutMs);
    curl_easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.strCertificateFile.empty())
        curl_easy_setopt(pCurl, CURLOPT_CAINFO, request.strCertificateFile.c_str());
    SetAccess(pCurl, request);
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, WriteAnswer);
    // curl keeps just this address, so the transfer must outlive each run of the handle.
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, AskCancel);
    curl_easy_setopt(pCurl, CURLOPT_XFERINFODATA, &transfer);
    return curl;
}

// Sets the credentials the status asks for when they may go out: only over TLS to whoever asked.
bool AddCredentials(CURL* pCurl, const SHttpRequest& request, long nStatus)
{
    if (request.strUserName.empty())
        return false;
    if (nStatus == 401 && StartsWithNoCase(request.strUrl, "https://")) {
        curl_easy_setopt(pCurl, CURLOPT_USERNAME, request.strUserName.c_str());
        curl_easy_setopt(pCurl, CURLOPT_PASSWORD, request.strPassword.c_str());
        curl_easy_setopt(pCurl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        return true;
    }
    // A proxy taken from the environment never gets credentials, nor does a named one that is not
    // reached over TLS.
    if (nStatus == 407 && request.access == HTTP_ACCESS_PROXY && StartsWithNoCase(request.strProxy, "https://")) {
        curl_easy_setopt(pCurl, CURLOPT_PROXYUSERNAME, request.strUserName.c_str());
        curl_easy_setopt(pCurl, CURLOPT_PROXYPASSWORD, request.strPassword.c_str());
        curl_easy_setopt(pCurl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        return true;
    }
    return false;
}

EHttpResult Perform(CURL* pCurl, STransfer& transfer)
{
    transfer.answer.strBody.clear();
    transfer.answer.nStatus = 0;
    transfer.bCapped = false;
    const CURLcode result = curl_easy_perform(pCurl);
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return HTTP_RESULT_CANCELLED;
    long nStatus = 0;
    curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &nStatus);
    if (nStatus == 0)
        curl_easy_getinfo(pCurl, CURLINFO_HTTP_CONNECTCODE, &nStatus); // a proxy that refused the tunnel
    transfer.answer.nStatus = nStatus;
    // A capped answer is complete for the caller, and a 407 counts as an answer although curl may
    // report the refused tunnel as an error: SendCurlHttpGet needs DONE to try again with
    // credentials.
    if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && transfer.bCapped) || nStatus == 407)
        return HTTP_RESULT_DONE;
    transfer.answer.strError = curl_easy_strerror(result);
    return HTTP_RESULT_FAILED;
}

EHttpResult SendCurlHttpGet(const SHttpRequest& request, SHttpAnswer& answer)
{
    answer = {};
    STransfer transfer{request, answer};
    CurlPtr curl = MakeHandle(request, transfer);
    if (!curl) {
        answer.strError = "curl could not make a request";
        return HTTP_RESULT_FAILED;
    }
    EHttpResult result = Perform(curl.get(), transfer);
    // One repeat at most: when the second run ends with 401 again, that status is returned as
    // DONE. Perform clears the first body before the second fills it.
    if (result == HTTP_RESULT_DONE && AddCredentials(curl.get(), request, answer.nStatus))
        result = Perform(curl.get(), transfer);
    return result;
}
} // namespace

// The table, for the web request (HttpRequest.cpp).
extern "C" __attribute__((visibility("default"))) const void* QmHttpTable()
{
    // Static, so the address stays valid after the return.
    static const SHttpModuleTable s_table{SHttpModuleTable::VERSION, SendCurlHttpGet};
    return &s_table;
}
