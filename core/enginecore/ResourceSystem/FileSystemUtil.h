#pragma once
// Host-disk helpers of the file system that the streams need before it is mounted.
#include <cstdint>

// Non-zero once mounting of the data folders has started; until then names are plain host paths and
// CSFile looks for a data-file header itself.
extern int s_bFileSystemInitialized;

// Creates every folder named in a host path (each prefix ending before a '/'). A path beginning with two
// separators skips its server and share parts. Returns 0 only for such a path without a share.
int CreateFolderPath(const char* szPath);

// Last-write time of a file on disk as a Windows file time (100 ns units since 1601-01-01); 0 when the
// file does not exist.
uint64_t GetLooseFileTime(const char* szPath);
