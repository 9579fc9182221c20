/*
 * Formats printf-style text into narrow or UTF-16 buffers by the Windows rules for conversions,
 * with one template serving both widths. Each entry point wraps its arguments in a source, either
 * a C argument list or a checked array of typed values, and hands it to CFormatter. There Run
 * copies literal text, ParseSpec reads one conversion, and Convert takes the argument from the
 * source and lets an Emit method write it to the sink. The sink cuts what does not fit but goes on
 * counting, so the result is the full length of the text. Arguments are consumed strictly in
 * format order, a "*" before the value it belongs to.
 */
#include "enginecore/Misc/Formatter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/TextCodec.h"

namespace {

// Widths and precisions above this are taken as this: a format from data cannot ask for gigabytes.
constexpr int MAX_FIELD = 0x10000;
// Units of text converted per step when a string changes width on its way into the output.
constexpr int CONVERT_CHUNK = 256;

// INT_DEFAULT is 32 bits wide, also for "%ld": a single "l" changes only the text width, as long
// has 32 bits on Windows.
enum EIntSize { INT_DEFAULT, INT_CHAR, INT_SHORT, INT_64 };
enum ETextWidth { TEXT_DEFAULT, TEXT_NARROW, TEXT_WIDE };

// One parsed conversion. ParseSpec fills it without knowing yet which letter ends it, so a prefix
// such as "h" sets both the integer size and the text width, and the conversion uses the one that
// concerns it.
struct SSpec {
    bool m_bLeft = false;
    bool m_bPlus = false;
    bool m_bSpace = false;
    bool m_bAlt = false;
    bool m_bZero = false;
    bool m_bBadArgument = false; // a "*" argument was missing or of the wrong type
    // Between 0 and MAX_FIELD; a negative "*" width has already become m_bLeft and a positive
    // number.
    int m_nWidth = 0;
    // -1 means none was given, which differs from 0: "%.0s" writes no text, "%s" all of it.
    int m_nPrecision = -1;
    EIntSize m_eIntSize = INT_DEFAULT;
    ETextWidth m_eTextWidth = TEXT_DEFAULT;
    char16_t m_cConversion = 0; // the format's unit, whatever its width
};

bool IsIntegerConversion(char16_t c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' || c == 'X';
}

// 'F' is not listed, since ParseSpec passes over it as a size prefix.
bool IsFloatConversion(char16_t c)
{
    return c == 'e' || c == 'E' || c == 'f' || c == 'g' || c == 'G' || c == 'a' || c == 'A';
}

// Whether %s/%S/%c/%C of this conversion reads wide text, by the Windows rules: "h" narrow, "l"/"w" wide,
// otherwise the lower-case conversion has the format's width and the upper-case one the other width.
bool ReadsWideText(const SSpec& conv, bool bWideFormat)
{
    if (conv.m_eTextWidth != TEXT_DEFAULT)
        return conv.m_eTextWidth == TEXT_WIDE;
    // "%s" in a wide format and "%S" in a narrow one both read wide text; the other two pairings
    // read narrow text.
    bool bUpper = conv.m_cConversion == 'S' || conv.m_cConversion == 'C';
    return bUpper != bWideFormat;
}

// The argument a value conversion reads.
EFormatArg ArgumentType(const SSpec& conv, bool bWideFormat)
{
    char16_t c = conv.m_cConversion;
    if (IsFloatConversion(c))
        return EFormatArg::Double;
    if (c == 's' || c == 'S')
        return ReadsWideText(conv, bWideFormat) ? EFormatArg::TextW : EFormatArg::TextA;
    if (c == 'p' || (IsIntegerConversion(c) && conv.m_eIntSize == INT_64))
        return EFormatArg::Int64;
    // Characters and the "h" and "hh" integers land here as well: C promotes them to int when they
    // are passed, and EmitInteger cuts them down afterwards.
    return EFormatArg::Int32;
}

bool IsValueConversion(char16_t c)
{
    return IsIntegerConversion(c) || IsFloatConversion(c) || c == 's' || c == 'S' || c == 'c' || c == 'C' ||
           c == 'p';
}

// Makes a unit fit for the narrow "%c" of an error report; control characters and everything
// beyond ASCII become '?'.
int PrintableChar(char16_t c)
{
    return c >= 0x20 && c < 0x7F ? c : '?';
}

// Arguments of a C variable argument list, read by the type each conversion names.
class CVaSource {
public:
    static constexpr bool s_bChecked = false;

