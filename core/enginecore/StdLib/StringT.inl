// Definitions of CSStringT, included by StringA.cpp and StringW.cpp, which instantiate it for their width.
#pragma once
#include "enginecore/StdLib/StringT.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/StdLib/StrUtil.h"
#include "enginecore/StdLib/Stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

static_assert(std::endian::native == std::endian::little, "stream forms are written as they lie in memory");

namespace StringDetail {

template <typename TChar> int TextLength(const TChar* szText)
{
    if (!szText)
        return 0;
    if constexpr (sizeof(TChar) == 1)
        return static_cast<int>(std::strlen(szText));
    else
        return WStrLen(szText);
}

template <typename TChar> void CopyChars(TChar* pDest, const TChar* pSource, int nCount)
{
    if (nCount > 0)
        std::memmove(pDest, pSource, static_cast<size_t>(nCount) * sizeof(TChar));
}

// Sets the length of a body's text and writes the terminator.
template <typename TChar> void SetBodyLength(SStringBody* pBody, int nLength)
{
    pBody->Chars<TChar>()[nLength] = 0;
    pBody->m_nLength = nLength;
}

// Puts nCount characters of pSource at the start of the body (pSource may lie inside it).
template <typename TChar> void SetBodyText(SStringBody* pBody, const TChar* pSource, int nCount)
{
    CopyChars(pBody->Chars<TChar>(), pSource, nCount);
    SetBodyLength<TChar>(pBody, nCount);
}

// The narrow form trims what isspace calls space in the C locale; the wide form tab, LF, FF and space.
template <typename TChar> bool IsTrimSpace(TChar c)
{
    if constexpr (sizeof(TChar) == 1)
        return c == ' ' || (c >= '\t' && c <= '\r');
    else
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f';
}

// Bytes the stream can still deliver, or -1 when that cannot be told (compressed or unknown length).
inline int64_t StreamBytesLeft(const CSStream& stream)
{
    if (stream.IsCompressed() || stream.GetLength() < 0 || stream.Tell() < 0)
        return -1;
    return std::max<int64_t>(0, static_cast<int64_t>(stream.GetLength()) - stream.Tell());
}

template <typename TChar> bool& ArenaSwitch()
{
    if constexpr (sizeof(TChar) == 1)
        return s_bStringArenaA;
    else
        return s_bStringArenaW;
}

} // namespace StringDetail

// ---- construction and references ----

template <typename TChar, typename TString>
CSStringT<TChar, TString>::CSStringT(const TChar* szText) : CSStringT(szText, StringDetail::TextLength(szText))
{
}

template <typename TChar, typename TString>
CSStringT<TChar, TString>::CSStringT(const TChar* pText, int nLength) : CSStringT()
{
    Assign(pText, nLength);
}

