#pragma once
// 3DS conversion: an object named "*.3ds" is not read as such; its file is converted (lib3ds) into an
// ordinary object file in the user's mesh cache, "_MeshCache_/$CACHE_<path>_3dsc.tmp", which the object
// loader then reads. Every object node of the 3DS scene (children before parents) adds its mesh's faces,
// untransformed, to one static mesh node per pair of 3DS mesh and material, with welded vertices and a
// generated "light.efx" material; faces without a usable material are dropped. A mesh node holds at most
// 65,535 vertices (its indices are 16-bit): a larger pair goes on in a further node. The cache file is
// written anew at every conversion.
//
// Threads: the mesh loader thread, one conversion at a time.
#include <cstdint>

constexpr int CONVERTED_PATH_SIZE = 512;
// Vertices one converted mesh node holds at most.
constexpr uint32_t MERGED_MESH_VERTICES = 65535;

// The cache path of a 3DS file (szOut of CONVERTED_PATH_SIZE chars).
void GetConvertedCacheName(const char* sz3dsPath, char* szOut);
// Converts the file and gives the cache path in szOut; the cache file is left alone (and the failure
// reported) when the 3DS file cannot be read or no user folder is mounted. False when nothing was written.
bool Convert3DSToCache(char* szOut, const char* sz3dsPath);
// The conversion itself between host paths (Convert3DSToCache names them).
bool Convert3DSFile(const char* szHost3dsPath, const char* szHostOutPath);