    // Works on its own copy of the list, which the destructor ends; the caller still has to end
    // the list it passed in. Copying is deleted so that va_end runs once per va_copy.
    explicit CVaSource(va_list args) { va_copy(m_args, args); }
    ~CVaSource() { va_end(m_args); }
    CVaSource(const CVaSource&) = delete;
    CVaSource& operator=(const CVaSource&) = delete;

    bool TakeStar(int& n)
    {
        n = va_arg(m_args, int);
        return true;
    }

    // A C list carries no types, so this reads what the format claims and cannot fail. The type
    // read must match the one passed, or this argument and those after it are garbage.
    bool Take(char16_t cConversion, EFormatArg eType, SFormatArg& arg)
    {
        switch (eType) {
        case EFormatArg::Int32: arg = SFormatArg::Int32(va_arg(m_args, int32_t)); break;
        case EFormatArg::Int64:
            // A pointer is read as a pointer and widened without a sign, so a 32-bit host does not
            // turn a high address into a 64-bit one.
            arg = cConversion == 'p' ? SFormatArg::Int64(int64_t(reinterpret_cast<uintptr_t>(va_arg(m_args, void*))))
                                     : SFormatArg::Int64(va_arg(m_args, long long));
            break;
        case EFormatArg::Double: arg = SFormatArg::Double(va_arg(m_args, double)); break;
        case EFormatArg::TextA: arg = SFormatArg::TextA(va_arg(m_args, const char*)); break;
        case EFormatArg::TextW: arg = SFormatArg::TextW(va_arg(m_args, const char16_t*)); break;
        }
        return true;
    }

    // The pointer argument of a refused %n.
    void Skip() { (void)va_arg(m_args, void*); }

    // Formats in code are the program's own: every fault there is worth a report.
    bool ShouldReport() { return true; }

private:
    va_list m_args;
};

// Typed arguments of a format that came from data: each is checked against its conversion.
class CCheckedSource {
public:
    static constexpr bool s_bChecked = true;

    // A null array counts as no arguments, whatever nArgs says.
    CCheckedSource(const SFormatArg* pArgs, int nArgs) : m_pArgs(pArgs), m_nArgs(pArgs ? nArgs : 0) {}

    bool TakeStar(int& n)
    {
        SFormatArg arg = SFormatArg::Int32(0);
        if (!Take('*', EFormatArg::Int32, arg))
            return false;
        n = arg.m_nInt32;
        return true;
    }

    // Hands out the next argument if its type is exactly eType. On false the conversion must write
    // nothing, since arg may then be unchanged or hold a value of another type.
    bool Take(char16_t cConversion, EFormatArg eType, SFormatArg& arg)
    {
        if (m_nNext >= m_nArgs) {
            if (ShouldReport())
                REPORT_ERROR("Format conversion %%%c has no argument (%i given)", PrintableChar(cConversion), m_nArgs);
            return false;
        }
        // Moves on even when the type turns out wrong, so the following conversions still meet
        // their own arguments.
        int nIndex = m_nNext++;
        arg = m_pArgs[nIndex];
        // A 32-bit value is accepted as an address and widened unsigned: -1 becomes FFFFFFFF and
        // prints as 8 digits, not 16.
        if (cConversion == 'p' && arg.m_eType == EFormatArg::Int32)
            arg = SFormatArg::Int64(int64_t(uint32_t(arg.m_nInt32)));
        if (arg.m_eType == eType)
            return true;
        if (ShouldReport())
            REPORT_ERROR("Format argument %i does not fit conversion %%%c", nIndex + 1, PrintableChar(cConversion));
        return false;
    }

