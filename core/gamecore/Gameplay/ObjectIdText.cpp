/*
 * Turns object-id text into a SUnitCreateParams record and back, and does the same for the
 * "Storeable" lines of level files. ParseObjectId runs a CObjectIdParser over the text; it looks
 * names up in the parameter data and branches on their class: equipment is stored behind its
 * artefact, while other objects may take a level and a '#' list of slots. The Format functions
 * write the same grammars. Two file-wide flags, set through SetObjectIdTextMode, govern tracing
 * and leniency for later parses.
 */
#include "gamecore/Gameplay/ObjectIdText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Session/ParamFile.h"

namespace {

bool s_bEditorMode = false;
bool s_bLenientSubObjects = false;

bool IsBlank(char c)
{
    // The terminating zero does not count as blank, so SkipBlanks stops at the end of the text.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

uint32_t ClassIdOfParams(uint32_t nParamsId)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    // An unknown id yields class 0 here and, in ParamsWord, an empty mask or a missing artefact
    // id.
    return pInfo ? pInfo->GetWord(PARAMS_WORD_CLASS_ID) : 0;
}

uint32_t ParamsWord(uint32_t nParamsId, int nWord)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    return pInfo ? pInfo->GetWord(nWord) : 0;
}

const char* ParamsName(uint32_t nParamsId)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    return pInfo ? pInfo->GetName().GetText() : "";
}

// Reads up to nMax comma-separated decimal integers of a bracket "(a,b,...)" that starts at p and
// ends at pClose; returns how many were read, or -1 when the bracket holds anything else.
int ReadBracketNumbers(const char* p, const char* pClose, int32_t* pnValues, int nMax)
{
    ++p; // '('
    int nCount = 0;
    for (;;) {
        p = SkipBlanks(p);
        // Testing the count before reading refuses a surplus number instead of dropping it. "()"
        // and "(3,)" also fail here, because p has reached the bracket where a number is due; a
        // successful result is therefore at least 1.
        if (nCount == nMax || p >= pClose)
            return -1;
        char* pEnd = nullptr;
        errno = 0;
        const long long nValue = std::strtoll(p, &pEnd, 10);
        // strtoll reports overflow of its own range through errno, which is why errno is cleared
        // first; the explicit bounds then narrow the value to 32 bits.
        if (pEnd == p || errno || nValue < INT32_MIN || nValue > INT32_MAX || pEnd > pClose)
            return -1;
        pnValues[nCount++] = static_cast<int32_t>(nValue);
        p = SkipBlanks(pEnd);
        if (p == pClose)
            return nCount;
        if (*p != ',')
            return -1;
        ++p;
    }
}

// Copies the name that starts at p and ends before any character of szEnd (or a blank, or the end);
// false when it is longer than OBJECT_ID_MAX_NAME.
bool ReadName(const char*& p, const char* szEnd, char (&szName)[OBJECT_ID_MAX_NAME + 1])
{
    int nLength = 0;
    // The zero test must come first, since strchr would also find the terminator of szEnd.
    while (p[nLength] && !IsBlank(p[nLength]) && !std::strchr(szEnd, p[nLength]))
        ++nLength;
    // Checked before the copy, as the buffer holds just this length plus the terminator. On
    // failure p has not moved.
    if (nLength > OBJECT_ID_MAX_NAME)
        return false;
    std::memcpy(szName, p, static_cast<size_t>(nLength));
    szName[nLength] = 0;
    p += nLength;
    return true;
}

// The parse of one object id, with its error message.
class CObjectIdParser {
public:
    CObjectIdParser(const char* szText, SUnitCreateParams& record) : m_szText(szText), m_record(record) {}

    int Parse();
    const CSStringA& GetError() const { return m_strError; }

private:
    int Fail(const char* szMessage, const char* szName = "");
    int ParseEquipment(const char* p, uint32_t nEquipmentId);
    int ParseSubObjects(const char* p, bool bUnit);
    // 1 to go on with the next sub-object, 0 on a bracket error, -1 on a naming error.
    int ParseSubObject(const char*& p, int nSlot, bool bUnit);

