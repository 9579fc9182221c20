/*
 * Opens the program's root key pair in the registry store and returns the named subkey below it.
 */
#include "gamecore/Session/SettingsKey.h"

#include "platform/registry/RegistryStore.h"

namespace {
constexpr const char* PROGRAM_KEY = "Software\\Ostrel Works\\Quellmoor";
}  // namespace

CRegistryKeyPair OpenSettingsKey(const char* szSubKey)
{
    return GetRegistryStore().OpenKeyPair(PROGRAM_KEY).OpenSubKey(szSubKey);
}
