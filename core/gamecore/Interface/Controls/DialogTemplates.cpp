/*
 * Turns the dialog script into CDialogResource objects and keeps them in one static list, which
 * the find, count and unload functions share. A load empties that list, reads the numbers from the
 * header's #define lines into a symbol map, then walks the script until a line matches a dialog
 * header. ParseDialogTemplate goes on with the same reader up to END, joining continuation lines
 * and handing control statements to ParseControlLine. The symbols have to be read before the
 * script, because names and ids are resolved during parsing. A dialog enters the list only after
 * its END was reached without an error.
 */
#include "gamecore/Interface/Controls/DialogTemplates.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Stream.h"
#include "gamecore/Interface/Controls/DialogStyleNames.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace {

// Longest line of each file; the rest of a longer line comes back as the next line.
constexpr int HEADER_LINE_SIZE = 512;
constexpr int SCRIPT_LINE_SIZE = 1024;
// Longest word a field may hold.
constexpr size_t MAX_WORD = 511;

// One way to write a control. A null szClass marks a keyword that fixes the class by itself;
// otherwise szClass is the quoted class name that a CONTROL statement has to carry.
struct SControlKeyword {
    const char* szKeyword;
    const char* szClass;
    // Tells whether a quoted text comes before the id. Only the short forms ask for it; a CONTROL
    // statement reads its text in any case.
    bool bText;
    int nClass;
    // Combined with the statement's own style before the NOT bits are taken out, so a NOT term can
    // clear a bit set here.
    uint32_t nDefaultStyle;
};

// Searched from the top with exact case. The CONTROL rows share one keyword, so a search by
// keyword stops at the first of them and only shows that a class name follows; a second search by
// class name finds the real row.
const SControlKeyword CONTROL_KEYWORDS[] = {
    {"LTEXT", nullptr, true, DLGCLASS_STATIC, 0x10000000},
    {"CTEXT", nullptr, true, DLGCLASS_STATIC, 0x10000001},
    {"RTEXT", nullptr, true, DLGCLASS_STATIC, 0x10000002},
    {"PUSHBUTTON", nullptr, true, DLGCLASS_BUTTON, 0x10000000},
    {"DEFPUSHBUTTON", nullptr, true, DLGCLASS_BUTTON, 0x10000001},
    {"EDITTEXT", nullptr, false, DLGCLASS_EDIT, 0x10810000},
    {"COMBOBOX", nullptr, false, DLGCLASS_COMBOBOX, 0x10000000},
    {"LISTBOX", nullptr, false, DLGCLASS_LISTBOX, 0x10800001},
    {"GROUPBOX", nullptr, true, DLGCLASS_BUTTON, 0x10000007},
    {"SCROLLBAR", nullptr, false, DLGCLASS_SCROLLBAR, 0x10000000},
    {"CONTROL", "Button", true, DLGCLASS_BUTTON, 0x10000000},
    {"CONTROL", "Static", true, DLGCLASS_STATIC, 0x10000000},
    {"CONTROL", "msctls_trackbar32", true, DLGCLASS_SLIDER, 0x10000000},
    {"CONTROL", "msctls_progress32", true, DLGCLASS_PROGRESS, 0x10000000},
    {"CONTROL", "SysTabControl32", true, DLGCLASS_TAB, 0x10000000},
    {"CONTROL", "Tex", true, DLGCLASS_TEXTURE, 0x10000000},
    {"CONTROL", "Video", true, DLGCLASS_VIDEO, 0x10000000},
    {"CONTROL", "AnimButton", true, DLGCLASS_ANIM_BUTTON, 0x10000000},
};

// Statements that are not controls. A line whose first word stands here or in the control table
// ends the statement before it, so a new keyword must be added to one of the two or its line is
// glued to the previous statement.
const char* const STATEMENT_KEYWORDS[] = {"END", "FONT", "BEGIN", "EXSTYLE", "CAPTION", "STYLE"};

// Tried in this order, each from the start of the line.
const char* const HEADER_FORMS[] = {"DIALOG", "DIALOG DISCARDABLE", "DIALOGEX"};

