// String natives called from script code, which runs in the IA-32 emulator, against the same work done
// in the host with the engine's strings: concatenating 16 pieces, 16 searches for a character, 16
// formats of a text, a number and a text. The script side is a unit written in C, compiled for IA-32 and
// converted as the demo data's units are; each script call does the 16 steps, so the ratio shows what a
// string native costs when scripts call it.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ZarnoC/ScriptApi.h"
#include "tools/zco/CUnitCompiler.h"
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"

#include "BenchRatio.h"
#include "BenchScriptFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {
constexpr int STEPS = 16;
constexpr SGuid GUID_STRINGS = {0xbe05f001, 1, 1, {1}};
constexpr const char* SEARCHED = "a text of sixty-four characters in which the letter q turns up q";

const char* UNIT_SOURCE =
    "#include \"ScriptApi.h\"\n"
    "struct Data { int state; int flags; zc_string_var s; zc_string_var t; };\n"
    "const int zc_instance_size = sizeof(struct Data);\n"
    "int ZC_STDCALL zc_command_0(struct Data* d) { string_Construct(&d->s, 0); string_Construct(&d->t, 0);\n"
    "    string_Set(&d->t, \"a text of sixty-four characters in which the letter q turns up q\"); return 0; }\n"
    "int ZC_STDCALL zc_command_1(struct Data* d) { string_Destroy(&d->s); string_Destroy(&d->t); return 0; }\n"
    "int ZC_STDCALL zc_command_3(struct Data* d) { string_Set(&d->s, \"\");\n"
    "    for (int i = 0; i < 16; ++i)\n        string_Append(&d->s, \"segment \");\n"
    "    return string_GetLength(&d->s); }\n"
    "int ZC_STDCALL zc_command_4(struct Data* d) { int n = 0;\n"
    "    for (int i = 0; i < 16; ++i)\n        n += string_FindCharFrom(&d->t, 'q', i);\n    return n; }\n"
    "int ZC_STDCALL zc_command_5(struct Data* d) {\n"
    "    for (int i = 0; i < 16; ++i)\n        string_Format_SIS(&d->s, \"%s: %d of %s\", \"item\", i, \"items\");\n"
    "    return string_GetLength(&d->s); }\n";

// The script API registered, the unit compiled, converted and mounted in a temporary data folder.
class CBenchData {
public:
    CBenchData()
    {
        RegisterScriptApi();
        WriteScriptApiHeader(m_folder.Path("ScriptApi.h").c_str());
        std::ofstream(m_folder.Path("unit.c")) << UNIT_SOURCE;
        m_bReady = CompileCUnit(m_folder.Path("unit.c").c_str(), m_folder.Path("unit.o").c_str(),
                                m_folder.Path("").c_str()) &&
                   ConvertObjectFileToZco(m_folder.Path("unit.o").c_str(),
                                          m_folder.Path("data/Scripts/Strings.zco").c_str(), GUID_STRINGS, 0);
        m_folder.Mount();
    }
    bool IsReady() const { return m_bReady; }

private:
    CBenchScriptFolder m_folder{"strings"};
    bool m_bReady = false;
};

CBenchData& Data()
{
    static CBenchData s_data;
    return s_data;
}

// Runs command nCommand of one instance of the unit for every iteration.
void RunScript(benchmark::State& state, int nCommand)
{
    SScriptInstance* pInstance = Data().IsReady() ? CreateScriptInstance(nullptr, GUID_STRINGS) : nullptr;
    if (!pInstance) {
        state.SkipWithError("the string unit could not be built (gcc -m32)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CallScriptCallback(nCommand, pInstance));
    state.SetItemsProcessed(state.iterations() * STEPS);
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
}

const char* volatile s_szPiece = "segment ";
const char* volatile s_szItem = "item";

void BM_HostConcatenate(benchmark::State& state)
{
    CSStringA str;
    for (auto _ : state) {
        str = "";
        for (int i = 0; i < STEPS; ++i)
            str += s_szPiece;
        benchmark::DoNotOptimize(str.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
}

void BM_ScriptConcatenate(benchmark::State& state)
{
    RunScript(state, 3);
}

void BM_HostFind(benchmark::State& state)
{
    const CSStringA str(SEARCHED);
    for (auto _ : state) {
        int n = 0;
        for (int i = 0; i < STEPS; ++i)
            n += str.FindChar('q', i);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
}

void BM_ScriptFind(benchmark::State& state)
{
    RunScript(state, 4);
}

void BM_HostFormat(benchmark::State& state)
{
    CSStringA str;
    for (auto _ : state) {
        for (int i = 0; i < STEPS; ++i)
            str.Format("%s: %d of %s", s_szItem, i, "items");
        benchmark::DoNotOptimize(str.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
}

void BM_ScriptFormat(benchmark::State& state)
{
    RunScript(state, 5);
}
}  // namespace

BENCHMARK(BM_HostConcatenate);
BENCHMARK(BM_ScriptConcatenate);
BENCHMARK(BM_HostFind);
BENCHMARK(BM_ScriptFind);
BENCHMARK(BM_HostFormat);
BENCHMARK(BM_ScriptFormat);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "String natives from script code against host strings",
                                   {{"concatenate 16 pieces", "BM_HostConcatenate", "BM_ScriptConcatenate"},
                                    {"16 searches for a character", "BM_HostFind", "BM_ScriptFind"},
                                    {"16 formats of text, number, text", "BM_HostFormat", "BM_ScriptFormat"}});
}
