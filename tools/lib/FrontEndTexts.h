#pragma once
// The English texts of the front end and the game menu for the demo's language file: the player
// selection's title and labels, the main screen's player line, the options' pages and labels, the new
// game screen, the game menu and the save and load messages. Every format takes the arguments its screen
// gives it, in order ("%s" is wide text).
class CLanguageFileWriter;

void AddFrontEndTexts(CLanguageFileWriter& writer);
