#pragma once
// Character body proportions changed per bone. A scaler template file (".txt") lists adjustable
// properties (one slider each) with their value ranges and the bones they change; given one slider
// position per template, the templates combine into one list of bone scalers. A binary scaler file
// holds an already combined list. Combined sets are cached by file name for the run; the render
// device's release frees them all. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"

// Slider positions, one per template (the form heroes keep them in).
using CScalerValues = CSArray<float, float>;

// One bone change: in a template line the influences, in a combined list the results (scale a
// product, rotation and offset sums).
struct SBoneScaler {
    CSStringA boneName;
    float scale[4] = {};
    float rotation[4] = {};
    float offset[4] = {};
    // In a template line 1 for an inverted effect ('L'); in a combined list always 1.
    int32_t flag = 0;
};

struct SScalerTemplate {
    CSStringA name;
    CSArray<SBoneScaler> lines;
    float scaleMin = 0.33f, scaleMax = 3.0f;
    float rotationMin = 0.0f, rotationMax = 360.0f;
    float offsetMin = -100.0f, offsetMax = 100.0f;
};

class CCharacterScalers {
public:
    ~CCharacterScalers();
    // Combines the kept templates again with new slider positions; nothing without either.
    void Recombine(const CScalerValues* pValues);

    int32_t useCount = 1;
    CSStringA name;
    CSArray<SBoneScaler> bones;
    // Owned; empty unless the templates were kept.
    CSArray<SScalerTemplate*> templates;
};

// The set of a file with one use counted: a cached one when the name is cached (whatever the values),
// else a new one (private when values were given for a text file, else entered in the cache).
CCharacterScalers* GetCharacterScalers(const char* szName, const CScalerValues* pValues, bool bKeepTemplates);
// Lowers the set's use count (null: nothing). A private set goes with its last use; cached sets stay
// until FreeAllCharacterScalers.
void ReleaseCharacterScalers(CCharacterScalers* pSet);
// Default slider positions and names of a text file's templates; 0 (both empty) for another name or
// a file that cannot be opened.
int ReadScalerTemplateList(const char* szName, CScalerValues& arrDefaults, CSArray<CSStringA>& arrNames);
// The pattern with its last "[lo-hi]" group replaced by lo + random % (hi - lo + 1).
CSStringA PickNameVariant(const char* szPattern, int nRandom);
// Destroys every cached set.
void FreeAllCharacterScalers();

// The steps, for tests and tools.
int ParseScalerTemplateFile(const char* szName, CSArray<SScalerTemplate*>& arrTemplates);
void FreeScalerTemplates(CSArray<SScalerTemplate*>& arrTemplates);
int ReadBoneScalerFile(const char* szName, CCharacterScalers& set);
void CombineScalerTemplates(CSArray<SBoneScaler>& arrOut, const CSArray<SScalerTemplate*>& arrTemplates,
                            const CScalerValues* pValues);
float GetScalerDefaultPosition(const SScalerTemplate& tmpl);
// Kind 0 scale, 1 rotation, 2 offset.
float GetScalerValue(const CScalerValues* pValues, int nIndex, int nKind, const SScalerTemplate& tmpl);