struct SPredefinedSymbol {
    const char* szName;
    int nValue;
};
// Entered into the map before the header is read, so a #define of the same name replaces the value
// given here.
const SPredefinedSymbol PREDEFINED_SYMBOLS[] = {{"IDOK", 1},     {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4},
                                                {"IDIGNORE", 5}, {"IDYES", 6},    {"IDNO", 7},    {"IDCLOSE", 8},
                                                {"IDHELP", 9},   {"IDC_STATIC", -1}};

// Makes symbol lookup ignore case: "IDOK" and "idok" are one key. Statement keywords and class
// names, in contrast, are compared exactly.
struct SNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using SymbolMap = std::map<std::string, int, SNoCaseLess>;

CSArray<CRef<CDialogResource>>& Templates()
{
    // Built on the first call and shared from then on; callers get the list itself, not a copy,
    // and change it in place.
    static CSArray<CRef<CDialogResource>> s_arrTemplates;
    return s_arrTemplates;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The result is a view into the caller's characters, so it lasts only as long as they do. Text of
// nothing but white space gives an empty view.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

void SkipBlanks(std::string_view& s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
}

// A word of at most MAX_WORD characters after white space; empty when none.
std::string_view TakeWord(std::string_view& s)
{
    SkipBlanks(s);
    size_t n = 0;
    // Only white space ends a word, so commas and quotes stay inside it. What goes beyond MAX_WORD
    // is left in s and would come back as the next word.
    while (n < s.size() && n < MAX_WORD && !IsBlank(s[n]))
        ++n;
    const std::string_view word = s.substr(0, n);
    s.remove_prefix(n);
    return word;
}

// An optionally signed decimal number after white space.
std::optional<int> TakeInt(std::string_view& s)
{
    SkipBlanks(s);
    size_t n = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Where the digits have to begin; if the scan does not get past it, a lone sign or no number
    // at all was found.
    const size_t nDigits = n;
    while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n])))
        ++n;
    if (n == nDigits)
        return std::nullopt;
    int nValue = 0;
    // from_chars understands a minus but not a plus, so a plus is stepped over: "+12" is converted
    // from the '1' on.
    const char* pFirst = s.data() + (s[0] == '+' ? 1 : 0);
    // A number too large for an int is refused here, and its characters stay in s.
    if (std::from_chars(pFirst, s.data() + n, nValue).ec != std::errc())
        return std::nullopt;
    // Text right behind the digits is left for the caller: "12abc" gives 12 and leaves "abc".
    s.remove_prefix(n);
    return nValue;
}

// A pattern character: a blank matches any run of white space, anything else must match exactly.
bool TakeLiteral(std::string_view& s, std::string_view literal)
{
    // A blank may also match nothing, so " , " accepts both "10,20" and "10 , 20". After a
    // mismatch the part already matched stays consumed, so a caller that wants another try has to
    // start from its own copy.
    for (char c : literal) {
        if (c == ' ') {
            SkipBlanks(s);
            continue;
        }
        if (s.empty() || s.front() != c)
            return false;
        s.remove_prefix(1);
    }
    return true;
}

// An unsigned number: hexadecimal with "0x", else decimal.
bool ParseNumber(std::string_view s, uint32_t& nValue)
{
    int nBase = 10;
    // At least one character must follow the prefix. A bare "0x" stays decimal, stops at the 'x'
    // and fails the check at the end.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        nBase = 16;
    }
    const auto result = std::from_chars(s.data(), s.data() + s.size(), nValue, nBase);
    // The whole text has to be a number: "12ab" fails, and so does a value above 32 bits.
    return result.ec == std::errc() && result.ptr == s.data() + s.size();
}

bool ResolveSymbol(std::string_view text, int& nValue, const SymbolMap& symbols)
{
    text = Trim(text);
    if (text.empty())
        return false;
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        uint32_t nNumber = 0;
        if (!ParseNumber(text, nNumber))
            return false;
        // Values with the top bit set become negative ids: 0xFFFFFFFF gives -1.
        nValue = int(nNumber);
        return true;
    }
    const auto it = symbols.find(std::string(text));
    if (it == symbols.end())
        return false;
    nValue = it->second;
    return true;
}

