/*
 * Builds outgoing lines by appending to one string and takes received ones apart through views.
 * Arg, Num and Num2 all pass through Unescaped, the one place that adds the space and quotes.
 */
#include "zarnonet/ZnTextLine.h"

#include "zarnonet/ZnEscape.h"

#include <cstdio>
#include <strings.h>

CZnLine& CZnLine::Arg(std::string_view text)
{
    return Unescaped(ZnEscape(text));
}

CZnLine& CZnLine::Unescaped(std::string_view text)
{
    m_strText += " \"";
    m_strText += text;
    m_strText += '"';
    return *this;
}

CZnLine& CZnLine::Num(int64_t nValue)
{
    return Unescaped(std::to_string(nValue));
}

CZnLine& CZnLine::Num2(int32_t nValue)
{
    char szText[16];
    // 5 becomes "05" and 123 stays "123"; the longest int32_t text, 11 characters and a zero, fits
    // the buffer.
    std::snprintf(szText, sizeof szText, "%02i", nValue);
    return Unescaped(szText);
}

CZnLine& CZnLine::Bare(std::string_view text)
{
    m_strText += ' ';
    m_strText += text;
    return *this;
}

ZnBytes ZnLineBytes(std::string_view line, const ZnBytes* pBlock)
{
    ZnBytes bytes(line.begin(), line.end());
    bytes.push_back(0);
    if (pBlock)
        bytes.insert(bytes.end(), pBlock->begin(), pBlock->end());
    return bytes;
}

bool ZnSplitLine(std::string_view line, SZnLineParts& parts)
{
    if (line.empty())
        return false;
    char cFirst = line.front();
    // "/$game" is read as "$game". The inner call starts at the mark, so it cannot recurse again,
    // and the size test guards line[1].
    if (cFirst == '/' && line.size() > 1 && (line[1] == '$' || line[1] == '&' || line[1] == '@'))
        return ZnSplitLine(line.substr(1), parts);
    parts.cMark = (cFirst == '$' || cFirst == '&') ? cFirst : 0;
    parts.rest = line.substr(1);
    parts.strKeyword = ZnNextToken(parts.rest);
    return true;
}

bool ZnKeywordIs(std::string_view keyword, std::string_view expected)
{
    // Equal sizes are required first, so the comparison stays inside both views.
    return keyword.size() == expected.size() && strncasecmp(keyword.data(), expected.data(), keyword.size()) == 0;
}
