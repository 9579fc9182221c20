/*
 * Turns command-line arguments and settings files into an SServerSettings, and prints the help
 * from the same data. One table pairs each setting's name and help text with a function that
 * checks a value and stores it. Parsing first gathers plain name and value pairs, puts those of
 * the settings files ahead of those of the command line, and only then applies them in that order,
 * so a later pair overrides an earlier one. The first failure stops the work with a message, and
 * pairs applied before it stay in the settings.
 */
#include "server/ServerSettings.h"

#include "server/Names.h"
#include "zarnonet/ZnConstants.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

// One setting: its name, a help line and how it takes a value.
struct SSettingEntry {
    const char* szName;
    const char* szHelp;
    // Returns false for a value it refuses, and then leaves the settings as they were. Apply
    // relies on that result to write its error message.
    std::function<bool(SServerSettings&, const std::string&)> apply;
};

// Accepts text only when the number takes all of it: "10" passes, "10s" is refused because parsing
// stops at the "s". nValue is written only on success.
bool ParseNumber(const std::string& text, uint64_t nMax, uint64_t& nValue)
{
    char* pEnd = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &pEnd, 10);
    // The test for empty text is needed because strtoull reads "" as 0 and stops at the
    // terminator, which would look like a valid zero. A number too large for the type comes back
    // as the largest one, which is above every nMax used here and so is refused too.
    if (text.empty() || *pEnd != 0 || n > nMax)
        return false;
    nValue = n;
    return true;
}

// Parts are kept as they are, with their spaces. "a,,b" gives three parts with an empty one in the
// middle, "a," gives just one, and empty text gives none.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    return parts;
}

// The carriage return is in the set so that files with Windows line ends read the same. Text of
// nothing but blanks gives an empty string.
std::string Trim(const std::string& text)
{
    size_t nBegin = text.find_first_not_of(" \t\r");
    if (nBegin == std::string::npos)
        return {};
    // Some character is known to remain here, so the search from the end finds one as well. For "
    // ab " the first is at 1 and the last at 2, which gives a length of 2.
    return text.substr(nBegin, text.find_last_not_of(" \t\r") - nBegin + 1);
}

// Builds the apply function for a numeric field where 0 is allowed, such as port 0 or the password
// queue. nMax must fit the field's type T, because the cast would cut a larger number without a
// word: the port is 16 bits wide, hence its 65535.
template <typename T>
std::function<bool(SServerSettings&, const std::string&)> NumberSetting(T SServerSettings::*pField, uint64_t nMax)
{
    return [pField, nMax](SServerSettings& s, const std::string& v) {
        uint64_t n = 0;
        // The comma makes the result true whatever number was stored; without it, storing a 0
        // would count as a refused value.
        return ParseNumber(v, nMax, n) && ((s.*pField = static_cast<T>(n)), true);
    };
}

// Like NumberSetting, but 0 is refused as well, for the limits and times that must not be zero.
template <typename T>
std::function<bool(SServerSettings&, const std::string&)> AtLeastOne(T SServerSettings::*pField, uint64_t nMax)
{
    return [pField, nMax](SServerSettings& s, const std::string& v) {
        uint64_t n = 0;
        return ParseNumber(v, nMax, n) && n >= 1 && ((s.*pField = static_cast<T>(n)), true);
    };
}

// A limit of the service: at least 1, at most 2^31 - 1.
template <typename T>
std::function<bool(SServerSettings&, const std::string&)> ServiceNumber(T SServiceSettings::*pField)
{
    // The field lies in the nested service settings, so the member pointer is applied to s.service
    // and not to s.
    return [pField](SServerSettings& s, const std::string& v) {
        uint64_t n = 0;
        return ParseNumber(v, 0x7FFFFFFF, n) && n >= 1 && ((s.service.*pField = static_cast<T>(n)), true);
    };
}

