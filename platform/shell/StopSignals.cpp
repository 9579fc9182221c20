#include "platform/shell/StopSignals.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t s_nStopSignal = 0;

void OnStopSignal(int nSignal)
{
    if (s_nStopSignal != 0)
        _exit(128 + nSignal);
    s_nStopSignal = nSignal;
}

} // namespace

void InstallStopSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read (a question on the terminal) returns, so the request is seen.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int GetStopSignal()
{
    return s_nStopSignal;
}

void ClearStopRequest()
{
    s_nStopSignal = 0;
}
