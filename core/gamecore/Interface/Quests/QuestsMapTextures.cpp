/*
 * Keeps a small cache of one picture and one darkening mask per level slot, refreshed by Update
 * from the list of visible levels. Update first drops what fell out of the budget or belongs to
 * another picture step, then loads what is missing, so textures are given back before new ones are
 * taken. GetPicture and GetMask only look the cache up and give null until Update has succeeded
 * for that slot.
 */
#include "gamecore/Interface/Quests/QuestsMapTextures.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/World/MipMapFiles.h"
#include "gamecore/Interface/Quests/QuestsGame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int COLOUR_TEXEL_BYTES = 4;

void ReleaseTexture(c_D3DTEXTURE*& pTexture)
{
    if (pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(pTexture, 0);
    // Cleared even when there is no interface to give the texture back to, so a second release of
    // the same pointer does nothing.
    pTexture = nullptr;
}

} // namespace

uint32_t ExploredMaskFormat(const CGfxDevice& device)
{
    return device.CheckTextureFormat(GFXUSAGE_DYNAMIC, GFXFMT_A8) ? uint32_t(GFXFMT_A8) : uint32_t(GFXFMT_A8R8G8B8);
}

std::vector<uint8_t> BuildExploredMaskTexels(uint32_t nFormat, int nWidth, int nHeight, uint8_t nAlpha,
                                             const std::function<bool(int x, int y)>& fnSeen)
{
    const int nTexel = nFormat == GFXFMT_A8 ? 1 : COLOUR_TEXEL_BYTES;
    std::vector<uint8_t> arrTexels(size_t(std::max(0, nWidth)) * size_t(std::max(0, nHeight)) * size_t(nTexel), 0);
    for (int y = 0; y < nHeight; ++y) {
        // Row 0 of the texture is the northern edge, the level's first row of squares.
        const int nRow = y;
        for (int x = 0; x < nWidth; ++x) {
            // The alpha byte of a colour texel is its highest (B, G, R, A in memory); the colour stays 0.
            const size_t nAt = (size_t(nRow) * size_t(nWidth) + size_t(x)) * size_t(nTexel) + size_t(nTexel - 1);
            arrTexels[nAt] = fnSeen(x, y) ? 0 : nAlpha;
        }
    }
    return arrTexels;
}

bool IsDataPictureName(const CSStringA& strName)
{
    const char* sz = strName.GetText();
    // The empty test has to come first: after it sz[1] is at worst the terminator. A colon in
    // second place means a drive letter.
    if (!sz || !*sz || sz[0] == '\\' || sz[0] == '/' || (sz[1] == ':'))
        return false;
    // Looks for the two dots anywhere, so a name like "a..b" is refused as well.
    return std::strstr(sz, "..") == nullptr;
}

bool CQuestsMapTextures::Update(const std::vector<const SQuestsMapLevel*>& arrVisible, int nStep, int nBudget,
                                IQuestsGame& game, uint32_t nLayer0Colour, uint32_t nLowerColour)
{
    bool bChanged = false;
    // The list is cut, not sorted, so the caller's order decides which levels stay. A negative
    // budget counts as 0 and releases everything.
    const size_t nKeep = std::min(arrVisible.size(), size_t(std::max(0, nBudget)));
    const auto isKept = [&](int nSlot) {
        return std::any_of(arrVisible.begin(), arrVisible.begin() + long(nKeep),
                           [&](const SQuestsMapLevel* pLevel) { return pLevel->nSlot == nSlot; });
    };
    const bool bStepChanged = nStep != m_nStep;
    m_nStep = nStep;
    // Runs backwards because erasing shifts only the entries behind i, which were already handled.
    for (size_t i = m_arrEntries.size(); i-- > 0;) {
        SEntry& entry = m_arrEntries[i];
        if (!isKept(entry.nSlot)) {
            bChanged = bChanged || entry.pPicture || entry.pMask;
            Release(entry);
            m_arrEntries.erase(m_arrEntries.begin() + long(i));
        } else if (bStepChanged && entry.pPicture) {
            // Only the picture depends on the step. The entry and its mask stay, and the loop
            // below loads the picture again at the new step.
            ReleaseTexture(entry.pPicture);
            bChanged = true;
        }
    }
    for (size_t i = 0; i < nKeep; ++i) {
        const SQuestsMapLevel& level = *arrVisible[i];
        // The reference holds for this pass only: adding the next slot may move the entries.
        SEntry& entry = FindOrAdd(level.nSlot);
        // A failed load leaves null and does not count as a change, so it is tried again at each
        // Update while the level is kept.
        if (!entry.pPicture && (entry.pPicture = LoadPicture(game, level.nSlot, nStep)) != nullptr)
            bChanged = true;
        if (!entry.pMask) {
            const uint32_t nColour = level.bLowerLayerLook ? nLowerColour : nLayer0Colour;
            // The darkness is the colour's top byte: 0xA0000000 gives unseen squares alpha 160.
            // The colour's other bytes are not used here.
            if ((entry.pMask = CreateMask(game, level, uint8_t(nColour >> 24))) != nullptr)
                bChanged = true;
        }
    }
    return bChanged;
}

