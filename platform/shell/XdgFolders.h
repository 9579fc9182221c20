#pragma once
#include <string>

// The desktop's per-user folders (XDG base directories), as host paths without a trailing "/".

// An absolute folder from szVariable, else $HOME followed by szFallback ("/.local/state"); empty when
// neither gives an absolute path.
std::string GetXdgFolder(const char* szVariable, const char* szFallback);
// $XDG_STATE_HOME/quellmoor: where reports are kept before the game's own folders are known.
std::string GetStateFolder();
