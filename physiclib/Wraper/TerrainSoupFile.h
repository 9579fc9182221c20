#pragma once
// Terrain collision fragment files (".phx"): a level's ground cut into square fragments of 16 x 16
// terrain squares, each a cooked triangle mesh (platform/physics/CookedShape.h) in physics units,
// compressed with zlib on its own behind a directory, so that one fragment is read without the rest.
//
// Layout, little-endian 32-bit integers:
//   magic "PHYX", entry count C (at most 1024), C directory entries of 16 bytes (a word the loader does
//   not read: here the fragment's index; the offset of the compressed bytes from the start of the data
//   area; the compressed size; the unpacked size), then the data area.
// Entry col + row x n holds fragment (col, row), n fragments to a level side.
#include <cstdint>
#include <string>
#include <vector>

constexpr int PHX_MAGIC_SIZE = 4;
constexpr int PHX_MAX_ENTRIES = 1024;
constexpr int PHX_ENTRY_SIZE = 16;
// Magic, count and room for every entry: what the loader reads of a file's start.
constexpr int PHX_DIRECTORY_BYTES = 8 + PHX_MAX_ENTRIES * PHX_ENTRY_SIZE;
constexpr int32_t PHX_MAX_COMPRESSED = 16 * 1024 * 1024;
constexpr int32_t PHX_MAX_UNPACKED = 32 * 1024 * 1024;
// Terrain squares to a fragment side, and world units to a square and to a fragment side.
constexpr int PHX_FRAGMENT_SQUARES = 16;
constexpr int PHX_SQUARE_UNITS = 256;
constexpr int PHX_FRAGMENT_UNITS = PHX_FRAGMENT_SQUARES * PHX_SQUARE_UNITS;

struct SPhxEntry {
    int32_t nOffset = 0;
    int32_t nCompressed = 0;
    int32_t nUnpacked = 0;
};

// Fragments to a side of a level of nLevelSize world units. A level smaller than one fragment (or not
// a whole number of them) still has its ground: the count is rounded up, and is at least 1.
int GetPhxFragmentsPerSide(int nLevelSize);
// The directory entry of fragment (col, row), clamped into the file's n x n entries.
int GetPhxEntryIndex(int nCol, int nRow, int nLevelSize);
// "levels\physic\<level>.phx".
std::string GetPhxFileName(const char* szLevelName);

// Heights of a level's ground in world units, at samples nSpacing world units apart, nSamples to a side
// (the level's side / nSpacing + 1), row by row.
struct SPhxGround {
    int nLevelSize = 0;
    int nSpacing = 64;
    int nSamples = 0;
    std::vector<float> arrHeights;
};
// The whole file for a level's ground: every fragment a triangle mesh of its samples (z from world
// height 4096 up, times 0.15625, as the physics holds the world). Empty when the ground is not
// consistent.
std::vector<uint8_t> BuildPhxFile(const SPhxGround& ground);
