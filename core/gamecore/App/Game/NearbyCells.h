#pragma once
// The tables of object-cell offsets that searches around a point walk: every offset within 19 cells
// ordered by distance, how many of them lie within k cells, and one row-ordered list per radius. Built
// once at game-data start-up and read directly by world queries, target searches and ambient sound.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/SortArray.h"

// Radii 0..19 have a list each; offsets reach 19 cells.
constexpr int NEARBY_CELL_RADII = 20;

// A sorted array of points ordered by row, then column (y, then x, signed).
template <class T>
class CSortArrayCompareSeeingPointsByYX : public CSortArray<T> {
public:
    CSortArrayCompareSeeingPointsByYX() : CSortArray<T>(&IsBefore) {}
    // Sorts every element by row, then column.
    void SortByYX();

private:
    static bool IsBefore(const T* pElement, const T& value)
    {
        return pElement->y < value.y || (pElement->y == value.y && pElement->x < value.x);
    }
};

// Offsets (x column, y row, z distance in whole cells) ordered by distance.
extern CSortArray<CSPoint3D> s_arrNearbyCells;
// Entry k (0..18): offsets within k cells; entry 19: all offsets.
extern int s_anNearbyCellCounts[NEARBY_CELL_RADII];
// List k: the first s_anNearbyCellCounts[k] offsets of the distance table in row order.
extern CSortArrayCompareSeeingPointsByYX<CSPoint3D> s_arrSeeingPoints[NEARBY_CELL_RADII];

// Rebuilds the three tables.
void BuildNearbyCellTable();
// Empties the tables and frees their storage (shutdown).
void FreeNearbyCellTable();
