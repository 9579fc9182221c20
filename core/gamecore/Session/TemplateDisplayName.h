#pragma once
// The name the player reads for an item or object template: the translation of "translate" followed by
// the template's name; variants of one thing share the name of their group's first template when the
// language has no text of their own.
#include "enginecore/StdLib/StringW.h"

#include <cstdint>

// The translated name (the key itself when the language lacks both keys); false when the language had no
// text for it, and the empty text with false for id 0 or an unknown template.
bool TranslateTemplateName(uint32_t nTemplateId, CSStringW& strText);
