#pragma once
// The names the screens show for item and object templates and for world objects, in one place so that
// the HUD, the name labels, the item screens and the character list agree. Every name comes from a
// translate key; a variant of a thing without its own translation shares its group's first template's.
// Main thread only.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

class CStoreable;

// The key that names a template: "translate" and the template's name, or its group's first template's
// name when the language lacks the first and has the second. Empty for id 0 and for an id beyond its
// group.
CSStringA GetTemplateNameKey(uint32_t nTemplateId);
// The translation of the template's key (the key itself when the language lacks it); empty for id 0 and
// for an id beyond its group.
void GetTemplateDisplayName(uint32_t nTemplateId, CSStringW& strText);
// The translation of the template's key, or the template's own name where the language has neither key.
CSStringW GetTemplateNameOrOwn(uint32_t nTemplateId);
// A stored name as it is, or its translation when it is a translate key.
CSStringW GetNameOrTranslation(const CSStringW& strName);

// What an object offers to be named by, each empty (or 0, or -1) when it has none.
struct SDisplayNameSource {
    // A name given to this one object; one that begins with "translate" is a key.
    CSStringW m_strCustomName;
    // The name of an alchemy formula the local hero knows that the object (a potion) was brewed by.
    CSStringW m_strFormulaName;
    // The template a named item refers to.
    uint32_t m_nNamedTemplate = 0;
    // A unit's NPC number.
    int32_t m_nNpcNumber = -1;
    uint32_t m_nTemplateId = 0;
};
// The first of the names that gives a text: the custom name, the formula's name, the named template's
// name, the NPC's key ("translateNPCName%d" above 999, else "translateNPC_%d") when the language has it,
// then the object's own template's name.
void GetDisplayName(const SDisplayNameSource& source, CSStringW& strText);
// The display name of a world object: its template's, as the objects of this world carry no other name.
void GetObjectDisplayName(const CStoreable& object, CSStringW& strText);
