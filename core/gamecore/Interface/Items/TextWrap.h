#pragma once
// Breaks a rich text into lines of a width for texts that are shown line by line (screen messages, chat
// and tool-tip lines): a "Label: " at the start makes the following lines hang under the text after it,
// "\n" (written as a backslash and the letter n) and line feeds end lines, and a colour set on one line
// continues on the next. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

class CInterfaceFont;

// Empties the line array and fills it with the text's lines; the number of lines (0 without text or font).
int WrapTextLines(const CSStringW* pText, int nMaxWidth, CInterfaceFont* pFont, CSArray<CSStringW>& arrLines);
// Takes the last colour tag of a line ("<0x...>") as the colour a continued line starts with, or empties
// it at a "<*>"; 1 when the line has one of them, else 0 (the colour unchanged).
int CarryColourTag(const CSStringW& strLine, CSStringW& strColour);
