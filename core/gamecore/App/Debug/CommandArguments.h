#pragma once
// Reads the blank-separated fields of a console command's argument text in order: numbers, and words
// up to a capacity. A word longer than its capacity is refused: the reader says so on the console (with
// the command's name, the field and the capacity), and that field and every later one count as missing,
// so the command does nothing.
#include "enginecore/StdLib/StringA.h"

class CCommandArguments {
public:
    CCommandArguments(const char* szCommand, const char* szText);

    // The next field as a decimal number; false when it is missing or no number (the field stays
    // unread).
    bool Int(int& nOut);
    // The next field as a hexadecimal number written "0x..."; false as for Int.
    bool Hex(unsigned& nOut);
    // The next word (at most nCapacity characters); false when missing or refused.
    bool Word(CSStringA& strOut, int nCapacity);
    // Fields read so far.
    int GetRead() const { return m_nRead; }
    // A word was longer than its capacity.
    bool IsRefused() const { return m_bRefused; }

private:
    bool NextToken(const char*& pStart, size_t& nLength);

    const char* m_szCommand;
    const char* m_pNext;
    int m_nRead = 0;
    bool m_bRefused = false;
};

// "NULL" in any case: no text.
bool IsNullWord(const CSStringA& strWord);
