#include "3dengineex/Level/LevelTerrain.h"

namespace {

const SLevelTerrainSquare s_bareSquare;

} // namespace

c_LEVEL_TERRAIN::c_LEVEL_TERRAIN(int nWidth, const char* szFileName, int nHeight)
    : m_strFileName(szFileName)
{
    if (nWidth > 0 && nHeight > 0) {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_pSquares = new SLevelTerrainSquare[static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight)];
    }
}

c_LEVEL_TERRAIN::~c_LEVEL_TERRAIN()
{
    delete[] m_pSquares;
}

SLevelTerrainSquare* c_LEVEL_TERRAIN::At(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return nullptr;
    return &m_pSquares[static_cast<int64_t>(y) * m_nWidth + x];
}

const SLevelTerrainSquare& c_LEVEL_TERRAIN::GetSquare(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return s_bareSquare;
    return m_pSquares[static_cast<int64_t>(y) * m_nWidth + x];
}

void c_LEVEL_TERRAIN::SetWater(int x, int y, const SLevelTerrainWater& water)
{
    if (SLevelTerrainSquare* pSquare = At(x, y)) {
        pSquare->water = water;
        pSquare->bWater = true;
    }
}

void c_LEVEL_TERRAIN::ClearWater(int x, int y)
{
    if (SLevelTerrainSquare* pSquare = At(x, y)) {
        pSquare->water = SLevelTerrainWater();
        pSquare->bWater = false;
    }
}

bool c_LEVEL_TERRAIN::HasWater(int x, int y) const
{
    return GetSquare(x, y).bWater;
}

void c_LEVEL_TERRAIN::SetGrass(int x, int y, const SLevelTerrainGrass& grass)
{
    if (SLevelTerrainSquare* pSquare = At(x, y))
        pSquare->grass = grass;
}

void c_LEVEL_TERRAIN::ClearGrass(int x, int y)
{
    SetGrass(x, y, SLevelTerrainGrass());
}

void c_LEVEL_TERRAIN::SetFog(int x, int y, const SLevelTerrainFog& fog)
{
    if (SLevelTerrainSquare* pSquare = At(x, y))
        pSquare->fog = fog;
}

void c_LEVEL_TERRAIN::SetLayerWeight(int x, int y, int nLayer, float fWeight)
{
    SLevelTerrainSquare* pSquare = At(x, y);
    if (pSquare && nLayer >= 0 && nLayer < 16)
        pSquare->afWeights[nLayer] = fWeight;
}

void c_LEVEL_TERRAIN::SetOrigin(float fX, float fY)
{
    m_fOriginX = fX;
    m_fOriginY = fY;
    MarkChanged();
}
