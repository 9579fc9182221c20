#pragma once
// The translator of text keys. Every text shown to the user is named in code by an 8-bit key beginning
// with "translate"; TranslateHook turns it into wide text. The language files "Language\*.lan" fill two
// process-wide tables: key -> text, and conversation name -> lines. Main thread only; nothing is ever
// removed from the tables while the program runs.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/ArrayPerm.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

class CSArchive;
class CSStream;

// Turns a key into the text to show: non-zero when the key was known. An unknown key gives the key
// itself, converted from the ANSI code page, which is how a missing translation shows on screen.
using TranslateFn = int (*)(CSStringW& strText, const char* szKey);
// The global translate call. Gives every key unchanged until CTranslator::LoadLanguage installs
// CTranslator::TranslateCallback.
extern TranslateFn TranslateHook;
// The hook's value before any language is loaded: the key itself, result 0.
int TranslateKeyUnchanged(CSStringW& strText, const char* szKey);

class CTranslator {
public:
    // One line of a conversation, with its stored form.
    struct SDialogText {
        // Reads the stored form; false when the data ended or held an impossible count (reported).
        // Index lists grow only as their entries arrive, so a stored count never sizes storage.
        bool Read(CSStream& stream);
        bool Write(CSStream& stream) const;

        int32_t m_nSpeaker = 0;
        CSStringA m_strTextKey;           // translated when shown
        CSStringA m_strWave;              // spoken sound, empty for none
        CArrayPerm<int> m_arrNextLines;   // lines that may follow; -n stands for line n
        uint32_t m_nEndEvents = 0;        // a line whose bits meet the disabled-events mask is skipped
        CArrayPerm<int> m_arrSecondLines; // a second index list of the same form
        int32_t m_nBodyAnimation = 0;
        int32_t m_nHeadAnimation = 0;
    };
    using CDialogLines = CArrayPerm<SDialogText>;

    // One conversation: its lines.
    struct SDialog {
        CDialogLines m_arrLines;
    };

    // The file's first word: 'L', 'A', 'N', 0.
    static constexpr uint32_t LANGUAGE_TAG = 0x004E414C;
    // Body stored as it is, or scrambled and compressed in one of two variants.
    static constexpr int32_t VERSION_PLAIN = 3;
    static constexpr int32_t VERSION_SCRAMBLED_1 = 0x101;
    static constexpr int32_t VERSION_SCRAMBLED_2 = 0x202;
    // The key whose text names the language the module files are chosen by.
    static constexpr const char* LANGUAGE_ID_KEY = "translateLanguageID";
    // Largest language file (and largest inflated body) read; a larger one is reported and cut there.
    static constexpr int MAX_FILE_BYTES = 0x10000000;

    // ---- lookups ----

    // Installed as TranslateHook by LoadLanguage: GetText, else the key itself with result 0.
    static int TranslateCallback(CSStringW& strText, const char* szKey);
    // 1 and the text when the key is known, else 0 with strText unchanged.
    static int GetText(const char* szKey, CSStringW& strText);
    static bool HasText(const char* szKey);
    static bool HasDialog(const char* szName);
    // The conversation (owned by the table), or null.
    static const SDialog* FindDialog(const char* szName);
    // Copies the conversation's lines (strings shared) into the conversation player's current line
    // list; 1, or 0 when the name is unknown or no list was set (the list is then unchanged).
    static int SelectDialog(const char* szName);
    // The same into a given list.
    static int SelectDialog(const char* szName, CDialogLines& arrLines);
    // The conversation player's current line list, which SelectDialog fills; null to detach. The game
    // presentation sets it at start-up (the engine core cannot see it).
    static void SetCurrentConversationLines(CDialogLines* pLines);

    // ---- loading ----

    // Installs TranslateCallback, then loads the common files and the module files chosen for the
    // language. Returns whether any file was read.
    static int LoadLanguage();
    // Loads the files (common, then chosen module files) not loaded so far, e.g. one received from a
    // peer and registered with the file system. Returns the number of files loaded.
    static int ReloadLanguage();
    // Names of the files loaded so far, in load order.
    static const CArray<CSStringA>& GetLoadedFiles();

    // Checks tag and version and reads the body. 0 when the header is refused (reported); 1 when it
    // was accepted, even if the body turned out cut short or corrupt (also reported).
    static int ReadLanguageHeader(CSArchive& archive);
    // Reads the three sections into the tables. 1 when the body was whole; 0 when it ended early or
    // held an impossible count or length (reported): what was read before stays.
    static int ReadTables(CSArchive& archive);
    // Reads the byte count and the scrambled bytes, unscrambles and inflates them and reads the tables
    // from the result. nVariant is the file's version word.
    static int ReadScrambledTables(CSArchive& archive, int32_t nVariant);
    // The program's own scrambling of a body (variant: the version word). Applying it twice gives the
    // original bytes back, so writers use it too.
    static void ScrambleBody(uint8_t* pData, int nSize, int32_t nVariant);

    // ---- file selection ----

    // Every "Language\*.lan" name, sorted without case, split into module files and common files.
    static void EnumLanguages(CArray<CSStringA>& arrCommon, CArray<CSStringA>& arrModules);
    // Module file names hold two dots after the last backslash: "Folder\Module.LANG.lan" gives the
    // module "Module" and the language "LANG" (which may be empty). False for any other name.
    static bool ParseLanguageFileName(const char* szName, CSStringA& strModule, CSStringA& strLanguage);
    // Keeps one file per module, the best for the language named by LANGUAGE_ID_KEY (that language,
    // else no language part, else another, "ENG" last; earlier names win ties). Without the key every
    // module file stays.
    static void ChooseLanguage(CArray<CSStringA>& arrModules);
    // Name order of the language files: ascending without case.
    static bool CompareNames(const CSStringA& strA, const CSStringA& strB);

    // ---- lifetime ----

    static int GetTextCount();
    static int GetDialogCount();
    // Frees both tables and the loaded-files list and puts back the default hook. Called at shutdown
    // before the string arena goes (the tables hold arena strings), and by tests.
    static void FreeTables();

private:
    // Opens a language file through the file system and reads it; ReadLanguageHeader's result.
    static int LoadFile(const char* szName);
};
