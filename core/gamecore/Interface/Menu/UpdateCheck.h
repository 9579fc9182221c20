#pragma once
// The update check: one HTTP request, on a worker thread of its own so the menu keeps drawing, asks the
// update server whether a newer version exists and where to fetch it. The update dialog starts it, may
// cancel it and shows its outcome, which the worker reports through the dialog's progress callback (on
// the worker thread: the callback only stores the code for the main thread to poll).
//
// Everything the worker needs (the server's address from the settings, the query, the connection
// settings) is read on the main thread when the check starts, since the settings store and the engine's
// strings belong to the main thread. Each worker has its own stop request, and a check started while a
// cancelled one is still ending waits for it, so two workers never share a request.
//
// The settings (subkey "Update" of the program's key): "UpdateCheckAddress", the check page's address
// ("https://host[:port]/path"), else "UpdateHomeAddress", whose folder holds the check page
// "update-check"; "UpdateTrustedCertificate", a PEM file trusted besides the system's certificates.
#include <functional>
#include <string>
#include <string_view>

// How the check reaches the Internet, as the connection-settings page applies it; program-wide, in memory
// only (never stored).
struct SInternetConnectionSettings {
    int m_nMode = 0; // 0 direct, 1 the desktop's proxy settings, 2 the proxy below; any other value is 0
    std::string m_strProxy; // "host[:port]", optionally with a scheme
    std::string m_strUserName;
    std::string m_strPassword;
};

// The outcomes the worker reports.
enum EUpdateCheckOutcome {
    UPDATE_CHECK_NO_SERVER_ADDRESS = 1,
    UPDATE_CHECK_NO_CONNECTION = 2,
    UPDATE_CHECK_CONNECTING = 3, // before the first request; not final
    UPDATE_CHECK_CONNECTION_FAILED = 4,
    UPDATE_CHECK_SERVER_ERROR = 8,
    UPDATE_CHECK_DATABASE_ERROR = 9,
    UPDATE_CHECK_CANCELLED = 13,
    UPDATE_CHECK_NO_UPDATE = 14,
    UPDATE_CHECK_NEW_VERSION = 15,
};

using UpdateCheckProgress = std::function<void(int nOutcome)>;

// The one program-wide connection settings record.
SInternetConnectionSettings& GetInternetConnectionSettings();

// Starts a check unless one is registered (running and not cancelled). pSettings null: the default order
// of connections; the record is copied, so the caller may change it afterwards.
void StartUpdateCheck(std::string_view agent, const SInternetConnectionSettings* pSettings, UpdateCheckProgress fnProgress);
// Asks the running check to stop; it reports UPDATE_CHECK_CANCELLED when its current step returns.
void CancelUpdateCheck();
// True from the start of a check until its worker has reported its final outcome.
bool IsUpdateCheckRegistered();
// Waits for the worker to end (shutdown, tests).
void WaitForUpdateCheck();
// The download address of the last check that announced a new version; kept until the next one.
std::string GetUpdateAddress();

// ---- the steps, for the dialog and tests ----

// Splits an address into host (with any scheme) and path (from its first '/'); false when malformed.
bool SplitUpdateAddress(std::string_view address, std::string& strHost, std::string& strPath);
// The check server's host and path from the settings; false when neither address value is usable.
bool GetUpdateServerAddress(std::string& strHost, std::string& strPath);
// The query that follows the path: the version (with the language's suffix), in Base64.
std::string BuildUpdateQuery();
// The outcome an answer gives (4, 8, 9, 14 or 15). With 15 the announced address is in strAddress; it is
// accepted only as an "https://" address on the check server's own host (strServerHost, without scheme),
// else the answer counts as a server error.
int ParseUpdateAnswer(std::string_view answer, std::string_view strServerHost, std::string& strAddress);