    const char* m_szText;
    // The caller's own record, written as the parse goes along, so a failed parse can leave it
    // partly filled.
    SUnitCreateParams& m_record;
    CSStringA m_strError;
};

// Returns 0 so that callers can fail in one statement; naming errors subtract 1 from it to get the
// -1 that ParseSubObjects may forgive.
int CObjectIdParser::Fail(const char* szMessage, const char* szName)
{
    m_strError.Format(szMessage, szName);
    if (s_bEditorMode)
        TraceLog("%s: %s\n", m_szText, m_strError.GetText());
    return 0;
}

int CObjectIdParser::Parse()
{
    InitUnitCreateParams(m_record);
    const char* p = SkipBlanks(m_szText);
    char szName[OBJECT_ID_MAX_NAME + 1];
    uint32_t nId = 0;
    if (!ReadName(p, "(#", szName) || !FindUpdateIdByName(szName, nId) || nId == 0)
        return Fail("Invalid objectID");
    const uint32_t nClassId = ClassIdOfParams(nId);
    // Equipment is sorted out before the storeable test because its record is laid out
    // differently: the artefact becomes the object and the equipment goes into slot 0.
    if (IsClassIdOf(nClassId, CLASS_ID_EQUIPMENT))
        return ParseEquipment(p, nId);
    if (!IsClassIdOf(nClassId, CLASS_ID_STOREABLE))
        return Fail("Invalid objectID");
    m_record.m_nParamsId = nId;
    if (!*p)
        return 1;
    const bool bUnit = IsClassIdOf(nClassId, CLASS_ID_UNIT);
    if (!bUnit && !IsClassIdOf(nClassId, CLASS_ID_PASSIVE))
        return Fail("Invalid character after objectID");
    // No blanks are skipped before this test, so the level bracket must touch the name: "Knight
    // (3)" ends in the error below, while "Knight(3) #Sword" is accepted.
    if (*p == '(') {
        const char* pClose = std::strchr(p, ')');
        if (!pClose)
            return Fail("missing ')'");
        int32_t nLevel = 0;
        if (ReadBracketNumbers(p, pClose, &nLevel, 1) != 1)
            return Fail("invalid unit level");
        // Levels below 1 are raised to 1, so "Knight(0)" gives the same record as "Knight(1)".
        m_record.m_nUnitLevel = nLevel < 1 ? 1 : nLevel;
        p = pClose + 1;
    }
    p = SkipBlanks(p);
    if (!*p)
        return 1;
    if (*p != '#')
        return Fail("Invalid character after objectID");
    return ParseSubObjects(p + 1, bUnit);
}

int CObjectIdParser::ParseEquipment(const char* p, uint32_t nEquipmentId)
{
    const uint32_t nArtefactId = ParamsWord(nEquipmentId, PARAMS_WORD_EQUIPMENT_ARTEFACT);
    if (nArtefactId == 0)
        return Fail("missing equipment artefact for equipment");
    m_record.m_nParamsId = nArtefactId;
    SUnitCreateParams::SSlot& slot = m_record.m_aSlots[0];
    slot.m_nParamsId = nEquipmentId;
    if (!*p)
        return 1;
    if (*p != '(')
        return Fail("Invalid character after objectID");
    const char* pClose = std::strchr(p, ')');
    int32_t anValues[3] = {};
    // Level and class are required, grade is optional. "Sword(2,1)" stores level 2 and class 1 and
    // leaves the grade at its default 0. The numbers are stored as read, without the lower limits
    // that ParseSubObject applies.
    const int nCount = pClose ? ReadBracketNumbers(p, pClose, anValues, 3) : -1;
    if (nCount < 2)
        return Fail("invalid equipment level,class");
    slot.m_nLevel = anValues[0];
    slot.m_nClass = anValues[1];
    if (nCount == 3)
        slot.m_nGrade = anValues[2];
    if (*SkipBlanks(pClose + 1))
        return Fail("Invalid character after objectID");
    return 1;
}