    // Steps over one argument of any type; running out here is no fault.
    void Skip()
    {
        if (m_nNext < m_nArgs)
            ++m_nNext;
    }

    // Only the first fault of a format is reported: one bad language line must not flood the log.
    bool ShouldReport()
    {
        bool bFirst = !m_bReported;
        m_bReported = true;
        return bFirst;
    }

private:
    const SFormatArg* m_pArgs;
    int m_nArgs;
    int m_nNext = 0;
    bool m_bReported = false;
};

// The output buffer: keeps room for the terminator and counts everything, written or not.
template <class T>
class CSink {
public:
    // A null buffer or a size below 1 gives a sink that only counts. Otherwise one unit is held
    // back for the terminator: a buffer of 4 has a capacity of 3.
    CSink(T* pBuffer, int nBufferSize)
        : m_pBuffer(pBuffer && nBufferSize > 0 ? pBuffer : nullptr), m_nCapacity(m_pBuffer ? nBufferSize - 1 : 0)
    {
    }

    void Put(T c)
    {
        if (m_nLength < m_nCapacity)
            m_pBuffer[m_nLength] = c;
        ++m_nLength;
    }

    void Fill(T c, int64_t nCount)
    {
        for (int64_t i = 0; i < nCount; ++i)
            Put(c);
    }

    template <class U>
    void PutUnits(const U* pText, int64_t nCount)
    {
        // The length may already be past the capacity, where the difference would be negative;
        // then nothing is copied, only counted.
        int64_t nCopy = m_nLength < m_nCapacity ? std::min(nCount, m_nCapacity - m_nLength) : 0;
        if constexpr (sizeof(U) == sizeof(T)) {
            // The test also keeps memcpy away from the null pointers of a counting sink or an
            // empty prefix.
            if (nCopy)
                memcpy(m_pBuffer + m_nLength, pText, size_t(nCopy) * sizeof(T));
        } else {
            // For ASCII such as digits and prefixes only: each unit is widened by value, without a
            // code page. Text arguments of the other width go through PutConverted. The unsigned
            // step keeps a char above 0x7F from being sign-extended.
            for (int64_t i = 0; i < nCopy; ++i)
                m_pBuffer[m_nLength + i] = T(static_cast<std::make_unsigned_t<U>>(pText[i]));
        }
        m_nLength += nCount;
    }

    // Must come last, as it places the terminator behind what was kept. "hello" in a buffer of 4
    // leaves "hel" and returns 5, so a result not below the buffer size tells the caller that text
    // was cut. The 64-bit count is capped at INT_MAX.
    int Finish()
    {
        if (m_pBuffer)
            m_pBuffer[std::min(m_nLength, m_nCapacity)] = 0;
        return m_nLength > INT_MAX ? INT_MAX : int(m_nLength);
    }

private:
    T* m_pBuffer;
    int64_t m_nCapacity;
    int64_t m_nLength = 0;
};

// With a precision at most that many units are looked at, so "%.3s" also works on text of three
// units without a terminator.
int64_t TextLength(const char* szText, int nPrecision)
{
    return nPrecision < 0 ? int64_t(strlen(szText)) : int64_t(strnlen(szText, size_t(nPrecision)));
}

int64_t TextLength(const char16_t* szText, int nPrecision)
{
    int64_t n = 0;
    while ((nPrecision < 0 || n < nPrecision) && szText[n])
        ++n;
    return n;
}

// T is the unit of both format and output, CSource one of the two argument sources. An object
// serves one Run, because sink and source both keep their position. The source is held by
// reference and must outlive the formatter.
template <class T, class CSource>
class CFormatter {
public:
    CFormatter(T* pBuffer, int nBufferSize, CSource& source) : m_sink(pBuffer, nBufferSize), m_source(source) {}

