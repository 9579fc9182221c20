#pragma once
// Everything CSStringA and CSStringW share, written once for both character widths. A string is one
// 32-bit word: the arena address of a reference-counted body (StringBody.h), so it fits a script's
// string variable and any record that scripts read. Copies share the body; a change first makes the
// body unique (copy on write). A constructed string always has a body, the shared empty one when it
// has no text; only a released string holds 0.
#include "enginecore/StdLib/StringBody.h"

#include <cstdarg>
#include <cstdint>
#include <string_view>

class CSStream;

template <typename TChar, typename TString>
class CSStringT {
public:
    CSStringT() : m_nBody(TakeEmpty()) {}
    CSStringT(const CSStringT& other) : m_nBody(other.m_nBody ? other.m_nBody : TakeEmpty())
    {
        if (other.m_nBody)
            StringBodyAddRef(GetBody());
    }
    CSStringT(const TChar* szText);                // null gives the empty string
    CSStringT(const TChar* pText, int nLength);    // the first nLength characters (negative: none)
    ~CSStringT() { Release(); }

    // Shares the source body; assigning a string to itself changes nothing.
    CSStringT& operator=(const CSStringT& other)
    {
        if (m_nBody != other.m_nBody) {
            CSStringT copy(other);
            const uint32_t nOld = m_nBody;
            m_nBody = copy.m_nBody;
            copy.m_nBody = nOld;
        }
        return *this;
    }
    // Copies the text; keeps the body when it is unique and large enough. Null gives the empty string.
    CSStringT& operator=(const TChar* szText);
    // Sets the text to nLength characters of pText (which may lie inside this string).
    void Assign(const TChar* pText, int nLength);

    // Drops the reference and leaves the string null (only a destructor or a re-construction follows).
    void Release()
    {
        if (m_nBody)
            StringBodyRelease<TChar>(GetBody());
        m_nBody = 0;
    }
    // A string holding a pooled body (2048 characters of room), or the shared empty string when the
    // pool of this width is empty.
    static TString FromPool();

    int GetLength() const { return m_nBody ? GetBody()->m_nLength : 0; }
    bool IsEmpty() const { return GetLength() == 0; }
    // The characters, zero-terminated; an empty text for a released string.
    const TChar* GetText() const { return m_nBody ? GetBody()->template Chars<TChar>() : &s_chNone; }
    operator const TChar*() const { return GetText(); }
    // The characters as a view, without the terminating zero.
    std::basic_string_view<TChar> GetView() const { return {GetText(), size_t(GetLength())}; }
    TChar operator[](int nIndex) const { return GetText()[nIndex]; }
    // The body and its 32-bit address (0 for a released string).
    SStringBody* GetBody() const { return StringBodyFromAddress(m_nBody); }
    uint32_t GetBodyAddress() const { return m_nBody; }

    // New heap body of capacity and length nLength; the caller fills the characters.
    TChar* AllocBody(int nLength);
    // Heap body of capacity nCapacity holding the first min(length, nCapacity) characters.
    void Reallocate(int nCapacity);
    // Empty body of capacity nCapacity from the heap or from the string arena.
    void AllocEmpty(int nCapacity);
    void AllocEmptyArena(int nCapacity);
    // Unique body of at least nLength characters (negative: the current length) keeping the text;
    // returns the characters for writing. Finish with SetLength. Null when no body could be had.
    TChar* GetBuffer(int nLength);
    // As GetBuffer, but the text is emptied (first character zero; the length is left to the caller).
    TChar* GetEmptyBuffer(int nLength);
    // Sets the length after writing through a buffer (negative: up to the first zero) and terminates.
    void SetLength(int nLength);

    // printf-style formatting with the program's formatter (Windows C library rules).
    void Format(const TChar* szFormat, ...);
    void FormatV(const TChar* szFormat, va_list args);

    // Replaces the string by one read in the stream form (i32 count, then the characters); the body
    // comes from the arena while this width's arena switch is set. False (and the empty string) on a
    // corrupt count; a stream that ends early leaves what it delivered and returns false.
    bool Read(CSStream& stream);
    // Writes the stream form: the count of characters up to the first zero (0 for a released string),
    // then those characters.
    bool Write(CSStream& stream) const;

