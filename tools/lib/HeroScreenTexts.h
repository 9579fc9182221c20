#pragma once
// The English texts of the hero screen for the demo's language file: the tab and button tips and
// labels, the gold and weight strip, the points and tool-tip formats of the skills page, the item, join,
// magic, alchemy and container texts of its pages, the quests page's formats and switches and the demo
// campaign's quest. Every format takes the arguments its screen gives it, in order ("%s" is wide text).
class CLanguageFileWriter;

void AddHeroScreenTexts(CLanguageFileWriter& writer);
