/*
 * Runs the process's one connection to the online service, from the server list in the settings to
 * the screens shown at its end. ConnectOnline creates it and either shows the server selection or
 * passes server 0 to ConnectToOnlineServer, which sets identity, trust and port before connecting.
 * PumpOnlineEvents has to be called repeatedly: it delivers network events, frees closed
 * connections and pins the certificate. The shared state lives behind Online(), and calls that
 * need a connection do nothing without one.
 */
#include "OnlineConnection.h"

#include "OnlineText.h"
#include "ZNText.h"

#include "gamecore/Session/ModRecords.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/net/NetEventQueue.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"

#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

constexpr char kNetworkKey[] = "Network";
constexpr char kServersValue[] = "ZarnoNet_ServersAddresses";
constexpr char kShowServersValue[] = "ZarnoNet_ShowSelectServerDlg";
constexpr char kServerPortValue[] = "ZarnoNet_ServerPort";
constexpr char kTrustedCertificateValue[] = "ZarnoNet_TrustedCertificate";
constexpr char kPinnedFingerprintValue[] = "ZarnoNet_ServerFingerprint";

// Identity of the program when the file system has no entry to take it from; the service only compares it.
constexpr ZnIdentity kFallbackProgramIdentity = {0x51, 0x4D, 0x6F, 0x6F, 0x72, 0x2D, 0x43, 0x6C, 0x69, 0x65, 0x6E, 0x74, 0x00, 0x01, 0x00, 0x00};

struct SOnlineState {
    std::unique_ptr<CZNConnection> connection;
    // Connections closed from inside their own events, freed by the next pump.
    std::vector<std::unique_ptr<CZNConnection>> retired;
    bool bPinPending = false;
};

// The identity the file system's entry of the program carries, which the service may check.
ZnIdentity ProgramIdentity()
{
    SGuid guid{};
    if (!GetProgramFileGuid(guid))
        return kFallbackProgramIdentity;
    ZnIdentity identity{};
    static_assert(sizeof(guid) == sizeof(identity));
    std::memcpy(identity.data(), &guid, identity.size());
    return identity;
}

SOnlineState& Online()
{
    static SOnlineState s_online;
    return s_online;
}

// A connection made without a trusted certificate or a pinned fingerprint pins the certificate it met.
void PinFingerprintOnFirstUse()
{
    CZNConnection* pConnection = Online().connection.get();
    // The pin waits for the login, so a server that was only reached, or that refused the login,
    // is not remembered.
    if (!Online().bPinPending || !pConnection || !pConnection->IsLoggedIn())
        return;
    Online().bPinPending = false;
    std::string strFingerprint = pConnection->GetPeerFingerprint();
    if (!strFingerprint.empty())
        OpenSettingsKey(kNetworkKey).WriteString(kPinnedFingerprintValue, strFingerprint);
}

std::string ServerListText(const std::vector<CZNHostInfo>& servers)
{
    // Each server gives two quoted strings, name then address, with nothing between them: A at b
    // and C at d become "A""b""C""d". LoadOnlineServerList depends on this order.
    std::string text;
    for (const CZNHostInfo& server : servers)
        text += "\"" + ZnEscape(ZNToAnsi(server.strName)) + "\"\"" + ZnEscape(ZNToAnsi(server.strAddress)) + "\"";
    return text;
}

} // namespace

CZNConnection* GetOnlineConnection()
{
    return Online().connection.get();
}

void PumpOnlineEvents()
{
    // The order matters: events first, then the connections they closed, as their event code has
    // returned by then, and last the pin, since the login may have arrived in these events.
    PumpNetEvents();
    Online().retired.clear();
    PinFingerprintOnFirstUse();
}

int ConnectOnline()
{
    CRegistryKeyPair key = OpenSettingsKey(kNetworkKey);
    if (Online().connection)
        CloseOnlineConnection(0, nullptr);
    Online().connection = std::make_unique<CZNConnection>();
    SetOnlineService(Online().connection.get());
    LoadOnlineServerList(*Online().connection);
    // Only a list of exactly one server can be joined unasked; with none or several the player
    // chooses.
    if (Online().connection->GetServerList().size() != 1) {
        GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_SELECT_SERVER, {});
        return 1;
    }
    uint32_t nShowServers = 0;
    if (key.ReadDword(kShowServersValue, nShowServers) && nShowServers != 0) {
        GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_SELECT_SERVER, {});
        return 1;
    }
    if (!key.ValueExists(kShowServersValue))
        key.WriteDword(kShowServersValue, 0);
    ConnectToOnlineServer(0);
    return 1;
}

int ConnectToOnlineServer(int nIndex)
{
    CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection || nIndex < 0 || nIndex >= static_cast<int>(pConnection->GetServerList().size()))
        return 0;
    CRegistryKeyPair key = OpenSettingsKey(kNetworkKey);
    pConnection->Initialize(ProgramIdentity(), GetOnlineGameSide().GetGameDataIdentity(), ZNToAnsi(TranslateOnline("translateLanguageVersion")));
    SNetTlsTrust trust;
    key.ReadString(kTrustedCertificateValue, trust.strCertificateFile);
    key.ReadString(kPinnedFingerprintValue, trust.strPinnedFingerprint);
    // A pin is wanted only when both are empty, so a configured certificate or an earlier
    // fingerprint is not replaced.
    Online().bPinPending = trust.strCertificateFile.empty() && trust.strPinnedFingerprint.empty();
    pConnection->SetTlsTrust(trust);
    uint32_t nPort = kZnDefaultPort;
    if (!key.ReadDword(kServerPortValue, nPort)) {
        nPort = kZnDefaultPort;
        key.WriteDword(kServerPortValue, nPort);
    }
    const CZNHostInfo& server = pConnection->GetServerList()[static_cast<size_t>(nIndex)];
    pConnection->Connect(server.strAddress, static_cast<uint16_t>(nPort), GetOnlineGameSide().GetProfileLogin(),
        GetOnlineGameSide().GetProfilePassword());
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_CONNECTING, {});
    return 1;
}

