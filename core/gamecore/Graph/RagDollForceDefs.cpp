/*
 * Turns the definition text into two tables held by one static record, and draws randomised forces
 * from their entries. Loading reads the file into memory and hands it to the parser, which sends
 * each line to the header, locator or force reader according to the section last opened. The
 * finders give indexes into the tables, and the two draw functions work on an entry the caller
 * passes in. A new parse replaces both tables, so indexes and references taken earlier must not be
 * kept across it. Both draw functions use up values of the shared C generator, so adding, removing
 * or reordering a draw changes the results that follow.
 */
#include "gamecore/Graph/RagDollForceDefs.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/StdLib/Buffer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

namespace {

// The line buffer is one character larger, for the terminator.
constexpr int LINE_CHARS = 2047;
constexpr const char* LOCATOR_SECTION = "forcelocators";
constexpr int MIN_HIT_STRENGTH = 5;

struct SRagDollDefs {
    std::vector<CRagDollForceSetDef> arrSets;
    std::vector<CRagDollLocatorsDef> arrLocators;
};

SRagDollDefs& Defs()
{
    static SRagDollDefs s_defs;
    return s_defs;
}

std::string Trimmed(const char* pBegin, const char* pEnd)
{
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // have.
    while (pBegin < pEnd && isspace(uint8_t(*pBegin)))
        ++pBegin;
    while (pEnd > pBegin && isspace(uint8_t(pEnd[-1])))
        --pEnd;
    return std::string(pBegin, pEnd);
}

const char* SkipSpace(const char* p)
{
    while (*p && isspace(uint8_t(*p)))
        ++p;
    return p;
}

// One component: a number or "min:max" (spaces allowed around ':'); false when malformed.
bool ReadComponent(const char*& p, float& fMin, float& fMax)
{
    // Without a colon, p stays right behind the number and the range collapses: "2" gives 2 and 2,
    // "1.5 : 3" gives 1.5 and 3. The bounds are kept as written, not put in order.
    p = SkipSpace(p);
    char* pEnd = nullptr;
    fMin = float(strtod(p, &pEnd));
    if (pEnd == p)
        return false;
    p = pEnd;
    const char* pAfter = SkipSpace(p);
    fMax = fMin;
    if (*pAfter != ':')
        return true;
    pAfter = SkipSpace(pAfter + 1);
    fMax = float(strtod(pAfter, &pEnd));
    if (pEnd == pAfter)
        return false;
    p = pEnd;
    return true;
}

// One locator force; false when malformed (the line ends there).
bool ReadLocatorForce(const char*& p, CRagDollLocatorForceDef& force)
{
    // "Head 0 -1:1 5" gives the name Head, minimum (0, -1, 5) and maximum (0, 1, 5). On failure p
    // may stand in the middle of the entry, so the caller has to give up the rest of the line.
    p = SkipSpace(p);
    const char* pName = p;
    while (*p && !isspace(uint8_t(*p)))
        ++p;
    if (p == pName || !*SkipSpace(p))
        return false;
    force.strLocator.assign(pName, p);
    float afMin[3], afMax[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !*SkipSpace(p))
            return false;
        if (!ReadComponent(p, afMin[i], afMax[i]))
            return false;
    }
    force.vMin = {afMin[0], afMin[1], afMin[2], 0};
    force.vMax = {afMax[0], afMax[1], afMax[2], 0};
    return true;
}

// False when the line holds text that is no force (the forces before it are kept).
bool ParseForceLine(const char* szLine, CRagDollForceSetDef& set)
{
    CRagDollForceDef line;
    const char* p = szLine;
    bool bWhole = true;
    while (*SkipSpace(p)) {
        CRagDollLocatorForceDef force;
        if (!ReadLocatorForce(p, force)) {
            bWhole = false;
            break;
        }
        line.arrForces.push_back(force);
    }
    // A line without a single complete force is not stored, so a random pick of a line never lands
    // on an empty one.
    if (!line.arrForces.empty())
        set.arrLines.push_back(std::move(line));
    return bWhole;
}

