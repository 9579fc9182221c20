#pragma once
// The texts the front end shows for display modes and multisample types, from the language data.
#include "enginecore/StdLib/StringW.h"

// "translateOptionsAANone", "translateOptionsAANonMaskable" or "translateOptionsAA<n>".
CSStringW MultisampleName(int nType);
// Width and height through the format "translateOptionsResolutionFormat".
CSStringW ResolutionText(int nWidth, int nHeight);