// Creates a new account on the open connection. Age and gender are narrowed to one byte each and
// passed on in the opposite order to the parameters. The login is stored in the profile at once,
// without waiting for the service's answer.
int SendOnlineLogin(std::u16string_view text3, int nGender, std::u16string_view login, std::u16string_view password,
    std::u16string_view text1, std::u16string_view text2, int nAge)
{
    CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection || !pConnection->IsSocketOpen())
        return 0;
    pConnection->CreateAccount(login, password, text1, text2, static_cast<uint8_t>(nAge), static_cast<uint8_t>(nGender), text3);
    GetOnlineGameSide().StoreProfileLogin(login, password);
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_CONNECTING, {});
    return 1;
}

// Password comes first and login second, the reverse of SendOnlineLogin; both are string views, so
// a swapped call still compiles.
int SendOnlineExistingLogin(std::u16string_view password, std::u16string_view login)
{
    CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection || !pConnection->IsSocketOpen())
        return 0;
    pConnection->Login(login, password);
    GetOnlineGameSide().StoreProfileLogin(login, password);
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_CONNECTING, {});
    return 1;
}

int CheckOnlineReconnect()
{
    CZNConnection* pConnection = GetOnlineConnection();
    return pConnection ? pConnection->CheckReconnect() : 0;
}

void OnlineTick(uint32_t nGameTick)
{
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->Tick(nGameTick);
}

void SendOnlineKeepAlive()
{
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->SendKeepAlive();
}

// Replaces the connection's list and returns 1 either way; a missing value leaves it empty, which
// sends ConnectOnline to the server selection.
int LoadOnlineServerList(CZNConnection& connection)
{
    std::vector<CZNHostInfo>& servers = connection.GetServerList();
    servers.clear();
    std::string text;
    if (!OpenSettingsKey(kNetworkKey).ReadString(kServersValue, text))
        return 1;
    std::string_view rest = text;
    for (;;) {
        std::string name = ZnNextToken(rest);
        if (name.empty())
            return 1;
        servers.push_back({ZNToWide(name), ZNToWide(ZnNextToken(rest))});
    }
}

void SaveOnlineServerList(const CZNConnection& connection)
{
    OpenSettingsKey(kNetworkKey).WriteString(kServersValue, ServerListText(connection.GetServerList()));
}

// The list is saved at once. The result is the new server's index, 0 for the first one in an empty
// list, or -1 without a connection.
int AddOnlineServer(std::u16string_view name, std::u16string_view address)
{
    CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection)
        return -1;
    pConnection->GetServerList().push_back({std::u16string(name), std::u16string(address)});
    SaveOnlineServerList(*pConnection);
    return static_cast<int>(pConnection->GetServerList().size()) - 1;
}

void RemoveOnlineServer(int nIndex)
{
    CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection || nIndex < 0 || nIndex >= static_cast<int>(pConnection->GetServerList().size()))
        return;
    // Later servers move down by one: after removing index 1 of three, the former 2 is 1, so
    // indexes held elsewhere go stale.
    pConnection->GetServerList().erase(pConnection->GetServerList().begin() + nIndex);
    SaveOnlineServerList(*pConnection);
}

int CloseOnlineConnection(int bReturnToMenu, const char* szReasonKey)
{
    GetOnlineGameSide().EndSession(false);
    // Moving the connection out first makes GetOnlineConnection return null while it closes, so a
    // nested call finds nothing to close twice.
    if (std::unique_ptr<CZNConnection> connection = std::move(Online().connection)) {
        SetOnlineService(nullptr);
        connection->CloseConnection();
        // When the close comes from one of its own events, its methods are still on the stack and
        // freeing it here would return into a dead object; PumpOnlineEvents frees it later.
        // Otherwise it is destroyed at the end of this block.
        if (connection->IsDispatching())
            Online().retired.push_back(std::move(connection));
    }
    FinishOnlineSession(bReturnToMenu, szReasonKey);
    return 1;
}

void FinishOnlineSession(int bReturnToMenu, const char* szReasonKey)
{
    if (bReturnToMenu) {
        // A running game is ended before the main screen is shown, and the reason comes after
        // both; a null or empty key shows none.
        if (GetSession().m_bGameRunning)
            GetOnlineGameSide().EndCurrentGame();
        GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_MAIN, {});
    }
    if (!szReasonKey || !*szReasonKey)
        return;
    // The version mismatch has a screen of its own, matched without regard to case; other keys are
    // translated for a message box.
    if (strcasecmp(szReasonKey, "translateInvalidGameVersion") == 0)
        GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_INVALID_VERSION, {});
    else
        GetOnlineGameSide().ShowMessageBox(TranslateOnlineKey(szReasonKey));
}
