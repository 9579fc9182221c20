#include "gamecore/ScriptRuntime/ScriptConsoleCommands.h"

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "enginecore/Misc/Console.h"
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::u16string& ConsoleText()
{
    static std::u16string s_strText;
    return s_strText;
}

using ScriptConsoleCommands = zctest::CCUnitTest;
}  // namespace

TEST_F(ScriptConsoleCommands, RunPrintsWhatTheUnitPrintsOnTheConsole)
{
    ASSERT_TRUE(WriteScriptApiHeader(Host("ScriptApi.h").c_str()));
    ASSERT_TRUE(Compile("#include \"ScriptApi.h\"\n"
                        "const int zc_instance_size = 8;\n"
                        "int ZC_STDCALL zc_command_0(int* d) { rootobject_Print(\"narrow \");"
                        " rootobject_PrintStringW(u\"wide \\x0160\"); return 0; }\n"
                        "int ZC_STDCALL zc_command_1(int* d) { rootobject_Print(\"|done\"); return 0; }\n",
                        "print.o"));
    ASSERT_TRUE(ConvertObjectFileToZco(Host("print.o").c_str(), Host("data/Scripts/Print.zco").c_str(),
                                       {0x9e1a7, 3, 4, {5, 6, 7, 8, 9, 10, 11, 12}}, 0));
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");

    ConsoleText().clear();
    GetConsole().SetOutputHook([](const char16_t* szText) { ConsoleText() += szText; });
    ASSERT_TRUE(GetConsole().Execute("Script.TextToCallback 1", false, false));
    EXPECT_EQ(RunScriptUnit("Scripts\\Print.zco"), 1);
    EXPECT_EQ(ConsoleText(), u"narrow wide \u0160|done") << "wide text through the ANSI code page";
    EXPECT_EQ(GetScriptTextCallback(), nullptr) << "the text goes back where it went before";

    ConsoleText().clear();
    EXPECT_EQ(RunScriptUnit("Scripts\\Missing.zco"), 0);
    EXPECT_EQ(ConsoleText(), u"No script unit Scripts\\Missing.zco\n");
    GetConsole().Execute("Script.TextToCallback 0", false, false);
    GetConsole().SetOutputHook(nullptr);
}