struct SHeaderLine {
    // Points into the matched line, so that text has to outlive every use of the name.
    std::string_view name;
    // Position and size as written in the script; ParseDialogTemplate turns the size into right
    // and bottom edges.
    int x = 0, y = 0, w = 0, h = 0;
};

bool MatchDialogHeader(std::string_view line, SHeaderLine& header)
{
    for (const char* szForm : HEADER_FORMS) {
        // Each form needs a fresh copy, as a failed match has already eaten part of it. For "IDD_A
        // DIALOG DISCARDABLE 0, 0, 186, 95" the form "DIALOG" fits at first, but the number
        // expected next is a word, so the second form gets its turn and matches. Text after the
        // height is ignored.
        std::string_view s = line;
        header.name = TakeWord(s);
        if (header.name.empty() || !TakeLiteral(s, " ") || !TakeLiteral(s, szForm))
            continue;
        // The form must end at a word boundary ("DIALOG" is not "DIALOGEX").
        if (!s.empty() && !IsBlank(s.front()))
            continue;
        std::optional<int> x = TakeInt(s);
        if (!x || !TakeLiteral(s, " , "))
            continue;
        std::optional<int> y = TakeInt(s);
        if (!y || !TakeLiteral(s, " , "))
            continue;
        std::optional<int> w = TakeInt(s);
        if (!w || !TakeLiteral(s, " , "))
            continue;
        std::optional<int> h = TakeInt(s);
        if (!h)
            continue;
        header.x = *x;
        header.y = *y;
        header.w = *w;
        header.h = *h;
        return true;
    }
    return false;
}

// An empty word is no keyword, so a blank line inside a statement does not end it.
bool IsStatementKeyword(std::string_view word)
{
    for (const char* szKeyword : STATEMENT_KEYWORDS)
        if (word == szKeyword)
            return true;
    for (const SControlKeyword& row : CONTROL_KEYWORDS)
        if (word == row.szKeyword)
            return true;
    return false;
}

// Field readers over one statement.
bool ReadQuotedField(std::string_view& s, std::string& text)
{
    SkipBlanks(s);
    if (s.empty() || s.front() != '"')
        return false;
    s.remove_prefix(1);
    text.clear();
    while (!s.empty()) {
        const char c = s.front();
        s.remove_prefix(1);
        if (c != '"') {
            text += c;
            continue;
        }
        // A doubled quote stands for one quote inside the text, so "say ""hi""" reads as: say
        // "hi". A single quote closes the field.
        if (!s.empty() && s.front() == '"') {
            text += '"';
            s.remove_prefix(1);
            continue;
        }
        // The comma right after the closing quote belongs to this field; taking it here lets the
        // next reader start at its own field.
        if (!s.empty() && s.front() == ',')
            s.remove_prefix(1);
        return true;
    }
    // The statement ended before the closing quote.
    return false;
}

bool ReadField(std::string_view& s, std::string_view& field)
{
    SkipBlanks(s);
    const size_t nComma = s.find(',');
    field = s.substr(0, nComma);
    // Only the end needs trimming, since the leading blanks were skipped before the comma was
    // looked for.
    while (!field.empty() && IsBlank(field.back()))
        field.remove_suffix(1);
    if (nComma == std::string_view::npos) {
        s = {};
        // The last field has no comma and must not be empty, which is how a missing optional field
        // is told apart. An empty field in front of a comma does count as read.
        return !field.empty();
    }
    s.remove_prefix(nComma + 1);
    return true;
}

