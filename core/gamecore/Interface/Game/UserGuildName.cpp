/*
 * Builds a hero's shown name from its player slot and adds the guild through one or two translated
 * formats; a false result leaves strName untouched.
 */
#include "gamecore/Interface/Game/UserGuildName.h"

#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"

bool FormatUserGuildName(const CStoreable* pHero, CSStringW& strName, bool bGuild, bool bRawBracket)
{
    const int nSlot = GetPlayerIndexOfHero(pHero);
    if (!IsNetworkSession() || nSlot < 0)
        return false;
    strName = GetGamePlayers().GetPlayerName(nSlot);
    const CSStringW strGuild = GetGamePlayers().GetPlayerGuildName(nSlot);
    if (!bGuild || strGuild.IsEmpty())
        return true;
    // Made first in either case, because the fuller format takes the finished bracket, not the
    // bare guild name.
    const CSStringW strBracket = TranslateFormat("translateZNUserGuildBracket", SFormatArg::TextW(strGuild.GetText()));
    const CSStringW strGuildText =
        bRawBracket ? strBracket
                    : TranslateFormat("translateZNUserGuildFormat", SFormatArg::TextW(strBracket.GetText()));
    strName = strName + u" " + strGuildText;
    return true;
}
