#pragma once
// The format natives of the script string types: printf-style formatting of one to ten values (each an
// `int` or a string of the family's width) into the receiving string. Four families of 134 natives each:
// narrow (string format into `string`), wide (wide format into `stringW`), wide from narrow (a narrow
// format converted through the ANSI code page) and translated (the format is the translation of a
// narrow key). Within a family a native is named by its value kinds ("Format_SIS": string, int, string).
//
// The format comes from a script and is never trusted: before anything is formatted, CheckFormatArgs
// allows only d, i, o, u, x, X, c (an `int`) and s (a string) with flags and a width, one value per
// conversion; anything else (precision, size prefixes, floating point, %n, more conversions than values)
// is refused with a report, and the receiving string keeps its text. A format or a value may be the
// receiving string's own text. Main thread only.
#include "gamecore/ScriptRuntime/NativeTable.h"

// Kind names of the values, as the check takes them (a null entry ends the list).
inline constexpr const char* FORMAT_KIND_INT = "int";
inline constexpr const char* FORMAT_KIND_TEXT = "LPCTSTR";
inline constexpr const char* FORMAT_KIND_TEXT_W = "LPCWSTR";

// 1 when every conversion of the format fits the kind of the value it consumes, else 0 (a null format
// does not fit). The narrow form takes FORMAT_KIND_TEXT for strings, the wide form FORMAT_KIND_TEXT_W.
// With bRejectChar, c is refused for an `int` as well.
int CheckFormatArgs(int bRejectChar, const char* szFormat, const char* const* ppKinds);
int CheckFormatArgs(int bRejectChar, const char16_t* szFormat, const char* const* ppKinds);

// The routine of a format native by its routine name ("string.Format_SI", "stringW.FormatTranslated_I");
// null when the name is no format native's.
const SNativeCallback* FindFormatRoutine(const char* szName);
// Number of format routines (4 x 134).
int GetFormatRoutineCount();