template <typename TChar, typename TString>
CSStringT<TChar, TString>& CSStringT<TChar, TString>::operator=(const TChar* szText)
{
    Assign(szText, StringDetail::TextLength(szText));
    return *this;
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::Assign(const TChar* pText, int nLength)
{
    if (!pText || nLength <= 0) {
        Empty();
        return;
    }
    SStringBody* pBody = GetBody();
    if (pBody && pBody->m_nRefCount == 1 && pBody->m_nCapacity >= nLength) {
        // pText may lie inside this very body: moved, not copied.
        StringDetail::SetBodyText(pBody, pText, nLength);
        return;
    }
    // The old body is released only after the copy, so pText may point into it.
    SStringBody* pNew = StringBodyAllocHeap<TChar>(nLength);
    if (!pNew) {
        Empty();
        return;
    }
    StringDetail::SetBodyText(pNew, pText, nLength);
    Attach(pNew);
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::FromPool()
{
    TString result;
    if (SStringBody* pBody = StringPoolTake<TChar>())
        static_cast<CSStringT&>(result).Attach(pBody);
    return result;
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::Attach(SStringBody* pBody)
{
    SStringBody* pOld = GetBody();
    m_nBody = StringBodyAddress(pBody);
    if (pOld)
        StringBodyRelease<TChar>(pOld);
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::Shared(SStringBody* pBody)
{
    TString result;
    if (pBody) {
        StringBodyAddRef(pBody);
        static_cast<CSStringT&>(result).Attach(pBody);
    }
    return result;
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::Empty()
{
    SStringBody* pBody = GetBody();
    if (pBody && pBody->m_nRefCount == 1) {
        StringDetail::SetBodyLength<TChar>(pBody, 0);
        return;
    }
    ShareEmpty();
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::ShareEmpty()
{
    if (GetBody() != StringEmptyBody<TChar>())
        Attach(StringBodyFromAddress(TakeEmpty()));
}

template <typename TChar, typename TString> bool CSStringT<TChar, TString>::MakeUnique(int nLength, int nKeep)
{
    SStringBody* pBody = GetBody();
    if (pBody && pBody->m_nRefCount == 1 && pBody->m_nCapacity >= nLength)
        return true;
    SStringBody* pNew = StringBodyAllocHeap<TChar>(nLength);
    if (!pNew)
        return false;
    const int nKept = std::clamp(std::min(nKeep, GetLength()), 0, nLength);
    StringDetail::SetBodyText(pNew, GetText(), nKept);
    Attach(pNew);
    return true;
}

// ---- bodies and buffers ----

template <typename TChar, typename TString> TChar* CSStringT<TChar, TString>::AllocBody(int nLength)
{
    nLength = std::max(nLength, 0);
    SStringBody* pNew = StringBodyAllocHeap<TChar>(nLength);
    if (!pNew) {
        Empty();
        return nullptr;
    }
    StringDetail::SetBodyLength<TChar>(pNew, nLength);
    Attach(pNew);
    return pNew->Chars<TChar>();
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::Reallocate(int nCapacity)
{
    nCapacity = std::max(nCapacity, 0);
    SStringBody* pNew = StringBodyAllocHeap<TChar>(nCapacity);
    if (!pNew)
        return;
    const int nKept = std::min(GetLength(), nCapacity);
    StringDetail::SetBodyText(pNew, GetText(), nKept);
    Attach(pNew);
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::AllocEmpty(int nCapacity)
{
    SStringBody* pNew = StringBodyAllocHeap<TChar>(std::max(nCapacity, 0));
    if (pNew)
        Attach(pNew);
    else
        Empty();
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::AllocEmptyArena(int nCapacity)
{
    SStringBody* pNew = StringBodyAllocArena<TChar>(std::max(nCapacity, 0));
    if (pNew)
        Attach(pNew);
    else
        Empty();
}

template <typename TChar, typename TString> TChar* CSStringT<TChar, TString>::GetBuffer(int nLength)
{
    const int nCurrent = GetLength();
    if (!MakeUnique(std::max(nLength, nCurrent), nCurrent))
        return nullptr;
    SStringBody* pBody = GetBody();
    return pBody->Chars<TChar>();
}

template <typename TChar, typename TString> TChar* CSStringT<TChar, TString>::GetEmptyBuffer(int nLength)
{
    if (nLength < 0)
        nLength = GetLength();
    if (!MakeUnique(nLength, 0))
        return nullptr;
    SStringBody* pBody = GetBody();
    TChar* pChars = pBody->Chars<TChar>();
    pChars[0] = 0;
    return pChars;
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::SetLength(int nLength)
{
    SStringBody* pBody = GetBody();
    if (!pBody || pBody == StringEmptyBody<TChar>())
        return;
    const TChar* pChars = pBody->Chars<TChar>();
    if (nLength < 0) // the caller may have filled the whole capacity without a terminator
        nLength = static_cast<int>(std::find(pChars, pChars + pBody->m_nCapacity, TChar(0)) - pChars);
    nLength = std::min(nLength, pBody->m_nCapacity);
    StringDetail::SetBodyLength<TChar>(pBody, nLength);
}

// ---- formatting ----

template <typename TChar, typename TString> void CSStringT<TChar, TString>::Format(const TChar* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    FormatV(szFormat, args);
    va_end(args);
}

// The formatter measures the exact length first, so nothing is ever cut. The format and the arguments
// may point into this string's own body: a reused body is written only after formatting is done
// (through a scratch buffer), and a replaced one is released only after the new one is filled.
template <typename TChar, typename TString>
void CSStringT<TChar, TString>::FormatV(const TChar* szFormat, va_list args)
{
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int nNeeded = szFormat ? StrFormatV(static_cast<TChar*>(nullptr), 0, szFormat, measureArgs) : 0;
    va_end(measureArgs);
    if (nNeeded <= 0) {
        Empty();
        return;
    }

    SStringBody* pBody = GetBody();
    if (pBody && pBody->m_nRefCount == 1 && pBody->m_nCapacity >= nNeeded) {
        thread_local std::vector<TChar> s_arrScratch;
        s_arrScratch.resize(static_cast<size_t>(nNeeded) + 1);
        const int nWritten = std::clamp(StrFormatV(s_arrScratch.data(), nNeeded + 1, szFormat, args), 0, nNeeded);
        StringDetail::SetBodyText(pBody, s_arrScratch.data(), nWritten);
        return;
    }
    SStringBody* pNew = StringBodyAllocHeap<TChar>(nNeeded);
    if (!pNew) {
        Empty();
        return;
    }
    const int nWritten = std::clamp(StrFormatV(pNew->Chars<TChar>(), nNeeded + 1, szFormat, args), 0, nNeeded);
    StringDetail::SetBodyLength<TChar>(pNew, nWritten);
    Attach(pNew);
}

// ---- stream form ----

template <typename TChar, typename TString> bool CSStringT<TChar, TString>::Read(CSStream& stream)
{
    int32_t nCount = 0;
    if (!stream.ReadI32(nCount) || nCount < 1) {
        ShareEmpty();
        return stream.IsOk();
    }
    // A stored count is data: it must fit the sane maximum and the bytes the stream still holds
    // before it may size an allocation.
    const int64_t nBytes = static_cast<int64_t>(nCount) * static_cast<int64_t>(sizeof(TChar));
    const int64_t nLeft = StringDetail::StreamBytesLeft(stream);
    if (nCount > STRING_MAX_STORED_LENGTH || (nLeft >= 0 && nBytes > nLeft)) {
        REPORT_ERROR("Corrupt string length %d in stream (%lld bytes left)", nCount, static_cast<long long>(nLeft));
        ShareEmpty();
        return false;
    }

    SStringBody* pBody = GetBody();
    if (!pBody || pBody->m_nRefCount != 1 || pBody->m_nCapacity < nCount) {
        if (StringDetail::ArenaSwitch<TChar>())
            AllocEmptyArena(nCount);
        else
            AllocEmpty(nCount);
        pBody = GetBody();
        if (pBody->m_nCapacity < nCount) // allocation failed (reported); the string is empty
            return false;
    }

    const int nRead = stream.Read(pBody->Chars<TChar>(), static_cast<int>(nBytes));
    // A stream that ends early keeps what arrived, in whole characters.
    const int nChars = std::max(nRead, 0) / static_cast<int>(sizeof(TChar));
    StringDetail::SetBodyLength<TChar>(pBody, nChars);
    if (nChars != nCount) {
        REPORT_ERROR("String truncated in stream: %d of %d characters", nChars, nCount);
        return false;
    }
    return true;
}

template <typename TChar, typename TString> bool CSStringT<TChar, TString>::Write(CSStream& stream) const
{
    const int nCount = m_nBody ? StringDetail::TextLength(GetText()) : 0;
    if (!stream.WriteI32(nCount))
        return false;
    if (nCount > 0)
        stream.Write(GetText(), nCount * static_cast<int>(sizeof(TChar)));
    return stream.IsOk();
}

// ---- changing the text ----

template <typename TChar, typename TString> void CSStringT<TChar, TString>::TrimRight()
{
    const TChar* pText = GetText();
    int nLength = GetLength();
    while (nLength > 0 && StringDetail::IsTrimSpace(pText[nLength - 1]))
        --nLength;
    if (nLength != GetLength())
        Assign(pText, nLength);
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::TrimLeft()
{
    const TChar* pText = GetText();
    const int nLength = GetLength();
    int nStart = 0;
    while (nStart < nLength && StringDetail::IsTrimSpace(pText[nStart]))
        ++nStart;
    if (nStart > 0)
        Assign(pText + nStart, nLength - nStart);
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::DropRight(int nCount)
{
    if (nCount > 0)
        Assign(GetText(), std::max(GetLength() - nCount, 0));
}

template <typename TChar, typename TString>
CSStringT<TChar, TString>& CSStringT<TChar, TString>::operator+=(const TChar* szText)
{
    const int nAdd = StringDetail::TextLength(szText);
    if (nAdd == 0)
        return *this;
    const int nLength = GetLength();
    SStringBody* pBody = GetBody();
    if (pBody && pBody->m_nRefCount == 1 && pBody->m_nCapacity - nLength >= nAdd) {
        StringDetail::CopyChars(pBody->Chars<TChar>() + nLength, szText, nAdd);
        StringDetail::SetBodyLength<TChar>(pBody, nLength + nAdd);
        return *this;
    }
    // Room for half as much again, so repeated appends stay linear; szText may lie in the old body,
    // which is released only after the copy.
    const int64_t nNeeded = static_cast<int64_t>(nLength) + nAdd;
    if (nNeeded > INT32_MAX / 2) {
        REPORT_ERROR("Appended string too long (%lld characters)", static_cast<long long>(nNeeded));
        return *this;
    }
    SStringBody* pNew = StringBodyAllocHeap<TChar>(static_cast<int>(std::min<int64_t>(nNeeded + nNeeded / 2, INT32_MAX / 2)));
    if (!pNew)
        return *this;
    StringDetail::CopyChars(pNew->Chars<TChar>(), GetText(), nLength);
    StringDetail::CopyChars(pNew->Chars<TChar>() + nLength, szText, nAdd);
    StringDetail::SetBodyLength<TChar>(pNew, static_cast<int>(nNeeded));
    Attach(pNew);
    return *this;
}

// ---- copies ----

template <typename TChar, typename TString>
TString CSStringT<TChar, TString>::Replace(const TChar* szFrom, const TChar* szTo) const
{
    return ReplaceAll(szFrom, szTo, false);
}

template <typename TChar, typename TString>
TString CSStringT<TChar, TString>::ReplaceNoCase(const TChar* szFrom, const TChar* szTo) const
{
    return ReplaceAll(szFrom, szTo, true);
}

template <typename TChar, typename TString>
TString CSStringT<TChar, TString>::ReplaceAll(const TChar* szFrom, const TChar* szTo, bool bNoCase) const
{
    const TChar* pText = GetText();
    const int nLength = GetLength();
    const int nFrom = StringDetail::TextLength(szFrom);
    const int nTo = StringDetail::TextLength(szTo);

    int nCount = 0;
    for (int nAt = 0; nFrom > 0;) {
        const int nFound = StrFind(pText + nAt, nLength - nAt, szFrom, nFrom, bNoCase);
        if (nFound < 0)
            break;
        ++nCount;
        nAt += nFound + nFrom;
    }
    if (nCount == 0)
        return Shared(GetBody());

    const int64_t nResult = nLength + static_cast<int64_t>(nCount) * (nTo - nFrom);
    if (nResult > INT32_MAX / 2) {
        REPORT_ERROR("Replaced string too long (%lld characters)", static_cast<long long>(nResult));
        return TString();
    }
    TString result;
    TChar* pOut = result.AllocBody(static_cast<int>(nResult));
    if (!pOut)
        return result;
    for (int nAt = 0;;) {
        const int nFound = StrFind(pText + nAt, nLength - nAt, szFrom, nFrom, bNoCase);
        const int nPlain = nFound < 0 ? nLength - nAt : nFound;
        StringDetail::CopyChars(pOut, pText + nAt, nPlain);
        pOut += nPlain;
        if (nFound < 0)
            break;
        StringDetail::CopyChars(pOut, szTo, nTo);
        pOut += nTo;
        nAt += nFound + nFrom;
    }
    return result;
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::CutBeforeAny(const TChar* szSet)
{
    const TChar* pText = GetText();
    const int nLength = GetLength();
    const int nSet = StringDetail::TextLength(szSet);
    int nCut = 0;
    while (nCut < nLength && std::find(szSet, szSet + nSet, pText[nCut]) == szSet + nSet)
        ++nCut;
    if (nCut == 0)
        return TString();
    TString head = Left(nCut);
    Assign(GetText() + nCut, nLength - nCut);
    return head;
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::MidToEnd(int nStart) const
{
    return Mid(nStart, GetLength());
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::Mid(int nStart, int nCount) const
{
    const int nLength = GetLength();
    nStart = std::clamp(nStart, 0, nLength);
    if (nCount <= 0 || nStart == nLength)
        return TString();
    nCount = std::min(nCount, nLength - nStart);
    if (nStart == 0 && nCount == nLength)
        return Shared(GetBody());
    return TString(GetText() + nStart, nCount);
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::Left(int nCount) const
{
    return Mid(0, nCount);
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::Right(int nCount) const
{
    const int nLength = GetLength();
    nCount = std::clamp(nCount, 0, nLength);
    return Mid(nLength - nCount, nCount);
}

template <typename TChar, typename TString> int CSStringT<TChar, TString>::FindChar(TChar c, int nStart) const
{
    const int nLength = GetLength();
    const TChar* pText = GetText();
    for (int i = std::max(nStart, 0); i < nLength; ++i)
        if (pText[i] == c)
            return i;
    return -1;
}

template <typename TChar, typename TString> int CSStringT<TChar, TString>::Find(const TChar* szText, int nStart) const
{
    const int nLength = GetLength();
    if (nStart < 0)
        nStart = 0;
    if (nStart > nLength)
        return -1;
    const int nFound = StrFind(GetText() + nStart, nLength - nStart, szText, StringDetail::TextLength(szText), false);
    return nFound < 0 ? -1 : nStart + nFound;
}

template <typename TChar, typename TString> int CSStringT<TChar, TString>::Compare(const TChar* szText) const
{
    if constexpr (sizeof(TChar) == 1)
        return std::strcmp(GetText(), szText ? szText : "");
    else
        return WStrCmp(GetText(), szText);
}

template <typename TChar, typename TString> int CSStringT<TChar, TString>::CompareNoCase(const TChar* szText) const
{
    if constexpr (sizeof(TChar) == 1)
        return StrCmpNoCaseA(GetText(), szText);
    else
        return WStrICmp(GetText(), szText);
}

// ---- concatenation ----

template <typename TChar, typename TString>
TString CSStringT<TChar, TString>::Join(const TChar* pA, int nLengthA, const TChar* pB, int nLengthB)
{
    TString result;
    const int64_t nTotal = static_cast<int64_t>(nLengthA) + nLengthB;
    if (nTotal > INT32_MAX / 2) {
        REPORT_ERROR("Joined string too long (%lld characters)", static_cast<long long>(nTotal));
        return result;
    }
    TChar* pOut = result.AllocBody(static_cast<int>(nTotal));
    if (pOut) {
        StringDetail::CopyChars(pOut, pA, nLengthA);
        StringDetail::CopyChars(pOut + nLengthA, pB, nLengthB);
    }
    return result;
}

template <typename TChar, typename TString> TString CSStringT<TChar, TString>::Concat(const TString& a, const TString& b)
{
    if (a.IsEmpty())
        return Shared(b.GetBody());
    if (b.IsEmpty())
        return Shared(a.GetBody());
    return Join(a.GetText(), a.GetLength(), b.GetText(), b.GetLength());
}

template <typename TChar, typename TString>
TString CSStringT<TChar, TString>::ConcatChars(const TString& a, const TChar* b)
{
    const int nLengthB = StringDetail::TextLength(b);
    if (nLengthB == 0)
        return Shared(a.GetBody());
    return Join(a.GetText(), a.GetLength(), b, nLengthB);
}

template <typename TChar, typename TString>
TString CSStringT<TChar, TString>::ConcatCharsLeft(const TChar* a, const TString& b)
{
    const int nLengthA = StringDetail::TextLength(a);
    if (nLengthA == 0)
        return Shared(b.GetBody());
    return Join(a, nLengthA, b.GetText(), b.GetLength());
}

// ---- element helpers ----

template <typename TChar, typename TString> void CSStringT<TChar, TString>::ConstructArray(TString* pSlots, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        new (&pSlots[i]) TString();
}

template <typename TChar, typename TString> void CSStringT<TChar, TString>::DestroyArray(TString* pSlots, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pSlots[i].Release();
}

template <typename TChar, typename TString>
void CSStringT<TChar, TString>::CopyArray(TString* pDest, const TString* pSource, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pDest[i] = pSource[i];
}