// False for a line without '='.
bool ParseLocatorLine(const char* szLine)
{
    const char* pEquals = strchr(szLine, '=');
    if (!pEquals)
        return false;
    CRagDollLocatorsDef locators;
    locators.strName = Trimmed(szLine, pEquals);
    const char* p = pEquals + 1;
    // Slots go by position: "a;;b" leaves slot 1 empty and puts b in slot 2. Names after the
    // eighth are dropped, and the line still counts as read.
    for (int nSlot = 0; nSlot < RAG_DOLL_LOCATOR_SLOTS && *p; ++nSlot) {
        const char* pEnd = strchr(p, ';');
        if (!pEnd)
            pEnd = p + strlen(p);
        locators.astrLocators[nSlot] = Trimmed(p, pEnd);
        p = *pEnd ? pEnd + 1 : pEnd;
    }
    Defs().arrLocators.push_back(std::move(locators));
    return true;
}

// Opens a section: the locator list (-1), or a new force set (its index). A line without ']' changes
// nothing (false).
bool ParseHeader(const char* szLine, int& nSection)
{
    // The caller must pass text that contains '[', since the search for ']' starts from the place
    // found here.
    const char* pOpen = strchr(szLine, '[');
    const char* pClose = strchr(pOpen, ']');
    if (!pClose)
        return false;
    const std::string strName = Trimmed(pOpen + 1, pClose);
    if (strcasecmp(strName.c_str(), LOCATOR_SECTION) == 0) {
        nSection = -1;
        return true;
    }
    // A repeated name opens another set instead of extending the first, and a search by name keeps
    // finding the earlier one.
    Defs().arrSets.push_back({strName, {}});
    // An index survives the growth of the table; a pointer to the set could dangle after the next
    // header.
    nSection = int(Defs().arrSets.size()) - 1;
    return true;
}

template <class TTable>
int FindByName(const TTable& arrTable, const char* szName)
{
    if (!szName)
        return -1;
    for (size_t i = 0; i < arrTable.size(); ++i)
        if (strcasecmp(arrTable[i].strName.c_str(), szName) == 0)
            return int(i);
    return -1;
}

// The factor is 1/999, so the 1000 possible draws run from 0 to 1 with both ends reachable.
float DrawShare()
{
    return float(CrtRand() % 1000) * 0.001001001001001001f;
}

// One list serves both the constructor, which takes the defaults from it, and the console
// registration. The fields have no initialisers of their own, so a new field needs an entry here
// or it starts with an indeterminate value.
std::vector<SConsoleDecl> DescribeRagDollSettings(SRagDollSettings& v)
{
    return {
        ConsoleVar("RagDoll.ActivateAge", v.nActivateAge, 2,
                   "age at which a doll stops following the animation and is simulated"),
        ConsoleVar("RagDoll.FreezeAge", v.nFreezeAge, 300, "age at which a permanent doll freezes; 0 builds no dolls"),
        ConsoleVar("RagDoll.MaxLive", v.nMaxLive, 2147483647, "no doll is built while this many run"),
        ConsoleVar("RagDoll.ForceRandomMode", v.nForceRandomMode, 0, "how force ranges are drawn"),
        ConsoleVar("RagDoll.MaxDistance", v.nMaxDistance, 1024,
                   "world units from the local hero beyond which no doll is built"),
        ConsoleVar("RagDoll.HitImpulse", v.fHitImpulse, 350.0f, "base strength of a hit impulse"),
        ConsoleVar("RagDoll.LeftFootHeightOffset", v.nLeftFootHeightOffset, -5,
                   "added to measured \"LeftFoot\" heights (world units)"),
    };
}

bool RegisterRagDollConsoleEntries()
{
    const SConsoleDecl commands[] = {
        ConsoleCommand("RagDoll.ReloadForceDefs", LoadRagDollForceDefs, "reloads the rag dolls' force definitions"),
    };
    // The reload command is registered only if the console took the variables.
    return RegisterConsoleDecls(DescribeRagDollSettings(RagDollSettings())) && RegisterConsoleDecls(commands);
}

[[maybe_unused]] const bool s_bRagDollConsoleRegistered = RegisterRagDollConsoleEntries();

// The vector of direction byte theta with length f: (f sin, f cos).
void Turned(c_VECTOR& v, uint8_t nTheta, float f)
{
    v.x = f * MathTables().arrSin[nTheta];
    v.y = f * MathTables().arrCos[nTheta];
}

} // namespace

SRagDollSettings::SRagDollSettings()
{
    ApplyConsoleDefaults(DescribeRagDollSettings(*this));
}

