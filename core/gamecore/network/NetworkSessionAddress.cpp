/*
 * Turns a port setting, a dotted address or a session URL into a peer transport that hosts or
 * joins a game, and finds the sessions that can be joined. Every port number passes through
 * ResolveGamePort, so callers may hand on the raw result of ReadNetworkGamePort. FindSessions and
 * LocalHostUrl write URLs with FormatHostUrl, and JoinSessionTransport reads them back with
 * ParseHostUrl. Hosting, searching and joining all use the id from SessionApplicationId. A new
 * transport receives that id and the simulated loss before its caller takes ownership; a failure
 * yields null.
 */
#include "gamecore/network/NetworkSessionAddress.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/Session/ModRecords.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/peer/EnetPeerTransport.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <cstring>

namespace {

// FormatHostUrl and ParseHostUrl share these two texts, so a change here alters both directions
// together. They must stay arrays: the parser takes their length as sizeof minus one for the
// terminator, which a pointer would not give.
constexpr char URL_PREFIX[] = "x-quellmoor:/hostname=";
constexpr char URL_PORT[] = ";port=";

bool IsDottedAddress(const std::string& strAddress)
{
    // inet_pton accepts four decimal parts only, so a host name, a shortened form or an IPv6
    // address fails here and no name lookup takes place.
    in_addr address{};
    return inet_pton(AF_INET, strAddress.c_str(), &address) == 1;
}

// A decimal port 1..65535 that makes up the whole text.
bool ParsePort(const char* szText, uint16_t& nPort)
{
    char* pEnd = nullptr;
    // strtoul would skip leading blanks and take a sign, so the first character must be a digit;
    // this also refuses an empty text. After that "80x" fails because the parse stops at the x,
    // and a number too large for the type comes back as its maximum and fails the range check.
    if (*szText < '0' || *szText > '9')
        return false;
    const unsigned long nValue = std::strtoul(szText, &pEnd, 10);
    if (*pEnd || nValue == 0 || nValue > 65535)
        return false;
    nPort = uint16_t(nValue);
    return true;
}

void ApplySimulatedLoss(CEnetPeerTransport& transport)
{
    // The network simulator that games may prefer does not exist here: as where it is not installed,
    // they go over UDP, with the loss the settings simulate.
    if (GetNetworkSettings().m_bPreferSimulator)
        REPORT_ERROR("Network: there is no network simulator; the game goes over UDP%s",
                     ReadSimulatedLossPercent() ? " with its simulated loss" : "");
    if (const int nPercent = ReadSimulatedLossPercent())
        transport.SimulateReceiveLoss(nPercent, transport.GetLocalId());
}

} // namespace

int ReadNetworkGamePort()
{
    // An absent switch counts as 1, which gives -1, and ResolveGamePort turns that into the
    // default port. The custom value is not checked here: 70000 is returned as it is and also
    // resolves to the default.
    CRegistryKeyPair key = OpenSettingsKey("Network");
    if (key.ReadDwordOrDefault("ZarnoNet_UseDPDefaultGamePort", 1))
        return -1;
    return int(key.ReadDwordOrDefault("ZarnoNet_GamePort", DEFAULT_CUSTOM_GAME_PORT));
}

int ReadSimulatedLossPercent()
{
    uint32_t nPercent = 0;
    if (!OpenSettingsKey("Network").ReadDword("SimulatedReceiveLossPercent", nPercent))
        return 0;
    // Compared while still unsigned, so a huge setting is cut to the maximum instead of turning
    // negative in the conversion to int.
    if (nPercent > uint32_t(ENET_MAX_SIMULATED_LOSS)) {
        REPORT_ERROR("Network: a simulated loss of %u %% is more than %d %%; %d %% is used", unsigned(nPercent),
                     ENET_MAX_SIMULATED_LOSS, ENET_MAX_SIMULATED_LOSS);
        return ENET_MAX_SIMULATED_LOSS;
    }
    return int(nPercent);
}

uint16_t ResolveGamePort(int nGamePort)
{
    return nGamePort > 0 && nGamePort <= 65535 ? uint16_t(nGamePort) : DEFAULT_GAME_PORT;
}

std::string FormatHostUrl(const std::string& strAddress, uint16_t nPort)
{
    return URL_PREFIX + strAddress + URL_PORT + std::to_string(nPort);
}

bool ParseHostUrl(const char* szUrl, std::string& strAddress, uint16_t& nPort)
{
    // Both outputs are written only after every check has passed. JoinSessionTransport relies on
    // this to keep its own address and port when the URL is bad.
    if (!szUrl || std::strncmp(szUrl, URL_PREFIX, sizeof(URL_PREFIX) - 1) != 0)
        return false;
    const char* pHost = szUrl + sizeof(URL_PREFIX) - 1;
    const char* pPort = std::strstr(pHost, URL_PORT);
    if (!pPort)
        return false;
    const std::string strHost(pHost, pPort);
    uint16_t nParsed = 0;
    if (!IsDottedAddress(strHost) || !ParsePort(pPort + sizeof(URL_PORT) - 1, nParsed))
        return false;
    strAddress = strHost;
    nPort = nParsed;
    return true;
}

std::string CompleteNatResolverAddress(const std::string& strAddress)
{
    // Any colon counts as a port already given, and the text is then returned unchanged.
    return strAddress.find(':') == std::string::npos ? strAddress + ":" + std::to_string(NAT_RESOLVER_PORT) : strAddress;
}

