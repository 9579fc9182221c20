#pragma once
// The C header of the script API: one declaration per native of the table, so a unit written in C calls
// natives by name (Owner_name) and the converter binds each call to the native's index. Value types map to
// 32-bit C types (int, const char*, const unsigned short*, opaque object pointers); an argument the native
// takes by address (a reference type, or the object or first argument of a native with the address flag)
// is a pointer to the script variable.
#include <string>

// The header's text.
std::string BuildScriptApiHeader();
// Writes it; false (reported) when the file cannot be written.
bool WriteScriptApiHeader(const char* szPath);
