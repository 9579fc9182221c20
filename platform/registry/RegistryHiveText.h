#pragma once
#include "platform/registry/RegistryValue.h"

#include <string>
#include <string_view>

// The text form of a hive file, meant to be read and edited by hand:
//
//   # comment (also ';')
//   [Software\Ostrel Works\Quellmoor\Graphics]
//   "Width" dword 1024
//   "LastPlayer" string "Hero \"One\"\x9a"
//   "CommonGraphicsOptions" binary 01 00 00 00 ff
//
// A key line opens the key that the value lines below it belong to. Names and strings are quoted;
// inside quotes \\ \" \n \r \t and \xNN escapes are understood, and the writer escapes every byte
// outside printable ASCII, so any 8-bit text survives. A DWORD is decimal or 0x-hex (a negative
// decimal is taken as its 32-bit pattern); binary is hex pairs, spaces allowed between them. A value
// of another type (a word of letters, digits, '_' or '-') is kept with its data text as written, so a
// file from a newer or older program loses nothing. Value names and key names are at most
// REGISTRY_MAX_NAME_LENGTH bytes, value data at most REGISTRY_MAX_VALUE_SIZE.

enum class EHiveLine { Blank, Key, Value, Malformed };

// Parses one line (without its line break). Key: strText gets the key path. Value: value is filled.
// Malformed: strText gets the reason.
EHiveLine ParseHiveLine(std::string_view line, std::string& strText, SRegistryValue& value);

// The key line for a path.
std::string FormatHiveKeyLine(std::string_view strPath);
// The value line for a value.
std::string FormatHiveValueLine(const SRegistryValue& value);

// Text in quotes with the escapes above.
std::string QuoteHiveString(std::string_view text);
