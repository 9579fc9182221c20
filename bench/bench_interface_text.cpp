// Interface text: laying out a 1,000-line chat log with markup (a full layout, and the one line a chat
// window lays out when a line is appended, which must cost the same whatever the log's length), and
// loading an interface font with its widths computed from the face or read from the width cache.

#include "3dengineex/D3DInterface/FreeTypeLibrary.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/InterfaceFontWriter.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int CHAT_WIDTH = 400;
constexpr uint32_t CHAT_FORMAT = TEXT_FORMAT_MARKUP | TEXT_FORMAT_WORD_WRAP | TEXT_FORMAT_LEFT | TEXT_FORMAT_TOP;

// Gives the layout benchmarks a font made of metrics alone, so they need no font file or mounted
// folder. Each character is 7 wide and a space is 3.
CInterfaceFont& ChatFont()
{
    static CInterfaceFont s_font;
    // A function-local static is initialised once, so the lambda fills the font on the first call
    // and later calls only return it.
    static const bool s_bMade = [] {
        std::vector<uint8_t> arrWidths(FONT_CHARS, 7);
        arrWidths[' '] = 3;
        s_font.CreateMetricsOnly(11, 3, arrWidths.data());
        return true;
    }();
    (void)s_bMade;
    return s_font;
}

// By the font's width table, a line's visible text is 58 characters of 7 and 14 spaces of 3, which
// makes 448. That exceeds CHAT_WIDTH, so every line wraps.
std::u16string ChatLine(int n)
{
    const std::u16string strName = EscapeRichText(u"Player<" + std::u16string(1, char16_t(u'A' + n % 26)) + u">");
    return u"<0xFFFFD700>" + strName + u"<*>: a message of a few words that wraps in a narrow chat window " +
           std::u16string(1, char16_t(u'0' + n % 10)) + u"\n";
}

std::u16string ChatLog(int nLines)
{
    std::u16string strLog;
    for (int i = 0; i < nLines; ++i)
        strLog += ChatLine(i);
    return strLog;
}

void BM_ChatLogFullLayout(benchmark::State& state)
{
    const std::u16string strLog = ChatLog(int(state.range(0)));
    std::vector<STextLine> arrLines;
    for (auto _ : state) {
        // Without this the lines of every pass would pile up and the counter below would be wrong.
        // clear() keeps the capacity, so later passes reuse the vector's storage.
        arrLines.clear();
        benchmark::DoNotOptimize(LayoutRichText(strLog, CHAT_FORMAT, &ChatFont(), CHAT_WIDTH, arrLines));
    }
    state.counters["lines"] = double(arrLines.size());
}

// The appended line alone, taken from the end of a log of range(0) lines.
void BM_ChatLineAppend(benchmark::State& state)
{
    const std::u16string strLog = ChatLog(int(state.range(0)));
    const std::u16string strLast = ChatLine(int(state.range(0)));
    const std::u16string strWhole = strLog + strLast;
    const std::u16string_view appended = std::u16string_view(strWhole).substr(strLog.size());
    std::vector<STextLine> arrLines;
    for (auto _ : state) {
        arrLines.clear();
        benchmark::DoNotOptimize(LayoutRichText(appended, CHAT_FORMAT, &ChatFont(), CHAT_WIDTH, arrLines));
    }
}

// A data folder with one font file, and a settings store, below the system's temporary folder.
class CFontBenchFolder {
public:
    // The process id in the name keeps benchmark processes that run at the same time out of each
    // other's folder.
    CFontBenchFolder()
        : m_path(std::filesystem::temp_directory_path() / ("qm_bench_fonts_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path / "user");
        std::string strError;
        WriteInterfaceFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", (m_path / "data").string(), "Sans",
                               strError);
        GetRegistryStore().Open("", m_path.string());
        CFileManager::Mount(Vfs(m_path / "data").c_str(), Vfs(m_path / "user").c_str(), nullptr);
        AcquireFreeType();
    }
    // Everything that uses the folder is shut down before it is deleted. remove_all takes an error
    // code so that a failed deletion doesn't throw out of a destructor.
    ~CFontBenchFolder()
    {
        ReleaseFreeType();
        FreeFontFiles();
        CFileManager::Unmount();
        GetRegistryStore().Close();
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    // Writes to the settings store, so it can be called only after the constructor has opened it.
    void UseCache(bool bUse) { OpenSettingsKey("Interface").WriteDword("UseFontsCache", bUse ? 1 : 0); }

private:
    // Turns a path such as /tmp/x/data into \tmp\x\data for the file manager. The returned
    // temporaries live until the end of the Mount call, which keeps their c_str() pointers valid
    // there.
    static std::string Vfs(const std::filesystem::path& path)
    {
        std::string strPath = path.string();
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }
    std::filesystem::path m_path;
};

void LoadFonts(benchmark::State& state, bool bCache)
{
    // Declared before any font, so the mounted files and FreeType outlive every font made here.
    CFontBenchFolder folder;
    folder.UseCache(bCache);
    SFontDescription description;
    description.strName = "Sans";
    description.nSize = 16;
    // One untimed creation fills the width cache, so that the first timed pass reads it as the
    // later ones do.
    if (bCache) {
        CInterfaceFont warm;
        warm.Create(description);
    }
    for (auto _ : state) {
        // A new font for each pass; its destruction is timed along with its creation.
        CInterfaceFont font;
        benchmark::DoNotOptimize(font.Create(description));
    }
}

void BM_FontLoadComputed(benchmark::State& state)
{
    LoadFonts(state, false);
}

void BM_FontLoadCached(benchmark::State& state)
{
    LoadFonts(state, true);
}

BENCHMARK(BM_ChatLogFullLayout)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatLineAppend)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontLoadComputed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontLoadCached)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A benchmark registered with Arg has the argument in its name, so the pairs must spell out
    // "/100" and "/1000". Changing an Arg above means changing the name here as well.
    return RunBenchmarksWithRatios(argc, argv, "interface text",
                                   {{"font load: computed widths vs width cache", "BM_FontLoadComputed", "BM_FontLoadCached"},
                                    {"appended line: log of 1000 vs 100 lines", "BM_ChatLineAppend/100",
                                     "BM_ChatLineAppend/1000"}});
}
