#include "gamecore/Interface/Items/TextWrap.h"

#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/TextLayout.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Markup on, line feeds not breaking: how the wrapper measures the pieces it does not sum itself.
constexpr uint32_t WRAP_MEASURE_FORMAT = TEXT_FORMAT_MARKUP | TEXT_FORMAT_SINGLE_LINE;
constexpr int WRAP_INDENT_LIMIT = 511;

CSStringW ToString(std::u16string_view text)
{
    return CSStringW(std::u16string(text).c_str(), int(text.size()));
}

bool IsLineEscape(const std::u16string& text, size_t i)
{
    return text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n';
}

class CLineWrapper {
public:
    CLineWrapper(std::u16string_view text, int nMaxWidth, CInterfaceFont& font, CSArray<CSStringW>& arrLines)
        : m_text(text), m_nMaxWidth(nMaxWidth), m_font(font), m_arrLines(arrLines)
    {
    }

    void Wrap()
    {
        size_t i = StartAfterLabel();
        while (i < m_text.size())
            i = Step(i);
        if (m_nLineStart < m_text.size())
            Emit(m_text.size());
    }

private:
    int Measure(std::u16string_view text) const { return MeasureText(-1, text, WRAP_MEASURE_FORMAT, &m_font).nWidth; }

    // A "Label: " no wider than two fifths of the width makes the lines after the first hang under the
    // text that follows it; the scan then starts after the label, which is never broken.
    size_t StartAfterLabel()
    {
        const size_t nColon = m_text.find(u':');
        if (nColon == std::u16string::npos || nColon + 1 >= m_text.size())
            return 0;
        const size_t nLabel = nColon + 1 + (m_text[nColon + 1] == u' ' ? 1 : 0);
        const int nLabelWidth = Measure(std::u16string_view(m_text).substr(0, nLabel));
        const int nSpace = std::max(m_font.GetCharWidth(u' '), 1);
        const std::u16string indent(size_t(std::min(nLabelWidth / nSpace, WRAP_INDENT_LIMIT)), u' ');
        const int nIndentWidth = Measure(indent);
        if (nIndentWidth > 2 * m_nMaxWidth / 5)
            return 0;
        m_indent = indent;
        m_nIndentWidth = nIndentWidth;
        m_nWidth = nLabelWidth;
        return nLabel;
    }

    // Takes the character at i (with what belongs to it) and breaks the line when it ran too wide; where
    // the scan goes on.
    size_t Step(size_t i)
    {
        const char16_t c = m_text[i];
        if (IsLineEscape(m_text, i)) {
            if (i > 0 && m_text[i - 1] == u'\\') {
                // A doubled backslash shows one backslash and the letter n.
                m_text.erase(i, 1);
                return i;
            }
            return EndLine(i, i + 2);
        }
        if (c == u'\n')
            return EndLine(i, i + 1);
        if (c == u' ')
            m_nLastSpace = int(i);
        if (c == u'<' && i + 1 < m_text.size() && m_text[i + 1] == u'<') {
            m_nWidth += m_font.GetCharWidth(u'<');
            ++i;
            if (i + 1 < m_text.size() && m_text[i + 1] == u'>')
                ++i;
        } else if (const size_t nClose = c == u'<' ? m_text.find(u'>', i) : std::u16string::npos;
                   nClose != std::u16string::npos) {
            m_nWidth += Measure(std::u16string_view(m_text).substr(i, nClose - i + 1));
            i = nClose;
        } else {
            m_nWidth += m_font.GetCharWidth(c);
        }
        if (m_nWidth > m_nMaxWidth && m_nLastSpace >= 0)
            BreakAfterLastSpace(i);
        return i + 1;
    }

    size_t EndLine(size_t nEnd, size_t nNext)
    {
        Emit(nEnd);
        m_nLineStart = nNext;
        m_nWidth = m_nIndentWidth;
        m_nLastSpace = -1;
        return nNext;
    }

    // A word longer than the width is never broken: its line ends at the first space after it.
    void BreakAfterLastSpace(size_t i)
    {
        const size_t nStart = size_t(m_nLastSpace) + 1;
        Emit(nStart);
        m_nLineStart = nStart;
        m_nWidth = m_nIndentWidth + (nStart <= i ? Measure(std::u16string_view(m_text).substr(nStart, i - nStart + 1)) : 0);
        m_nLastSpace = -1;
    }

    // The line from the line start to nEnd, behind the indent (after the first line) and the colour the
    // line before left open.
    void Emit(size_t nEnd)
    {
        std::u16string line = m_nLineStart > 0 ? m_indent : std::u16string();
        line += m_colour.GetView();
        line += std::u16string_view(m_text).substr(m_nLineStart, nEnd - m_nLineStart);
        const CSStringW strLine = ToString(line);
        m_arrLines.Add(strLine);
        CarryColourTag(strLine, m_colour);
    }

    std::u16string m_text;
    int m_nMaxWidth;
    CInterfaceFont& m_font;
    CSArray<CSStringW>& m_arrLines;
    std::u16string m_indent;
    int m_nIndentWidth = 0;
    int m_nWidth = 0;
    size_t m_nLineStart = 0;
    int m_nLastSpace = -1;
    CSStringW m_colour;
};

} // namespace

int WrapTextLines(const CSStringW* pText, int nMaxWidth, CInterfaceFont* pFont, CSArray<CSStringW>& arrLines)
{
    arrLines.RemoveAll();
    if (!pText || !pFont)
        return 0;
    const std::u16string_view text = pText->GetView();
    const bool bBreaks = text.find(u"\\n") != std::u16string_view::npos || text.find(u'\n') != std::u16string_view::npos;
    if (!bBreaks && MeasureText(-1, text, WRAP_MEASURE_FORMAT, pFont).nWidth <= nMaxWidth) {
        arrLines.Add(*pText);
        return 1;
    }
    CLineWrapper(text, nMaxWidth, *pFont, arrLines).Wrap();
    return arrLines.GetSize();
}

int CarryColourTag(const CSStringW& strLine, CSStringW& strColour)
{
    const std::u16string_view line = strLine.GetView();
    size_t nClose = std::u16string_view::npos;
    for (size_t i = line.size(); i-- > 0;) {
        if (line[i] == u'>')
            nClose = i;
        if (line[i] != u'<' || (i > 0 && line[i - 1] == u'<') || nClose == std::u16string_view::npos)
            continue;
        const std::u16string_view tag = line.substr(i, nClose - i + 1);
        if (tag.starts_with(u"<*")) {
            strColour = CSStringW();
            return 1;
        }
        if (tag.starts_with(u"<0x")) {
            strColour = ToString(tag);
            return 1;
        }
    }
    return 0;
}
