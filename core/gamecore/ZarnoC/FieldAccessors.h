#pragma once
// The field accessors of the script structure types: natives that read or write one field, one array
// element, a template name or the whole of a packed engine record whose address the script holds.
// Fields sit at exact byte positions with no alignment; 16-bit fields are signed and their setters clamp
// to -32768..32767.
//
// Each accessor is named in the script API table by what it touches
// ("Field.Get.i16.50.x40" = the 40 signed 16-bit elements from byte 50), so the routines are made from
// the names the table holds: the table stays the one list.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

#include <string>

// What an accessor name says.
struct SFieldAccess {
    enum EKind { GET_I32, SET_I32, GET_I16, SET_I16, GET_NAME, SET_NAME, COPY, BLOCK, PLACEHOLDER_GET, PLACEHOLDER_SET };
    EKind m_eKind = GET_I32;
    // Byte position (the record size for COPY).
    int m_nByte = 0;
    // Element count of an array field; 0 for a single field.
    int m_nCount = 0;
    // Bytes from one element to the next.
    int m_nSpacing = 0;
};

// Parses an accessor name; false when it is not one.
bool ParseFieldAccessName(const std::string& strName, SFieldAccess& accessOut);
// The routines of every accessor the script API table names.
const SScriptRoutine* GetFieldAccessorRoutines(int& nCount);
// The value a 16-bit setter stores.
int16_t ClampToInt16(int32_t nValue);