    int Run(const T* szFormat)
    {
        for (const T* p = szFormat; *p;) {
            if (*p != '%') {
                const T* pRun = p;
                while (*p && *p != '%')
                    ++p;
                m_sink.PutUnits(pRun, p - pRun);
                continue;
            }
            SSpec conv;
            p = ParseSpec(p + 1, conv);
            // The format ended inside a conversion, as in "50%": the text before it stays, the
            // unfinished conversion writes nothing.
            if (!conv.m_cConversion)
                break;
            Convert(conv);
        }
        return m_sink.Finish();
    }

private:
    static constexpr bool s_bWideFormat = sizeof(T) == 2;

    static int ReadNumber(const T*& p)
    {
        int n = 0;
        // Capping at every digit keeps the sum far from overflow: the largest intermediate value
        // is 65536 * 10 + 9. Further digits are still consumed, so they do not end up in the
        // output.
        for (; *p >= '0' && *p <= '9'; ++p)
            n = std::min(n * 10 + int(*p - '0'), MAX_FIELD);
        return n;
    }

    // Reads flags, width, precision and size prefixes behind a '%'; returns the unit after the
    // conversion character (the terminator stays unread, with m_cConversion 0).
    const T* ParseSpec(const T* p, SSpec& conv)
    {
        // Flags may come in any order and repeat. A '0' counts as a flag only here, before the
        // width: "%010d" is the flag and a width of 10.
        for (;; ++p) {
            if (*p == '-') conv.m_bLeft = true;
            else if (*p == '+') conv.m_bPlus = true;
            else if (*p == ' ') conv.m_bSpace = true;
            else if (*p == '#') conv.m_bAlt = true;
            else if (*p == '0') conv.m_bZero = true;
            else break;
        }
        if (*p == '*') {
            ++p;
            int nWidth = 0;
            conv.m_bBadArgument |= !m_source.TakeStar(nWidth);
            // A negative width means left alignment: -5 acts like "%-5d". INT_MIN has no positive
            // counterpart, so it is replaced before the cap is applied.
            if (nWidth < 0) {
                conv.m_bLeft = true;
                nWidth = nWidth == INT_MIN ? INT_MAX : -nWidth;
            }
            conv.m_nWidth = std::min(nWidth, MAX_FIELD);
        } else {
            conv.m_nWidth = ReadNumber(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                int nPrecision = 0;
                conv.m_bBadArgument |= !m_source.TakeStar(nPrecision);
                // A negative "*" precision counts as none given.
                conv.m_nPrecision = nPrecision < 0 ? -1 : std::min(nPrecision, MAX_FIELD);
            } else {
                // A '.' without digits gives precision 0, not -1.
                conv.m_nPrecision = ReadNumber(p);
            }
        }
        // Prefixes are read until one does not fit, a later one overriding what an earlier one
        // set. Longer spellings are tested first; otherwise "hh" would pass as two "h" and end as
        // a short. A bare "I", "z", "j" or "t" follows the host's pointer size, while "L", "F" and
        // "N" are skipped without effect.
        for (;; ++p) {
            if (*p == 'h' && p[1] == 'h') { conv.m_eIntSize = INT_CHAR; conv.m_eTextWidth = TEXT_NARROW; ++p; }
            else if (*p == 'h') { conv.m_eIntSize = INT_SHORT; conv.m_eTextWidth = TEXT_NARROW; }
            else if (*p == 'l' && p[1] == 'l') { conv.m_eIntSize = INT_64; ++p; }
            else if (*p == 'l' || *p == 'w') conv.m_eTextWidth = TEXT_WIDE;
            else if (*p == 'I' && p[1] == '6' && p[2] == '4') { conv.m_eIntSize = INT_64; p += 2; }
            else if (*p == 'I' && p[1] == '3' && p[2] == '2') { conv.m_eIntSize = INT_DEFAULT; p += 2; }
            else if (*p == 'I' || *p == 'z' || *p == 'j' || *p == 't')
                conv.m_eIntSize = sizeof(size_t) == 8 ? INT_64 : INT_DEFAULT;
            else if (*p != 'L' && *p != 'F' && *p != 'N') break;
        }
        conv.m_cConversion = char16_t(static_cast<std::make_unsigned_t<T>>(*p));
        // Staying on the terminator lets the loop in Run stop instead of reading past the format.
        return *p ? p + 1 : p;
    }

