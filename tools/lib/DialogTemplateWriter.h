#pragma once
// Builds dialog template files for tests and the demo data: "Dialogs.rc" with one DIALOGEX block per
// dialog and its control statements, and "DialogsResource.h" with a #define per symbol, in the subset of
// the resource-script language the game's template reader accepts. Raw lines can be added to write
// damaged templates on purpose.
#include <string>
#include <vector>

class CDialogTemplateWriter {
public:
    // #define name value in the header.
    void Define(const std::string& strName, int nValue) { m_strHeader += "#define " + strName + " " + std::to_string(nValue) + "\n"; }
    // Opens a dialog block; statements follow until EndDialog.
    void BeginDialog(const std::string& strName, int x, int y, int w, int h, const std::string& strStyle = "");
    // A classic control keyword (LTEXT, PUSHBUTTON, EDITTEXT, ...); the text is quoted when the keyword
    // has one (pass bText false for EDITTEXT, LISTBOX, COMBOBOX, SCROLLBAR).
    void Control(const std::string& strKeyword, bool bText, const std::string& strText, const std::string& strId,
                 int x, int y, int w, int h, const std::string& strStyle = "", const std::string& strExStyle = "");
    // A generic CONTROL statement of a class.
    void GenericControl(const std::string& strText, const std::string& strId, const std::string& strClass,
                        const std::string& strStyle, int x, int y, int w, int h, const std::string& strExStyle = "");
    // A line written as it is (inside or outside a dialog).
    void RawLine(const std::string& strLine) { m_strScript += strLine + "\n"; }
    void EndDialog() { m_strScript += "END\n\n"; }

    const std::string& GetScript() const { return m_strScript; }
    const std::string& GetHeader() const { return m_strHeader; }
    // Writes both files into a host folder ("Dialogs.rc" and "DialogsResource.h"); false on failure.
    bool WriteFiles(const std::string& strFolder) const;

private:
    std::string m_strScript;
    std::string m_strHeader;
};

// The style of a dialog that shows when it opens. One laid out in the middle of the 1024 x 768 design
// screen, and smaller than it, is marked to stay in the middle of any screen: a dialog's place follows
// the screen's size but its size the interface's scale, and on a screen of another shape the two part.
std::string ShownDialogStyle(int x, int y, int w, int h);

// Quotes a text for a template: doubles every quote character.
std::string QuoteTemplateText(const std::string& strText);
