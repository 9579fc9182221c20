#pragma once
// Compiling a script unit written in C for IA-32 (Debian's gcc with gcc-multilib), as the demo data's
// units are compiled by the build (data/CMakeLists.txt uses the same options): freestanding, no
// position-independent code, no jump tables (a converted unit has no relocations into its code).

// Compiles the C file szSource into the object file szObject, with szIncludeDir searched for headers
// (the script API's ScriptApi.h); false when gcc is missing or the source does not compile cleanly.
bool CompileCUnit(const char* szSource, const char* szObject, const char* szIncludeDir);
