#pragma once
// The online connection's texts for the display: a text key translated, and used as the format of up
// to two wide arguments (the format comes from language data, so it is checked against them).
#include "enginecore/Misc/Formatter.h"

#include <initializer_list>
#include <string>
#include <string_view>

std::u16string TranslateOnline(const char* szKey);
std::u16string TranslateOnlineFormat(const char* szKey, std::initializer_list<std::u16string_view> args);
// A format from language data used with arguments of known types (a mismatch gives what the checked
// formatter gives).
std::u16string FormatOnlineText(const char16_t* szFormat, std::initializer_list<SFormatArg> args);
// A key the service sent: its translation, or, when the language lacks it, the key itself made safe for
// the rich-text interpreter.
std::u16string TranslateOnlineKey(const char* szKey);
