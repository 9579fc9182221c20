/*
 * Chooses which translate keys reach the hint panel, from the caller's list and the program-wide
 * switch. Toggling changes only the switch and asks for a refresh; the line itself is chosen on
 * the next ShowPadContextMessage call.
 */
#include "gamecore/Interface/Widgets/PadContextMessage.h"

#include "gamecore/Interface/Items/InterfaceFrame.h"

#include <algorithm>

int g_bPadInfoSwitch = 0;

namespace {

constexpr const char* PAD_KEY_HIDES_INFO = "translateXPadContextMsgBackHidesInfo";
constexpr const char* PAD_KEY_SHOWS_INFO = "translateXPadContextMsgBackShowsInfo";

} // namespace

void TogglePadInfoSwitch()
{
    g_bPadInfoSwitch = !g_bPadInfoSwitch;
    RefreshInterfaceHint();
}

bool ShowPadContextMessage(const char* const* pKeys, int nCount, int bInfoEnabled, int* pFirstTime)
{
    nCount = pKeys ? std::max(nCount, 0) : 0;
    if (!bInfoEnabled)
        return ShowInterfaceHint(pKeys, nCount, 0) != 0;
    if (!g_bPadInfoSwitch) {
        const bool bFirst = pFirstTime && *pFirstTime;
        // Cleared before the panel is called, so the highlight is used up whatever the panel
        // answers.
        if (bFirst)
            *pFirstTime = 0;
        return ShowInterfaceHint(&PAD_KEY_SHOWS_INFO, 1, bFirst ? 1 : 0) != 0;
    }
    const char* arrKeys[PAD_CONTEXT_MAX_KEYS + 1];
    const int nShown = std::min(nCount, PAD_CONTEXT_MAX_KEYS);
    std::copy(pKeys, pKeys + nShown, arrKeys);
    int nTotal = nShown;
    // With 15 keys the hiding key becomes the 16th; with 16 or more it is left out, so the total
    // never passes the maximum.
    if (nCount < PAD_CONTEXT_MAX_KEYS)
        arrKeys[nTotal++] = PAD_KEY_HIDES_INFO;
    return ShowInterfaceHint(arrKeys, nTotal, 0) != 0;
}