    void Convert(const SSpec& conv)
    {
        char16_t c = conv.m_cConversion;
        if (c == '%') {
            m_sink.Put('%');
            return;
        }
        // "%n" would write through a pointer. It is refused, but its argument is still consumed so
        // that later conversions keep their place.
        if (c == 'n') {
            m_source.Skip();
            if (m_source.ShouldReport())
                REPORT_ERROR("Format conversion %%n refused");
            return;
        }
        // An unknown letter is written as itself and takes no argument, so "%y" gives "y". Only
        // the checked source reports it.
        if (!IsValueConversion(c)) {
            if (CSource::s_bChecked && m_source.ShouldReport())
                REPORT_ERROR("Unknown format conversion %%%c", PrintableChar(c));
            m_sink.Put(T(c));
            return;
        }
        SFormatArg arg = SFormatArg::Int32(0);
        // Take is called first so that the value is consumed even when its "*" failed. A failed
        // conversion writes nothing, not even padding, and the rest of the format goes on.
        if (!m_source.Take(c, ArgumentType(conv, s_bWideFormat), arg) || conv.m_bBadArgument)
            return;
        if (IsIntegerConversion(c))
            EmitInteger(conv, arg);
        else if (IsFloatConversion(c))
            EmitFloat(conv, arg.m_fDouble);
        else if (c == 'p')
            EmitPointer(conv, uint64_t(arg.m_nInt64));
        else if (c == 'c' || c == 'C')
            EmitChar(conv, arg.m_nInt32);
        else if (arg.m_eType == EFormatArg::TextW)
            EmitText(conv, arg.m_szTextW ? arg.m_szTextW : u"(null)");
        else
            EmitText(conv, arg.m_szTextA ? arg.m_szTextA : "(null)");
    }

    // Cuts the value to the size the prefix names, then splits it into sign and magnitude. 300
    // prints as 44 with "%hhd", and -1 as 255 with "%hhu" or 4294967295 with "%u".
    void EmitInteger(const SSpec& conv, const SFormatArg& arg)
    {
        int64_t nValue = conv.m_eIntSize == INT_64 ? arg.m_nInt64 : arg.m_nInt32;
        bool bSigned = conv.m_cConversion == 'd' || conv.m_cConversion == 'i';
        switch (conv.m_eIntSize) {
        case INT_CHAR: nValue = bSigned ? int64_t(int8_t(nValue)) : int64_t(uint8_t(nValue)); break;
        case INT_SHORT: nValue = bSigned ? int64_t(int16_t(nValue)) : int64_t(uint16_t(nValue)); break;
        case INT_DEFAULT: nValue = bSigned ? nValue : int64_t(uint32_t(nValue)); break;
        case INT_64: break;
        }
        bool bNegative = bSigned && nValue < 0;
        // Negating in unsigned arithmetic also holds for the smallest 64-bit value, whose positive
        // counterpart does not fit a signed one.
        uint64_t nMagnitude = bNegative ? 0 - uint64_t(nValue) : uint64_t(nValue);

        // Two units suffice: a sign occurs only with 'd' and 'i', the "0x" only with 'x' and 'X'.
        // A value of 0 gets no "0x".
        char arrPrefix[2];
        int nPrefix = 0;
        if (bNegative) arrPrefix[nPrefix++] = '-';
        else if (bSigned && conv.m_bPlus) arrPrefix[nPrefix++] = '+';
        else if (bSigned && conv.m_bSpace) arrPrefix[nPrefix++] = ' ';
        char16_t c = conv.m_cConversion;
        if ((c == 'x' || c == 'X') && conv.m_bAlt && nMagnitude) {
            arrPrefix[nPrefix++] = '0';
            arrPrefix[nPrefix++] = char(c);
        }
        EmitDigits(conv, arrPrefix, nPrefix, nMagnitude);
    }