// The table is built at the first call and shared afterwards. Its order is the order of the help,
// and a setting added here is both accepted and listed without further changes.
const std::vector<SSettingEntry>& Entries()
{
    static const std::vector<SSettingEntry> entries = {
        {"address", "IPv4 address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)",
            [](SServerSettings& s, const std::string& v) { return (s.strAddress = v), true; }},
        {"port", "TCP port (default 17171)", NumberSetting(&SServerSettings::nPort, 65535)},
        {"data-folder", "folder of the database and the certificate (default $XDG_DATA_HOME/quellmoor-online)",
            [](SServerSettings& s, const std::string& v) { return (s.strDataFolder = v), true; }},
        {"certificate", "PEM certificate file (default: one made at first start in the data folder)",
            [](SServerSettings& s, const std::string& v) { return (s.strCertificate = v), true; }},
        {"private-key", "PEM private key file of the certificate",
            [](SServerSettings& s, const std::string& v) { return (s.strPrivateKey = v), true; }},
        {"idle-timeout", "seconds after which a silent connection is closed (default 120)",
            NumberSetting(&SServerSettings::nIdleSeconds, 86400)},
        {"handshake-timeout", "seconds a connection has to finish its TLS handshake (default 10)",
            AtLeastOne(&SServerSettings::nHandshakeSeconds, 86400)},
        {"reply-timeout", "seconds a connection's replies may wait unread before it is dropped (default 30)",
            AtLeastOne(&SServerSettings::nReplySeconds, 86400)},
        {"welcome", "text the game shows on entering a town (at most 480 bytes, which the game reads)",
            [](SServerSettings& s, const std::string& v) {
                // A text that is too long is refused, not shortened.
                return v.size() <= kZnMaxReplyText && ((s.service.strWelcome = v), true);
            }},
        {"chat-channels", "comma-separated permanent chat channels (default Main)",
            [](SServerSettings& s, const std::string& v) {
                std::vector<std::string> names = SplitList(v);
                // One bad name refuses the whole list and keeps the channels set before. An empty
                // value has no names to fail the test, so it leaves no permanent channels.
                bool bPlain = std::all_of(names.begin(), names.end(), [](const std::string& n) { return IsPlainName(n, kMaxListName); });
                return bPlain && ((s.service.chatChannels = names), true);
            }},
        {"town", "a town: name,value1,value2,value3,value4 (repeatable; the first replaces the default; value1 is announced as the number of users in the town)",
            [](SServerSettings& s, const std::string& v) {
                std::vector<std::string> parts = SplitList(v);
                // Town names travel unescaped in the game's join requests.
                if (parts.size() != 5 || !IsPlainName(parts[0], kMaxListName))
                    return false;
                STownSetting town{parts[0], {}};
                for (int i = 0; i < 4; ++i)
                    town.values[i] = std::atoi(parts[i + 1].c_str());
                // Towns add up over repeated settings; the default town is removed beforehand, in
                // ParseServerSettings.
                s.service.towns.push_back(town);
                return true;
            }},
        {"password-passes", "Argon2id passes over memory (default 2)",
            [](SServerSettings& s, const std::string& v) {
                uint64_t n = 0;
                return ParseNumber(v, 64, n) && n >= 1 && ((s.service.passwordCost.nOperations = n), true);
            }},
        {"password-memory", "Argon2id memory in KiB (default 65536)",
            [](SServerSettings& s, const std::string& v) {
                uint64_t n = 0;
                // The value is in KiB and stored in bytes: 65536 becomes 67108864. The bounds are
                // 8 KiB, the least Argon2 works with, and 4 GiB; the product is made in 64 bits,
                // as the upper bound does not fit in 32.
                return ParseNumber(v, 4u << 20, n) && n >= 8 && ((s.service.passwordCost.nMemoryBytes = n * 1024), true);
            }},
        {"password-threads", "threads that hash and check passwords (default one per core, at most 8)",
            NumberSetting(&SServerSettings::nPasswordThreads, 64)},
        {"password-queue", "password checks that may wait for those threads; a login beyond is refused as the "
                           "service being busy (default 0: what the threads check within login-wait)",
            NumberSetting(&SServerSettings::nPasswordQueue, 1u << 20)},
        {"login-wait", "seconds a login may wait for its password check, which sizes the password queue (default 10)",
            AtLeastOne(&SServerSettings::nLoginWaitSeconds, 3600)},
        {"max-connections", "open connections in all; one more is closed at once (default 1024)",
            AtLeastOne(&SServerSettings::nMaxConnections, 1u << 20)},
        {"address-connections", "open connections from one address (default 16)",
            AtLeastOne(&SServerSettings::nAddressConnections, 1u << 20)},
        {"login-attempts", "wrong passwords one connection may try before it is closed (default 5)",
            ServiceNumber(&SServiceSettings::nLoginAttempts)},
        {"address-failures", "failed logins of one address before each further try waits a doubling delay, "
                             "from one second up to five minutes (default 5)",
            ServiceNumber(&SServiceSettings::nAddressFailures)},
        {"address-lockout", "failed logins of one address within an hour after which it is refused for an hour "
                            "(default 50)",
            ServiceNumber(&SServiceSettings::nAddressLockout)},
        {"address-creations", "accounts one address may create in an hour (default 5)",
            ServiceNumber(&SServiceSettings::nAddressCreations)},
        {"channel-password-attempts", "wrong passwords of games and chat channels one account may try in an hour; "
                                      "beyond, the right one is refused too (default 10)",
            ServiceNumber(&SServiceSettings::nChannelPasswordAttempts)},
        {"checking-bytes", "bytes a connection may send while its password is checked; more closes it (default 65536)",
            ServiceNumber(&SServiceSettings::nCheckingBytes)},
        {"gains-per-minute", "value gains one account may report in a minute, over all its connections (default 60)",
            ServiceNumber(&SServiceSettings::nGainsPerMinute)},
        {"gain-per-game", "sum of the value gains one account may report in one game or stay in the lobby (default 1000000)",
            ServiceNumber(&SServiceSettings::nGainPerGame)},
        {"gain-per-hour", "sum of the value gains one account may report in an hour (default 3000000)",
            ServiceNumber(&SServiceSettings::nGainPerHour)},
        {"max-value-gain", "largest value one reported gain may carry (default 100000)",
            [](SServerSettings& s, const std::string& v) {
                uint64_t n = 0;
                return ParseNumber(v, 0x7FFFFFFF, n) && ((s.service.nMaxValueGain = static_cast<uint32_t>(n)), true);
            }},
        {"guild-cost", "gold the game charges for a new guild (default 1000)",
            [](SServerSettings& s, const std::string& v) {
                uint64_t n = 0;
                // The upper bound is the largest signed 32-bit number, so the cast cannot turn a
                // cost negative.
                return ParseNumber(v, 0x7FFFFFFF, n) && ((s.service.nGuildCost = static_cast<int32_t>(n)), true);
            }},
        {"game-key", "key under which the game keeps its player data (default the game's own, Ngkhphncb.2.5)",
            [](SServerSettings& s, const std::string& v) {
                return !v.empty() && IsPlainName(v, kMaxListName) && ((s.service.strGameKey = v), true);
            }},
        {"accepted-program", "hex identity of an accepted game program (repeatable; none accepts every program)",
            [](SServerSettings& s, const std::string& v) { return s.service.acceptedPrograms.push_back(v), true; }},
    };
    return entries;
}