int CObjectIdParser::ParseSubObjects(const char* p, bool bUnit)
{
    for (int nSlot = 0;; ++nSlot) {
        // Reached when a comma follows the thirteenth entry; slots 0 to 12 are already filled or
        // skipped by then, and in lenient mode they are kept.
        if (nSlot == OBJECT_ID_SLOTS) {
            Fail("Not enough slots in unit params for subObject");
            return s_bLenientSubObjects ? 1 : 0;
        }
        const int nResult = ParseSubObject(p, nSlot, bUnit);
        // Bracket errors fail the whole id even in lenient mode; just the naming errors below can
        // end the list early with success.
        if (nResult == 0)
            return 0;
        if (nResult < 0)
            return s_bLenientSubObjects ? 1 : 0;
        p = SkipBlanks(p);
        if (!*p)
            return 1;
        if (*p != ',')
            return Fail("Invalid character after objectID");
        ++p;
    }
}

int CObjectIdParser::ParseSubObject(const char*& p, int nSlot, bool bUnit)
{
    p = SkipBlanks(p);
    char szName[OBJECT_ID_MAX_NAME + 1];
    if (!ReadName(p, "(,", szName))
        return Fail("Invalid subObjectID %s", "(too long)") - 1;
    SUnitCreateParams::SSlot& slot = m_record.m_aSlots[nSlot];
    // A NULL entry keeps the slot's defaults but still uses up its number, so the entries after it
    // land in the right slots. It takes no bracket: a '(' after it is refused by the caller.
    if (StrCmpNoCaseA(szName, "NULL") == 0)
        return 1;
    uint32_t nId = 0;
    if (!FindUpdateIdByName(szName, nId) || nId == 0)
        return Fail("Invalid subObjectID %s", szName) - 1;
    const bool bEquipment = IsClassIdOf(ClassIdOfParams(nId), CLASS_ID_EQUIPMENT);
    if (bUnit) {
        if (!bEquipment)
            return Fail("Invalid subObjectID %s class", szName) - 1;
        const uint32_t nSlotMask = ParamsWord(nId, PARAMS_WORD_EQUIPMENT_SLOT_MASK);
        const uint32_t nUnitMask = ParamsWord(m_record.m_nParamsId, PARAMS_WORD_UNIT_EQUIPMENT_MASK);
        // The position in the list is the slot number, and the equipment must allow it: a third
        // entry has nSlot 2 and needs bit value 4 in its slot mask. Its equipment mask must also
        // share at least one bit with the unit's.
        if (!(nSlotMask & (1u << nSlot)) || !(nUnitMask & ParamsWord(nId, PARAMS_WORD_EQUIPMENT_MASK)))
            return Fail("Invalid subObject %s slot num mask or unit equipment mask", szName) - 1;
    }
    // Written after the checks, so that an entry refused for its name, class or masks leaves the
    // slot empty when lenient mode keeps the record.
    slot.m_nParamsId = nId;
    p = SkipBlanks(p);
    if (*p != '(')
        return 1;
    const char* pClose = std::strchr(p, ')');
    if (!pClose)
        return Fail("missing ')' in subObject %s", szName);
    int32_t anValues[4] = {};
    if (bEquipment) {
        const int nCount = ReadBracketNumbers(p, pClose, anValues, 4);
        if (nCount < 2)
            return Fail("invalid subObject %s level,class", szName);
        // Level is held to at least 1, class and grade to at least 0: "Sword(0,-2,-1)" becomes
        // level 1, class 0, grade 0.
        slot.m_nLevel = anValues[0] < 1 ? 1 : anValues[0];
        slot.m_nClass = anValues[1] < 0 ? 0 : anValues[1];
        slot.m_nGrade = nCount >= 3 && anValues[2] > 0 ? anValues[2] : 0;
        if (nCount == 4)
            slot.m_nExtra = static_cast<uint8_t>(anValues[3]);
    } else {
        const int nCount = ReadBracketNumbers(p, pClose, anValues, 2);
        if (nCount < 1)
            return Fail("invalid subObject %s level,class", szName);
        // For anything but equipment the bracket means something else: the first number goes to
        // m_nExtra and the optional second to m_nValue, which otherwise stays -1.
        slot.m_nExtra = static_cast<uint8_t>(anValues[0]);
        if (nCount == 2)
            slot.m_nValue = anValues[1];
    }
    p = pClose + 1;
    return 1;
}