    // Prefix, precision zeros, digits and the padding of width around them.
    void EmitDigits(const SSpec& conv, const char* pPrefix, int nPrefix, uint64_t nMagnitude)
    {
        char16_t c = conv.m_cConversion;
        const char* szDigits = c == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        // Filled from the end, as digits come out lowest first. The longest case, 64 bits in
        // octal, takes 22 digits.
        char arrDigits[24];
        int nDigits = 0;
        // Constant divisors: a division by a variable base costs more than the rest of a conversion.
        if (c == 'o' || c == 'x' || c == 'X') {
            int nShift = c == 'o' ? 3 : 4;
            for (uint64_t n = nMagnitude; n; n >>= nShift)
                arrDigits[sizeof(arrDigits) - ++nDigits] = szDigits[n & ((1u << nShift) - 1)];
        } else {
            for (uint64_t n = nMagnitude; n; n /= 10)
                arrDigits[sizeof(arrDigits) - ++nDigits] = char('0' + n % 10);
        }
        // The loops above yield no digit for 0. One is added here unless the precision is 0, so
        // "%.0d" of 0 is empty.
        if (!nMagnitude && conv.m_nPrecision != 0)
            arrDigits[sizeof(arrDigits) - ++nDigits] = '0';

        int64_t nZeros = std::max<int64_t>(conv.m_nPrecision - nDigits, 0);
        // '#' in octal promises a leading zero, and one is added only where precision has not
        // already put one there. This also brings back the "0" for "%#.0o" of 0.
        if (c == 'o' && conv.m_bAlt && !nZeros && (!nDigits || arrDigits[sizeof(arrDigits) - nDigits] != '0'))
            nZeros = 1;
        int64_t nBody = nPrefix + nZeros + nDigits;
        // The '0' flag fills the width with zeros between prefix and digits: "%05d" of -42 has a
        // body of 3, gains 2 zeros and gives "-0042". A '-' or a precision switches it off, so
        // "%05.3d" of 7 gives "  007".
        if (conv.m_bZero && !conv.m_bLeft && conv.m_nPrecision < 0 && conv.m_nWidth > nBody) {
            nZeros += conv.m_nWidth - nBody;
            nBody = conv.m_nWidth;
        }
        int64_t nPad = std::max<int64_t>(conv.m_nWidth - nBody, 0);
        if (!conv.m_bLeft)
            m_sink.Fill(' ', nPad);
        m_sink.PutUnits(pPrefix, nPrefix);
        m_sink.Fill('0', nZeros);
        m_sink.PutUnits(arrDigits + sizeof(arrDigits) - nDigits, nDigits);
        if (conv.m_bLeft)
            m_sink.Fill(' ', nPad);
    }

    // As the 32-bit program printed pointers: 8 upper-case hex digits, or 16 for a host address above
    // 4 GiB; flags other than "-" do not apply.
    void EmitPointer(const SSpec& conv, uint64_t nAddress)
    {
        SSpec hex;
        hex.m_bLeft = conv.m_bLeft;
        hex.m_nWidth = conv.m_nWidth;
        // The zeros come from the precision, not the '0' flag, so they also appear with left
        // alignment and for a null address.
        hex.m_nPrecision = nAddress > 0xFFFFFFFFull ? 16 : 8;
        hex.m_cConversion = 'X';
        EmitDigits(hex, nullptr, 0, nAddress);
    }