bool ReadIntField(std::string_view& s, int& nValue)
{
    std::string_view field;
    if (!ReadField(s, field))
        return false;
    // Only the front of the field has to be a number; anything behind the digits is dropped with
    // the field.
    const std::optional<int> value = TakeInt(field);
    if (!value)
        return false;
    nValue = *value;
    return true;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only \n and \t are translated. Any other backslash, including one at the very end, is
        // copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            out += text[i + 1] == 'n' ? '\n' : '\t';
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// One control statement; the error names what failed.
bool ParseControlLine(std::string_view s, const SymbolMap& symbols, CDialogItemResource& item, const char*& szError)
{
    const std::string_view keyword = TakeWord(s);
    const SControlKeyword* pRow = nullptr;
    for (const SControlKeyword& row : CONTROL_KEYWORDS)
        if (keyword == row.szKeyword) {
            pRow = &row;
            break;
        }
    if (!pRow) {
        szError = "unknown statement";
        return false;
    }
    std::string text;
    std::string_view idField, styleField, exStyleField;
    int x = 0, y = 0, w = 0, h = 0;
    // Set ahead of the field readers so that their plain failures report this text; later failures
    // overwrite it. After success it still holds this text, so it means something only when the
    // result is false.
    szError = "malformed control line";
    if (pRow->szClass) {
        std::string className;
        if (!ReadQuotedField(s, text) || !ReadField(s, idField) || !ReadQuotedField(s, className))
            return false;
        // From here the class decides. The style comes before the numbers: CONTROL
        // "Volume",5,"msctls_trackbar32",0,10,20,100,15 becomes a DLGCLASS_SLIDER with id 5 and
        // the rectangle 10, 20, 110, 35.
        pRow = nullptr;
        for (const SControlKeyword& row : CONTROL_KEYWORDS)
            if (row.szClass && className == row.szClass) {
                pRow = &row;
                break;
            }
        if (!pRow) {
            szError = "unknown control class";
            return false;
        }
        if (!ReadField(s, styleField) || !ReadIntField(s, x) || !ReadIntField(s, y) || !ReadIntField(s, w) ||
            !ReadIntField(s, h))
            return false;
        // Optional last field, so the result is not checked; when it is missing the view stays
        // empty.
        ReadField(s, exStyleField);
    } else {
        if (pRow->bText && !ReadQuotedField(s, text))
            return false;
        if (!ReadField(s, idField) || !ReadIntField(s, x) || !ReadIntField(s, y) || !ReadIntField(s, w) ||
            !ReadIntField(s, h))
            return false;
        // In the short forms the numbers come first and both styles are optional at the end.
        if (ReadField(s, styleField))
            ReadField(s, exStyleField);
    }
    uint32_t nValue = 0, nNot = 0, nExValue = 0, nExNot = 0;
    // A field that was left out is an empty view here, which counts as a valid expression without
    // bits.
    if (!ParseStyleExpression(styleField, nValue, nNot) || !ParseStyleExpression(exStyleField, nExValue, nExNot)) {
        szError = "bad style expression";
        return false;
    }
    if (!ResolveSymbol(idField, item.nId, symbols)) {
        szError = "unresolved control id";
        return false;
    }
    item.nClass = pRow->nClass;
    item.rect = {x, y, x + w, y + h};
    // NOT bits are removed last, so they win wherever they stand in the expression. For EDITTEXT,
    // a 4 in the style together with a NOT term worth 0x00800000 gives (0x10810000 | 4) &
    // ~0x00800000 = 0x10010004.
    item.nStyle = (pRow->nDefaultStyle | nValue) & ~nNot;
    item.nExStyle = nExValue & ~nExNot;
    const std::string strText = Unescape(text);
    item.strText = strText.c_str();
    return true;
}

// Reads the script line by line, holding back one line that begins the next statement.
class CScriptReader {
public:
    CScriptReader(CSStream& stream, const char* szName) : m_stream(stream), m_szName(szName) {}

    bool Next(std::string& line)
    {
        if (m_bPending) {
            m_bPending = false;
            line = m_pending;
            return true;
        }
        if (!m_stream.IsOk())
            return false;
        // Cleared first, so that a read which delivers nothing leaves an empty string for the test
        // below.
        char szLine[SCRIPT_LINE_SIZE] = {};
        m_stream.ReadLine(szLine, SCRIPT_LINE_SIZE);
        // The stream may already report its end while handing over a last line without a line
        // break; that line still counts because the buffer is not empty.
        if (!m_stream.IsOk() && szLine[0] == 0)
            return false;
        ++m_nLine;
        line = szLine;
        return true;
    }
    // There is room for one line only; holding back a second one before Next would lose the first.
    void HoldBack(const std::string& line)
    {
        m_pending = line;
        m_bPending = true;
    }
    int GetLine() const { return m_nLine - (m_bPending ? 1 : 0); }
    const char* GetName() const { return m_szName; }

private:
    // Neither the stream nor the name is owned or copied as text; both have to outlive the reader.
    CSStream& m_stream;
    const char* m_szName;
    std::string m_pending;
    bool m_bPending = false;
    int m_nLine = 0;
};

// On failure the reader stays where parsing stopped, and the caller looks for the next dialog
// header from there.
bool ParseDialogTemplate(CScriptReader& reader, const SymbolMap& symbols, const SHeaderLine& header,
                         CDialogResource& dialog)
{
    const int nHeaderLine = reader.GetLine();
    dialog.rect = {header.x, header.y, header.x + header.w, header.y + header.h};
    if (!ResolveSymbol(header.name, dialog.nId, symbols)) {
        REPORT_ERROR("%s(%d): dialog %.*s: unresolved dialog name", reader.GetName(), nHeaderLine,
                     int(header.name.size()), header.name.data());
        return false;
    }
    std::string line;
    while (reader.Next(line)) {
        // Remembered before the continuation lines are read, so a report names the line on which
        // the statement began.
        const int nLine = reader.GetLine();
        // A copy, because the loop below reads further lines into the same variable. The keyword
        // is copied too: a view into the statement could dangle once the statement grows.
        std::string statement(Trim(line));
        std::string_view first = statement;
        const std::string keyword(TakeWord(first));
        if (keyword.empty())
            continue;
        // Checked before continuation lines are gathered; otherwise the header of the next dialog
        // would be swallowed as part of END.
        if (keyword == "END")
            return true;
        // Joins lines until one begins with a keyword. A CONTROL statement broken after a comma
        // becomes one line again, with a blank at the joint, and blank lines in between add
        // nothing.
        while (reader.Next(line)) {
            std::string_view next = Trim(line);
            std::string_view probe = next;
            if (IsStatementKeyword(TakeWord(probe))) {
                // Belongs to the next statement; the outer loop gets it back as its next line.
                reader.HoldBack(line);
                break;
            }
            if (!next.empty()) {
                statement += ' ';
                statement += next;
            }
        }
        // Accepted but not stored. The skip comes after the gathering, so their continuation lines
        // are passed over with them.
        if (keyword == "FONT" || keyword == "BEGIN" || keyword == "EXSTYLE" || keyword == "CAPTION")
            continue;
        if (keyword == "STYLE") {
            uint32_t nValue = 0, nNot = 0;
            if (!ParseStyleExpression(std::string_view(statement).substr(keyword.size()), nValue, nNot)) {
                REPORT_ERROR("%s(%d): dialog %d: bad style expression", reader.GetName(), nLine, dialog.nId);
                return false;
            }
            // Assigned, not combined: a second STYLE statement replaces the first.
            dialog.nStyle = nValue & ~nNot;
            continue;
        }
        CDialogItemResource item;
        const char* szError = "";
        if (!ParseControlLine(statement, symbols, item, szError)) {
            REPORT_ERROR("%s(%d): dialog %d: %s", reader.GetName(), nLine, dialog.nId, szError);
            return false;
        }
        dialog.arrControls.Add(item);
    }
    REPORT_ERROR("%s(%d): dialog %d: no END before the end of the file", reader.GetName(), reader.GetLine(),
                 dialog.nId);
    return false;
}

void ReadHeaderSymbols(CSStream& header, SymbolMap& symbols)
{
    symbols.clear();
    for (const SPredefinedSymbol& symbol : PREDEFINED_SYMBOLS)
        symbols[symbol.szName] = symbol.nValue;
    while (header.IsOk()) {
        char szLine[HEADER_LINE_SIZE] = {};
        header.ReadLine(szLine, HEADER_LINE_SIZE);
        if (!header.IsOk() && szLine[0] == 0)
            break;
        std::string_view s(szLine);
        if (!TakeLiteral(s, "#define"))
            continue;
        const std::string_view name = TakeWord(s);
        // Lines without a number after the name, such as an include guard, fall out here. If a
        // name is defined twice, the later value stays.
        const std::optional<int> value = TakeInt(s);
        if (!name.empty() && value)
            symbols[std::string(name)] = *value;
    }
}

} // namespace

