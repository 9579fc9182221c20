#pragma once
// The interface set file ("Interface\GameInterface.dat", or "...X.dat" in pad mode) and its reader: the
// global template flags, the texture list, the cue list, the font list, the template list, custom data
// and dialog defines, read field by field in that order through the file system, every count bounded by
// the bytes present. Reading fixes the interface scale first. A damaged file is reported with its name
// and what failed; what was read completely stays loaded and the load answers false (the root then
// unloads it and keeps no set name). The set's text style template (50) serves the rich-text language's
// fonts and colours. Main thread only.
#include <cstdint>

class CSStream;

// Template 50: the fonts and colours of "<fN>".
constexpr int TEXT_STYLE_TEMPLATE = 50;

// Reads the set file into the interface set; true when every field was read.
bool LoadInterfaceSetFile(const char* szFileName);
// The same from an open stream (szFileName names it in reports and names its effect size cache).
bool LoadInterfaceSetStream(CSStream& stream, const char* szFileName);
// With the flag set, effect sizes come from the effect files and the cache file is written after the
// set was read; with it clear (the default) the cache file is read first.
void SetEffectSizeCacheWriting(bool bWrite);
// Installs the reader as the root's set file loader and the set's text styles as the rich-text styles.
void InstallInterfaceSetFileReader();
