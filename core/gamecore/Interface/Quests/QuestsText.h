#pragma once
// Texts of the quest screens: a quest's, folder's or location's text that begins with "translate" (any
// case) is a key of the language data; any other is shown as it stands.
#include "enginecore/StdLib/StringW.h"

CSStringW TranslateQuestText(const CSStringW& strText);
// The translation of the key that a number completes ("...%d": one key per number).
CSStringW TranslateWithNumber(const char* szKey, int nValue);
