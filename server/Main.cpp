// quellmoor-online: the online service server.
#include "server/ServerLoop.h"
#include "server/ServerSettings.h"
#include "server/TlsContext.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

CServerLoop* g_pLoop = nullptr;

// Stop only writes to an eventfd, which a signal handler may do.
void OnStopSignal(int)
{
    if (g_pLoop)
        g_pLoop->Stop();
}

} // namespace

int main(int argc, char** argv)
{
    SServerSettings settings;
    bool bHelp = false;
    std::string strError;
    if (!ParseServerSettings(std::vector<std::string>(argv + 1, argv + argc), settings, bHelp, strError)) {
        std::fprintf(stderr, "quellmoor-online: %s\n%s", strError.c_str(), ServerSettingsHelp().c_str());
        return 2;
    }
    if (bHelp) {
        std::fputs(ServerSettingsHelp().c_str(), stdout);
        return 0;
    }
    CServerLoop loop;
    if (!loop.Start(settings, strError)) {
        std::fprintf(stderr, "quellmoor-online: %s\n", strError.c_str());
        return 1;
    }
    // Set before the handlers go in; a signal arriving before Run stays in the eventfd and ends
    // its first round.
    g_pLoop = &loop;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::printf("quellmoor-online listening on %s:%u, data in %s\ncertificate %s, SHA-256 fingerprint %s\n",
        settings.strAddress.c_str(), loop.Port(), settings.strDataFolder.c_str(), loop.CertificatePath().c_str(),
        CertificateFingerprint(loop.CertificatePath()).c_str());
    // Start runs at least one worker, so a setting of 0 is shown as 1.
    std::printf("password checks: %u threads, at most %zu waiting\n", std::max<uint32_t>(settings.nPasswordThreads, 1),
        loop.PasswordQueue());
    // Piped output would otherwise sit in the buffer while Run blocks.
    std::fflush(stdout);
    loop.Run();
    // The handlers stay installed, so the pointer is cleared before loop is destroyed.
    g_pLoop = nullptr;
    return 0;
}