SRagDollSettings& RagDollSettings()
{
    static SRagDollSettings s_settings;
    return s_settings;
}

int ParseRagDollForceDefs(const char* pText, int nSize)
{
    Defs() = {};
    // The stream wants writable data and the addresses of pointer and length, so the const text is
    // copied; a negative size counts as empty text.
    std::vector<uint8_t> arrCopy(pText, pText + std::max(nSize, 0));
    uint8_t* pData = arrCopy.data();
    int nLength = int(arrCopy.size());
    CSBuffer stream(&pData, &nLength, STREAM_READ);
    // -2: before the first header, -1: the locator list, else the force set's index.
    int nSection = -2;
    int nIgnored = 0;
    char szLine[LINE_CHARS + 1];
    while (stream.IsOk()) {
        stream.ReadTextLine(szLine, LINE_CHARS);
        // An empty string ends the parse; a blank line inside the text still holds its line feed
        // and gets past this test.
        if (!szLine[0])
            break;
        const char* pFirst = SkipSpace(szLine);
        // The reader hands a blank line back as a lone line feed: it is no line of the file's form.
        if (!*pFirst)
            continue;
        bool bRead = true;
        if (*pFirst == '[')
            bRead = ParseHeader(pFirst, nSection);
        else if (nSection == -1)
            bRead = ParseLocatorLine(szLine);
        else if (nSection >= 0)
            bRead = ParseForceLine(szLine, Defs().arrSets[size_t(nSection)]);
        else
            bRead = false;
        // A force line that breaks off counts once here even though its leading forces were kept.
        nIgnored += bRead ? 0 : 1;
    }
    return nIgnored;
}

void LoadRagDollForceDefs()
{
    // Cleared here as well, because a file that cannot be opened never reaches the parser and the
    // old definitions would stay.
    Defs() = {};
    c_MX_FILE* pFile = OpenResourceFile(RAG_DOLL_FORCE_FILE, false, true);
    if (!pFile)
        return;
    std::vector<char> arrText(size_t(std::max(pFile->GetSize(), 0)));
    // Only the bytes really read are parsed, so a short read does not add the buffer's zero
    // filling to the text.
    const int nRead = arrText.empty() ? 0 : pFile->Read(arrText.data(), int(arrText.size()));
    pFile->Release();
    const int nIgnored = ParseRagDollForceDefs(arrText.data(), std::max(nRead, 0));
    if (nIgnored > 0)
        REPORT_ERROR("Rag-doll force definitions %s: %d lines are neither sections, locator lists nor forces; "
                     "they are left out", RAG_DOLL_FORCE_FILE, nIgnored);
}

int FindRagDollForceSet(const char* szName)
{
    return FindByName(Defs().arrSets, szName);
}

int FindRagDollLocators(const char* szName)
{
    return FindByName(Defs().arrLocators, szName);
}

const std::vector<CRagDollForceSetDef>& GetRagDollForceSets()
{
    return Defs().arrSets;
}

const std::vector<CRagDollLocatorsDef>& GetRagDollLocatorLists()
{
    return Defs().arrLocators;
}

std::vector<SRagDollForce> DrawForceSetForces(const CRagDollForceSetDef& set, int nLine, int nMode,
                                              uint8_t nDirection)
{
    std::vector<SRagDollForce> arrOut;
    const int nLines = int(set.arrLines.size());
    if (nLines == 0)
        return arrOut;
    // A valid index uses up no draw.
    if (nLine < 0 || nLine >= nLines)
        nLine = CrtRand() % nLines;
    // Modes other than 0, 1 and 2 leave t at 0, which yields the minimums. With t = 0.5, a range
    // 10:20 gives 15.
    float t = nMode == 0 ? DrawShare() : 0.0f;
    const float s = MathTables().arrSin[nDirection], c = MathTables().arrCos[nDirection];
    for (const CRagDollLocatorForceDef& def : set.arrLines[size_t(nLine)].arrForces) {
        if (nMode == 1)
            t = DrawShare();
        const float afMin[3] = {def.vMin.x, def.vMin.y, def.vMin.z};
        const float afMax[3] = {def.vMax.x, def.vMax.y, def.vMax.z};
        float af[3];
        for (int i = 0; i < 3; ++i) {
            // A fixed component is skipped before the draw, so in mode 2 only real ranges use up
            // random values.
            if (afMin[i] == afMax[i]) {
                af[i] = afMin[i];
                continue;
            }
            if (nMode == 2)
                t = DrawShare();
            af[i] = afMin[i] + t * (afMax[i] - afMin[i]);
        }
        // Turns the force about z so that its y axis points along the unit's direction: with s = 1
        // and c = 0, (0, 5) becomes (5, 0). Height is unchanged.
        arrOut.push_back({def.strLocator, {af[0] * c + af[1] * s, af[1] * c - af[0] * s, af[2], 0}});
    }
    return arrOut;
}

