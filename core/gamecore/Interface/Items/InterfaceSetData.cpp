/*
 * Holds the data of the loaded interface set in one static struct and answers lookups into it by
 * index, name or dialog id. While a set is read, SetInterfaceTemplate and the two entry readers
 * fill it, and an entry reaches its map after it was read whole. Sounds are resolved from the same
 * data: a template's look gives an index into the wave list, while a custom sound is found through
 * its custom data name and then cached. UnloadInterfaceSetData drops what the lookups point into,
 * so a raw pointer taken from them must not be kept across it.
 */
#include "gamecore/Interface/Items/InterfaceSetData.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Stream.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceSound.h"

#include <algorithm>
#include <string>

namespace {

// The longest name or string of custom data (the original reader's buffer less its terminator).
constexpr int MAX_CUSTOM_TEXT = 1031;

// The pointer belongs to the map's reference and holds until the entry is replaced or the set is
// unloaded. Null means the dialog has no defines, which the getters below turn into their
// defaults.
const CDialogTemplateDefines* FindDefines(int nDialogId)
{
    const CRef<CDialogTemplateDefines>* pDefines = InterfaceSet().mapDialogDefines.FindValue(nDialogId);
    return pDefines ? pDefines->Get() : nullptr;
}

// A length-prefixed text of at most MAX_CUSTOM_TEXT bytes.
bool ReadCustomText(CSStream& stream, CSStringA& strOut)
{
    int32_t nLength = 0;
    if (!stream.ReadI32(nLength))
        return false;
    // The length is checked before the buffer is sized, so a damaged length can neither turn into
    // a huge size_t nor cause a large allocation.
    if (nLength < 0 || nLength > MAX_CUSTOM_TEXT) {
        REPORT_ERROR("Interface custom data text of %d bytes (at most %d)", nLength, MAX_CUSTOM_TEXT);
        return false;
    }
    std::string strText(size_t(nLength), '\0');
    if (nLength != 0 && stream.Read(strText.data(), nLength) != nLength) {
        REPORT_ERROR("Interface custom data text of %d bytes is cut short", nLength);
        return false;
    }
    // Assigning through c_str() ends the text at its first zero byte, though the stream has moved
    // past the full length: six bytes "abc", zero, "de" are stored as "abc".
    strOut = strText.c_str();
    return true;
}

} // namespace

SInterfaceSetData::SInterfaceSetData() = default;

SInterfaceSetData& InterfaceSet()
{
    // A function-local static is built on the first call, so code that runs during static
    // initialisation can use it too.
    static SInterfaceSetData s_set;
    return s_set;
}

// Takes ownership of pTemplate in every case; for a negative index it is deleted at once, so the
// caller must not use it afterwards.
void SetInterfaceTemplate(int nIndex, CItemTemplate* pTemplate)
{
    auto& arrTemplates = InterfaceSet().arrTemplates;
    if (nIndex < 0) {
        delete pTemplate;
        return;
    }
    // Index 50 on an empty list gives 51 slots. The new ones have to be null, because the slot is
    // deleted before it is filled and unloading deletes every slot.
    if (nIndex >= arrTemplates.GetSize())
        arrTemplates.SetSize(nIndex + 1);
    delete arrTemplates[nIndex];
    arrTemplates[nIndex] = pTemplate;
}

void UnloadInterfaceSetData()
{
    SInterfaceSetData& set = InterfaceSet();
    for (CItemTemplate* pTemplate : set.arrTemplates)
        delete pTemplate;
    set.arrTemplates.RemoveAll();
    ReleaseTextureList(set.arrTextures);
    set.arrTextureNames.RemoveAll();
    ReleaseTextureList(set.arrTextImages);
    IInterfaceTextEngine* pText = GetInterfaceTextEngine();
    for (CInterfaceFont* pFont : set.arrFonts)
        if (pText && pFont)
            pText->DeleteFont(pFont);
    set.arrFonts.RemoveAll();
    set.arrWaves.RemoveAll();
    // This is a fixed array, so its slots are released one by one. A cue left here would keep
    // GetInterfaceCustomWave from looking up the next set's name for that sound.
    for (CRef<CSRefBase>& pWave : set.arrCustomWaves)
        pWave.Release();
    set.mapCustomData.RemoveAll();
    set.mapDialogDefines.RemoveAll();
    set.setFaultsReported.clear();
}

