#pragma once
// The skills page's numbered pictures: a picture file whose name ends in a number before its extension
// ("SkillLevel0.dds") stands for a series of files numbered alike. A skill button takes the file of its
// place in the series; a level icon the file of its skill's level or, when that file is missing, of the
// highest lower level that exists. Pure rules over names; whether a file exists is asked of the caller.
#include "enginecore/StdLib/StringA.h"

#include <functional>

class CItemTemplate;

// Whether a picture file exists.
using PictureExists = std::function<bool(const char* szName)>;

// The series of a picture name: the digits ending the part before the last "." become "%d"; empty when
// that part ends in no digit.
CSStringA NumberedPicturePattern(const CSStringA& strName);
// The file of the series numbered n; "X" in place of the number for nNumber < 0.
CSStringA NumberedPicture(const CSStringA& strPattern, int nNumber);
// The picture file of an interface template's look state (the state 0 picture when the state has none);
// empty without a template or picture.
CSStringA TemplateStatePicture(const CItemTemplate* pTemplate, int nState);
// A level icon's picture in one look state: with bAlternative the series' "X" file first; then the file of
// the level, else of the highest lower level, whose file exists; empty when none does or without a series.
CSStringA ChooseLevelPicture(const CSStringA& strPattern, int nLevel, bool bAlternative, const PictureExists& fnExists);