// Picks the shortest form that still reads back to the same slot. The numbers are positional, so a
// non-zero extra forces the grade out even when it is 0, as in "Sword(2,1,0,5)".
void AppendSlot(CSStringA& strOut, const SUnitCreateParams::SSlot& slot)
{
    CSStringA strSlot;
    const char* szName = ParamsName(slot.m_nParamsId);
    if (IsClassIdOf(ClassIdOfParams(slot.m_nParamsId), CLASS_ID_EQUIPMENT)) {
        if (slot.m_nExtra != 0)
            strSlot.Format("%s(%d,%d,%d,%d)", szName, slot.m_nLevel, slot.m_nClass, slot.m_nGrade, slot.m_nExtra);
        else if (slot.m_nGrade != 0)
            strSlot.Format("%s(%d,%d,%d)", szName, slot.m_nLevel, slot.m_nClass, slot.m_nGrade);
        else
            strSlot.Format("%s(%d,%d)", szName, slot.m_nLevel, slot.m_nClass);
    } else if (slot.m_nExtra == 0 && slot.m_nValue == -1) {
        strSlot = szName;
    } else {
        strSlot.Format("%s(%d,%d)", szName, slot.m_nExtra, slot.m_nValue);
    }
    strOut += strSlot;
}

// Reads one decimal 32-bit integer token at p; false when the token is not one.
bool ReadIntToken(const char*& p, int32_t& nValue)
{
    p = SkipBlanks(p);
    char* pEnd = nullptr;
    errno = 0;
    const long long n = std::strtoll(p, &pEnd, 10);
    // The token must end at a blank or the end of the text, so "12a" is refused as a whole and not
    // read as 12.
    if (pEnd == p || errno || n < INT32_MIN || n > INT32_MAX || (*pEnd && !IsBlank(*pEnd)))
        return false;
    nValue = static_cast<int32_t>(n);
    p = pEnd;
    return true;
}

} // namespace

void InitUnitCreateParams(SUnitCreateParams& record)
{
    record = SUnitCreateParams();
}

void SetObjectIdTextMode(bool bEditor, bool bLenientSubObjects)
{
    s_bEditorMode = bEditor;
    // Leniency needs editor mode: passing false and true leaves both flags off.
    s_bLenientSubObjects = bEditor && bLenientSubObjects;
}

int ParseObjectId(const char* szText, SUnitCreateParams& record, CSStringA* pstrError)
{
    CObjectIdParser parser(szText ? szText : "", record);
    const int nResult = parser.Parse();
    // Overwritten on success too. It is then empty, unless lenient mode forgave an error, in which
    // case the message comes with a result of 1.
    if (pstrError)
        *pstrError = parser.GetError();
    return nResult;
}

int ParseScriptObjectId(const char* szText, SUnitCreateParams& record)
{
    if (!ParseObjectId(szText, record))
        return 0;
    // Equipment named directly passes, because ParseEquipment has already put it into slot 0; an
    // artefact named alone leaves that slot empty.
    if (IsClassIdOf(ClassIdOfParams(record.m_nParamsId), CLASS_ID_EQUIPMENT_ARTEFACT) && record.m_aSlots[0].m_nParamsId == 0) {
        REPORT_ERROR("\"%.80s\" names an equipment holder without its equipment: name the equipment itself, or "
                     "follow the holder's name with '#' and the equipment's",
                     szText);
        return 0;
    }
    return 1;
}

