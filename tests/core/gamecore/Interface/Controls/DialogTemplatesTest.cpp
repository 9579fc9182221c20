/*
 * Checks the reader of dialog templates by writing small scripts with CDialogTemplateWriter,
 * loading them back and comparing the dialogs found. Load writes Dialogs.rc and DialogsResource.h
 * into a temporary folder and reads them into one shared list, which FindDialogTemplate searches
 * by id and TearDown empties. Problems do not stop a load: they are reported with file and line,
 * which m_errors captures, and the damaged dialog is left out. The last test covers the table of
 * style names and the parser of style expressions.
 */
#include "gamecore/Interface/Controls/DialogTemplates.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/Interface/Controls/DialogStyleNames.h"
#include "tools/lib/DialogTemplateWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DialogTemplatesTest : public ::testing::Test {
protected:
    void TearDown() override { UnloadDialogTemplates(); }

    // Writes the files with the writer and reads them back.
    void Load(const CDialogTemplateWriter& writer)
    {
        // The assertions here can only leave this function, so after a failed write or open the
        // caller still goes on to its lookup.
        ASSERT_TRUE(writer.WriteFiles(m_dir.Path().string()));
        CSFile script, header;
        ASSERT_TRUE(script.OpenFile(m_dir.File("Dialogs.rc").c_str(), STREAM_READ | STREAM_TEXT));
        ASSERT_TRUE(header.OpenFile(m_dir.File("DialogsResource.h").c_str(), STREAM_READ | STREAM_TEXT));
        LoadDialogTemplatesFrom(script, "Dialogs.rc", header);
    }
    // One dialog 100 with the given statements.
    const CDialogResource* LoadOne(const std::string& strStatements)
    {
        CDialogTemplateWriter writer;
        writer.Define("IDD_TEST", 100);
        writer.Define("IDC_OK", 5);
        writer.BeginDialog("IDD_TEST", 0, 0, 320, 200);
        // The statement goes between the dialog's header and its end, so one bad line is enough to
        // lose dialog 100 and make the lookup below give null.
        writer.RawLine(strStatements);
        writer.EndDialog();
        Load(writer);
        return FindDialogTemplate(100);
    }

    CTempDir m_dir;
    CErrorCapture m_errors;
};

TEST_F(DialogTemplatesTest, HeaderFormsGiveTheRectangleAndUnknownNamesDropTheDialog)
{
    CDialogTemplateWriter writer;
    writer.Define("IDD_A", 1);
    writer.Define("IDD_B", 2);
    writer.RawLine("IDD_A DIALOGEX 0, 0, 320, 200\nBEGIN\nEND");
    writer.RawLine("IDD_B DIALOG DISCARDABLE 0, 0, 320, 200\nBEGIN\nEND");
    writer.RawLine("IDD_NONE DIALOG 0, 0, 10, 10\nBEGIN\nEND");
    writer.RawLine("3 DIALOG 1, 2, 3, 4\nBEGIN\nEND");
    Load(writer);
    ASSERT_EQ(GetDialogTemplateCount(), 3);
    for (int nId : {1, 2})
        EXPECT_EQ(FindDialogTemplate(nId)->rect, (SInterfaceRect{0, 0, 320, 200}));
    // The script holds x, y, width and height, while the rectangle holds edges: 1, 2, 3, 4 becomes
    // right 1 + 3 = 4 and bottom 2 + 4 = 6.
    EXPECT_EQ(FindDialogTemplate(3)->rect, (SInterfaceRect{1, 2, 4, 6}));
    EXPECT_TRUE(m_errors.Contains("Dialogs.rc(7)"));
}