// The main strength F is the base varied by up to a tenth either way, times c percent: base 350
// and c = 50 give 157.5 to 192.5. The other impulses are fractions of F.
std::vector<SRagDollForce> DrawHitImpulses(const CRagDollLocatorsDef& locators, uint8_t a, int8_t b, int c,
                                           uint8_t d, float fBase)
{
    std::vector<SRagDollForce> arrOut;
    if (c < MIN_HIT_STRENGTH)
        return arrOut;
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += locators.astrLocators[i].empty() ? 0 : 1;
    // Leaves before the first draw, and keeps the remainders below from dividing by zero.
    if (n == 0)
        return arrOut;
    // Every share is a fresh draw, in this order: the strength, the slots, then per impulse its angle,
    // its strength share (where it has one) and its height share.
    const float F = (fBase + DrawShare() * fBase * 0.2f - fBase * 0.1f) * float(c) * 0.01f;
    const int m = CrtRand() % n;
    int nSecond = -1;
    if (n > 1 && CrtRand() % 2 == 0) {
        nSecond = CrtRand() % n;
        // Steps on with wrap-around so the second slot differs from the first: with n = 3 and m =
        // 2, a drawn 2 becomes 0.
        if (nSecond == m)
            nSecond = (nSecond + 1) % n;
    }
    const auto push = [&](int nSlot, uint8_t nTheta, float fLength, float fLift) {
        c_VECTOR v{0, 0, 0, 0};
        Turned(v, nTheta, fLength);
        // Drawn after the caller's angle and strength, which keeps the order of draws stated
        // above.
        v.z = DrawShare() * fLength * 0.1f + fLift;
        arrOut.push_back({locators.astrLocators[nSlot], v});
    };
    // Impulses come out in slot order, so the secondary one may be drawn and stored before the
    // main one.
    for (int j = 0; j < 4; ++j) {
        if (j == m) {
            // 16 to 31 steps to one side of the hit direction; the secondary impulse goes 32 to 95
            // steps to the other. The byte wraps, so 250 + 20 becomes 14.
            const uint8_t nTheta = uint8_t(a + CrtRand() % 16 + 16);
            // The 0.05 F taken off centres the random height of 0 to 0.1 F that push adds, leaving
            // b * F / 64 give or take 0.05 F.
            push(j, nTheta, F, float(b) * F / 64.0f - F * 0.05f);
        }
        if (j == nSecond) {
            const uint8_t nTheta = uint8_t(a - CrtRand() % 64 - 32);
            // G lies between a third and two thirds of F, but its lift below still follows F, at
            // half the main impulse's pitch share.
            const float G = float(DrawShare() * F * 0.3333333333333333) + F * 0.33333334f;
            push(j, nTheta, G, float(b) * F / 128.0f);
        }
    }
    // About half of the hits also push one pair of limbs.
    if (CrtRand() % 2 != 0)
        return arrOut;
    const int nFirst = CrtRand() % 2 == 1 ? 4 : 6;
    const int D = CrtRand() % 2 == 1 ? 0 : 128;
    for (int k = 0; k < 2; ++k) {
        if (locators.astrLocators[nFirst + k].empty())
            continue;
        // Goes by the unit's facing, not the hit direction: the first limb gets -16 to 15 steps
        // around d + D, the second 112 to 143, so the two are pushed roughly opposite ways. D
        // swaps them.
        const uint8_t nTheta = uint8_t(CrtRand() % 32 + d + D + (k == 0 ? -16 : 112));
        // Half to full F, with no lift beyond the random share in push.
        push(nFirst + k, nTheta, F * (1.0f + DrawShare()) / 2.0f, 0.0f);
    }
    return arrOut;
}