    // Remove trailing or leading white space.
    void TrimRight();
    void TrimLeft();
    // Removes the last nCount characters (all of them when nCount exceeds the length).
    void DropRight(int nCount);
    // Appends a text (copy on write, growing the body).
    CSStringT& operator+=(const TChar* szText);

    // Copies with every occurrence of szFrom (left to right, no overlap) replaced by szTo.
    TString Replace(const TChar* szFrom, const TChar* szTo) const;
    TString ReplaceNoCase(const TChar* szFrom, const TChar* szTo) const;
    // Returns the part before the first character of szSet and removes it from this string (the
    // separator stays); the whole text when no character of the set occurs.
    TString CutBeforeAny(const TChar* szSet);
    // Substrings; start and count are clamped to the text, a negative count gives the empty string.
    TString MidToEnd(int nStart) const;
    TString Mid(int nStart, int nCount) const;
    TString Left(int nCount) const;
    TString Right(int nCount) const;
    // Index of the first c at or after nStart; -1 when absent or when nStart lies beyond the length.
    int FindChar(TChar c, int nStart = 0) const;
    // Index of the first occurrence of szText at or after nStart, -1 when absent.
    int Find(const TChar* szText, int nStart = 0) const;

    // Difference of the first differing characters (as unsigned), 0 when equal; NoCase folds ASCII.
    int Compare(const TChar* szText) const;
    int CompareNoCase(const TChar* szText) const;

    // A new string holding a then b (operator +); shares one operand's body when the other is empty.
    static TString Concat(const TString& a, const TString& b);
    static TString ConcatChars(const TString& a, const TChar* b);
    static TString ConcatCharsLeft(const TChar* a, const TString& b);
    friend TString operator+(const TString& a, const TString& b) { return Concat(a, b); }
    friend TString operator+(const TString& a, const TChar* b) { return ConcatChars(a, b); }
    friend TString operator+(const TChar* a, const TString& b) { return ConcatCharsLeft(a, b); }

    friend bool operator==(const TString& a, const TString& b) { return a.Compare(b.GetText()) == 0; }
    friend bool operator==(const TString& a, const TChar* b) { return a.Compare(b) == 0; }
    friend bool operator<(const TString& a, const TString& b) { return a.Compare(b.GetText()) < 0; }

    // Element helpers of the containers: construct n slots as the empty string, release n slots,
    // assign n slots from another array (sharing bodies).
    static void ConstructArray(TString* pSlots, int nCount);
    static void DestroyArray(TString* pSlots, int nCount);
    static void CopyArray(TString* pDest, const TString* pSource, int nCount);

    // Fill and free this width's body pool (start-up and exit).
    static void InitPool() { StringPoolInit<TChar>(); }
    static void FreePool() { StringPoolFree<TChar>(); }

protected:
    // Address of the shared empty body, with one more reference taken for the caller.
    static uint32_t TakeEmpty()
    {
        SStringBody* pEmpty = StringEmptyBody<TChar>();
        StringBodyAddRef(pEmpty);
        return StringBodyAddress(pEmpty);
    }
    // Takes the body (already holding one reference for this string), releasing the old one.
    void Attach(SStringBody* pBody);
    // Makes the body unique with room for nLength characters, keeping the first nKeep characters.
    // False when no body could be allocated.
    bool MakeUnique(int nLength, int nKeep);
    // Empties the text: in place when the body is unique, else by sharing the empty body.
    void Empty();
    // Drops the body and shares the empty one.
    void ShareEmpty();
    // A new heap string holding nLengthA characters of pA followed by nLengthB of pB.
    static TString Join(const TChar* pA, int nLengthA, const TChar* pB, int nLengthB);
    TString ReplaceAll(const TChar* szFrom, const TChar* szTo, bool bNoCase) const;
    // A string sharing pBody (one more reference).
    static TString Shared(SStringBody* pBody);

    static constexpr TChar s_chNone = 0;

    uint32_t m_nBody;
};
