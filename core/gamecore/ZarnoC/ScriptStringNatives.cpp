/*
 * Edits, searches and compares script string variables in place for compiled scripts. Script words
 * arrive as plain 32-bit numbers; the checked lookups turn them into a string variable or
 * characters, with the running native's number passed along for reports, and a word that fails
 * leaves the call with a neutral result. Cuts, replacements and character searches each go through
 * one shared helper, and the functions scripts reach only choose its mode. No string data is held
 * here between calls.
 */
#include "gamecore/ZarnoC/ScriptStringNatives.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

#include <cstring>

namespace {
// The narrow receiver behind a script word, or null when the check refuses it. Callers must test
// the result before touching it.
CSStringA* Variable(uint32_t nVariable)
{
    return GetScriptStringVariable(nVariable, GetRunningNative());
}

const char* Text(uint32_t nText)
{
    return GetScriptText(nText, GetRunningNative());
}

// Keeps the part a cut of the text gives.
template <class FnCut> void Cut(uint32_t nVariable, FnCut fnCut)
{
    // The cut is built as a separate string before it is assigned, so fnCut can read the very
    // variable that is about to be replaced. With a refused receiver fnCut is not called.
    if (CSStringA* pVariable = Variable(nVariable))
        *pVariable = fnCut(*pVariable);
}

void ReplaceAll(uint32_t nVariable, uint32_t nFind, uint32_t nReplacement, bool bNoCase)
{
    // All three words are looked up before the first test, so each one gets its check even when an
    // earlier one has already failed.
    CSStringA* pVariable = Variable(nVariable);
    const char* szFind = Text(nFind);
    const char* szReplacement = Text(nReplacement);
    // An empty find text would match everywhere; it changes nothing (so does a missing text).
    if (!pVariable || !szFind || !szReplacement || !*szFind)
        return;
    *pVariable = bNoCase ? pVariable->ReplaceNoCase(szFind, szReplacement) : pVariable->Replace(szFind, szReplacement);
}

// Position of c in the text from nStart (first or last occurrence, the terminator included); -1 when
// absent or when nStart lies outside the text.
int32_t FindIn(uint32_t nVariable, int32_t nChar, int32_t nStart, bool bLast)
{
    const CSStringA* pVariable = Variable(nVariable);
    // A start equal to the length is allowed because it points at the terminator: in "abc", start
    // 3 finds character 0 at 3, while start 4 gives -1.
    if (!pVariable || nStart < 0 || nStart > pVariable->GetLength())
        return -1;
    const char* szText = pVariable->GetText();
    const char c = static_cast<char>(nChar);
    // Both searches cover the text from nStart to its end; bLast only picks which hit counts. In
    // "abcab" with start 1, 'b' is found at 1 going forward and at 4 as the last one. Subtracting
    // szText makes the position relative to the whole text, not to nStart.
    const char* pFound = bLast ? std::strrchr(szText + nStart, c) : std::strchr(szText + nStart, c);
    return pFound ? static_cast<int32_t>(pFound - szText) : -1;
}
}  // namespace

