/*
 * Makes the hook on the first call and returns that same one afterwards.
 */
#include "platform/peer/PeerReport.h"

CPlatformReportHook& PeerReportHook()
{
    static CPlatformReportHook s_hook("Peer");
    return s_hook;
}
