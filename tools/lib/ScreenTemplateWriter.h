#pragma once
// Writes screens into a dialog template writer by item number: each dialog and item id gets one symbol,
// however many screens use it, so the screens' writers name ids as the game's code does.
#include "tools/lib/DialogTemplateWriter.h"

#include <set>
#include <string>

class CScreenWriter {
public:
    // Symbols are named after the kind ("IDD_<kind>_SCREEN_<id>", "IDC_<kind>_SCREEN_<id>").
    CScreenWriter(CDialogTemplateWriter& writer, const std::string& strKind) : m_writer(writer), m_strKind(strKind) {}

    void Begin(int nDialogId, int x, int y, int w, int h)
    {
        const std::string strName = "IDD_" + m_strKind + "_SCREEN_" + std::to_string(nDialogId);
        m_writer.Define(strName, nDialogId);
        m_writer.BeginDialog(strName, x, y, w, h, "WS_POPUP | WS_VISIBLE");
    }
    void End() { m_writer.EndDialog(); }
    void Text(int nId, int x, int y, int w, int h, const std::string& strText = "")
    {
        m_writer.Control("LTEXT", true, strText, Id(nId), x, y, w, h);
    }
    // A caption no code looks for: a row's or a field's label.
    void Label(int x, int y, int w, int h, const std::string& strText)
    {
        m_writer.Control("LTEXT", true, strText, "IDC_STATIC", x, y, w, h);
    }
    // A text that reads its colour tags ("<0xAARRGGBB>") instead of showing them.
    void MarkupText(int nId, int x, int y, int w, int h)
    {
        m_writer.Control("LTEXT", true, "", Id(nId), x, y, w, h, "WS_BORDER");
    }
    // An item that is not drawn: a look or a frame whose template and size a control takes.
    void HiddenText(int nId, int x, int y, int w, int h)
    {
        m_writer.Control("LTEXT", true, "", Id(nId), x, y, w, h, "NOT WS_VISIBLE");
    }
    void Button(int nId, int x, int y, int w, int h, const std::string& strText = "")
    {
        m_writer.Control("PUSHBUTTON", true, strText, Id(nId), x, y, w, h);
    }
    void Check(int nId, int x, int y, int w, int h, const std::string& strText)
    {
        m_writer.GenericControl(strText, Id(nId), "Button", "BS_AUTOCHECKBOX | WS_VISIBLE", x, y, w, h);
    }
    void Radio(int nId, int x, int y, int w, int h, const std::string& strText)
    {
        m_writer.GenericControl(strText, Id(nId), "Button", "BS_AUTORADIOBUTTON | WS_VISIBLE", x, y, w, h);
    }
    void Combo(int nId, int x, int y, int w, int h)
    {
        m_writer.Control("COMBOBOX", false, "", Id(nId), x, y, w, h, "CBS_DROPDOWNLIST | WS_VISIBLE");
    }
    void List(int nId, int x, int y, int w, int h) { m_writer.Control("LISTBOX", false, "", Id(nId), x, y, w, h); }
    void Edit(int nId, int x, int y, int w, int h) { m_writer.Control("EDITTEXT", false, "", Id(nId), x, y, w, h); }
    // An edit that shows what is typed as stars: every password field.
    void PasswordEdit(int nId, int x, int y, int w, int h)
    {
        m_writer.Control("EDITTEXT", false, "", Id(nId), x, y, w, h, "ES_PASSWORD");
    }
    void Progress(int nId, int x, int y, int w, int h)
    {
        m_writer.GenericControl("", Id(nId), "msctls_progress32", "WS_VISIBLE", x, y, w, h);
    }
    void Slider(int nId, int x, int y, int w, int h)
    {
        m_writer.GenericControl("", Id(nId), "msctls_trackbar32", "WS_VISIBLE", x, y, w, h);
    }

private:
    std::string Id(int nId)
    {
        const std::string strName = "IDC_" + m_strKind + "_SCREEN_" + std::to_string(nId);
        if (m_defined.insert(nId).second)
            m_writer.Define(strName, nId);
        return strName;
    }

    CDialogTemplateWriter& m_writer;
    std::string m_strKind;
    std::set<int> m_defined;
};