    // The C library's formatter does the digits; only the narrow form exists, so it is widened here.
    void EmitFloat(const SSpec& conv, double fValue)
    {
        // Room for '%', five flags, two numbers of at most five digits, the '.', the letter and
        // the terminator, which makes 19 characters. This relies on width and precision being
        // capped at MAX_FIELD.
        char szSpec[32];
        int n = 0;
        szSpec[n++] = '%';
        if (conv.m_bLeft) szSpec[n++] = '-';
        if (conv.m_bPlus) szSpec[n++] = '+';
        if (conv.m_bSpace) szSpec[n++] = ' ';
        if (conv.m_bAlt) szSpec[n++] = '#';
        if (conv.m_bZero) szSpec[n++] = '0';
        if (conv.m_nPrecision < 0)
            snprintf(szSpec + n, sizeof(szSpec) - n, "%d%c", conv.m_nWidth, char(conv.m_cConversion));
        else
            snprintf(szSpec + n, sizeof(szSpec) - n, "%d.%d%c", conv.m_nWidth, conv.m_nPrecision,
                     char(conv.m_cConversion));

        char arrText[512];
        int nLength = snprintf(arrText, sizeof(arrText), szSpec, fValue);
        // The returned length excludes the terminator, so only a value below 512 means that the
        // whole text fitted. A wide field or a long precision, such as "%.600f", needs the second
        // pass into a heap block. A negative result, an error, writes nothing.
        if (nLength < int(sizeof(arrText))) {
            m_sink.PutUnits(arrText, std::max(nLength, 0));
            return;
        }
        char* pLarge = static_cast<char*>(ThreadAlloc(size_t(nLength) + 1));
        if (!pLarge) {
            REPORT_ERROR("Cannot allocate %i bytes to format a number", nLength + 1);
            return;
        }
        snprintf(pLarge, size_t(nLength) + 1, szSpec, fValue);
        m_sink.PutUnits(pLarge, nLength);
        ThreadFree(pLarge);
    }

    // Passes the length 1 explicitly, so a character of value 0 is written as a unit and not taken
    // for empty text. The precision is dropped, or "%.0c" could be read as a limit.
    void EmitChar(const SSpec& conv, int32_t nChar)
    {
        SSpec text = conv;
        text.m_nPrecision = -1;
        if (ReadsWideText(conv, s_bWideFormat)) {
            char16_t arrText[2] = {char16_t(nChar), 0};
            EmitText(text, arrText, 1);
        } else {
            char arrText[2] = {char(nChar), 0};
            EmitText(text, arrText, 1);
        }
    }

    template <class U>
    void EmitText(const SSpec& conv, const U* pText)
    {
        EmitText(conv, pText, TextLength(pText, conv.m_nPrecision));
    }

    // Pads by the length in output units, which can be smaller than nLength when wide text turns
    // narrow. That count costs an extra conversion pass and is skipped where no padding is
    // possible: 10 units give at least 5 bytes, so a width of 5 or less needs none.
    template <class U>
    void EmitText(const SSpec& conv, const U* pText, int64_t nLength)
    {
        int64_t nOutput = nLength;
        // Windows-1250 gives one UTF-16 unit per byte, but a surrogate pair gives one byte.
        if constexpr (sizeof(U) == 2 && sizeof(T) == 1)
            if (conv.m_nWidth > nLength / 2)
                nOutput = WideToAnsi(nullptr, 0, pText, int(nLength));
        int64_t nPad = std::max<int64_t>(conv.m_nWidth - nOutput, 0);
        if (!conv.m_bLeft)
            m_sink.Fill(' ', nPad);
        if constexpr (sizeof(U) == sizeof(T))
            m_sink.PutUnits(pText, nLength);
        else
            PutConverted(pText, nLength);
        if (conv.m_bLeft)
            m_sink.Fill(' ', nPad);
    }