bool Apply(SServerSettings& settings, const std::string& strName, const std::string& strValue, std::string& strError)
{
    for (const SSettingEntry& entry : Entries()) {
        if (strName == entry.szName) {
            if (entry.apply(settings, strValue))
                return true;
            strError = "bad value for " + strName + ": " + strValue;
            return false;
        }
    }
    strError = "unknown setting: " + strName;
    return false;
}

using SettingPairs = std::vector<std::pair<std::string, std::string>>;

// Only collects the pairs; names and values are checked later by Apply. A "settings" line inside a
// file is therefore an unknown setting, and files cannot include one another.
bool ReadSettingsFile(const std::string& strPath, SettingPairs& pairs, std::string& strError)
{
    std::ifstream file(strPath);
    if (!file) {
        strError = "cannot read the settings file " + strPath;
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        line = Trim(line);
        // A "#" starts a comment only at the beginning of a line. In "port = 80 # web" it belongs
        // to the value, which is then refused as a number.
        if (line.empty() || line[0] == '#')
            continue;
        size_t nEquals = line.find('=');
        if (nEquals == std::string::npos) {
            strError = "settings line without '=': " + line;
            return false;
        }
        // The split is at the first "=", so a value may contain more of them: "welcome = a=b"
        // gives "welcome" and "a=b".
        pairs.emplace_back(Trim(line.substr(0, nEquals)), Trim(line.substr(nEquals + 1)));
    }
    return true;
}

