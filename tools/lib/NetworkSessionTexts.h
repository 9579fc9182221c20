#pragma once
// The English texts of network sessions for the demo's language file: what the players of a running
// game are told when another player joins it. Every format takes the arguments its message gives it, in
// order ("%s" is wide text).
class CLanguageFileWriter;

void AddNetworkSessionTexts(CLanguageFileWriter& writer);
