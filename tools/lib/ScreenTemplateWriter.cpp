/*
 * Turns calls that place controls by item number into dialog template statements, and defines the
 * symbols those statements use. A screen is one Begin or BeginNamed, then its controls, then End.
 * Id chooses and defines an item's symbol, and Shown gives the style of controls without a fixed
 * one; both depend on whether m_strPerUsePrefix is empty.
 */
#include "tools/lib/ScreenTemplateWriter.h"

// The kind can stay empty because Id ignores it once a prefix is set. The count belongs to the
// returned object, so two writers made with the same prefix both start at 0 and can produce the
// same name.
CScreenWriter CScreenWriter::SymbolPerUse(CDialogTemplateWriter& writer, const std::string& strPrefix)
{
    CScreenWriter screen(writer, "");
    screen.m_strPerUsePrefix = strPrefix;
    return screen;
}

void CScreenWriter::Begin(int nDialogId, int x, int y, int w, int h, const char* szStyle)
{
    // Only null asks for the default style; an empty string is passed on as it is.
    const std::string strStyle = szStyle ? szStyle : ShownDialogStyle(x, y, w, h);
    BeginNamed("IDD_" + m_strKind + "_SCREEN_" + std::to_string(nDialogId), nDialogId, x, y, w, h, strStyle.c_str());
}

void CScreenWriter::BeginNamed(const std::string& strName, int nDialogId, int x, int y, int w, int h,
                               const char* szStyle)
{
    m_writer.Define(strName, nDialogId);
    m_writer.BeginDialog(strName, x, y, w, h, szStyle);
}

void CScreenWriter::Text(int nId, int x, int y, int w, int h, const std::string& strText)
{
    m_writer.Control("LTEXT", true, strText, Id(nId), x, y, w, h, Shown());
}

void CScreenWriter::Label(int x, int y, int w, int h, const std::string& strText)
{
    // "IDC_STATIC" bypasses Id, so a label defines no symbol and takes no number from the per-use
    // count.
    m_writer.Control("LTEXT", true, strText, "IDC_STATIC", x, y, w, h, Shown());
}

void CScreenWriter::MarkupText(int nId, int x, int y, int w, int h)
{
    m_writer.Control("LTEXT", true, "", Id(nId), x, y, w, h, "WS_BORDER");
}

void CScreenWriter::HiddenText(int nId, int x, int y, int w, int h)
{
    // Controls in a resource script are visible by default, so the style has to be removed with
    // NOT.
    m_writer.Control("LTEXT", true, "", Id(nId), x, y, w, h, "NOT WS_VISIBLE");
}

void CScreenWriter::Button(int nId, int x, int y, int w, int h, const std::string& strText)
{
    m_writer.Control("PUSHBUTTON", true, strText, Id(nId), x, y, w, h, Shown());
}

void CScreenWriter::Check(int nId, int x, int y, int w, int h, const std::string& strText)
{
    m_writer.GenericControl(strText, Id(nId), "Button", "BS_AUTOCHECKBOX | WS_VISIBLE", x, y, w, h);
}

void CScreenWriter::Radio(int nId, int x, int y, int w, int h, const std::string& strText)
{
    m_writer.GenericControl(strText, Id(nId), "Button", "BS_AUTORADIOBUTTON | WS_VISIBLE", x, y, w, h);
}

void CScreenWriter::Combo(int nId, int x, int y, int w, int h)
{
    m_writer.Control("COMBOBOX", false, "", Id(nId), x, y, w, h, "CBS_DROPDOWNLIST | WS_VISIBLE");
}

void CScreenWriter::List(int nId, int x, int y, int w, int h, const std::string& strStyle)
{
    m_writer.Control("LISTBOX", false, "", Id(nId), x, y, w, h, Shown(strStyle));
}

void CScreenWriter::Edit(int nId, int x, int y, int w, int h)
{
    m_writer.Control("EDITTEXT", false, "", Id(nId), x, y, w, h, Shown());
}

void CScreenWriter::PasswordEdit(int nId, int x, int y, int w, int h)
{
    m_writer.Control("EDITTEXT", false, "", Id(nId), x, y, w, h, "ES_PASSWORD");
}

void CScreenWriter::Progress(int nId, int x, int y, int w, int h)
{
    m_writer.GenericControl("", Id(nId), "msctls_progress32", "WS_VISIBLE", x, y, w, h);
}

void CScreenWriter::Slider(int nId, int x, int y, int w, int h)
{
    m_writer.GenericControl("", Id(nId), "msctls_trackbar32", "WS_VISIBLE", x, y, w, h);
}

void CScreenWriter::Tabs(int nId, int x, int y, int w, int h)
{
    m_writer.GenericControl("", Id(nId), "SysTabControl32", "WS_VISIBLE", x, y, w, h);
}

std::string CScreenWriter::Id(int nId)
{
    if (!m_strPerUsePrefix.empty()) {
        // One count runs across all ids: with the prefix "IDC_A_", items 5 and then 7 become
        // "IDC_A_5_0" and "IDC_A_7_1".
        const std::string strName = m_strPerUsePrefix + std::to_string(nId) + "_" + std::to_string(m_nUses++);
        m_writer.Define(strName, nId);
        return strName;
    }
    const std::string strName = "IDC_" + m_strKind + "_SCREEN_" + std::to_string(nId);
    // The insert succeeds only for a number new to this writer, so a second use of item 5 gets the
    // same symbol without another Define.
    if (m_defined.insert(nId).second)
        m_writer.Define(strName, nId);
    return strName;
}

std::string CScreenWriter::Shown(const std::string& strMore) const
{
    const std::string strShown = m_strPerUsePrefix.empty() ? "" : "WS_VISIBLE";
    // The bar goes only between two styles: "LBS_NOTIFY" stays alone by kind and becomes
    // "WS_VISIBLE | LBS_NOTIFY" per use.
    if (strShown.empty() || strMore.empty())
        return strShown + strMore;
    return strShown + " | " + strMore;
}
