#pragma once
// The level pictures and explored masks of the quests map. A level's picture and mask are kept while one
// of its tiles is visible, at most a budget of levels at once (those nearest the view's centre first),
// and all pictures go when the reduced picture step changes. The explored mask is one alpha byte per
// terrain square; a device that has no alpha-only format gets the same alpha in a colour texture.
// Textures belong to the engine's texture list; this record gives back each one it took. Main thread.
#include "enginecore/StdLib/StringA.h"

#include <cstdint>
#include <functional>
#include <vector>

class CGfxDevice;
class c_D3DTEXTURE;
class IQuestsGame;
struct SQuestsMapLevel;

// The format of an explored mask on the device: alpha-only when it has it, else a colour format.
uint32_t ExploredMaskFormat(const CGfxDevice& device);
// The texels of a mask of nWidth x nHeight squares, rows from the northern edge down, in the format
// (4 bytes a texel for a colour format): a seen square is 0, an unseen one nAlpha.
std::vector<uint8_t> BuildExploredMaskTexels(uint32_t nFormat, int nWidth, int nHeight, uint8_t nAlpha,
                                             const std::function<bool(int x, int y)>& fnSeen);
// A picture name the map may load: a name inside the data (no drive, no root, no "..").
bool IsDataPictureName(const CSStringA& strName);

class CQuestsMapTextures {
public:
    CQuestsMapTextures() = default;
    ~CQuestsMapTextures() { ReleaseAll(); }
    CQuestsMapTextures(const CQuestsMapTextures&) = delete;
    CQuestsMapTextures& operator=(const CQuestsMapTextures&) = delete;

    // Keeps the textures of the visible levels (nearest first), at most nBudget levels, at picture
    // step nStep; true when a texture was loaded or released.
    bool Update(const std::vector<const SQuestsMapLevel*>& arrVisible, int nStep, int nBudget, IQuestsGame& game,
                uint32_t nLayer0Colour, uint32_t nLowerColour);
    void ReleaseAll();

    // The level's textures; null when not loaded.
    c_D3DTEXTURE* GetPicture(int nSlot) const;
    c_D3DTEXTURE* GetMask(int nSlot) const;
    int GetResidentCount() const { return int(m_arrEntries.size()); }

private:
    struct SEntry {
        int nSlot = -1;
        c_D3DTEXTURE* pPicture = nullptr;
        c_D3DTEXTURE* pMask = nullptr;
    };
    const SEntry* Find(int nSlot) const;
    SEntry& FindOrAdd(int nSlot);
    static void Release(SEntry& entry);
    static c_D3DTEXTURE* LoadPicture(IQuestsGame& game, int nSlot, int nStep);
    static c_D3DTEXTURE* CreateMask(IQuestsGame& game, const SQuestsMapLevel& level, uint8_t nAlpha);

    std::vector<SEntry> m_arrEntries;
    int m_nStep = -1;
};
