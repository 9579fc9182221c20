#pragma once
// What a loaded interface set shares: the template, texture, cue and font lists, the named custom data and
// the per-dialog template defines. The set file reader fills them; UnloadInterfaceSetData empties them
// (LoadInterfaceSet unloads the previous set first). One process-wide instance, reached through
// InterfaceSet(). Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Items/EffectSizeCache.h"

#include <set>
#include <string>
#include <vector>

class CItemTemplate;
class CInterfaceFont;
class c_D3DTEXTURE;

// A named list of strings of the set ("BkgLinks", "MapMaskTexture", the sound cues ...).
class CInterfaceCustomData : public CSRefBase {
public:
    CSStringA m_strName;
    CSArray<CSStringA> m_arrStrings;
};

// Which template and offset every control of one dialog resource takes, and what it forces on or off.
class CDialogTemplateDefines : public CSRefBase {
public:
    struct CItemID2Template {
        int32_t nItemId = 0;
        int32_t nTemplate = 0;
        int32_t nOffsetX = 0;
        int32_t nOffsetY = 0;
    };
    int32_t m_nDialogId = -1;
    int32_t m_nTemplate = -1;  // -1: the dialog keeps the template it was given
    int32_t m_nBackgroundOn = 0;
    int32_t m_nBackgroundOff = 0;
    int32_t m_nBackdropOn = 0;
    int32_t m_nBackdropOff = 0;
    // In ascending item id (the set file's order).
    std::vector<CItemID2Template> m_arrItems;
};

struct SInterfaceSetData {
    SInterfaceSetData();
    CSArray<CItemTemplate*> arrTemplates;    // by template index; unused indexes hold null
    CSArray<c_D3DTEXTURE*> arrTextures;      // file order; template pieces refer to them by index
    CSArray<CSStringA> arrTextureNames;      // the file names of arrTextures, in the same order
    // Every image the set's texts have shown, sorted by address, one reference each: an image stays
    // loaded while the set is, however often the texts that show it are built again.
    CSArray<c_D3DTEXTURE*> arrTextImages;
    CSArray<CInterfaceFont*> arrFonts;       // file order; a look's font index refers to them
    std::set<std::string> setFaultsReported; // faults of the set's data already reported, once each
    CSArray<CRef<CSRefBase>> arrWaves;       // cues in file order (null for an unknown cue); a look's sound index
    CRef<CSRefBase> arrCustomWaves[10];      // the custom sounds, made on first use
    CSMap<CSStringA, const char*, CRef<CInterfaceCustomData>, const CRef<CInterfaceCustomData>&> mapCustomData;
    CSMap<int, int, CRef<CDialogTemplateDefines>, const CRef<CDialogTemplateDefines>&> mapDialogDefines;
    // Effect sizes by effect file name, while a set file is read.
    CEffectSizeMap mapEffectSizes;
};

SInterfaceSetData& InterfaceSet();

// Stores a template at its index (the list grows); an earlier template there is deleted.
void SetInterfaceTemplate(int nIndex, CItemTemplate* pTemplate);
// Deletes templates and fonts, releases textures and cues, empties custom data and defines.
void UnloadInterfaceSetData();
// Adds an image a text shows to the set's text images, with a reference of the set's own, the first time
// the set sees it.
void KeepInterfaceTextImage(c_D3DTEXTURE* pTexture);

// Reads one custom data entry or one dialog defines entry of a set file and stores it in its map.
// Lengths and counts are checked against the bytes left in the stream: a name or string longer than
// 1031 bytes, a negative count, or a count the stream cannot hold is reported and the entry is dropped
// (false, and the stream is not trusted further).
class CSStream;
bool ReadCustomDataEntry(CSStream& stream);
bool ReadDialogDefinesEntry(CSStream& stream);

// Custom data: the first string of the entry (shared); false when missing or empty.
bool GetCustomDataString(const char* szName, CSStringA& strOut);
// Every string of the entry; false when missing.
bool GetCustomDataStrings(const char* szName, CSArray<CSStringA>& arrOut);

// The interface's custom sounds, by index.
constexpr int CUSTOM_WAVE_PAD_SELECT = 0;
constexpr int CUSTOM_WAVE_SCROLL_LIST = 1;
constexpr int CUSTOM_WAVE_OPEN_CLOSE_COMBO = 2;
constexpr int CUSTOM_WAVE_SET_SLIDER = 3;
constexpr int CUSTOM_WAVE_SCROLL_SLIDER = 4;
constexpr int CUSTOM_WAVE_CUSTOM_1 = 5;
constexpr int CUSTOM_WAVE_CUSTOM_2 = 6;
constexpr int CUSTOM_WAVES = 10;
// The cue of custom sound nIndex (0-9), named by its custom data entry ("CustomWaveXCtrlSelect" ...) and
// made on the first call; null for another index or a missing entry (tried again next time).
CSRefBase* GetInterfaceCustomWave(int nIndex);
// Plays custom sound nIndex once (nothing without it).
void PlayInterfaceCustomWave(int nIndex);
// The cue a template's look for a state names (state 0's look when the state has none); null for no or a
// negative sound index.
CSRefBase* GetTemplateStateWave(const CItemTemplate* pTemplate, uint16_t nState);
// Plays that cue once.
void PlayTemplateStateWave(const CItemTemplate* pTemplate, uint16_t nState);
// The slider's looped sound (custom sound 4) started and stopped.
void StartSliderSound();
void StopSliderSound();

// Dialog defines: the dialog's template index (-1 without defines), the forced switches (0 without).
int GetDialogTemplateIndex(int nDialogId);
int GetDialogBackgroundOn(int nDialogId);
int GetDialogBackgroundOff(int nDialogId);
int GetDialogBackdropOn(int nDialogId);
int GetDialogBackdropOff(int nDialogId);
// The template and offsets the dialog's defines give an item id; false when none.
bool FindItemTemplateDefine(int nDialogId, int nItemId, int& nTemplate, int& nOffsetX, int& nOffsetY);
