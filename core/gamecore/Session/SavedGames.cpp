#include "gamecore/Session/SavedGames.h"

#include "enginecore/Misc/Console.h"

#include <utility>

namespace {

// Until the shell installs one, nothing can be saved or loaded.
class CNoSavedGames : public ISavedGames {
public:
    bool SaveGame(const char* szFile, const char*) override { return Refuse("save", szFile); }
    bool LoadGame(const char* szFile) override { return Refuse("load", szFile); }
    bool CheckFreeDiskSpace(int) override { return true; }

private:
    static bool Refuse(const char* szWhat, const char* szFile)
    {
        // A null name prints as empty text, because %s needs a valid string.
        GetConsole().Print("Cannot %s %s: saved games are not available.\n", szWhat, szFile ? szFile : "");
        return false;
    }
};

ISavedGames* s_pInstalled = nullptr;

} // namespace

ISavedGames& GetSavedGames()
{
    static CNoSavedGames s_none;
    return s_pInstalled ? *s_pInstalled : s_none;
}

ISavedGames* SetSavedGames(ISavedGames* pSavedGames)
{
    return std::exchange(s_pInstalled, pSavedGames);
}
