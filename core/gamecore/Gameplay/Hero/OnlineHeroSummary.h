#pragma once
// The compact hero summary that the online service passes between the players of a game channel: the
// hero's template, look, level and experience, and per equipment slot the equipped template and its look
// index. A reader makes a character record of it that shows the hero as the others see it: no
// inventories, no magic, and fresh equipment of the templates read. Main thread only.
class CHero;
class CSArchive;
struct SHeroCharacterRecord;

void WriteOnlineHeroSummary(CHero& hero, CSArchive& archive);
// 1; 0 when the archive ended early (the record then holds what was read).
int ReadOnlineHeroSummary(SHeroCharacterRecord& record, CSArchive& archive);