TEST_F(DialogTemplatesTest, ControlStatementsAreRead)
{
    struct SCase {
        const char* szStatement;
        int nClass;
        uint32_t nStyle;
        uint32_t nExStyle;
        int nId;
        const char* szText;
        SInterfaceRect rect;
    };
    // Styles start from defaults of the statement: 0x10000000 is WS_VISIBLE, and EDITTEXT adds
    // border and tab stop to give 0x10810000. NOT takes away the one name after it, so CTEXT keeps
    // just its centring bit 1, and the trackbar keeps TBS_BOTH, 8. A doubled quote in a text
    // stands for one, and \n and \t become the characters. IDOK and IDC_STATIC need no define
    // here.
    const SCase cases[] = {
        {"LTEXT \"Hello \"\"world\",IDC_STATIC,10,10,100,12", 0x82, 0x10000000, 0, -1, "Hello \"world", {10, 10, 110, 22}},
        {"CTEXT \"x\",IDC_OK,0,0,5,5,NOT WS_VISIBLE", 0x82, 1, 0, 5, "x", {0, 0, 5, 5}},
        {"CONTROL \"pic\",7,\"Tex\",0x80,1,2,3,4", 3, 0x10000080, 0, 7, "pic", {1, 2, 4, 6}},
        {"EDITTEXT 8,1,1,10,10", 0x81, 0x10810000, 0, 8, "", {1, 1, 11, 11}},
        {"PUSHBUTTON \"a\\nb\\tc\",IDOK,0,0,1,1,WS_GROUP | BS_ICON,WS_EX_ACCEPTFILES", 0x80, 0x10020040, 0x10, 1,
         "a\nb\tc", {0, 0, 1, 1}},
        {"CONTROL \"\",9,\"msctls_trackbar32\",NOT WS_VISIBLE | TBS_BOTH,0,0,10,10", 0, 8, 0, 9, "", {0, 0, 10, 10}},
        {"LISTBOX 11,0,0,10,10,LBS_SORT | 0x4000", 0x83, 0x10804003, 0, 11, "", {0, 0, 10, 10}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szStatement);
        const CDialogResource* pDialog = LoadOne(c.szStatement);
        ASSERT_NE(pDialog, nullptr);
        ASSERT_EQ(pDialog->arrControls.GetSize(), 1);
        const CDialogItemResource& item = pDialog->arrControls[0];
        EXPECT_EQ(item.nClass, c.nClass);
        EXPECT_EQ(item.nStyle, c.nStyle);
        EXPECT_EQ(item.nExStyle, c.nExStyle);
        EXPECT_EQ(item.nId, c.nId);
        EXPECT_STREQ(item.strText.GetText(), c.szText);
        EXPECT_EQ(item.rect, c.rect);
    }
    // None of the statements may be reported, even if its values came out right.
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(DialogTemplatesTest, DamagedDialogsAreRefusedWithFileAndLine)
{
    struct SCase {
        const char* szStatement;
        const char* szReport;
    };
    // Each case has a single defect, and the second column is the part of the report that names
    // it. Negative ids such as -5 are refused, though IDC_STATIC gives -1, and an empty place
    // between two bars is an error in a control's style as well as in a STYLE line.
    const SCase cases[] = {
        {"CONTROL \"\",1,\"NoSuchClass\",0,0,0,1,1", "unknown control class"},
        {"LTEXT \"a\" ,1,0,0,1,1", "unresolved control id"},
        {"LTEXT \"a\",-5,0,0,1,1", "unresolved control id"},
        {"LTEXT \"a\",1,0,0,1,1,WS_VISIBLE || WS_GROUP", "bad style expression"},
        {"LTEXT \"a\",1,0,0,1,1,WS_NOSUCHSTYLE", "bad style expression"},
        {"LTEXT \"never closed,1,0,0,1,1", "malformed control line"},
        {"LTEXT \"a\",1,0,zero,1,1", "malformed control line"},
        {"STYLE WS_VISIBLE | | DS_CENTER", "bad style expression"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szReport);
        // Without this, a report left by an earlier case with the same wording could satisfy the
        // checks below.
        m_errors.Clear();
        EXPECT_EQ(LoadOne(c.szStatement), nullptr);
        // The count is tested first because there is no first report to print when nothing was
        // captured.
        EXPECT_TRUE(m_errors.Contains("Dialogs.rc(")) << (m_errors.Count() ? m_errors.Reports()[0] : "");
        EXPECT_TRUE(m_errors.Contains(c.szReport));
    }
}

TEST_F(DialogTemplatesTest, UnknownStatementsAreRefusedAndLongLinesStayBounded)
{
    CDialogTemplateWriter writer;
    writer.RawLine("100 DIALOGEX 0,0,1,1\nWIDGET 1\nBEGIN\nEND");
    // A line longer than the reader's buffer comes back in two pieces, joined with one blank.
    writer.RawLine("101 DIALOGEX 0,0,1,1\nBEGIN\nLTEXT \"" + std::string(2000, 'A') + "\",1,0,0,1,1\nEND");
    // A keyword in the wrong case continues the statement before it: after BEGIN both are ignored.
    writer.RawLine("102 DIALOGEX 0,0,1,1\nBEGIN\nLtext \"a\",1,0,0,1,1\nEND");
    Load(writer);
    EXPECT_EQ(FindDialogTemplate(100), nullptr);
    // WIDGET is the second line of the script, directly after the dialog's header.
    EXPECT_TRUE(m_errors.Contains("Dialogs.rc(2): dialog 100: unknown statement"));
    const CDialogResource* pLong = FindDialogTemplate(101);
    ASSERT_NE(pLong, nullptr);
    ASSERT_EQ(pLong->arrControls.GetSize(), 1);
    // 2000 letters and the one blank put in at the joint.
    EXPECT_EQ(pLong->arrControls[0].strText.GetLength(), 2001);
    ASSERT_NE(FindDialogTemplate(102), nullptr);
    // The dialog itself survives; just the statement is lost.
    EXPECT_EQ(FindDialogTemplate(102)->arrControls.GetSize(), 0);
}

TEST_F(DialogTemplatesTest, StatementsContinueOverLinesAndLaterDialogsStillLoad)
{
    CDialogTemplateWriter writer;
    writer.Define("IDD_GOOD", 10);
    writer.RawLine("   #define IDD_INDENTED 99");
    writer.RawLine("#define IDD_NO_NUMBER");
    writer.BeginDialog("IDD_GOOD", 0, 0, 100, 100, "DS_CENTER | WS_VISIBLE");
    // The statement ends where the next one starts, not at the line break, so the three lines are
    // read as one control: 10, 20, 30, 40 gives the edges 10, 20, 40, 60.
    writer.RawLine("    PUSHBUTTON \"Go\",IDOK,\n        10, 20,\n        30, 40");
    writer.EndDialog();
    writer.RawLine("10 DIALOGEX 5,5,1,1\nBEGIN\nEND");
    writer.RawLine("IDD_INDENTED DIALOGEX 0,0,1,1\nBEGIN\nEND");
    // The script ends inside this dialog, which is therefore dropped, while the dialog 10 read
    // before it stays.
    writer.RawLine("20 DIALOGEX 0,0,1,1\nBEGIN\n    LTEXT \"open\",1,0,0,1,1");
    Load(writer);
    const CDialogResource* pGood = FindDialogTemplate(10);
    ASSERT_NE(pGood, nullptr);
    EXPECT_EQ(pGood->rect.left, 0) << "the first of two dialogs with one id is found";
    // WS_VISIBLE, 0x10000000, together with DS_CENTER, 0x800.
    EXPECT_EQ(pGood->nStyle, 0x10000800u);
    ASSERT_EQ(pGood->arrControls.GetSize(), 1);
    EXPECT_EQ(pGood->arrControls[0].rect, (SInterfaceRect{10, 20, 40, 60}));
    EXPECT_EQ(FindDialogTemplate(20), nullptr);
    EXPECT_TRUE(m_errors.Contains("dialog 20: no END"));
    // A second load gives the same list.
    const int nCount = GetDialogTemplateCount();
    // The list is replaced and not added to, otherwise the count would grow with every load.
    Load(writer);
    EXPECT_EQ(GetDialogTemplateCount(), nCount);
    EXPECT_EQ(FindDialogTemplate(99), nullptr);
}

TEST(DialogStyleNamesTest, NamesAreFoundWithoutCaseWithTheirWin32Values)
{
    // The count is fixed here, so adding or removing a name in the table means changing this
    // number too.
    EXPECT_EQ(GetDialogStyleNameCount(), 189);
    struct SCase {
        const char* szName;
        uint32_t nValue;
    };
    // Several of these are combinations: WS_POPUPWINDOW is popup 0x80000000, border 0x800000 and
    // system menu 0x80000, and LBS_STANDARD is border 0x800000, vertical scroll 0x200000, sort 2
    // and notify 1.
    const SCase cases[] = {{"ws_popupwindow", 0x80880000}, {"WS_EX_PALETTEWINDOW", 0x188}, {"DS_SHELLFONT", 0x48},
                           {"LBS_STANDARD", 0xA00003},      {"WS_ICONIC", 0x20000000},   {"BS_RIGHTBUTTON", 0x20}};
    for (const SCase& c : cases) {
        uint32_t nValue = 0;
        EXPECT_TRUE(FindDialogStyleName(c.szName, nValue)) << c.szName;
        EXPECT_EQ(nValue, c.nValue) << c.szName;
    }
    uint32_t nValue = 0, nNot = 0;
    EXPECT_TRUE(ParseStyleExpression("WS_VISIBLE | NOT ws_visible | 0x10 | 7", nValue, nNot));
    // The parser only collects: the bits under NOT go to nNot and are not taken out of nValue, so
    // WS_VISIBLE is in both. The plain numbers add 0x10 | 7 = 0x17.
    EXPECT_EQ(nValue, 0x10000017u);
    EXPECT_EQ(nNot, 0x10000000u);
    // NOT has to be followed by a style name; a number there fails the expression.
    EXPECT_FALSE(ParseStyleExpression("NOT 5", nValue, nNot));
}

} // namespace