namespace ScriptString {
void TrimRight(uint32_t nVariable)
{
    if (CSStringA* pVariable = Variable(nVariable))
        pVariable->TrimRight();
}

void TrimLeft(uint32_t nVariable)
{
    if (CSStringA* pVariable = Variable(nVariable))
        pVariable->TrimLeft();
}

void Replace(uint32_t nVariable, uint32_t nFind, uint32_t nReplacement)
{
    ReplaceAll(nVariable, nFind, nReplacement, false);
}

void ReplaceNoCase(uint32_t nVariable, uint32_t nFind, uint32_t nReplacement)
{
    ReplaceAll(nVariable, nFind, nReplacement, true);
}

void Mid(uint32_t nVariable, int32_t nStart, int32_t nCount)
{
    Cut(nVariable, [&](const CSStringA& str) { return str.Mid(nStart, nCount); });
}

void MidToEnd(uint32_t nVariable, int32_t nStart)
{
    Cut(nVariable, [&](const CSStringA& str) { return str.MidToEnd(nStart); });
}

void Left(uint32_t nVariable, int32_t nCount)
{
    Cut(nVariable, [&](const CSStringA& str) { return str.Left(nCount); });
}

void Right(uint32_t nVariable, int32_t nCount)
{
    Cut(nVariable, [&](const CSStringA& str) { return str.Right(nCount); });
}

int32_t FindChar(uint32_t nVariable, int32_t nChar)
{
    return FindIn(nVariable, nChar, 0, false);
}

int32_t FindCharFrom(uint32_t nVariable, int32_t nChar, int32_t nStart)
{
    return FindIn(nVariable, nChar, nStart, false);
}

int32_t ReverseFind(uint32_t nVariable, int32_t nChar)
{
    return FindIn(nVariable, nChar, 0, true);
}

int32_t ReverseFindFrom(uint32_t nVariable, int32_t nChar, int32_t nStart)
{
    return FindIn(nVariable, nChar, nStart, true);
}

int32_t Compare(uint32_t nVariable, uint32_t nText)
{
    const CSStringA* pVariable = Variable(nVariable);
    const char* szText = Text(nText);
    // The receiver is tested first, so with both words bad the answer is 0; -1 for a missing text
    // needs a valid receiver.
    if (!pVariable)
        return 0;
    if (!szText)
        return -1;
    const int nOrder = std::strcmp(pVariable->GetText(), szText);
    // strcmp promises only the sign of its result, so it is reduced to the fixed -1, 0 or 1 that
    // scripts can compare against.
    return nOrder < 0 ? -1 : nOrder > 0 ? 1 : 0;
}

int32_t CompareNoCase(uint32_t nVariable, uint32_t nText)
{
    const CSStringA* pVariable = Variable(nVariable);
    const char* szText = Text(nText);
    // Here 0 means equal as well as a missing operand. EqualsNoCase tells a match from a missing
    // operand, since it answers 1 only after a real comparison.
    return pVariable && szText ? StrCmpNoCaseA(pVariable->GetText(), szText) : 0;
}

int32_t EqualsNoCase(uint32_t nVariable, uint32_t nText)
{
    const CSStringA* pVariable = Variable(nVariable);
    const char* szText = Text(nText);
    return pVariable && szText && StrCmpNoCaseA(pVariable->GetText(), szText) == 0 ? 1 : 0;
}

void AppendChar(uint32_t nVariable, int32_t nChar)
{
    // The character becomes a one-letter text so that += can append it. The cast keeps the low 8
    // bits: 0x141 appends 'A' (0x41), and 0x100 becomes 0 and appends nothing.
    const char szChar[2] = {static_cast<char>(nChar), 0};
    CSStringA* pVariable = Variable(nVariable);
    if (pVariable && szChar[0] != 0)
        *pVariable += szChar;
}

template <class TString> void Append(uint32_t nVariable, uint32_t nText)
{
    using SWords = SScriptStringWords<TString>;
    TString* pVariable = SWords::Variable(nVariable, GetRunningNative());
    const auto* szText = SWords::Text(nText, GetRunningNative());
    // The text may lie in the variable's own body: += copies it before it lets that body go.
    if (pVariable && szText)
        *pVariable += szText;
}
// The template body lives in this source file, so both widths are instantiated here for callers
// that see only the declaration.
template void Append<CSStringA>(uint32_t, uint32_t);
template void Append<CSStringW>(uint32_t, uint32_t);

int32_t GetAt(uint32_t nVariable, int32_t nPosition)
{
    const CSStringA* pVariable = Variable(nVariable);
    // Unlike the searches, the position must lie before the terminator: for "abc" positions 0 to 2
    // are valid and 3 gives 0.
    if (!pVariable || nPosition < 0 || nPosition >= pVariable->GetLength())
        return 0;
    // Going through int8_t fixes the sign whatever the compiler's plain char is: byte 0xE9 comes
    // back as -23, not 233.
    return static_cast<int8_t>(pVariable->GetText()[nPosition]);
}

int32_t GetLength(uint32_t nVariable)
{
    const int32_t nLength = GetScriptStringLength(nVariable, GetRunningNative());
    // A negative length marks a word that is no string variable; scripts see 0 for it.
    return nLength < 0 ? 0 : nLength;
}

int32_t IsEmpty(uint32_t nVariable)
{
    // The raw length is compared, so a bad receiver (negative length) counts as not empty,
    // although GetLength answers 0 for it.
    return GetScriptStringLength(nVariable, GetRunningNative()) == 0 ? 1 : 0;
}

void SetFromNarrow(uint32_t nVariable, uint32_t nText)
{
    CSStringW* pVariable = GetScriptStringVariableW(nVariable, GetRunningNative());
    if (!pVariable)
        return;
    // A missing text still changes the variable: it becomes empty rather than keeping its old
    // contents.
    if (const char* szText = Text(nText))
        pVariable->AssignAnsi(szText);
    else
        *pVariable = CSStringW();
}

int32_t SetTranslation(uint32_t nVariable, uint32_t nKey)
{
    CSStringW* pVariable = GetScriptStringVariableW(nVariable, GetRunningNative());
    const char* szKey = Text(nKey);
    if (!pVariable || !szKey)
        return 0;
    // An installed hook does the translation; without one the fallback fills the variable from the
    // key.
    return TranslateHook ? TranslateHook(*pVariable, szKey) : TranslateKeyUnchanged(*pVariable, szKey);
}
void PrintNarrow(uint32_t nText)
{
    ScriptDebugOutput(GetScriptText(nText, GetRunningNative()));
}
void PrintWide(uint32_t nText)
{
    const char16_t* szText = GetScriptTextW(nText, GetRunningNative());
    // The converted narrow string is a temporary that lives until the end of this statement, long
    // enough for the output call to read its characters.
    ScriptDebugOutput(szText ? CSStringA::FromWide(szText).GetText() : nullptr);
}
}  // namespace ScriptString
