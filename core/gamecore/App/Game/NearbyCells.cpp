/*
 * Fills the tables of cell offsets around a point. BuildNearbyCellTable collects the offsets of a
 * square that lie within reach, sorts them by distance, has FillCounts mark where each radius ends
 * in that order, and copies each such prefix into a row-ordered list. Each step reads what the one
 * before it left, so their order matters.
 */
#include "gamecore/App/Game/NearbyCells.h"

#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Session/PartyNumsArray.h"

CSortArray<CSPoint3D> s_arrNearbyCells([](const CSPoint3D* pElement, const CSPoint3D& value) {
    return pElement->z < value.z;
});
int s_anNearbyCellCounts[NEARBY_CELL_RADII];
CSortArrayCompareSeeingPointsByYX<CSPoint3D> s_arrSeeingPoints[NEARBY_CELL_RADII];

namespace {

// Distances are worked in hundredths of a cell.
constexpr int CELL = 100;
constexpr int REACH = NEARBY_CELL_RADII - 1;

int CellDistance(int dx, int dy)
{
    // The diagonal neighbours count as one cell away, like the straight ones.
    if (std::abs(dx) == 1 && std::abs(dy) == 1)
        return CELL;
    return GetLength2D(dx * CELL, dy * CELL);
}

// Needs the table sorted by distance and still in hundredths. Entry k becomes the index of the
// first offset beyond k cells: the origin alone gives 1 for radius 0, and its eight neighbours
// make it 9 for radius 1.
void FillCounts()
{
    for (int& nCount : s_anNearbyCellCounts)
        nCount = 0;
    int nSlot = 0;
    int nThreshold = 0;
    for (int i = 0; i < s_arrNearbyCells.GetSize(); ++i) {
        while (nSlot < REACH && s_arrNearbyCells[i].z > nThreshold) {
            s_anNearbyCellCounts[nSlot++] = i;
            nThreshold += CELL;
        }
    }
    s_anNearbyCellCounts[REACH] = s_arrNearbyCells.GetSize();
}

} // namespace

template <class T>
void CSortArrayCompareSeeingPointsByYX<T>::SortByYX()
{
    QuickSortElements(this->m_pData, 0, this->m_nSize - 1,
                      [](const T& a, const T& b) { return IsBefore(&a, b); });
}

void BuildNearbyCellTable()
{
    s_arrNearbyCells.SetSize(0);
    for (int dy = -REACH; dy <= REACH; ++dy) {
        for (int dx = -REACH; dx <= REACH; ++dx) {
            const int nDistance = CellDistance(dx, dy);
            // Cuts the square's corners: (19, 19) is dropped, while (19, 6), about 19.9 cells
            // away, stays.
            if (nDistance < NEARBY_CELL_RADII * CELL)
                s_arrNearbyCells.Add(CSPoint3D{dx, dy, nDistance});
        }
    }
    QuickSortElements(s_arrNearbyCells.GetData(), 0, s_arrNearbyCells.GetSize() - 1,
                      [](const CSPoint3D& a, const CSPoint3D& b) { return a.z < b.z; });
    FillCounts();
    // Only after the counting: (1, 2), about 2.2 cells away, becomes 2 here and would pass for
    // within two cells.
    for (CSPoint3D& point : s_arrNearbyCells)
        point.z /= CELL;

    for (int k = 0; k < NEARBY_CELL_RADII; ++k) {
        CSortArrayCompareSeeingPointsByYX<CSPoint3D>& list = s_arrSeeingPoints[k];
        list.SetSize(s_anNearbyCellCounts[k]);
        for (int i = 0; i < list.GetSize(); ++i)
            list[i] = s_arrNearbyCells[i];
        list.SortByYX();
    }
}

void FreeNearbyCellTable()
{
    s_arrNearbyCells.RemoveAll();
    for (int& nCount : s_anNearbyCellCounts)
        nCount = 0;
    for (CSortArrayCompareSeeingPointsByYX<CSPoint3D>& list : s_arrSeeingPoints)
        list.RemoveAll();
}

template class CSortArrayCompareSeeingPointsByYX<CSPoint3D>;