std::string DefaultDataFolder()
{
    // A variable that is set but empty counts as unset. With HOME missing too, the folder is made
    // relative to the current directory.
    if (const char* szData = std::getenv("XDG_DATA_HOME"); szData && *szData)
        return std::string(szData) + "/quellmoor-online";
    const char* szHome = std::getenv("HOME");
    return std::string(szHome ? szHome : ".") + "/.local/share/quellmoor-online";
}

} // namespace

uint32_t DefaultPasswordThreads()
{
    // hardware_concurrency may return 0 when the number of cores is unknown; the clamp makes that
    // one thread.
    return std::clamp<uint32_t>(std::thread::hardware_concurrency(), 1, 8);
}

std::string ServerSettingsHelp()
{
    // --settings and --help are written out here because the parser handles them itself and they
    // have no entry in the table.
    std::string help = "Usage: quellmoor-online [--settings FILE] [--NAME VALUE | --NAME=VALUE]...\n"
                       "Runs the Quellmoor online service. Settings (file lines \"NAME = VALUE\"):\n"
                       "  --settings FILE  read settings from FILE first\n"
                       "  --help           print this help\n";
    for (const SSettingEntry& entry : Entries())
        help += std::string("  --") + entry.szName + "  " + entry.szHelp + "\n";
    return help;
}

bool ParseServerSettings(const std::vector<std::string>& args, SServerSettings& settings, bool& bHelp, std::string& strError)
{
    bHelp = false;
    SettingPairs pairs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Ends parsing at once, before any setting is applied or file read. An error in an earlier
        // argument is still reported first.
        if (arg == "--help" || arg == "-h") {
            bHelp = true;
            return true;
        }
        if (arg.rfind("--", 0) != 0) {
            strError = "unexpected argument: " + arg;
            return false;
        }
        size_t nEquals = arg.find('=');
        if (nEquals != std::string::npos) {
            // The argument begins with "--", so the "=" is at index 2 or later and the length
            // cannot wrap. For "--port=80" it is at 6, which gives the four letters "port".
            pairs.emplace_back(arg.substr(2, nEquals - 2), arg.substr(nEquals + 1));
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, so "--port --help"
            // tries "--help" as a port. The increment keeps it from being read again as a name.
            pairs.emplace_back(arg.substr(2), args[++i]);
        } else {
            strError = "missing value for " + arg;
            return false;
        }
    }
    // The settings file first, so the command line overrides it.
    SettingPairs ordered;
    // Several files are read in the order given, and a later one overrides an earlier one. Where
    // --settings stands among the other arguments makes no difference.
    for (const auto& [name, value] : pairs) {
        if (name == "settings" && !ReadSettingsFile(value, ordered, strError))
            return false;
    }
    // The "settings" pairs are dropped since Apply would refuse them as unknown.
    std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(ordered), [](const auto& pair) { return pair.first != "settings"; });
    // Towns given replace the default town.
    if (std::any_of(ordered.begin(), ordered.end(), [](const auto& pair) { return pair.first == "town"; }))
        settings.service.towns.clear();
    // The default town must be gone before this loop, which appends each town given. Repeatable
    // settings add up across sources: a town from the file stays beside one from the command line,
    // while a port from the command line replaces the file's.
    for (const auto& [name, value] : ordered) {
        if (!Apply(settings, name, value, strError))
            return false;
    }
    // Filled in last, so an empty data folder given on purpose also gets the default.
    if (settings.strDataFolder.empty())
        settings.strDataFolder = DefaultDataFolder();
    return true;
}