bool ParseStyleExpression(std::string_view text, uint32_t& nValue, uint32_t& nNotBits)
{
    // Both results are set even for empty text. After a failure they may hold the terms read so
    // far, so they count only when the result is true.
    nValue = nNotBits = 0;
    text = Trim(text);
    if (text.empty())
        return true;
    while (true) {
        const size_t nBar = text.find('|');
        const std::string_view term = Trim(text.substr(0, nBar));
        // Catches "A||B" and "|A", and also "A|", where removing the bar leaves an empty last
        // term.
        if (term.empty())
            return false;
        uint32_t nTerm = 0;
        if (term.size() > 4 && strncasecmp(term.data(), "NOT ", 4) == 0) {
            if (!FindDialogStyleName(Trim(term.substr(4)), nTerm))
                return false;
            // Collected apart from the set bits, so the caller can add its defaults before it
            // takes these out.
            nNotBits |= nTerm;
        } else if (std::isdigit(static_cast<unsigned char>(term[0]))) {
            if (!ParseNumber(term, nTerm))
                return false;
            nValue |= nTerm;
        } else {
            if (!FindDialogStyleName(term, nTerm))
                return false;
            nValue |= nTerm;
        }
        if (nBar == std::string_view::npos)
            return true;
        text.remove_prefix(nBar + 1);
    }
}

