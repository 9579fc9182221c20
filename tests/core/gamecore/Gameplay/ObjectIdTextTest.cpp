/*
 * Checks the text form of an object with its level and equipment, and the one-line record that
 * stores a placed object. An id is parsed into SUnitCreateParams and formatted back, with
 * ParseScriptObjectId adding a stricter rule on top of the plain grammar. The parser's editor mode
 * is global state, so the test that turns it on also turns it off. Storeable lines are judged by
 * the number of leading fields that could be read.
 */
#include "gamecore/Gameplay/ObjectIdText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "WorldTestParams.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Misc/DebugLog.h"

namespace {

// Binary mode keeps line ends as they were written. A file that cannot be opened yields an empty
// string, so the caller's search fails instead of this helper.
std::string ReadHostFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

class ObjectIdTextTest : public CWorldParamsTest {};

TEST_F(ObjectIdTextTest, ObjectIdsParseAndPrintBack)
{
    // Each text is already in the form the formatter prints, so a round trip must give it back
    // exactly. Empty slots between filled ones are written as NULL to keep the later ones in
    // place, and a lone "Sword(2,1,3)" comes back under the equipment's name, not its holder's.
    const char* texts[] = {
        "Knight(3)",
        "Knight(1)#Sword(2,1),NULL,Sword(4,0,2)",
        "Knight(5)#NULL,Helmet(1,0,0,7)",
        "Sword(2,1,3)",
        "Chest#NULL,Coin(5,-1),Coin(1,9)",
        "Coin",
        "Boulder",
    };
    for (const char* szText : texts) {
        SUnitCreateParams record;
        CSStringA strError;
        ASSERT_EQ(ParseObjectId(szText, record, &strError), 1) << szText << ": " << strError.GetText();
        CSStringA strOut;
        FormatObjectId(record, strOut);
        EXPECT_STREQ(strOut, szText);
    }
}

TEST_F(ObjectIdTextTest, RecordsHoldWhatTheTextSays)
{
    SUnitCreateParams record;
    // Unit levels start at 1, so a written 0 is raised.
    ASSERT_EQ(ParseObjectId("Knight(0)", record), 1);
    EXPECT_EQ(record.m_nUnitLevel, 1);

    // Equipment named alone is wrapped: the record becomes its artefact holder and the equipment
    // goes into slot 0.
    ASSERT_EQ(ParseObjectId("Sword(2,1)", record), 1);
    EXPECT_EQ(record.m_nParamsId, Id("SwordArtefact"));
    EXPECT_EQ(record.m_aSlots[0].m_nParamsId, Id("Sword"));
    EXPECT_EQ(record.m_aSlots[0].m_nLevel, 2);

    // The record is reused on purpose: slot 0 held the Sword from the parse above and must read as
    // empty after NULL.
    ASSERT_EQ(ParseObjectId("Chest#NULL,Coin(5)", record), 1);
    EXPECT_EQ(record.m_aSlots[0].m_nParamsId, 0u);
    EXPECT_EQ(record.m_aSlots[1].m_nParamsId, Id("Coin"));
    EXPECT_EQ(record.m_aSlots[1].m_nExtra, 5);
    // The second number of a coin was left out, which the record shows as -1.
    EXPECT_EQ(record.m_aSlots[1].m_nValue, -1);

    // Levels below 1 and negative classes and grades are raised.
    ASSERT_EQ(ParseObjectId("Knight #Sword(-3,-1,-2)", record), 1);
    EXPECT_EQ(record.m_aSlots[0].m_nLevel, 1);
    EXPECT_EQ(record.m_aSlots[0].m_nClass, 0);
    EXPECT_EQ(record.m_aSlots[0].m_nGrade, 0);
}

TEST_F(ObjectIdTextTest, MalformedIdsAreRefusedWithTheirMessage)
{
    // Each text breaks one rule. Equipment needs both level and class, so "Sword(2)" fails; a coin
    // takes brackets in a slot but not on its own; and a number too large for 32 bits is refused
    // as an invalid level, not wrapped.
    const std::pair<const char*, const char*> cases[] = {
        {"Nobody", "Invalid objectID"},
        {"Helmet", "missing equipment artefact for equipment"},
        {"Sword(2)", "invalid equipment level,class"},
        {"Sword x", "Invalid character after objectID"},
        {"Knight(2", "missing ')'"},
        {"Knight(x)", "invalid unit level"},
        {"Knight(2)?", "Invalid character after objectID"},
        {"Coin(3)", "Invalid character after objectID"},
        {"Knight#Ghost", "Invalid subObjectID Ghost"},
        {"Knight#Coin", "Invalid subObjectID Coin class"},
        {"Knight#NULL,Sword", "Invalid subObject Sword slot num mask or unit equipment mask"},
        {"Knight#Sword(1,2", "missing ')' in subObject Sword"},
        {"Knight#Sword(1)", "invalid subObject Sword level,class"},
        {"Chest#Coin(1,2,3)", "invalid subObject Coin level,class"},
        {"Chest#Coin,Coin,Coin,Coin,Coin,Coin,Coin,Coin,Coin,Coin,Coin,Coin,Coin,Coin",
         "Not enough slots in unit params for subObject"},
        {"Knight(99999999999)", "invalid unit level"},
    };
    for (const auto& [szText, szMessage] : cases) {
        SUnitCreateParams record;
        CSStringA strError;
        EXPECT_EQ(ParseObjectId(szText, record, &strError), 0) << szText;
        EXPECT_STREQ(strError, szMessage) << szText;
    }
    SUnitCreateParams record;
    // The error text is optional, and an overlong name is refused like any other unknown one.
    EXPECT_EQ(ParseObjectId(std::string(600, 'A').c_str(), record), 0);
}

// A script names a ware by the equipment's own name (its holder comes from the equipment) or as a
// holder with its equipment; a holder named alone would be an empty holder nobody can take or wear, so
// it is refused with a report that names it, though the grammar reads it.
TEST_F(ObjectIdTextTest, AScriptsObjectIdNamesTheWholeWareOrIsRefusedWithAReport)
{
    const struct {
        const char* szText;
        const char* szHolder; // null: refused
        const char* szEquipment;
    } cases[] = {
        {"Axe", "AxeArtefact", "Axe"},
        {"Shield(2,1)", "ShieldArtefact", "Shield"},
        {"SwordArtefact#Axe", "SwordArtefact", "Axe"},
        {"AxeArtefact#Axe", "AxeArtefact", "Axe"},
        {"AxeArtefact", nullptr, nullptr},
        {"SwordArtefact#NULL", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the report of one text from being counted against
        // the next.
        CErrorCapture errors;
        SUnitCreateParams record;
        // The plain grammar accepts every text of the table, so a refusal below comes from the
        // script rule alone.
        EXPECT_EQ(ParseObjectId(c.szText, record), 1) << c.szText;
        EXPECT_EQ(ParseScriptObjectId(c.szText, record), c.szHolder ? 1 : 0) << c.szText;
        if (c.szHolder) {
            EXPECT_EQ(record.m_nParamsId, Id(c.szHolder)) << c.szText;
            EXPECT_EQ(record.m_aSlots[0].m_nParamsId, Id(c.szEquipment)) << c.szText;
            EXPECT_EQ(errors.Count(), 0u) << c.szText;
        } else {
            EXPECT_TRUE(errors.Contains((std::string("\"") + c.szText + "\" names an equipment holder without its equipment").c_str()))
                << c.szText;
        }
    }
    // Other texts keep the grammar's answer, without a report.
    CErrorCapture errors;
    SUnitCreateParams record;
    EXPECT_EQ(ParseScriptObjectId("Knight(2)#Sword(1,0)", record), 1);
    EXPECT_EQ(ParseScriptObjectId("Nobody", record), 0);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ObjectIdTextTest, EditorModeLetsSubObjectNamingErrorsPassButNotBracketErrors)
{
    // The editor kind traces its errors: into a folder of the test's own.
    CTempDir dir;
    SetLogFolder(dir.Path().string().c_str());
    // The mode outlives this test. The checks up to the reset are EXPECTs, which carry on after a
    // failure, so the reset is reached and later tests do not inherit the editor mode.
    SetObjectIdTextMode(true, true);
    SUnitCreateParams record;
    EXPECT_EQ(ParseObjectId("Knight#Sword(1,1),Ghost,Sword", record), 1);
    EXPECT_EQ(record.m_aSlots[0].m_nParamsId, Id("Sword"));
    // The unknown Ghost leaves its slot empty instead of failing the whole id.
    EXPECT_EQ(record.m_aSlots[1].m_nParamsId, 0u);
    EXPECT_EQ(ParseObjectId("Knight#Sword(1", record), 0);
    SetObjectIdTextMode(false, false);
    // Back in the normal mode the same kind of unknown name fails the parse.
    EXPECT_EQ(ParseObjectId("Knight#Sword(1,1),Ghost", record), 0);
    SetLogFolder("");
    EXPECT_NE(ReadHostFile((dir.Path() / (std::string(LogComputerName()) + "-Trace.txt")).string())
                  .find("Knight#Sword(1: missing ')' in subObject Sword\n"),
              std::string::npos);
}

TEST(StoreableLineTest, LinesRoundTripAndRefuseWhatTheyCannotHold)
{
    SStoreableLine line;
    line.m_strName = "Knight(2)#Sword(1,1)";
    line.m_nHitPointsPercent = 75;
    line.m_nX = 1000, line.m_nY = 2000, line.m_nZ = -30;
    line.m_nYaw = 200;
    line.m_nVariant = -1;
    line.m_nUnitLevel = 2;
    CSStringA strLine;
    FormatStoreableLine(line, strLine);
    // After the name come the hit point percentage, the variant, x, y and z; the yaw of 200 stands
    // in the eighth field and the unit level closes the line.
    EXPECT_STREQ(strLine, "Storeable Knight(2)#Sword(1,1) 75 -1 1000 2000 -30 0 200 0 0 -1 -1 2");

    SStoreableLine again;
    // The result counts the fields after the leading keyword, the name being the first. The two
    // stone values are left out while unset, so a full line has 13 fields here and 15 once they
    // are given.
    EXPECT_EQ(ReadStoreableLine(strLine, again), 13);
    CSStringA strAgain;
    FormatStoreableLine(again, strAgain);
    EXPECT_STREQ(strAgain, strLine);

    line.m_nStoneValue1 = 3, line.m_nStoneValue2 = 4;
    FormatStoreableLine(line, strLine);
    EXPECT_EQ(ReadStoreableLine(strLine, again), 15);
    EXPECT_EQ(again.m_nStoneValue2, 4);

    struct SCase {
        std::string strLine;
        int nFields;
    };
    // Reading stops at the first field that does not parse: the "x" is the ninth field, so 8 were
    // read, and the oversized z is the sixth, so 5 were. A wrong keyword gives 0. A name may have
    // 1023 characters; with 1024 nothing is read.
    const SCase cases[] = {
        {"Storeable Coin 100 -1 1 2 3 0 0 0 0 -1 -1", 12},
        {"Storeable Coin 100 -1 1 2 3 0 0 x 0 -1 -1 0", 8},
        {"Storeable Coin 100 -1 1 2 99999999999 0 0 0 0 -1 -1 0", 5},
        {"Storable Coin 100", 0},
        {"Storeable " + std::string(1023, 'n') + " 1", 2},
        {"Storeable " + std::string(1024, 'n') + " 1 2 3 4 5 6 7 8 9 10 11 12", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ReadStoreableLine(c.strLine.c_str(), again), c.nFields) << c.strLine.substr(0, 60);

    int32_t x = 1, y = 1, z = 1;
    // With z missing the position is incomplete, and x is reset to 0 even though its own field was
    // readable.
    EXPECT_EQ(ReadStoreableLinePosition("Storeable Coin 100 -1 5 6", x, y, z), 5);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(ReadStoreableLinePosition("Storeable Coin 100 -1 5 6 7", x, y, z), 6);
    EXPECT_EQ(z, 7);
}
