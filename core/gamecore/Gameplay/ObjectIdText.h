#pragma once
// Objects named in text. An object id is a parameter name with optional numbers and a list of
// sub-objects ("Knight(3)#Sword(2,1,0),NULL,Shield(1,0)"); script natives, the hero code and level
// files turn it into an object-id record. An object text line ("Storeable name hp group x y z ...")
// is how a level file stores one placed object.
//
// Both grammars read their input bounded: names longer than their buffers and numbers outside 32 bits
// are refused, never cut or overrun.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"

constexpr int OBJECT_ID_SLOTS = 13;
// Longest parameter name of an object id, and longest object-id text of an object text line.
constexpr int OBJECT_ID_MAX_NAME = 511;
constexpr int OBJECT_LINE_MAX_NAME = 1023;

// The object-id record.
struct SUnitCreateParams {
    struct SSlot {
        uint32_t m_nParamsId = 0; // 0 for an empty slot
        int32_t m_nLevel = 1;
        int32_t m_nClass = 0;
        int32_t m_nGrade = 0;
        uint8_t m_nExtra = 0;
        int32_t m_nValue = -1;
    };

    uint32_t m_nParamsId = 0;
    int32_t m_nUnitLevel = 1;
    // A unit's equipment by slot; for an equipment object, slot 0 is the equipment itself and
    // m_nParamsId the artefact that shows it in the world.
    SSlot m_aSlots[OBJECT_ID_SLOTS];
};

// Resets a record: params id 0, unit level 1, every slot empty with its defaults.
void InitUnitCreateParams(SUnitCreateParams& record);

// How the editor game kind treats object ids: errors go to the trace log, and with bLenient an error
// in naming a sub-object ends the list but keeps what was read. Off by default.
void SetObjectIdTextMode(bool bEditor, bool bLenientSubObjects);

// Fills the record from an object id; 1 on success, 0 on error with the message in *pstrError when
// given. Parameter names are looked up in the loaded parameter file.
int ParseObjectId(const char* szText, SUnitCreateParams& record, CSStringA* pstrError = nullptr);
// The same for an object id a script names, which must name a whole object: an equipment artefact named
// without its equipment ("AxeArtefact") would lie in the world as an empty holder no hero can take, or
// stand in a list as a ware nobody can wear, so it is refused with an error report that names it.
int ParseScriptObjectId(const char* szText, SUnitCreateParams& record);
// The object-id text of a record; empty when its params id is 0.
void FormatObjectId(const SUnitCreateParams& record, CSStringA& strOut);

// The fields of an object text line, in line order.
struct SStoreableLine {
    CSStringA m_strName;         // the object id
    int32_t m_nHitPointsPercent = 100;
    int32_t m_nGroupIndex = -1;
    int32_t m_nX = 0, m_nY = 0, m_nZ = 0;
    int32_t m_nHeightOffset = 0;
    int32_t m_nYaw = 0, m_nPitch = 0, m_nRoll = 0;
    int32_t m_nScale = -1;       // percent, -1 = from the model name
    int32_t m_nVariant = -1;     // -1 = from the model name (variant 255)
    int32_t m_nUnitLevel = 0;    // a CUnit's level, 0 for other objects
    int32_t m_nStoneValue1 = -1; // rolling stones only (the stored values / 100); -1 when absent
    int32_t m_nStoneValue2 = -1;
};

// Reads an object text line; returns the fields read after the word "Storeable" (the name counts as
// one, at most 15), 0 when the line does not start with it. A name longer than OBJECT_LINE_MAX_NAME
// or a field that is not a 32-bit decimal integer ends the reading there.
int ReadStoreableLine(const char* szLine, SStoreableLine& line);
// Writes the line: 13 fields, or 15 with both stone values.
void FormatStoreableLine(const SStoreableLine& line, CSStringA& strOut);
// The name and the first five numbers; returns the fields read, with x, y, z 0 when fewer than 6.
int ReadStoreableLinePosition(const char* szLine, int32_t& nX, int32_t& nY, int32_t& nZ);
