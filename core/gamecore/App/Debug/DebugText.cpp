/*
 * Keeps one array of characters, zero meaning an empty cell, which the print calls fill and
 * drawing reads back as runs of text. The grid must be sized first: without cells the print and
 * draw calls return at once. Running text follows a cursor that wraps and scrolls, while placed
 * text is copied straight into its row and leaves the cursor alone. Drawing changes no cell, so
 * text stays from frame to frame until it is overwritten, scrolled out or cleared.
 */
#include "gamecore/App/Debug/DebugText.h"

#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/MemAlloc.h"
#include "3dengineex/D3DInterface/D3DInterface.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

int s_bDebugTextEnabled = 0;
int s_bDebugTextShown = 1;
int s_bDebugTextVisible = 1;
int s_bDebugTextPrint = 1;
int s_bDebugTextPrintAt = 1;

namespace {

constexpr int FORMAT_BUFFER = 4096;
constexpr int TAB_WIDTH = 8;

struct SDebugGrid {
    char* pCells = nullptr;
    int nColumns = 0;
    int nRows = 0;
    int nRowWidth = 0;
    int nCharWidth = 0;
    int nCharHeight = 0;
    int nCursor = 0;
    DebugTextDrawFn pfnDraw = nullptr;

    int Size() const { return nRows * nRowWidth; }
};

SDebugGrid s_grid;

// Cells across (or down) a screen: two fewer than fit, at least 2.
int CellsAcross(int nPixels, int nCell, int nMaximum)
{
    // 800 pixels at 8 per cell fit 100, giving 98; 24 pixels fit 3, giving 2. A cell size of zero
    // or less counts as no fit, which avoids the division and also gives 2.
    const int nFit = nCell > 0 ? nPixels / nCell : 0;
    return std::min(nFit >= 4 ? nFit - 2 : 2, nMaximum);
}

// Needs allocated cells, as it divides by the row width, and leaves the cursor on a writable cell
// for the next character.
void PutRunningChar(char c)
{
    // With 98 columns a row takes 99 bytes: a newline at cursor 5 moves to 99, the start of the
    // second row.
    if (c == '\n')
        s_grid.nCursor = (s_grid.nCursor / s_grid.nRowWidth + 1) * s_grid.nRowWidth;
    else if (c == '\t')
        s_grid.nCursor = (s_grid.nCursor / TAB_WIDTH + 1) * TAB_WIDTH;
    else
        s_grid.pCells[s_grid.nCursor++] = c;
    // The row's last byte ends its text: the cursor skips it.
    if (s_grid.nCursor % s_grid.nRowWidth == s_grid.nColumns)
        ++s_grid.nCursor;
    // Tested after the skip above, because skipping the last row's end byte can itself carry the
    // cursor to Size().
    if (s_grid.nCursor >= s_grid.Size()) {
        // Scroll one row; the last row keeps its old text until new text overwrites it.
        std::memmove(s_grid.pCells, s_grid.pCells + s_grid.nRowWidth, size_t(s_grid.Size() - s_grid.nRowWidth));
        s_grid.nCursor = s_grid.Size() - s_grid.nRowWidth;
    }
}

} // namespace

void DebugTextInit()
{
    DebugTextInitSize(GetScreenWidth(), GetScreenHeight(), DEBUG_TEXT_CHAR_WIDTH, DEBUG_TEXT_CHAR_HEIGHT);
}

void DebugTextInitSize(int nScreenWidth, int nScreenHeight, int nCharWidth, int nCharHeight)
{
    DebugTextFree();
    s_grid.nCharWidth = nCharWidth;
    s_grid.nCharHeight = nCharHeight;
    s_grid.nColumns = CellsAcross(nScreenWidth, nCharWidth, DEBUG_TEXT_MAX_COLUMNS);
    s_grid.nRows = CellsAcross(nScreenHeight, nCharHeight, DEBUG_TEXT_MAX_ROWS);
    s_grid.nRowWidth = s_grid.nColumns + 1;
    s_grid.pCells = static_cast<char*>(MEM_ALLOC(size_t(s_grid.Size())));
    s_grid.nCursor = 0;
    // Without cells the dimensions go to zero too, so the getters report an empty grid.
    if (!s_grid.pCells)
        s_grid.nColumns = s_grid.nRows = s_grid.nRowWidth = 0;
    s_bDebugTextVisible = s_bDebugTextEnabled && s_bDebugTextShown;
}