void LoadDialogTemplatesFrom(CSStream& script, const char* szScriptName, CSStream& header)
{
    Templates().RemoveAll();
    SymbolMap symbols;
    ReadHeaderSymbols(header, symbols);
    CScriptReader reader(script, szScriptName);
    std::string line;
    while (reader.Next(line)) {
        SHeaderLine headerLine;
        // Anything outside a dialog is skipped here, including the remaining lines of a dialog
        // that was refused.
        if (!MatchDialogHeader(line, headerLine))
            continue;
        // The name's text lives in the line; keep a copy while the dialog's lines are read.
        const std::string name(headerLine.name);
        headerLine.name = name;
        CRef<CDialogResource> pDialog(new CDialogResource);
        if (ParseDialogTemplate(reader, symbols, headerLine, *pDialog))
            Templates().Add(pDialog);
    }
}

void LoadDialogTemplates()
{
    // Emptied before the files are opened, so a file that cannot be opened leaves no templates
    // rather than the old ones.
    Templates().RemoveAll();
    CSWDFile script(DIALOG_SCRIPT_FILE, STREAM_READ | STREAM_TEXT);
    if (!script.IsOk())
        return;
    CSWDFile header(DIALOG_HEADER_FILE, STREAM_READ | STREAM_TEXT);
    if (!header.IsOk())
        return;
    LoadDialogTemplatesFrom(script, DIALOG_SCRIPT_FILE, header);
}

// Searches in script order, so the first of two dialogs with the same id is found. A load or
// unload drops the list's reference, so whoever keeps the result longer needs a CRef of its own.
CDialogResource* FindDialogTemplate(int nId)
{
    for (CRef<CDialogResource>& pDialog : Templates())
        if (pDialog->nId == nId)
            return pDialog.Get();
    return nullptr;
}

int GetDialogTemplateCount()
{
    return Templates().GetSize();
}

void UnloadDialogTemplates()
{
    // Drops only the list's references; a template still held by a CRef elsewhere lives on.
    Templates().RemoveAll();
}