void KeepInterfaceTextImage(c_D3DTEXTURE* pTexture)
{
    CSArray<c_D3DTEXTURE*>& arrImages = InterfaceSet().arrTextImages;
    // The binary search gives both the duplicate test and the insert position, which keeps the
    // list sorted. With images at 0x10 and 0x30, 0x20 finds 0x30 and goes in before it at index 1.
    // pTexture must not be null, since its count is raised directly.
    c_D3DTEXTURE** pAt = std::lower_bound(arrImages.begin(), arrImages.end(), pTexture);
    if (pAt != arrImages.end() && *pAt == pTexture)
        return;
    ++pTexture->m_nRefCount;
    arrImages.InsertAt(int(pAt - arrImages.begin()), pTexture);
}

CSRefBase* GetInterfaceCustomWave(int nIndex)
{
    // The order has to match the CUSTOM_WAVE_ constants: index 4, CUSTOM_WAVE_SCROLL_SLIDER, must
    // meet "CustomWaveScrollSlider".
    static const char* const CUSTOM_WAVE_KEYS[CUSTOM_WAVES] = {
        "CustomWaveXCtrlSelect", "CustomWaveScrollList", "CustomWaveOpenCloseCombo", "CustomWaveSetSlider",
        "CustomWaveScrollSlider", "CustomWaveCustom1", "CustomWaveCustom2", "CustomWaveCustom3",
        "CustomWaveCustom4", "CustomWaveCustom5"};
    if (nIndex < 0 || nIndex >= CUSTOM_WAVES)
        return nullptr;
    CRef<CSRefBase>& pWave = InterfaceSet().arrCustomWaves[nIndex];
    CSStringA strCue;
    // The custom data is searched just while the slot is empty; once a cue was made, later calls
    // return that same object.
    if (!pWave && GetCustomDataString(CUSTOM_WAVE_KEYS[nIndex], strCue))
        pWave = CRef<CSRefBase>(MakeInterfaceCue(strCue.GetText(), 1));
    return pWave.Get();
}

void PlayInterfaceCustomWave(int nIndex)
{
    PlayInterfaceCue(GetInterfaceCustomWave(nIndex));
}

CSRefBase* GetTemplateStateWave(const CItemTemplate* pTemplate, uint16_t nState)
{
    const CItemTemplate::CItemState* pState = pTemplate ? pTemplate->GetState(nState) : nullptr;
    const int nWave = pState ? pState->m_values.GetSoundIndex() : -1;
    const auto& arrWaves = InterfaceSet().arrWaves;
    // An index past the end of the wave list also gives null, so a look that names a missing cue
    // stays silent.
    return nWave >= 0 && nWave < arrWaves.GetSize() ? arrWaves[nWave].Get() : nullptr;
}

void PlayTemplateStateWave(const CItemTemplate* pTemplate, uint16_t nState)
{
    PlayInterfaceCue(GetTemplateStateWave(pTemplate, nState));
}

void StartSliderSound()
{
    PlayLoopedInterfaceCue(GetInterfaceCustomWave(CUSTOM_WAVE_SCROLL_SLIDER));
}

void StopSliderSound()
{
    // The cached cue is the one StartSliderSound used, so the stop reaches the sound that was
    // started.
    StopLoopedInterfaceCue(GetInterfaceCustomWave(CUSTOM_WAVE_SCROLL_SLIDER));
}

bool ReadCustomDataEntry(CSStream& stream)
{
    CRef<CInterfaceCustomData> pData(new CInterfaceCustomData);
    int32_t nCount = 0;
    if (!ReadCustomText(stream, pData->m_strName) || !stream.ReadI32(nCount))
        return false;
    if (nCount < 0) {
        REPORT_ERROR("Interface custom data %s has %d strings", pData->m_strName.GetText(), nCount);
        return false;
    }
    // Strings are read one by one, so a count the data cannot hold ends at the stream's end and never
    // sizes an allocation.
    for (int32_t i = 0; i < nCount; ++i) {
        CSStringA strText;
        if (!ReadCustomText(stream, strText))
            return false;
        pData->m_arrStrings.Add(strText);
    }
    const CSStringA strName = pData->m_strName;
    // Stored last, so a failed read leaves the map as it was. A second entry of the same name
    // replaces the first.
    InterfaceSet().mapCustomData[strName] = pData;
    return true;
}