void DebugTextFree()
{
    if (s_grid.pCells)
        ThreadFree(s_grid.pCells);
    // The drawer outlives the cells, so resizing, which frees first, does not lose it.
    const DebugTextDrawFn pfnDraw = s_grid.pfnDraw;
    s_grid = SDebugGrid();
    s_grid.pfnDraw = pfnDraw;
}

int DebugTextPrint(const char* szFormat, ...)
{
    if (!s_bDebugTextEnabled || !s_bDebugTextPrint || !s_grid.pCells)
        return 0;
    char szText[FORMAT_BUFFER];
    va_list args;
    va_start(args, szFormat);
    StrFormatV(szText, FORMAT_BUFFER, szFormat, args);
    va_end(args);
    const int nLength = int(std::strlen(szText));
    for (int i = 0; i < nLength; ++i)
        PutRunningChar(szText[i]);
    return nLength;
}

void DebugTextPrintAt(int nRow, int nColumn, const char* szFormat, ...)
{
    if (!s_bDebugTextEnabled || !s_bDebugTextPrintAt || !s_grid.pCells)
        return;
    char szText[FORMAT_BUFFER];
    va_list args;
    va_start(args, szFormat);
    StrFormatV(szText, FORMAT_BUFFER, szFormat, args);
    va_end(args);
    nRow = std::clamp(nRow, 0, s_grid.nRows - 1);
    nColumn = std::max(nColumn, 0);
    // With 98 columns, column 95 leaves room for 3 characters; column 98 or beyond leaves none and
    // nothing is copied.
    const int nRoom = std::max(s_grid.nColumns - nColumn, 0);
    const int nLength = std::min(int(std::strlen(szText)), nRoom);
    if (nLength > 0)
        std::memcpy(s_grid.pCells + nRow * s_grid.nRowWidth + nColumn, szText, size_t(nLength));
}

void DebugTextClear()
{
    if (s_grid.pCells)
        std::memset(s_grid.pCells, 0, size_t(s_grid.Size()));
    s_grid.nCursor = 0;
}

void SetDebugTextDrawer(DebugTextDrawFn pfnDraw)
{
    s_grid.pfnDraw = pfnDraw;
}

void DebugTextDraw()
{
    if (!s_bDebugTextEnabled || !s_grid.pCells || !s_grid.pfnDraw)
        return;
    for (int nRow = 0; nRow < s_grid.nRows; ++nRow) {
        const char* pRow = s_grid.pCells + nRow * s_grid.nRowWidth;
        int nColumn = 0;
        while (nColumn < s_grid.nColumns) {
            if (!pRow[nColumn]) {
                ++nColumn;
                continue;
            }
            const int nStart = nColumn;
            // Stopping at the column count keeps the row's end byte out of the run. Cells holding
            // "ab", two zeros and "cd" make two drawer calls, at columns 0 and 4.
            while (nColumn < s_grid.nColumns && pRow[nColumn])
                ++nColumn;
            s_grid.pfnDraw(nStart * s_grid.nCharWidth, (nRow + 1) * s_grid.nCharHeight, pRow + nStart,
                           nColumn - nStart);
        }
    }
}

void SetDebugTextEnabled(int bEnabled)
{
    s_bDebugTextEnabled = bEnabled;
    s_bDebugTextVisible = bEnabled ? s_bDebugTextShown : 0;
}

void SetDebugTextShown(int bShown)
{
    s_bDebugTextShown = bShown;
    s_bDebugTextVisible = s_bDebugTextEnabled ? bShown : 0;
}

void SetDebugTextPrintEnabled(int bEnabled)
{
    s_bDebugTextPrint = bEnabled;
}

void SetDebugTextPrintAtEnabled(int bEnabled)
{
    s_bDebugTextPrintAt = bEnabled;
}

int GetDebugTextColumns()
{
    return s_grid.nColumns;
}

int GetDebugTextRows()
{
    return s_grid.nRows;
}

int GetDebugTextCursor()
{
    return s_grid.nCursor;
}

const char* GetDebugTextRow(int nRow)
{
    // The pointer goes into the live cells and is invalid once the grid is freed or resized.
    return (s_grid.pCells && nRow >= 0 && nRow < s_grid.nRows) ? s_grid.pCells + nRow * s_grid.nRowWidth : nullptr;
}
