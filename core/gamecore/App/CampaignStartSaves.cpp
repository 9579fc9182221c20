/*
 * Saves a game at turn 0 as a small text file and loads it by starting its campaign again.
 * SaveGame writes a mark, the display name, the campaign path and then the session words, one to a
 * line; LoadGame reads them back in the same order, so the two must change together. Both reach
 * their file through UserFolderPath and report failures on the console. The one instance registers
 * itself during static initialization.
 */
#include "gamecore/App/CampaignStartSaves.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/App/GameSession.h"
#include "gamecore/Session/SavedGames.h"
#include "gamecore/Session/Session.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// LoadGame compares the whole first line with this, so a changed mark makes existing saves count
// as damaged.
constexpr char SAVE_MARK[] = "QuellmoorCampaignStart 1";
// Campaign paths are data-file names, far below this.
constexpr int MAX_CAMPAIGN_PATH = 259;

using UniqueFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

UniqueFile OpenUserFile(const char* szFile, const char* szMode)
{
    char szPath[1024];
    // The deleter closes the file on each way out of the caller; a failed fopen gives an empty
    // pointer, for which fclose is not called.
    return UniqueFile(std::fopen(UserFolderPath(szFile, szPath, sizeof(szPath)), szMode), std::fclose);
}

class CCampaignStartSaves : public ISavedGames {
public:
    int SaveGame(const char* szFile, const char* szDisplayName) override
    {
        const SSession& session = GetSession();
        if (!session.m_bGameRunning || session.m_strCampaignFile.IsEmpty())
            return Report("Cannot save %s: no game runs.\n", szFile);
        if (session.m_nGameTurn != 0)
            return Report("Cannot save %s: only a game at its start can be saved in this build.\n", szFile);
        UniqueFile file = OpenUserFile(szFile, "w");
        if (!file)
            return Report("Cannot save %s: the file cannot be created.\n", szFile);
        // A null display name still writes its empty line, which keeps the campaign path on the
        // third line, where LoadGame expects it.
        std::fprintf(file.get(), "%s\n%s\n%s\n", SAVE_MARK, szDisplayName ? szDisplayName : "",
                     session.m_strCampaignFile.GetText());
        for (int32_t nWord : s_arrSessionWords)
            std::fprintf(file.get(), "%d\n", nWord);
        if (std::fflush(file.get()) != 0)
            return Report("Cannot save %s: writing failed.\n", szFile);
        return 1;
    }

    int LoadGame(const char* szFile) override
    {
        UniqueFile file = OpenUserFile(szFile, "r");
        if (!file)
            return Report("Cannot load %s: no such saved game.\n", szFile);
        // The two extra places hold the line feed, which fgets keeps, and the terminating zero: a
        // path of 259 characters needs 261.
        char szLine[MAX_CAMPAIGN_PATH + 2];
        char szCampaign[MAX_CAMPAIGN_PATH + 2];
        int32_t arrWords[SESSION_WORD_COUNT];
        // The second read only steps over the display name. The chain stops at the first failure,
        // and the loop below then reads no words either.
        bool bRead = ReadLine(file.get(), szLine, sizeof(szLine)) && std::strcmp(szLine, SAVE_MARK) == 0 &&
                     ReadLine(file.get(), szLine, sizeof(szLine)) &&
                     ReadLine(file.get(), szCampaign, sizeof(szCampaign)) && szCampaign[0];
        for (int32_t& nWord : arrWords)
            bRead = bRead && std::fscanf(file.get(), "%d", &nWord) == 1;
        if (!bRead)
            return Report("Cannot load %s: the saved game is damaged.\n", szFile);
        // The words are read into a local array first, so a damaged file leaves the session's own
        // untouched. They are set before StartCampaign because the campaign must begin from them.
        std::memcpy(s_arrSessionWords, arrWords, sizeof(arrWords));
        if (!StartCampaign(szCampaign, 0, 0, ""))
            return Report("Cannot load %s: its campaign cannot be started.\n", szFile);
        return 1;
    }

    int CheckFreeDiskSpace(int) override { return 1; }

private:
    // Returns 0 so that callers can print the reason and return failure in one statement.
    static int Report(const char* szFormat, const char* szFile)
    {
        GetConsole().Print(szFormat, szFile ? szFile : "");
        return 0;
    }

    // One line without its line feed; false at the end of the file or for a line that does not fit.
    static bool ReadLine(std::FILE* pFile, char* szOut, int nSize)
    {
        if (!std::fgets(szOut, nSize, pFile))
            return false;
        const size_t nLength = std::strlen(szOut);
        if (nLength == 0 || szOut[nLength - 1] != '\n')
            return false;
        szOut[nLength - 1] = 0;
        return true;
    }
};

CCampaignStartSaves s_saves;
// The comma expression runs SetSavedGames as part of the initializer. s_saves has to stay above
// it, since objects of one source file are initialized in order of definition.
[[maybe_unused]] const bool s_bInstalled = (SetSavedGames(&s_saves), true);

} // namespace

const char* UserFolderPath(const char* szFile, char* szOut, int nSize)
{
    // The string temporaries live until the end of this statement, long enough for the copy. A
    // path that does not fit in nSize is cut.
    std::snprintf(szOut, size_t(nSize), "%s", ToHostPath(JoinVfsPath(GetUserFolder().GetText(), szFile).GetText()).GetText());
    return szOut;
}
