#pragma once
// The debug text grid: a screen-sized grid of characters that any part of the program prints into,
// as running text or at a fixed row and column, and that the game frame draws over the picture. Each
// row has one byte more than it has columns; that last byte is never written and ends the row's text.
// Main thread only.
#include <cstdint>

// Master switch (initially off), display switch (initially on), both together, and whether running
// and placed text are allowed (initially both).
extern int s_bDebugTextEnabled;
extern int s_bDebugTextShown;
extern int s_bDebugTextVisible;
extern int s_bDebugTextPrint;
extern int s_bDebugTextPrintAt;

// Character cell of the default font until the engine's font can be asked.
constexpr int DEBUG_TEXT_CHAR_WIDTH = 8;
constexpr int DEBUG_TEXT_CHAR_HEIGHT = 16;
// Largest grid, whatever the screen says.
constexpr int DEBUG_TEXT_MAX_COLUMNS = 1024;
constexpr int DEBUG_TEXT_MAX_ROWS = 512;

// Sizes and clears the grid for the device's screen.
void DebugTextInit();
// Sizes and clears the grid for a screen and character cell (pixels).
void DebugTextInitSize(int nScreenWidth, int nScreenHeight, int nCharWidth, int nCharHeight);
// Frees the grid.
void DebugTextFree();
// Running text; returns the number of characters formatted.
int DebugTextPrint(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// Text at a row and column, cut at the row's end; rows and columns out of the grid are clamped into it.
void DebugTextPrintAt(int nRow, int nColumn, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
// Empties the grid and puts the cursor at its start.
void DebugTextClear();

// Draws one run of text at a pixel position (the engine's default font).
using DebugTextDrawFn = void (*)(int nX, int nY, const char* pText, int nLength);
void SetDebugTextDrawer(DebugTextDrawFn pfnDraw);
// Draws every run of non-empty cells through the drawer, when the grid is on.
void DebugTextDraw();

// Console switches.
void SetDebugTextEnabled(int bEnabled);
void SetDebugTextShown(int bShown);
void SetDebugTextPrintEnabled(int bEnabled);
void SetDebugTextPrintAtEnabled(int bEnabled);

// Grid inspection.
int GetDebugTextColumns();
int GetDebugTextRows();
int GetDebugTextCursor();
// The row's cells (columns + 1 bytes), null outside the grid.
const char* GetDebugTextRow(int nRow);
