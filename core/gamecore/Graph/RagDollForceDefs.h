#pragma once
// Rag-doll force definitions: the text file "Physic\RagDollForceDef.txt" with its force sets (lines of
// per-locator force ranges that push a dying body) and its locator lists (per rag-doll description, the
// eight locators a hit impulse goes to), and the forces drawn from them. Read at start-up and by the
// reload command; main thread only.
//
// File lines (comments removed, empty lines skipped, at most 2047 characters): "[name]" opens a force
// set, "[ForceLocators]" (any case) the locator list; inside the list "name = loc;loc;..." (up to eight);
// inside a set "locator x y z locator x y z ...", each component a number or "min:max". A malformed
// entry ends its line and keeps the entries before it; anything before the first header is ignored.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

class c_RAG_DOLL;

constexpr const char* RAG_DOLL_FORCE_FILE = "Physic\\RagDollForceDef.txt";
constexpr int RAG_DOLL_LOCATOR_SLOTS = 8;

struct CRagDollLocatorForceDef {
    std::string strLocator;
    c_VECTOR vMin;  // w 0
    c_VECTOR vMax;
};

// The forces of one line of a set.
struct CRagDollForceDef {
    std::vector<CRagDollLocatorForceDef> arrForces;
};

struct CRagDollForceSetDef {
    std::string strName;
    std::vector<CRagDollForceDef> arrLines;
};

// Slots 0-3 take the main and secondary hit impulses, 4-5 and 6-7 are two pairs of limbs.
struct CRagDollLocatorsDef {
    std::string strName;
    std::string astrLocators[RAG_DOLL_LOCATOR_SLOTS];
};

// A force for a named locator of the doll.
struct SRagDollForce {
    std::string strLocator;
    c_VECTOR vForce;
};

// The console variables that steer rag dolls ("RagDoll.ActivateAge" ...), process-wide.
struct SRagDollSettings {
    // Every field is a console variable and takes its default from the console description.
    SRagDollSettings();

    int nActivateAge;
    int nFreezeAge;
    int nMaxLive;
    int nForceRandomMode;
    int nMaxDistance;
    float fHitImpulse;
    int nLeftFootHeightOffset;
};
SRagDollSettings& RagDollSettings();

// Empties both tables and reads the file through the virtual file system; a missing file leaves them
// empty, silently; lines it cannot read are left out and said once.
void LoadRagDollForceDefs();
// Empties both tables and reads the text; the count of lines that are none of its forms.
int ParseRagDollForceDefs(const char* pText, int nSize);
// First entry of that name (without case); -1 for none or a null name.
int FindRagDollForceSet(const char* szName);
int FindRagDollLocators(const char* szName);
const std::vector<CRagDollForceSetDef>& GetRagDollForceSets();
const std::vector<CRagDollLocatorsDef>& GetRagDollLocatorLists();

// The forces of line nLine of a set (a negative or too large index draws one), each component drawn
// between its minimum and maximum by the mode (0 one draw for the doll, 1 one per locator force, 2 one
// per ranged component, other values the minimums), turned by the unit's direction byte. Draws come
// from the C generator. Nothing for a set without lines.
std::vector<SRagDollForce> DrawForceSetForces(const CRagDollForceSetDef& set, int nLine, int nMode,
                                              uint8_t nDirection);
// The impulses of a hit from direction byte a with pitch byte b and strength c (percent, already
// scaled by the look's impact percentage) on a unit facing d, over a locator list; nothing when c is
// below 5 or slots 0-3 are all empty. fBase is the hit impulse's base strength.
std::vector<SRagDollForce> DrawHitImpulses(const CRagDollLocatorsDef& locators, uint8_t a, int8_t b, int c,
                                           uint8_t d, float fBase);
