/*
 * Resolves per-user folders from the environment: the named variable first, then HOME plus the
 * fallback, and an empty string when neither holds an absolute path.
 */
#include "platform/shell/XdgFolders.h"

#include <cstdlib>

std::string GetXdgFolder(const char* szVariable, const char* szFallback)
{
    const char* szValue = std::getenv(szVariable);
    // XDG base directories ignore a relative path there.
    if (szValue && szValue[0] == '/')
        return szValue;
    const char* szHome = std::getenv("HOME");
    return (szHome && szHome[0] == '/') ? std::string(szHome) + szFallback : std::string();
}

std::string GetStateFolder()
{
    const std::string strBase = GetXdgFolder("XDG_STATE_HOME", "/.local/state");
    // An empty base stays empty and does not become "/quellmoor".
    return strBase.empty() ? std::string() : strBase + "/quellmoor";
}
