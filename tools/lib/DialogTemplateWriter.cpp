/*
 * Builds a dialog script and its symbol header as text in memory, then writes both to disk on
 * request. Calls append to the script in the order they are made, so a dialog's controls must come
 * between its opening and its END. Nothing here checks that order, nor that a control's symbol has
 * been defined.
 */
#include "tools/lib/DialogTemplateWriter.h"

#include <fstream>

namespace {

bool WriteText(const std::string& strPath, const std::string& strText)
{
    // Binary mode keeps each "\n" a single byte on Windows too. The folder must already exist, as
    // opening a stream creates none.
    std::ofstream file(strPath, std::ios::binary);
    file << strText;
    return bool(file);
}

std::string Rect(int x, int y, int w, int h)
{
    return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h);
}

} // namespace

std::string QuoteTemplateText(const std::string& strText)
{
    // Only quotes change: say "hi" becomes "say ""hi""", while backslashes and line breaks pass
    // through as they are.
    std::string out = "\"";
    for (char c : strText) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string ShownDialogStyle(int x, int y, int w, int h)
{
    // Centred means equal margins on both sides: x 312 with w 400 gives 624 + 400 = 1024.
    // Requiring x and y above 0 leaves out a dialog that fills the screen's width or height.
    const bool bCentred = x > 0 && y > 0 && 2 * x + w == 1024 && 2 * y + h == 768;
    return bCentred ? "WS_POPUP | WS_VISIBLE | DS_CENTER" : "WS_POPUP | WS_VISIBLE";
}

void CDialogTemplateWriter::BeginDialog(const std::string& strName, int x, int y, int w, int h,
                                        const std::string& strStyle)
{
    m_strScript += strName + " DIALOGEX " + Rect(x, y, w, h) + "\n";
    if (!strStyle.empty())
        m_strScript += "STYLE " + strStyle + "\n";
    m_strScript += "FONT 8, \"MS Sans Serif\"\nBEGIN\n";
}

void CDialogTemplateWriter::Control(const std::string& strKeyword, bool bText, const std::string& strText,
                                    const std::string& strId, int x, int y, int w, int h, const std::string& strStyle,
                                    const std::string& strExStyle)
{
    std::string line = "    " + strKeyword + " ";
    if (bText)
        line += QuoteTemplateText(strText) + ",";
    line += strId + "," + Rect(x, y, w, h);
    // Styles go by position, so an extended style alone still gets an empty style slot before it,
    // as in "10,20,30,40,,EX".
    if (!strStyle.empty() || !strExStyle.empty())
        line += "," + strStyle;
    if (!strExStyle.empty())
        line += "," + strExStyle;
    m_strScript += line + "\n";
}

void CDialogTemplateWriter::GenericControl(const std::string& strText, const std::string& strId,
                                           const std::string& strClass, const std::string& strStyle, int x, int y,
                                           int w, int h, const std::string& strExStyle)
{
    // Here the style comes before the rectangle, unlike in Control, and its slot is written even
    // when empty.
    std::string line = "    CONTROL " + QuoteTemplateText(strText) + "," + strId + "," + QuoteTemplateText(strClass) +
                       "," + strStyle + "," + Rect(x, y, w, h);
    if (!strExStyle.empty())
        line += "," + strExStyle;
    m_strScript += line + "\n";
}

bool CDialogTemplateWriter::WriteFiles(const std::string& strFolder) const
{
    // If the script fails, the header is not attempted; if only the header fails, the new script
    // stays on disk.
    return WriteText(strFolder + "/Dialogs.rc", m_strScript) && WriteText(strFolder + "/DialogsResource.h", m_strHeader);
}
