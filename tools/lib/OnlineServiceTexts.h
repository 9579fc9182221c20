#pragma once
// The English texts of the online service for the demo's language file that the service's own limits
// and the demo town's lobby games show: the refusal of an address that failed too often and the
// towns script's network mission. Every format takes the arguments its screen gives it ("%s" is wide
// text).
class CLanguageFileWriter;

void AddOnlineServiceTexts(CLanguageFileWriter& writer);
