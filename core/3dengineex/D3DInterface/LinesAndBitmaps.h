#pragma once
// Small drawing helpers of the device layer: coloured 3D line sets (drawn by the user-interface layer
// inside the frame commit, through the built-in line effect and the renderer's camera), screen bitmaps
// (cursors), pictures loaded into plain pixel arrays, a ray-box test, and the copy of a raw mesh record.
// Drawing runs on the thread that runs the commit; pictures load on their users' threads.
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_D3DTEXTURE;
struct SRawMesh;

struct SLineSet {
    std::vector<float> arrPoints;               // x, y, z triples
    const float* pWidePoints = nullptr;         // x, y, z, w quadruples (w unused), or null
    const float* pExplicitPoints = nullptr;     // x, y, z triples, or null
    int nExplicitCount = -1;                    // -1: the number of triples in arrPoints
    int bStrip = 0;                             // 1: one connected line; 0: separate pairs
    float arrColour[4] = {1, 1, 1, 1};
};

struct SScreenBitmap {
    int nBlendMode = 3;           // 1, 2 or 3
    c_D3DTEXTURE* pTexture = nullptr;
    int nWidth = 0, nHeight = 0;  // drawn rectangle in pixels
    int bFilter = 1;              // linear filtering
};

// A picture in memory: A8R8G8B8 rows from the top. -1 x -1 before a load, 0 x 0 after a failed one.
class c_BITMAP_IMAGE {
public:
    c_BITMAP_IMAGE() = default;
    ~c_BITMAP_IMAGE();
    c_BITMAP_IMAGE(const c_BITMAP_IMAGE&) = delete;
    c_BITMAP_IMAGE& operator=(const c_BITMAP_IMAGE&) = delete;
    // Reads a TGA (or BMP) file of the file system.
    void Load(const char* szName);

    int m_nWidth = -1;
    int m_nHeight = -1;
    uint32_t* m_pPixels = nullptr;
};

// Sets the device up for line sets (blend, no culling, depth test, the line effect, the camera).
void BeginLines();
// Draws one line set; returns the number of lines drawn.
int DrawLines(const SLineSet& lines);
// Ends a run of line sets (the effect's states back to the baseline).
void EndLines();
void DrawBitmap(const SScreenBitmap& bitmap, int x, int y);
bool RayHitsBox(const SRay& ray, const SBoundingBox& box);
// A new record copying the raw mesh (CopyRawMesh), or null.
SRawMesh* CloneRawMesh(const SRawMesh& source);
// Releases the line effect (device shutdown).
void ReleaseLineEffect();
