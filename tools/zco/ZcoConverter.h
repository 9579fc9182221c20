#pragma once
// Turns a C unit compiled for IA-32 into a compiled script unit. The object file is an ELF32
// relocatable (gcc -m32 -ffreestanding -fno-pic -fno-jump-tables -fno-asynchronous-unwind-tables -O2 -c)
// that names what the unit needs by symbol:
//   zc_native_<n>   an undefined function: native n (declare it stdcall, e.g. with an asm label);
//   zc_api_<Owner>_<name>   the same, by the native's name in the script API table (ScriptApiHeader.h
//                   writes a C header that declares every native so);
//   zc_command_<n>, zc_event_<n>, zc_state_<n>   stdcall functions taking the private data first;
//   zc_instance_size   an int holding the size of the private data;
//   zc_table_<n>    the parameter table of command n (a difficulty list of a campaign's start command):
//                   a header of four words (row count, selector, two values) and rows of three words
//                   whose first two (value and text) are offsets from the table's own start.
// Code sections become the code, data sections (with .bss as zeros) the shared data block; absolute
// references from code to data become data relocation sites, calls to natives native call sites.
// The data block cannot hold addresses, so data that points anywhere is refused.
#include "enginecore/StdLib/Guid.h"

#include <cstddef>
#include <cstdint>

class CZCAsmGen;

// Builds the unit image from the bytes of an object file; false (reported) when it cannot be converted.
bool ConvertObjectToUnit(const uint8_t* pObject, size_t nSize, CZCAsmGen& image);
// Reads an object file and writes the .zco unit with the GUID and script kind; false (reported) on failure.
bool ConvertObjectFileToZco(const char* szObjectPath, const char* szZcoPath, const SGuid& guid, int32_t nScriptKind);
