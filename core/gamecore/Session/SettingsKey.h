#pragma once
// The program's key in the settings store, under which the shell, the sound and the interface keep
// their settings.
#include "platform/registry/RegistryKeyPair.h"

// A subkey of the program's key in the settings store ("Interface", "Graphics", "Sound", ...).
CRegistryKeyPair OpenSettingsKey(const char* szSubKey);
