/*
 * Logs in to the online service from the command line, with the password taken from a file.
 * StartCommandLineLogin collects the account and the password, stores both in the profile and only
 * then calls ConnectOnline. A non-empty reason text is the sign of failure throughout: it is
 * printed and the result is false. Without the option nothing happens and the result is true.
 */
#include "gamecore/App/CommandLineLogin.h"

#include "gamecore/App/CommandLine.h"
#include "gamecore/App/PlayerProfiles.h"
#include "gamecore/network/Online/OnlineConnection.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The password in the file's first line; empty, with the reason, when the file is refused.
std::string ReadPasswordFile(const CSStringA& strPath, std::string& strReason)
{
    struct stat info {};
    if (strPath.IsEmpty() || stat(strPath.GetText(), &info) != 0) {
        strReason = "-login needs -passwordfile naming a file with the account's password in its first line";
        return {};
    }
    // One permission bit for group or others is enough to refuse the file: mode 600 passes, 640
    // does not.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        strReason = std::string("the password file ") + strPath.GetText() + " may be read by others (chmod 600 it)";
        return {};
    }
    std::ifstream file(strPath.GetText(), std::ios::binary);
    std::string strPassword;
    std::getline(file, strPassword);
    // getline removes only the line feed, so a file with CR LF line ends would otherwise leave the
    // carriage return in the password.
    if (!strPassword.empty() && strPassword.back() == '\r')
        strPassword.pop_back();
    if (strPassword.empty())
        strReason = std::string("the password file ") + strPath.GetText() + " holds no password in its first line";
    return strPassword;
}

} // namespace

bool HasCommandLineLogin(const char* szCommandLine)
{
    return HasOption(szCommandLine, "-login");
}

bool StartCommandLineLogin(const char* szCommandLine)
{
    if (!HasCommandLineLogin(szCommandLine))
        return true;
    const CSStringA strAccount = GetOptionValue(szCommandLine, "-login");
    std::string strReason;
    const std::string strPassword = ReadPasswordFile(GetOptionValue(szCommandLine, "-passwordfile"), strReason);
    // A reason from the password file takes precedence over the missing account name.
    if (strAccount.IsEmpty() && strReason.empty())
        strReason = "-login needs the account's name";
    if (!strReason.empty()) {
        std::fprintf(stderr, "Quellmoor: %s.\n", strReason.c_str());
        return false;
    }
    SetProfileOnlineAccount(CSStringW::FromAnsi(strAccount.GetText()), CSStringW::FromAnsi(strPassword.c_str()));
    std::printf("Quellmoor: logging in to the online service as %s.\n", strAccount.GetText());
    std::fflush(stdout);
    ConnectOnline();
    return true;
}
