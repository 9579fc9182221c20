/*
 * Keeps one list of balloons that chat lines fill, the renderer places and the frame update ages.
 * Placing sets the shown mark and the update clears it, so a frame must place and read the
 * balloons before it runs the update. The two limits are console variables, registered during
 * static initialisation.
 */
#include "gamecore/Interface/ChatBalloons.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "platform/clock/HostClock.h"

#include <algorithm>
#include <string>

namespace {

std::vector<CUserChatTooltipInfo> s_arrBalloons;

bool RegisterChatBalloonVars()
{
    // Fetched through the accessor, whose local static is built on first use, so the registration
    // does not depend on initialisation order.
    SChatBalloonVars& v = ChatBalloonVars();
    const SConsoleDecl decls[] = {
        ConsoleVar("Interface.ChatTooltipLifetime", v.ChatTooltipLifetime, 5000,
                   "milliseconds a chat balloon stays over its speaker"),
        ConsoleVar("Interface.ChatTooltipRange", v.ChatTooltipRange, 2560,
                   "world units within which speakers get chat balloons"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bChatBalloonVarsRegistered = RegisterChatBalloonVars();

} // namespace

SChatBalloonVars& ChatBalloonVars()
{
    static SChatBalloonVars s_vars;
    return s_vars;
}

const std::vector<CUserChatTooltipInfo>& GetChatBalloons()
{
    return s_arrBalloons;
}

void FindChatUser(int32_t nSpeakerId, const CSStringW& strName, const CSStringW& strText)
{
    auto it = std::find_if(s_arrBalloons.begin(), s_arrBalloons.end(), [&](const CUserChatTooltipInfo& balloon) {
        return balloon.m_nSpeakerId == nSpeakerId && balloon.m_strName == strName;
    });
    // A refreshed balloon keeps its place in the list; a new one goes to the end.
    if (it == s_arrBalloons.end())
        it = s_arrBalloons.emplace(s_arrBalloons.end());
    it->m_strName = strName;
    it->m_nSpeakerId = nSpeakerId;
    const std::u16string text = EscapeRichText(strText.GetView());
    it->m_strText = CSStringW(text.data(), static_cast<int>(text.size()));
    it->m_nTimeStamp = GetHostClock().ReadTickCount();
    it->m_bShown = 0;
    it->m_nX = it->m_nY = 0;
}

void SetChatBalloonPosition(int32_t nSpeakerId, const CSStringW& strName, int nDistance, int x, int y)
{
    if (nDistance > ChatBalloonVars().ChatTooltipRange)
        return;
    for (CUserChatTooltipInfo& balloon : s_arrBalloons) {
        // With an id of 0 or more the name is ignored, unlike in FindChatUser, which compares
        // both. The first match is placed and the search ends.
        const bool bMatch = nSpeakerId >= 0 ? balloon.m_nSpeakerId == nSpeakerId : balloon.m_strName == strName;
        if (!bMatch)
            continue;
        balloon.m_nX = x;
        balloon.m_nY = y;
        balloon.m_bShown = 1;
        return;
    }
}

void UpdateChatBalloons()
{
    const uint32_t nNow = GetHostClock().ReadTickCount();
    // The tick count wraps: an age is the unsigned difference.
    const uint32_t nLifetime = uint32_t(std::max(0, ChatBalloonVars().ChatTooltipLifetime));
    // The comparison is strict: with a lifetime of 5000 a balloon aged 5000 stays and one aged
    // 5001 goes. Across the wrap, a stamp of 0xFFFFFF00 read at 0x100 gives an age of 512.
    std::erase_if(s_arrBalloons,
                  [&](const CUserChatTooltipInfo& balloon) { return nNow - balloon.m_nTimeStamp > nLifetime; });
    for (CUserChatTooltipInfo& balloon : s_arrBalloons)
        balloon.m_bShown = 0;
}

void ClearChatBalloons()
{
    s_arrBalloons.clear();
}
