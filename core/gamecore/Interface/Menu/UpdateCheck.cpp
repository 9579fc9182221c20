/*
 * Asks a server over HTTP whether a newer version exists, on a worker thread, and reports each
 * stage through a callback. StartUpdateCheck copies all the worker needs into a job on the calling
 * thread; the worker then tries the ways of reaching the Internet in turn until one gives an
 * outcome other than a failed connection. ParseUpdateAnswer turns the server's text into an
 * outcome and, for a new version, an address kept for GetUpdateAddress. One static state is shared
 * by both threads: its lock covers the registered flag and the address. Cancelling only requests a
 * stop, which the worker tests between its steps and during the request.
 */
#include "gamecore/Interface/Menu/UpdateCheck.h"

#include "enginecore/Misc/Base64.h"
#include "enginecore/Misc/SystemInfo.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <strings.h>
#include <thread>
#include <vector>

namespace {

constexpr char kUpdateKey[] = "Update";
constexpr char kCheckAddressValue[] = "UpdateCheckAddress";
constexpr char kHomeAddressValue[] = "UpdateHomeAddress";
constexpr char kTrustedCertificateValue[] = "UpdateTrustedCertificate";
constexpr char kCheckPageName[] = "update-check";
constexpr char kQueryPrefix[] = "?version=";
constexpr char kVersionSuffixKey[] = "translateUpdateVersionSuffix";
constexpr char kSecurePrefix[] = "https://";
constexpr char kPlainPrefix[] = "http://";
// Markers of the server's answer, tested in this order.
constexpr char kServerErrorMarker[] = "QM_UPDATE_SERVER_ERROR";
constexpr char kDatabaseErrorMarker[] = "QM_UPDATE_DATABASE_ERROR";
constexpr char kNoUpdateMarker[] = "QM_UPDATE_NONE";
constexpr char kBareAddressMarker[] = "www.";

constexpr auto kFirstStepDelay = std::chrono::milliseconds(100);
constexpr size_t kMaxAnswerBytes = 32768;

// What one worker needs, copied on the main thread when the check starts.
struct SCheckJob {
    bool bHaveAddress = false;
    std::string strHost; // without its scheme
    bool bSecure = false;
    std::string strObject; // path and query
    std::string strAgent;
    std::string strCertificateFile;
    SInternetConnectionSettings settings;
    bool bHaveSettings = false;
    // Called on the worker thread. It must not call StartUpdateCheck or WaitForUpdateCheck
    // directly, since both may join the worker, and a thread cannot join itself.
    UpdateCheckProgress fnProgress;
};

struct SUpdateCheckState {
    std::mutex lock;
    std::jthread worker;
    bool bRegistered = false; // a worker runs and has not been asked to stop
    std::string strUpdateAddress;
    SInternetConnectionSettings settings;
};

SUpdateCheckState& UpdateCheckState()
{
    static SUpdateCheckState s_state;
    return s_state;
}

bool FindNoCase(std::string_view text, std::string_view marker, size_t& nAt)
{
    auto it = std::search(text.begin(), text.end(), marker.begin(), marker.end(),
        [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
    // Without a match nAt becomes the length of the text, so it is a usable position only when the
    // result is true.
    nAt = size_t(it - text.begin());
    return it != text.end();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    size_t nAt = 0;
    // Only the first prefix.size() characters are searched, so a match can lie nowhere but at the
    // start.
    return text.size() >= prefix.size() && FindNoCase(text.substr(0, prefix.size()), prefix, nAt);
}

std::string Trimmed(std::string text)
{
    // Line feeds are removed everywhere, also inside the text, the other blanks only at both ends:
    // " x\r\n" becomes " x\r" and then "x".
    std::erase(text, '\n');
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    const size_t nStart = std::find_if_not(text.begin(), text.end(), isBlank) - text.begin();
    size_t nEnd = text.size();
    while (nEnd > nStart && isBlank(text[nEnd - 1]))
        --nEnd;
    return text.substr(nStart, nEnd - nStart);
}

// The host part of an address after its scheme, up to the path.
std::string_view AuthorityOf(std::string_view address, size_t nSchemeLength)
{
    std::string_view rest = address.substr(nSchemeLength);
    // Without a slash, find returns npos and substr keeps the whole rest.
    return rest.substr(0, rest.find('/'));
}

// The server announces where to fetch the new version; the game opens that address at exit, so only a
// secure address on the check server's own host is taken (no user part, nothing but the host).
bool IsTrustedUpdateAddress(std::string_view address, std::string_view serverHost)
{
    if (!StartsWithNoCase(address, kSecurePrefix))
        return false;
    const std::string_view authority = AuthorityOf(address, strlen(kSecurePrefix));
    // The port is cut off on both sides, so an address on another port of the same host still
    // matches.
    const std::string_view host = serverHost.substr(0, serverHost.find(':'));
    const std::string_view addressHost = authority.substr(0, authority.find(':'));
    // The equal length is needed because strncasecmp compares only host.size() characters: without
    // it, a longer name that merely begins with the host would match. An empty host matches
    // nothing.
    return !host.empty() && authority.find('@') == std::string_view::npos && addressHost.size() == host.size() &&
           strncasecmp(addressHost.data(), host.data(), host.size()) == 0;
}

std::string ProxyUrl(const SInternetConnectionSettings& settings)
{
    // A proxy entered as "proxy:8080" has no scheme and gets the plain one put in front; an entry
    // that already names a scheme is used as it stands.
    if (StartsWithNoCase(settings.m_strProxy, kSecurePrefix) || StartsWithNoCase(settings.m_strProxy, kPlainPrefix))
        return settings.m_strProxy;
    return kPlainPrefix + settings.m_strProxy;
}

// One request by one way of reaching the Internet; the outcome it gives (4, 8, 9, 13, 14 or 15).
int SendUpdateRequest(const SCheckJob& job, EHttpAccess access, const std::stop_token& stop, std::string& strAddress)
{
    SHttpRequest request;
    request.strUrl = std::string(job.bSecure ? kSecurePrefix : kPlainPrefix) + job.strHost + job.strObject;
    request.strUserAgent = job.strAgent;
    request.access = access;
    if (job.bHaveSettings) {
        if (access == HTTP_ACCESS_PROXY)
            request.strProxy = ProxyUrl(job.settings);
        request.strUserName = job.settings.m_strUserName;
        request.strPassword = job.settings.m_strPassword;
    }
    request.strCertificateFile = job.strCertificateFile;
    request.nMaxAnswerBytes = kMaxAnswerBytes;
    request.fnCancelled = [&stop] { return stop.stop_requested(); };
    SHttpAnswer answer;
    const EHttpResult result = SendHttpGet(request, answer);
    // The stop is tested again after the call, since a cancel may arrive when the answer is
    // already complete.
    if (result == HTTP_RESULT_CANCELLED || stop.stop_requested())
        return UPDATE_CHECK_CANCELLED;
    // Any status other than 200 counts as a failed connection, which makes RunCheck go on to the
    // next way.
    if (result != HTTP_RESULT_DONE || answer.nStatus != 200)
        return UPDATE_CHECK_CONNECTION_FAILED;
    // The answer is text up to its first zero byte.
    return ParseUpdateAnswer(std::string_view(answer.strBody.c_str()), job.strHost, strAddress);
}

// The ways to try, in order, for a connection mode.
std::vector<EHttpAccess> AccessOrder(const SCheckJob& job)
{
    // Without settings the mode is 0. That and any other value besides 1 and 2 take the last line:
    // direct first, then preconfigured.
    const int nMode = job.bHaveSettings ? job.settings.m_nMode : 0;
    if (nMode == 1)
        return {HTTP_ACCESS_PRECONFIGURED, HTTP_ACCESS_DIRECT};
    if (nMode == 2)
        return {HTTP_ACCESS_PROXY, HTTP_ACCESS_PRECONFIGURED, HTTP_ACCESS_DIRECT};
    return {HTTP_ACCESS_DIRECT, HTTP_ACCESS_PRECONFIGURED};
}

void Unregister(const std::stop_token& stop)
{
    std::lock_guard lock(UpdateCheckState().lock);
    // After a cancel the flag was already cleared by CancelUpdateCheck, so there is nothing left
    // to do here.
    if (!stop.stop_requested())
        UpdateCheckState().bRegistered = false;
}

int RunCheck(const std::stop_token& stop, const SCheckJob& job)
{
    // The worker waits a moment before its first step; a cancel ends the wait.
    std::mutex waitLock;
    std::condition_variable_any wait;
    std::unique_lock waitHold(waitLock);
    // The predicate is always false, so only the timeout or a stop request ends the wait. Waiting
    // on a stop token is what calls for condition_variable_any.
    wait.wait_for(waitHold, stop, kFirstStepDelay, [] { return false; });
    if (stop.stop_requested())
        return UPDATE_CHECK_CANCELLED;
    if (!job.bHaveAddress)
        return UPDATE_CHECK_NO_SERVER_ADDRESS;
    // The desktop keeps its network up by itself: there is no connection to dial, so the check goes on.
    job.fnProgress(UPDATE_CHECK_CONNECTING);
    // The callback has just run and a cancel may have come meanwhile; this test saves the request.
    if (stop.stop_requested())
        return UPDATE_CHECK_CANCELLED;
    int nOutcome = UPDATE_CHECK_CONNECTION_FAILED;
    std::string strAddress;
    for (EHttpAccess access : AccessOrder(job)) {
        nOutcome = SendUpdateRequest(job, access, stop, strAddress);
        if (stop.stop_requested())
            return UPDATE_CHECK_CANCELLED;
        // Only a failed connection is worth another way. Once the server has answered, even with
        // an error, that outcome stands.
        if (nOutcome != UPDATE_CHECK_CONNECTION_FAILED)
            break;
    }
    if (nOutcome == UPDATE_CHECK_NEW_VERSION) {
        // Stored before the final report goes out, so a listener told of a new version finds the
        // address through GetUpdateAddress.
        std::lock_guard lock(UpdateCheckState().lock);
        UpdateCheckState().strUpdateAddress = strAddress;
    }
    return nOutcome;
}

void UpdateCheckThread(const std::stop_token& stop, const SCheckJob& job)
{
    const int nOutcome = RunCheck(stop, job);
    // Unregistered before the final report, so the dialog that reacts to it may start the next check.
    Unregister(stop);
    // A cancel that arrives after RunCheck has returned still turns the outcome into a cancelled
    // one.
    job.fnProgress(stop.stop_requested() ? int(UPDATE_CHECK_CANCELLED) : nOutcome);
}

SCheckJob MakeJob(std::string_view agent, const SInternetConnectionSettings* pSettings, UpdateCheckProgress fnProgress)
{
    SCheckJob job;
    std::string strPath;
    job.bHaveAddress = GetUpdateServerAddress(job.strHost, strPath);
    if (job.bHaveAddress) {
        // The host comes back from the split with its scheme still attached. The scheme is noted
        // in bSecure and cut off, as the request puts it back and the address test compares bare
        // hosts. A host without a scheme is asked over plain HTTP.
        job.bSecure = StartsWithNoCase(job.strHost, kSecurePrefix);
        if (job.bSecure)
            job.strHost.erase(0, strlen(kSecurePrefix));
        else if (StartsWithNoCase(job.strHost, kPlainPrefix))
            job.strHost.erase(0, strlen(kPlainPrefix));
        job.strObject = strPath + BuildUpdateQuery();
    }
    job.strAgent = agent;
    OpenSettingsKey(kUpdateKey).ReadString(kTrustedCertificateValue, job.strCertificateFile);
    if (pSettings) {
        // A copy, so the worker does not read settings that the main thread may be changing.
        job.settings = *pSettings;
        job.bHaveSettings = true;
    }
    job.fnProgress = std::move(fnProgress);
    return job;
}

} // namespace

SInternetConnectionSettings& GetInternetConnectionSettings()
{
    return UpdateCheckState().settings;
}

// The first usable address value; from the second, its folder and the check page.
bool GetUpdateServerAddress(std::string& strHost, std::string& strPath)
{
    CRegistryKeyPair key = OpenSettingsKey(kUpdateKey);
    std::string strAddress;
    // A check address that is not empty decides alone: if it cannot be split, the call fails
    // without looking at the home address.
    if (key.ReadString(kCheckAddressValue, strAddress) && !strAddress.empty())
        return SplitUpdateAddress(strAddress, strHost, strPath);
    if (!key.ReadString(kHomeAddressValue, strAddress) || strAddress.empty() ||
        !SplitUpdateAddress(strAddress, strHost, strPath))
        return false;
    const size_t nSlash = strPath.rfind('/');
    // The last part of the home page's path is replaced: "/game/index.htm" becomes
    // "/game/update-check".
    strPath = (nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1)) + kCheckPageName;
    return true;
}

void StartUpdateCheck(std::string_view agent, const SInternetConnectionSettings* pSettings, UpdateCheckProgress fnProgress)
{
    SUpdateCheckState& state = UpdateCheckState();
    {
        std::lock_guard lock(state.lock);
        // A second start while a check is registered is dropped without a report, and its callback
        // is never called.
        if (state.bRegistered)
            return;
    }
    // A cancelled worker may still be ending: it reports on its own, then leaves.
    if (state.worker.joinable())
        state.worker.join();
    SCheckJob job = MakeJob(agent, pSettings, std::move(fnProgress));
    // The lock is not held during the join above, because an ending worker takes it in Unregister
    // and both would wait for ever. The join must also come before the assignment below: assigning
    // to a jthread that is still running joins it, and that would happen under this lock.
    std::lock_guard lock(state.lock);
    state.bRegistered = true;
    state.worker = std::jthread(UpdateCheckThread, std::move(job));
}

void CancelUpdateCheck()
{
    SUpdateCheckState& state = UpdateCheckState();
    std::lock_guard lock(state.lock);
    if (!state.bRegistered)
        return;
    // Cleared at once, without waiting for the worker to end, so a new check may be started
    // straight away; StartUpdateCheck then waits for the old worker. The cancelled worker still
    // sends its final report.
    state.bRegistered = false;
    state.worker.request_stop();
}

bool IsUpdateCheckRegistered()
{
    std::lock_guard lock(UpdateCheckState().lock);
    return UpdateCheckState().bRegistered;
}

void WaitForUpdateCheck()
{
    // Waits without the lock, as the worker needs it to finish. After the join the thread is no
    // longer joinable, so a second call returns at once.
    if (UpdateCheckState().worker.joinable())
        UpdateCheckState().worker.join();
}

std::string GetUpdateAddress()
{
    std::lock_guard lock(UpdateCheckState().lock);
    return UpdateCheckState().strUpdateAddress;
}

bool SplitUpdateAddress(std::string_view address, std::string& strHost, std::string& strPath)
{
    size_t nCut = std::string_view::npos;
    const size_t nDot = address.find('.');
    if (nDot != std::string_view::npos) {
        // The first slash after the first dot ends the host, which steps over the slashes of a
        // scheme: "a.b/c/d" gives "a.b" and "/c/d".
        nCut = address.find('/', nDot);
    } else {
        size_t nRun = address.find('/');
        if (nRun != std::string_view::npos) {
            // A host without a dot has no such mark, so the first run of slashes is taken as the
            // scheme's and the host ends at the next slash after it.
            while (nRun < address.size() && address[nRun] == '/')
                ++nRun;
            nCut = nRun < address.size() ? address.find('/', nRun) : std::string_view::npos;
        }
    }
    // An address with no slash after its host is refused, and strHost and strPath keep their old
    // values. On success the path always begins with a slash.
    if (nCut == std::string_view::npos)
        return false;
    strHost = address.substr(0, nCut);
    strPath = address.substr(nCut);
    return true;
}

std::string BuildUpdateQuery()
{
    CSStringA strVersion;
    GetExeVersionString(strVersion);
    CSStringW strSuffix;
    // The suffix joins the version before the encoding, so the server receives both as one value.
    // A missing translation leaves the bare version.
    if (CTranslator::HasText(kVersionSuffixKey) && CTranslator::GetText(kVersionSuffixKey, strSuffix))
        strVersion += CSStringA::FromWide(strSuffix.GetText());
    CBase64 base64;
    return kQueryPrefix + std::string(base64.Encode(strVersion.GetText(), strVersion.GetLength()).GetText());
}

int ParseUpdateAnswer(std::string_view answer, std::string_view strServerHost, std::string& strAddress)
{
    size_t nAt = 0;
    // An empty body is treated as a failed connection and not as "no update", so the next way is
    // tried.
    if (answer.empty())
        return UPDATE_CHECK_CONNECTION_FAILED;
    // The markers come before the search for an address, so an error page that also contains a
    // link is still reported as an error.
    if (FindNoCase(answer, kServerErrorMarker, nAt))
        return UPDATE_CHECK_SERVER_ERROR;
    if (FindNoCase(answer, kDatabaseErrorMarker, nAt))
        return UPDATE_CHECK_DATABASE_ERROR;
    if (FindNoCase(answer, kNoUpdateMarker, nAt))
        return UPDATE_CHECK_NO_UPDATE;
    // The search stops at the first marker found, which leaves its position in nAt for the cut
    // below. Text with neither marker nor address means no update.
    if (!FindNoCase(answer, kPlainPrefix, nAt) && !FindNoCase(answer, kSecurePrefix, nAt) &&
        !FindNoCase(answer, kBareAddressMarker, nAt))
        return UPDATE_CHECK_NO_UPDATE;
    std::string strFound = Trimmed(std::string(answer.substr(nAt)));
    // A plain or bare address is found above but does not pass here, as it lacks the secure
    // scheme; the outcome is then a server error and strAddress stays unchanged.
    if (!IsTrustedUpdateAddress(strFound, strServerHost))
        return UPDATE_CHECK_SERVER_ERROR;
    strAddress = std::move(strFound);
    return UPDATE_CHECK_NEW_VERSION;
}