// An entry is six 32-bit fields and a count, then four 32-bit fields per item: with three items,
// 28 + 48 = 76 bytes. The reads must keep this order, as nothing in the data marks a field.
bool ReadDialogDefinesEntry(CSStream& stream)
{
    CRef<CDialogTemplateDefines> pDefines(new CDialogTemplateDefines);
    int32_t nCount = 0;
    if (!stream.ReadI32(pDefines->m_nDialogId) || !stream.ReadI32(pDefines->m_nTemplate) ||
        !stream.ReadI32(pDefines->m_nBackgroundOn) || !stream.ReadI32(pDefines->m_nBackgroundOff) ||
        !stream.ReadI32(pDefines->m_nBackdropOn) || !stream.ReadI32(pDefines->m_nBackdropOff) ||
        !stream.ReadI32(nCount))
        return false;
    if (nCount < 0) {
        REPORT_ERROR("Interface defines of dialog %d have %d items", pDefines->m_nDialogId, nCount);
        return false;
    }
    for (int32_t i = 0; i < nCount; ++i) {
        CDialogTemplateDefines::CItemID2Template item;
        if (!stream.ReadI32(item.nItemId) || !stream.ReadI32(item.nTemplate) || !stream.ReadI32(item.nOffsetX) ||
            !stream.ReadI32(item.nOffsetY))
            return false;
        // Items stay in stream order; FindItemTemplateDefine searches them by halves and depends
        // on that order being ascending by item id.
        pDefines->m_arrItems.push_back(item);
    }
    InterfaceSet().mapDialogDefines[pDefines->m_nDialogId] = pDefines;
    return true;
}

bool GetCustomDataString(const char* szName, CSStringA& strOut)
{
    const CRef<CInterfaceCustomData>* pData = InterfaceSet().mapCustomData.FindValue(szName);
    if (!pData || (*pData)->m_arrStrings.IsEmpty())
        return false;
    strOut = (*pData)->m_arrStrings[0];
    return true;
}

bool GetCustomDataStrings(const char* szName, CSArray<CSStringA>& arrOut)
{
    const CRef<CInterfaceCustomData>* pData = InterfaceSet().mapCustomData.FindValue(szName);
    // An entry without strings still answers true here, with nothing to copy, whereas
    // GetCustomDataString answers false for it. When the entry is missing, arrOut is left
    // untouched.
    if (!pData)
        return false;
    arrOut.Copy((*pData)->m_arrStrings);
    return true;
}

int GetDialogTemplateIndex(int nDialogId)
{
    const CDialogTemplateDefines* pDefines = FindDefines(nDialogId);
    // A dialog whose defines hold -1 gives the same answer as one without defines; in both cases
    // no template is named.
    return pDefines ? pDefines->m_nTemplate : -1;
}

int GetDialogBackgroundOn(int nDialogId)
{
    const CDialogTemplateDefines* pDefines = FindDefines(nDialogId);
    return pDefines ? pDefines->m_nBackgroundOn : 0;
}

int GetDialogBackgroundOff(int nDialogId)
{
    const CDialogTemplateDefines* pDefines = FindDefines(nDialogId);
    return pDefines ? pDefines->m_nBackgroundOff : 0;
}

int GetDialogBackdropOn(int nDialogId)
{
    const CDialogTemplateDefines* pDefines = FindDefines(nDialogId);
    return pDefines ? pDefines->m_nBackdropOn : 0;
}

int GetDialogBackdropOff(int nDialogId)
{
    const CDialogTemplateDefines* pDefines = FindDefines(nDialogId);
    return pDefines ? pDefines->m_nBackdropOff : 0;
}

bool FindItemTemplateDefine(int nDialogId, int nItemId, int& nTemplate, int& nOffsetX, int& nOffsetY)
{
    const CDialogTemplateDefines* pDefines = FindDefines(nDialogId);
    if (!pDefines)
        return false;
    const auto& arrItems = pDefines->m_arrItems;
    // lower_bound stops at the first id not below nItemId, so the match has to be confirmed: with
    // ids 3, 7 and 9, a search for 8 stops at 9 and fails. The three outputs are written on
    // success only.
    const auto it = std::lower_bound(arrItems.begin(), arrItems.end(), nItemId,
                                     [](const CDialogTemplateDefines::CItemID2Template& item, int nId) {
                                         return item.nItemId < nId;
                                     });
    if (it == arrItems.end() || it->nItemId != nItemId)
        return false;
    nTemplate = it->nTemplate;
    nOffsetX = it->nOffsetX;
    nOffsetY = it->nOffsetY;
    return true;
}