void CQuestsMapTextures::ReleaseAll()
{
    for (SEntry& entry : m_arrEntries)
        Release(entry);
    m_arrEntries.clear();
    m_nStep = -1;
}

c_D3DTEXTURE* CQuestsMapTextures::GetPicture(int nSlot) const
{
    const SEntry* pEntry = Find(nSlot);
    return pEntry ? pEntry->pPicture : nullptr;
}

c_D3DTEXTURE* CQuestsMapTextures::GetMask(int nSlot) const
{
    const SEntry* pEntry = Find(nSlot);
    return pEntry ? pEntry->pMask : nullptr;
}

const CQuestsMapTextures::SEntry* CQuestsMapTextures::Find(int nSlot) const
{
    for (const SEntry& entry : m_arrEntries) {
        if (entry.nSlot == nSlot)
            return &entry;
    }
    return nullptr;
}

CQuestsMapTextures::SEntry& CQuestsMapTextures::FindOrAdd(int nSlot)
{
    for (SEntry& entry : m_arrEntries) {
        if (entry.nSlot == nSlot)
            return entry;
    }
    m_arrEntries.push_back({nSlot, nullptr, nullptr});
    return m_arrEntries.back();
}

void CQuestsMapTextures::Release(SEntry& entry)
{
    ReleaseTexture(entry.pPicture);
    ReleaseTexture(entry.pMask);
}

c_D3DTEXTURE* CQuestsMapTextures::LoadPicture(IQuestsGame& game, int nSlot, int nStep)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CSStringA strName;
    if (!pInterface || !game.GetPictureName(nSlot, nStep, strName))
        return nullptr;
    // Pictures are names in the game's data, beside the level files.
    if (!IsDataPictureName(strName)) {
        REPORT_ERROR("Map picture [%s] of level %i is not a name in the data", strName.GetText(), nSlot);
        return nullptr;
    }
    return LoadMipMapPicture(strName);
}

c_D3DTEXTURE* CQuestsMapTextures::CreateMask(IQuestsGame& game, const SQuestsMapLevel& level, uint8_t nAlpha)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !pInterface->GetDevice() || level.nSquaresX <= 0 || level.nSquaresY <= 0)
        return nullptr;
    const uint32_t nFormat = ExploredMaskFormat(*pInterface->GetDevice());
    c_D3DTEXTURE* pMask = pInterface->CreateRenderTarget(level.nSquaresX, level.nSquaresY, nFormat, 0, 1);
    // The engine can hand back a record without a device texture; the record must still be
    // returned to it.
    if (!pMask || !pMask->m_pTexture) {
        ReleaseTexture(pMask);
        return nullptr;
    }
    const std::vector<uint8_t> arrTexels = BuildExploredMaskTexels(
        nFormat, level.nSquaresX, level.nSquaresY, nAlpha,
        [&](int x, int y) { return game.IsSquareExplored(level.nSlot, x, y); });
    pMask->CopyPixels(arrTexels.data(), nullptr);
    return pMask;
}