bool ReadAddressTranslationSettings(bool bHost)
{
    CRegistryKeyPair key = OpenSettingsKey("Network");
    if (bHost) {
        key.ReadDwordOrDefault("ZarnoNet_AddNATResolverInHost", 1);
        key.ReadDwordOrDefault("ZarnoNet_TraversalModeForDefaultPortInHost", uint32_t(-1));
        key.ReadDwordOrDefault("ZarnoNet_TraversalModeForCustomPortInHost", 2);
    } else {
        key.ReadDwordOrDefault("ZarnoNet_AddGamePortToClientDeviceAddress", 1);
        key.ReadDwordOrDefault("ZarnoNet_AddNATResolverInClient", 1);
        key.ReadDwordOrDefault("ZarnoNet_TraversalModeForDefaultPortInClient", uint32_t(-1));
        key.ReadDwordOrDefault("ZarnoNet_TraversalModeForCustomPortInClient", 2);
        key.ReadDwordOrDefault("ZarnoNet_ClientEnumerationLocalPort", uint32_t(-1));
        key.ReadDwordOrDefault("ZarnoNet_ClientConnectionLocalPort", uint32_t(-1));
    }
    const bool bResolver = key.ReadDwordOrDefault("ZarnoNet_UseNATResolver", 0) != 0;
    std::string strResolver;
    if (bResolver)
        REPORT_ERROR("Network: the NAT resolver %s is not used: sessions run without address translation",
                     key.ReadString("ZarnoNet_NATResolverAddress", strResolver)
                         ? CompleteNatResolverAddress(strResolver).c_str()
                         : "(none)");
    return bResolver;
}

CEnetPeerTransport::ApplicationId SessionApplicationId()
{
    SGuid record = GetParFileRecord();
    // The version alters only the first field of the record; the program's id is then mixed into
    // all bytes, so the result depends on all three. Both copies below read id.size() bytes, so an
    // ApplicationId must not be larger than an SGuid.
    record.nData1 ^= SESSION_PROTOCOL_VERSION;
    SGuid program{};
    GetProgramFileGuid(program);
    CEnetPeerTransport::ApplicationId id, programId;
    std::memcpy(id.data(), &record, id.size());
    std::memcpy(programId.data(), &program, programId.size());
    for (size_t i = 0; i < id.size(); ++i)
        id[i] ^= programId[i];
    return id;
}

std::unique_ptr<IPeerTransport> HostSessionTransport(int nGamePort, const std::string& strDescription)
{
    ReadAddressTranslationSettings(true);
    const uint16_t nPort = ResolveGamePort(nGamePort);
    // The wildcard address listens on all local IPv4 interfaces.
    std::unique_ptr<CEnetPeerTransport> pTransport = CEnetPeerTransport::Host("0.0.0.0", nPort);
    if (!pTransport) {
        REPORT_ERROR("Network: no session can be hosted on port %u", unsigned(nPort));
        return nullptr;
    }
    pTransport->SetApplicationId(SessionApplicationId());
    // The description goes out as bare bytes without a terminator; FindSessions rebuilds its text
    // byte by byte.
    pTransport->SetEnumerationAnswer(std::vector<uint8_t>(strDescription.begin(), strDescription.end()));
    ApplySimulatedLoss(*pTransport);
    return pTransport;
}

std::vector<SFoundSession> FindSessions(const char* szAddress, int nGamePort, uint32_t nWaitMs, size_t nEnough)
{
    std::vector<SFoundSession> arrFound;
    for (const SEnetHostAnswer& host : CEnetPeerTransport::EnumerateHosts(szAddress, ResolveGamePort(nGamePort),
                                                                          SessionApplicationId(), nWaitMs, nEnough)) {
        SFoundSession found{FormatHostUrl(host.m_strAddress, host.m_nPort), {}};
        // The answer is a peer's text: nothing but printable ASCII reaches a screen.
        for (uint8_t c : host.m_arrAnswer)
            if (c >= 0x20 && c < 0x7F)
                found.m_strDescription += char(c);
        arrFound.push_back(std::move(found));
    }
    return arrFound;
}

std::unique_ptr<IPeerTransport> JoinSessionTransport(const char* szAddress, int nGamePort, const char* szHostUrl)
{
    ReadAddressTranslationSettings(false);
    std::string strAddress = szAddress ? szAddress : "";
    uint16_t nPort = ResolveGamePort(nGamePort);
    // A valid URL overrides both the address and the port. An unusable one is reported and the
    // join goes on with the values passed in, while a null or empty one is skipped silently.
    if (szHostUrl && *szHostUrl && !ParseHostUrl(szHostUrl, strAddress, nPort))
        REPORT_ERROR("Network: the host address \"%.100s\" is no session address; joining %s", szHostUrl, strAddress.c_str());
    if (!IsDottedAddress(strAddress)) {
        REPORT_ERROR("Network: \"%.100s\" is no host address", strAddress.c_str());
        return nullptr;
    }
    std::unique_ptr<CEnetPeerTransport> pTransport = CEnetPeerTransport::Join("0.0.0.0", strAddress.c_str(), nPort);
    if (!pTransport)
        return nullptr;
    pTransport->SetApplicationId(SessionApplicationId());
    ApplySimulatedLoss(*pTransport);
    return pTransport;
}

std::string LocalHostUrl(int nGamePort)
{
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return {};
    std::string strAddress;
    // The first IPv4 address of an interface that is up and not loopback wins, in the order the
    // system lists them. An entry may have no address at all, so that is tested before its family
    // is read.
    for (const ifaddrs* p = pList; p && strAddress.empty(); p = p->ifa_next) {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || !(p->ifa_flags & IFF_UP) || (p->ifa_flags & IFF_LOOPBACK))
            continue;
        char szAddress[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr, szAddress, sizeof(szAddress)))
            strAddress = szAddress;
    }
    freeifaddrs(pList);
    return strAddress.empty() ? std::string() : FormatHostUrl(strAddress, ResolveGamePort(nGamePort));
}
