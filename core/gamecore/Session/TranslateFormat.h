#pragma once
// Texts of the language data that take a value: the translation of a key (the key itself when the
// language lacks it) used as the format of one argument. The format comes from data, so the argument's
// type is checked against its conversion (a mismatch prints nothing for it and is reported).
#include "enginecore/Misc/Formatter.h"
#include "enginecore/StdLib/StringW.h"

CSStringW TranslateFormat(const char* szKey, const SFormatArg& arg);
// The same with several arguments, in order.
CSStringW TranslateFormat(const char* szKey, const SFormatArg* pArgs, int nArgs);