void FormatObjectId(const SUnitCreateParams& record, CSStringA& strOut)
{
    strOut = "";
    if (record.m_nParamsId == 0)
        return;
    const uint32_t nClassId = ClassIdOfParams(record.m_nParamsId);
    // The reverse of ParseEquipment: the text names the equipment in slot 0, not the artefact. An
    // empty slot 0 gives empty text.
    if (IsClassIdOf(nClassId, CLASS_ID_EQUIPMENT_ARTEFACT)) {
        const SUnitCreateParams::SSlot& slot = record.m_aSlots[0];
        if (slot.m_nParamsId == 0)
            return;
        if (slot.m_nGrade != 0)
            strOut.Format("%s(%d,%d,%d)", ParamsName(slot.m_nParamsId), slot.m_nLevel, slot.m_nClass, slot.m_nGrade);
        else
            strOut.Format("%s(%d,%d)", ParamsName(slot.m_nParamsId), slot.m_nLevel, slot.m_nClass);
        return;
    }
    if (IsClassIdOf(nClassId, CLASS_ID_UNIT))
        strOut.Format("%s(%d)", ParamsName(record.m_nParamsId), record.m_nUnitLevel);
    else
        strOut = ParamsName(record.m_nParamsId);

    int nWritten = 0;
    // Empty slots are counted and written out when a later filled slot needs them to keep its
    // position. With slots 0 and 2 filled the list reads "#Sword(2,1),NULL,Shield(1,0)"; empty
    // slots after the last filled one are not written.
    int nPendingEmpty = 0;
    for (const SUnitCreateParams::SSlot& slot : record.m_aSlots) {
        if (slot.m_nParamsId == 0) {
            ++nPendingEmpty;
            continue;
        }
        strOut += nWritten++ == 0 ? "#" : ",";
        for (; nPendingEmpty > 0; --nPendingEmpty)
            strOut += "NULL,";
        AppendSlot(strOut, slot);
    }
}

int ReadStoreableLine(const char* szLine, SStoreableLine& line)
{
    line = SStoreableLine();
    const char* p = SkipBlanks(szLine ? szLine : "");
    constexpr int WORD_LENGTH = 9; // "Storeable"
    // The blank test runs just when all nine characters matched, so it cannot read past the end of
    // a shorter line.
    if (std::strncmp(p, "Storeable", WORD_LENGTH) != 0 || !IsBlank(p[WORD_LENGTH]))
        return 0;
    p = SkipBlanks(p + WORD_LENGTH);
    int nLength = 0;
    // The name ends at the first blank, so an object id inside a line cannot contain blanks.
    while (p[nLength] && !IsBlank(p[nLength]))
        ++nLength;
    if (nLength == 0 || nLength > OBJECT_LINE_MAX_NAME)
        return 0;
    line.m_strName.Assign(p, nLength);
    p += nLength;

    // This order is the line format itself and must match FormatStoreableLine. Reading stops at
    // the first bad field, and that field and those after it keep their defaults.
    int32_t* apFields[] = {&line.m_nHitPointsPercent, &line.m_nGroupIndex, &line.m_nX, &line.m_nY, &line.m_nZ,
                           &line.m_nHeightOffset, &line.m_nYaw, &line.m_nPitch, &line.m_nRoll, &line.m_nScale,
                           &line.m_nVariant, &line.m_nUnitLevel, &line.m_nStoneValue1, &line.m_nStoneValue2};
    int nRead = 1;
    for (int32_t* pField : apFields) {
        if (!ReadIntToken(p, *pField))
            break;
        ++nRead;
    }
    return nRead;
}

void FormatStoreableLine(const SStoreableLine& line, CSStringA& strOut)
{
    strOut.Format("Storeable %s %d %d %d %d %d %d %d %d %d %d %d %d", line.m_strName.GetText(),
                  line.m_nHitPointsPercent, line.m_nGroupIndex, line.m_nX, line.m_nY, line.m_nZ, line.m_nHeightOffset,
                  line.m_nYaw, line.m_nPitch, line.m_nRoll, line.m_nScale, line.m_nVariant, line.m_nUnitLevel);
    // Both values are written when either is set, since the second can be found only by its place
    // after the first.
    if (line.m_nStoneValue1 != -1 || line.m_nStoneValue2 != -1) {
        CSStringA strStone;
        strStone.Format(" %d %d", line.m_nStoneValue1, line.m_nStoneValue2);
        strOut += strStone;
    }
}

int ReadStoreableLinePosition(const char* szLine, int32_t& nX, int32_t& nY, int32_t& nZ)
{
    SStoreableLine line;
    const int nRead = ReadStoreableLine(szLine, line);
    // Six fields are the name, hit points, group, x, y and z. A line that breaks off after y
    // counts five, and even its good x and y are given as 0.
    const bool bHasPosition = nRead >= 6;
    nX = bHasPosition ? line.m_nX : 0;
    nY = bHasPosition ? line.m_nY : 0;
    nZ = bHasPosition ? line.m_nZ : 0;
    return nRead;
}
