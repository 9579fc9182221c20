#pragma once
// The program's printf-style formatter, one for narrow (Windows-1250) and wide (UTF-16) formats, with
// the Windows C library's rules the engine's formats rely on:
// - in narrow formats %s/%c take narrow text/char and %S/%C wide; in wide formats %s/%c take wide and
//   %S/%C narrow; "h" forces narrow, "l" and "w" force wide; text of the other width is converted;
// - %d %i %u %o %x %X take 32 bits, also with "l" or "I32"; "I64" and "ll" take 64 bits, "I", "z",
//   "j", "t" the host's size_t; "h" shortens to 16 bits and "hh" to 8; "F", "N" and "L" are ignored;
// - %e %E %f %g %G %a %A take a double; %p prints 8 upper-case hex digits (16 above 4 GiB);
// - flags "-+ #0", width and precision, "*" taking either from the arguments (a negative width means
//   "-", a negative precision none); a null text argument prints "(null)";
// - %n is refused: it writes nothing, prints nothing and is reported; an unknown conversion prints its
//   character (so "%y" gives "y").
// No heap allocation unless one floating conversion needs more than 500 characters. Safe on any thread.
//
// Every entry returns the length the whole output needs (without the terminator) and writes at most
// nBufferSize units including the terminator, always terminated when nBufferSize > 0; a null buffer
// with size 0 measures. A va_list can be read only once: callers that format twice va_copy it.
#include <cstdarg>
#include <cstdint>

int StrFormatV(char* pBuffer, int nBufferSize, const char* szFormat, va_list args);
int StrFormatV(char16_t* pBuffer, int nBufferSize, const char16_t* szFormat, va_list args);
int StrFormat(char* pBuffer, int nBufferSize, const char* szFormat, ...);
int StrFormat(char16_t* pBuffer, int nBufferSize, const char16_t* szFormat, ...);

// One typed argument for formats that come from data (scripts, language files).
enum class EFormatArg : uint8_t { Int32, Int64, Double, TextA, TextW };

struct SFormatArg {
    EFormatArg m_eType;
    union {
        int32_t m_nInt32;
        int64_t m_nInt64;
        double m_fDouble;
        const char* m_szTextA;
        const char16_t* m_szTextW;
    };

    static SFormatArg Int32(int32_t n) { SFormatArg a; a.m_eType = EFormatArg::Int32; a.m_nInt32 = n; return a; }
    static SFormatArg Int64(int64_t n) { SFormatArg a; a.m_eType = EFormatArg::Int64; a.m_nInt64 = n; return a; }
    static SFormatArg Double(double f) { SFormatArg a; a.m_eType = EFormatArg::Double; a.m_fDouble = f; return a; }
    static SFormatArg TextA(const char* sz) { SFormatArg a; a.m_eType = EFormatArg::TextA; a.m_szTextA = sz; return a; }
    static SFormatArg TextW(const char16_t* sz) { SFormatArg a; a.m_eType = EFormatArg::TextW; a.m_szTextW = sz; return a; }
};

// Formats with arguments whose types are known, for formats that cannot be trusted. Each conversion
// takes the next argument and must match its type: the integer conversions (and %c/%C, "*") Int32, or
// Int64 with "I64"/"ll"/"I"/"z"/"j"/"t"; %p either integer; the floating conversions Double; %s/%S
// TextA or TextW by the width rules above. A mismatch (its argument is still used up) or a missing
// argument prints nothing for that conversion; the others print normally. Mismatches, %n and
// unknown conversions are reported, once per call. Extra arguments are ignored.
int StrFormatChecked(char* pBuffer, int nBufferSize, const char* szFormat, const SFormatArg* pArgs, int nArgs);
int StrFormatChecked(char16_t* pBuffer, int nBufferSize, const char16_t* szFormat, const SFormatArg* pArgs,
                     int nArgs);
