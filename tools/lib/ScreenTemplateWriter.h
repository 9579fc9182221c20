#pragma once
// Writes screens into a dialog template writer by item number, the one way the demo's templates are
// written: the numbers are the constants the game's dialogs look their items up with, and the writer
// gives each a symbol in the header. By default each dialog and item id gets one symbol, however many
// screens use it ("IDD_<kind>_SCREEN_<id>", "IDC_<kind>_SCREEN_<id>"); a writer made by SymbolPerUse
// names every use apart instead, and gives texts, buttons, lists and edits an explicit "WS_VISIBLE".
#include "tools/lib/DialogTemplateWriter.h"

#include <set>
#include <string>

class CScreenWriter {
public:
    CScreenWriter(CDialogTemplateWriter& writer, const std::string& strKind) : m_writer(writer), m_strKind(strKind) {}
    // Item symbols "<prefix><id>_<n>", n counting this writer's uses from 0.
    static CScreenWriter SymbolPerUse(CDialogTemplateWriter& writer, const std::string& strPrefix);

    // A dialog that shows when it opens (ShownDialogStyle); a template whose items a control copies into
    // its own dialog passes "WS_POPUP".
    void Begin(int nDialogId, int x, int y, int w, int h, const char* szStyle = nullptr);
    // A dialog under a symbol of its own naming; an empty style writes none.
    void BeginNamed(const std::string& strName, int nDialogId, int x, int y, int w, int h, const char* szStyle);
    void End() { m_writer.EndDialog(); }

    void Text(int nId, int x, int y, int w, int h, const std::string& strText = "");
    // A text no dialog looks up ("IDC_STATIC").
    void Label(int x, int y, int w, int h, const std::string& strText);
    // A text that reads its colour tags ("<0xAARRGGBB>") instead of showing them.
    void MarkupText(int nId, int x, int y, int w, int h);
    // An item that is not drawn: a look or a frame whose template and size a control takes.
    void HiddenText(int nId, int x, int y, int w, int h);
    void Button(int nId, int x, int y, int w, int h, const std::string& strText = "");
    void Check(int nId, int x, int y, int w, int h, const std::string& strText);
    void Radio(int nId, int x, int y, int w, int h, const std::string& strText);
    void Combo(int nId, int x, int y, int w, int h);
    // strStyle adds to the list's own ("LBS_NOTIFY": it tells its dialog of a click).
    void List(int nId, int x, int y, int w, int h, const std::string& strStyle = "");
    void Edit(int nId, int x, int y, int w, int h);
    // An edit that shows what is typed as stars: every password field.
    void PasswordEdit(int nId, int x, int y, int w, int h);
    void Progress(int nId, int x, int y, int w, int h);
    void Slider(int nId, int x, int y, int w, int h);
    // The tabs of a dialog of pages.
    void Tabs(int nId, int x, int y, int w, int h);

private:
    std::string Id(int nId);
    // The style of a control without one of its own, with strMore joined to it.
    std::string Shown(const std::string& strMore = "") const;

    CDialogTemplateWriter& m_writer;
    std::string m_strKind;
    std::set<int> m_defined;
    // Set by SymbolPerUse.
    std::string m_strPerUsePrefix;
    int m_nUses = 0;
};
