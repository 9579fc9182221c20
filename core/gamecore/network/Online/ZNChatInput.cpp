// What the user types into the online chat: local commands (the ignore list, the menu music), the
// service's own slash commands sent as typed, and chat lines; and the small operations the chat and
// channel screens use.
#include "ZNConnection.h"

#include "OnlineText.h"
#include "ZNText.h"

#include "enginecore/Misc/TextCodec.h"
#include "zarnonet/ZnEscape.h"

#include <algorithm>
#include <array>

namespace {

// Counted in UTF-16 units and checked before commands are told apart, so it limits slash commands
// too: 256 units pass, 257 are answered with a message and dropped.
constexpr size_t kMaxChatLine = 256;

// Slash commands of the service's administrators: typed by a user they are dropped, not sent.
constexpr std::array<std::u16string_view, 30> kReservedWords = {u"kick", u"ban", u"unban", u"mute", u"unmute",
    u"shutdown", u"restart", u"broadcast", u"wall", u"setrank", u"setpoints", u"setguild", u"delguild", u"deluser",
    u"rename", u"resetpassword", u"closechannel", u"closegame", u"kill", u"reload", u"dump", u"stats", u"sql",
    u"grant", u"revoke", u"lock", u"unlock", u"admin", u"sudo", u"debug"};

// Gives names and commands one spelling for comparison. The ignore list is keyed by it, so
// whatever reads or writes m_ignored has to fold the name first.
std::u16string FoldName(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = WToLowerAscii(c);
    return folded;
}

std::u16string_view Trim(std::u16string_view text)
{
    constexpr std::u16string_view kBlanks = u"\t\n\f ";
    const size_t nStart = text.find_first_not_of(kBlanks);
    if (nStart == std::u16string_view::npos)
        return {};
    return text.substr(nStart, text.find_last_not_of(kBlanks) - nStart + 1);
}

// Case-sensitive prefix test. nMinLength lets a command demand an argument: "/ignore " has 8
// characters and asks for 9, so with nothing after the blank it does not match and runs on to the
// later checks.
bool StartsWith(std::u16string_view text, std::u16string_view word, size_t nMinLength)
{
    return text.size() >= nMinLength && text.substr(0, word.size()) == word;
}

// Compares only the start of the command, with case folded: "KICK Bob" matches "kick", and so does
// "kicker". A command shorter than a word does not match it.
bool IsReserved(std::u16string_view command)
{
    const std::u16string folded = FoldName(command);
    return std::any_of(kReservedWords.begin(), kReservedWords.end(),
        [&folded](std::u16string_view word) { return folded.compare(0, word.size(), word) == 0; });
}

} // namespace

bool CZNConnection::IsIgnored(std::u16string_view name) const
{
    auto it = m_ignored.find(FoldName(name));
    return it != m_ignored.end() && it->second != 0;
}

// Sorts one typed line: plain text is sent as chat, the ignore and music commands are handled here
// and return, and other slash commands reach SendRawText at the end unless they are reserved. The
// local commands match in lower case only, so "/Ignore Bob" goes to the service as typed.
void CZNConnection::ProcessChatInput(std::u16string_view text)
{
    if (text.empty() || !IsSocketOpen())
        return;
    if (text.size() > kMaxChatLine) {
        ShowChatLine(TranslateOnline("translateZNMessageTooLong"), false);
        return;
    }
    IOnlineGameSide& side = GetOnlineGameSide();
    if (text[0] != u'/') {
        SendChatText(side.StripChatMarkup(text));
        return;
    }
    // The name was typed by the user and is shown as rich text, so it is escaped before it becomes
    // a format argument.
    auto report = [this, &side](const char* szKey, std::u16string_view name) {
        ShowChatLine(TranslateOnlineFormat(szKey, {side.EscapeRichText(name)}), false);
    };
    if (StartsWith(text, u"/ignore ", 9)) {
        const std::u16string name = FoldName(Trim(text.substr(8)));
        // Looked up before the list changes, because the same answer decides both the change and
        // the message. The message shows the name as typed, not the folded key.
        const bool bKnown = IsIgnored(name);
        if (!bKnown)
            m_ignored[name] = 1;
        report(bKnown ? "translateUserAlreadyIgnored" : "translateUserAddedToIgnored", Trim(text.substr(8)));
        return;
    }
    // The blank at the end of the word keeps "/unignoreall" out of this branch; its tenth
    // character is an "a".
    if (StartsWith(text, u"/unignore ", 11)) {
        const std::u16string name = FoldName(Trim(text.substr(10)));
        const bool bKnown = IsIgnored(name);
        if (bKnown)
            m_ignored.erase(name);
        report(bKnown ? "translateUserRemovedFromIgnored" : "translateUserNotFoundInIgnored", Trim(text.substr(10)));
        return;
    }
    if (StartsWith(text, u"/unignoreall", 12)) {
        m_ignored.clear();
        ShowChatLine(TranslateOnline("translateAllUsersRemovedFromIgnored"), false);
        return;
    }
    // Returns for whatever argument follows, so a value other than "on" or "off" is dropped
    // silently and not sent.
    if (StartsWith(text, u"/music", 8)) {
        const std::u16string argument = FoldName(Trim(text.substr(7)));
        if (argument == u"off" || argument == u"on")
            side.SetMenuMusic(argument == u"on");
        return;
    }
    // Notes the requested name locally and does not return: the line still goes to the service
    // below.
    if (StartsWith(text, u"/nick", 7)) {
        std::string rest8 = ZNToAnsi(text.substr(6));
        std::string_view rest = rest8;
        ZnNextToken(rest);
        m_strRequestedNick = ZNToAnsi(Trim(ZNToWide(ZnNextToken(rest))));
    } else if (IsReserved(text.substr(1))) {
        return;
    }
    SendRawText(text);
}

// ---- chat and guild channels ----

int CZNConnection::ChatChannelNeedsPassword(int nIndex) const
{
    if (!IsSocketOpen() || nIndex < 0 || nIndex >= static_cast<int>(m_chatChannels.size()))
        return 0;
    const CChannelInfo& channel = m_chatChannels[static_cast<size_t>(nIndex)];
    return channel.bHasPassword && channel.strPassword.empty() ? 1 : 0;
}

int CZNConnection::JoinChatChannel(int nIndex)
{
    if (!IsSocketOpen() || nIndex < 0 || nIndex >= static_cast<int>(m_chatChannels.size()))
        return 0;
    const CChannelInfo& channel = m_chatChannels[static_cast<size_t>(nIndex)];
    return SendJoinChatChannel(channel.strName, channel.strPassword, 0);
}

// Looks for an exact, case-sensitive name and sends the password given here, not the one stored
// with the channel.
int CZNConnection::JoinChatChannelByName(std::u16string_view name, std::u16string_view password)
{
    auto it = std::find_if(m_chatChannels.begin(), m_chatChannels.end(),
        [name](const CChannelInfo& channel) { return channel.strName == name; });
    if (it == m_chatChannels.end() || !IsSocketOpen())
        return 0;
    return SendJoinChatChannel(it->strName, password, 0);
}

// Does nothing for a user missing from the game channel's list (negative index) or one without a
// guild.
int CZNConnection::JoinUserGuildChannel(int32_t nUserId)
{
    const int nIndex = FindGameChannelUserById(nUserId);
    if (nIndex < 0 || m_gameChannelUsers[static_cast<size_t>(nIndex)].strGuild.empty())
        return 0;
    return SendJoinGuildChannel(m_gameChannelUsers[static_cast<size_t>(nIndex)].strGuild);
}
