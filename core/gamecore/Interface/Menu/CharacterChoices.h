#pragma once
// What the character customisation offers, read from the parameter file: the hero templates of a kind
// and race, their names and values, the body meshes (looks) of a template with the sizes of their
// choice lists and their two scaler sets, and the frame ranges of a template's animations. Main thread
// only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Hero/HeroKinds.h"

struct SCharacterCreationParams;

constexpr int HERO_SKILLS = 40;

uint32_t GetHeroKindFlags(uint32_t nTemplateId);
// Hero templates in group order (group 0 and groups marked for no search skipped) whose flags share a bit
// with the mask and, with nRace >= 0, whose race is nRace + 1; with bFirstOnly the walk stops at the first.
void ListHeroTemplates(uint32_t nKindMask, int nRace, bool bFirstOnly, CSArray<uint32_t>& arrTemplates);
// The translated name: "translate" + the template's name, else that of its group's first template when
// only that one has a text; with bKindSuffix the network kind's suffix follows.
CSStringW GetHeroTemplateName(uint32_t nTemplateId, bool bKindSuffix);
// The template's points, base attributes and base skills into the record.
void CopyHeroTemplateValues(uint32_t nTemplateId, SCharacterCreationParams& params);
// The template's body meshes (look ids) in their stored order.
void ListBodyMeshes(uint32_t nTemplateId, CSArray<uint32_t>& arrBodies);
// The numbers of skill names the description lists: skills the template has (value at least 1), in order,
// without the skills 0, 1, 3 and 9; at most five.
void ListDescribedSkills(uint32_t nTemplateId, CSArray<int>& arrSkills);

// The sizes of a body mesh's choice lists.
struct SBodyChoiceCounts {
    int nHair = 0;
    int nHairColour = 0;
    int nSkinColour = 0;
    int nEyeColour = 0;
};
SBodyChoiceCounts GetBodyChoiceCounts(uint32_t nBodyId);
// The names and default values of scaler set nSet (0 the head's, 1 the body's) of a body mesh; false
// (both left as they were) when the body has no such definition.
bool ReadBodyScalers(uint32_t nBodyId, int nSet, CSArray<CSStringA>& arrNames, CSArray<float, float>& arrValues);

// The first and last frame of animation nAnimation of the template's animation table; false without one.
bool GetHeroAnimationRange(uint32_t nTemplateId, int nAnimation, int& nFirst, int& nLast);
