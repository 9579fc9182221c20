#pragma once
// Text lines of the online service: building a line (keyword, then each argument as a space and a
// double-quoted text) and taking a received line apart into its mark, keyword and the rest.
#include "zarnonet/ZnWire.h"

#include <cstdint>
#include <string>
#include <string_view>

class CZnLine {
public:
    explicit CZnLine(std::string_view keyword) : m_strText(keyword) {}
    // An argument escaped and quoted.
    CZnLine& Arg(std::string_view text);
    // An argument quoted but not escaped (for texts the protocol passes as they are).
    CZnLine& Unescaped(std::string_view text);
    CZnLine& Num(int64_t nValue);
    // "%02i": at least two digits.
    CZnLine& Num2(int32_t nValue);
    // A space and the text, without quotes.
    CZnLine& Bare(std::string_view text);
    const std::string& Text() const { return m_strText; }

private:
    std::string m_strText;
};

// A line and its zero byte on the wire, with the block that follows it when there is one.
ZnBytes ZnLineBytes(std::string_view line, const ZnBytes* pBlock = nullptr);

// A received line taken apart. mark is '$' (an entry added or changed), '&' (an entry removed) or 0 (a
// command line). The keyword keeps its case; keywords compare without case. rest views the line, which
// must outlive it.
struct SZnLineParts {
    char cMark = 0;
    std::string strKeyword;
    std::string_view rest;
};

// False for an empty line. "/" before "$", "&" or "@" is dropped; any other first character is dropped
// and the rest read as a command line, as the service's lines always begin with a mark or a slash.
bool ZnSplitLine(std::string_view line, SZnLineParts& parts);
bool ZnKeywordIs(std::string_view keyword, std::string_view expected);