    // With one byte per character the text can be split anywhere. The extra unit of the chunk
    // leaves room for a terminator; only the returned count goes to the sink.
    void PutConverted(const char* pText, int64_t nLength)
    {
        char16_t arrChunk[CONVERT_CHUNK + 1];
        for (int64_t i = 0; i < nLength; i += CONVERT_CHUNK) {
            int nChunk = int(std::min<int64_t>(nLength - i, CONVERT_CHUNK));
            m_sink.PutUnits(arrChunk, AnsiToWide(arrChunk, CONVERT_CHUNK + 1, pText + i, nChunk));
        }
    }

    void PutConverted(const char16_t* pText, int64_t nLength)
    {
        char arrChunk[CONVERT_CHUNK + 1];
        for (int64_t i = 0; i < nLength;) {
            int nChunk = int(std::min<int64_t>(nLength - i, CONVERT_CHUNK));
            // A surrogate pair stays in one chunk, or it would give two replacements instead of one.
            if (nChunk > 1 && i + nChunk < nLength && pText[i + nChunk - 1] >= 0xD800 && pText[i + nChunk - 1] < 0xDC00)
                --nChunk;
            m_sink.PutUnits(arrChunk, WideToAnsi(arrChunk, CONVERT_CHUNK + 1, pText + i, nChunk));
            i += nChunk;
        }
    }

    CSink<T> m_sink;
    CSource& m_source;
};

// A null format is reported and gives an empty string and 0, so the buffer is terminated in this
// case too.
template <class T>
int FormatVariadic(T* pBuffer, int nBufferSize, const T* szFormat, va_list args)
{
    if (!szFormat) {
        REPORT_ERROR("Null format");
        return CSink<T>(pBuffer, nBufferSize).Finish();
    }
    CVaSource source(args);
    return CFormatter<T, CVaSource>(pBuffer, nBufferSize, source).Run(szFormat);
}

// As FormatVariadic, but the types come from the array and not from the format; a conversion too
// many fails in Take instead of reading past nArgs.
template <class T>
int FormatChecked(T* pBuffer, int nBufferSize, const T* szFormat, const SFormatArg* pArgs, int nArgs)
{
    if (!szFormat) {
        REPORT_ERROR("Null format");
        return CSink<T>(pBuffer, nBufferSize).Finish();
    }
    CCheckedSource source(pArgs, nArgs);
    return CFormatter<T, CCheckedSource>(pBuffer, nBufferSize, source).Run(szFormat);
}

} // namespace

// Leaves the caller's list where it was, since the source reads from a copy; the caller may use it
// again and must end it.
int StrFormatV(char* pBuffer, int nBufferSize, const char* szFormat, va_list args)
{
    return FormatVariadic(pBuffer, nBufferSize, szFormat, args);
}

int StrFormatV(char16_t* pBuffer, int nBufferSize, const char16_t* szFormat, va_list args)
{
    return FormatVariadic(pBuffer, nBufferSize, szFormat, args);
}

int StrFormat(char* pBuffer, int nBufferSize, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    int nLength = StrFormatV(pBuffer, nBufferSize, szFormat, args);
    va_end(args);
    return nLength;
}

int StrFormat(char16_t* pBuffer, int nBufferSize, const char16_t* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    int nLength = StrFormatV(pBuffer, nBufferSize, szFormat, args);
    va_end(args);
    return nLength;
}

int StrFormatChecked(char* pBuffer, int nBufferSize, const char* szFormat, const SFormatArg* pArgs, int nArgs)
{
    return FormatChecked(pBuffer, nBufferSize, szFormat, pArgs, nArgs);
}

int StrFormatChecked(char16_t* pBuffer, int nBufferSize, const char16_t* szFormat, const SFormatArg* pArgs,
                     int nArgs)
{
    return FormatChecked(pBuffer, nBufferSize, szFormat, pArgs, nArgs);
}
