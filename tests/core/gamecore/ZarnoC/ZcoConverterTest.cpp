/*
 * Compiles small C sources for IA-32, converts the objects into script units and checks the
 * result, either in memory or by running it. ConvertObjectToUnit fills an image whose call sites,
 * commands and data can be inspected, while ConvertObjectFileToZco writes a file that has to be
 * mounted before an instance can be created from it by name. Symbol names carry the meaning from C
 * to the unit: zc_instance_size, zc_command_N, zc_state_N, zc_table_N, and zc_native_N or zc_api_
 * names for natives. Refused input is judged by the false result together with the reports
 * CErrorCapture collects.
 */
#include "tools/zco/ZcoConverter.h"

#include "tools/zco/ScriptApiHeader.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/MemAlloc.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "ZarnoCTestUnits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using namespace zctest;

namespace {
// Distinct from GUID_TEST, whose unit lies in the same mounted folder.
constexpr SGuid GUID_C_UNIT = {0xc0c0c0c0, 7, 8, {1, 1, 2, 3, 5, 8, 13, 21}};

// A unit written in C: command 3 calls two natives, writes an int& out-argument and returns a value;
// its data block holds a table it indexes (a data relocation).
std::string CUnitSource(int nAdd, int nStore)
{
    // The __asm__ labels rename the C functions to zc_native_ plus an index, which is how a call
    // finds its native. The indexes are pasted in at run time because they depend on what was
    // registered before. Natives and commands are stdcall, so the callee pops the arguments, as
    // the hand-assembled units do with Ret.
    return "#define STDCALL __attribute__((stdcall))\n"
           "int STDCALL Add(int a, int b) __asm__(\"zc_native_" + std::to_string(nAdd) + "\");\n"
           "void STDCALL Store(int* out, int v) __asm__(\"zc_native_" + std::to_string(nStore) + "\");\n"
           "struct Data { int state; int flags; int counter; int spare; };\n"
           "const int zc_instance_size = sizeof(struct Data);\n"
           "static int s_table[4] = {10, 20, 30, 40};\n"
           "int STDCALL zc_command_0(struct Data* self) { self->counter = 1; return 0; }\n"
           "int STDCALL zc_command_3(struct Data* self, int x, int* out) {\n"
           "    int sum = Add(x, s_table[x & 3]);\n"
           "    Store(out, sum * 2);\n"
           "    self->counter += sum;\n"
           "    return self->counter;\n"
           "}\n"
           "int STDCALL zc_state_0(struct Data* self) { self->counter++; return 1; }\n";
}

using ZcoConverter = CCUnitTest;
}  // namespace

TEST_F(ZcoConverter, UnitWrittenInCRunsEndToEnd)
{
    ASSERT_TRUE(Compile(CUnitSource(Natives().nAdd, Natives().nStore), "unit.o")) << "gcc -m32 (gcc-multilib)";
    ASSERT_TRUE(ConvertObjectFileToZco(Host("unit.o").c_str(), Host("data/Scripts/C.zco").c_str(), GUID_C_UNIT, 0));
    // The fixture mounted the folder before C.zco was written, so it is mounted anew before the
    // unit is loaded by name.
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");

    SScriptInstance* pInstance = CreateScriptInstanceByName("Scripts\\C.zco", nullptr);
    ASSERT_NE(pInstance, nullptr);
    // Four 4-byte ints in struct Data, passed on through zc_instance_size.
    EXPECT_EQ(pInstance->m_nDataSize, 16);
    // The out-argument's address travels as one 32-bit script word, so the variable is taken from
    // the engine's allocator.
    auto* pOut = static_cast<int32_t*>(MEM_ALLOC(4));
    const uint32_t nOut = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pOut));
    // x = 6: Add(6, s_table[2] = 30) = 36; Store(out, 72); counter 1 + 36.
    EXPECT_EQ(CallScriptCommand(3, pInstance, {6, nOut}), 37);
    EXPECT_EQ(*pOut, 72);
    // x = 1: Add(1, s_table[1] = 20) = 21; Store(out, 42); the counter keeps its 37 from the call
    // before and grows to 58.
    EXPECT_EQ(CallScriptCommand(3, pInstance, {1, nOut}), 37 + 21);
    EXPECT_EQ(*pOut, 42);
    // State 0 returns 1, and Tick hands that value back.
    EXPECT_EQ(ScriptInstance::Tick(pInstance), 1);
    EXPECT_EQ(CallScriptCallback(1, pInstance), 0) << "commands the C unit leaves out are absent";
    ThreadFree(pOut);
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
}

// A unit written in C against the script API's header calls natives by name: one bound routine, one
// native whose routine is a stand-in still.
TEST_F(ZcoConverter, UnitWrittenInCCallsNativesByName)
{
    // The header must exist before Compile runs, since the source includes it from the test's own
    // folder.
    ASSERT_TRUE(WriteScriptApiHeader(Host("ScriptApi.h").c_str()));
    // Two levels of escaping apply: four backslashes here are two in the C source and one in the
    // string the native receives.
    const std::string strSource = "#include \"ScriptApi.h\"\n"
                                  "const int zc_instance_size = 8;\n"
                                  "int ZC_STDCALL zc_command_3(int* self, int x) {\n"
                                  "    rootobject_SetScriptName(\"Scripts\\\\ByName\", 0);\n"
                                  "    return rootobject_SquareRoot(x) + 7;\n"
                                  "}\n";
    ASSERT_TRUE(Compile(strSource, "named.o")) << "gcc -m32 (gcc-multilib)";
    std::ifstream object(Host("named.o"), std::ios::binary);
    const std::vector<uint8_t> arrObject((std::istreambuf_iterator<char>(object)), std::istreambuf_iterator<char>());
    CZCAsmGen image;
    ASSERT_TRUE(ConvertObjectToUnit(arrObject.data(), arrObject.size(), image));
    // Each call site holds the native index its name was resolved to, so the list shows both the
    // lookup and the order of the calls.
    std::vector<uint32_t> arrCalled;
    for (const CZCAsmGen::SFunction& site : image.GetFunctions())
        arrCalled.push_back(site.m_nNativeIndex);
    EXPECT_EQ(arrCalled, (std::vector<uint32_t>{756, 747})) << "SetScriptName, then SquareRoot";
    ASSERT_TRUE(
        ConvertObjectFileToZco(Host("named.o").c_str(), Host("data/Scripts/Named.zco").c_str(), GUID_C_UNIT, 0));
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");

    SScriptInstance* pInstance = CreateScriptInstanceByName("Scripts\\Named.zco", nullptr);
    ASSERT_NE(pInstance, nullptr);
    CErrorCapture errors;
    EXPECT_EQ(CallScriptCommand(3, pInstance, {16}), 11) << "SquareRoot (16) + 7";
    // The string lives in the unit's data, so reading it back on the host shows that a relocated
    // address reached the native.
    EXPECT_STREQ(GetCurrentScriptName().GetText(), "Scripts\\ByName");
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);

    // A name the table does not hold is no native.
    ASSERT_TRUE(Compile("#include \"ScriptApi.h\"\nconst int zc_instance_size = 8;\n"
                        "int ZC_STDCALL Missing(int) __asm__(\"zc_api_rootobject_Missing\");\n"
                        "int ZC_STDCALL zc_command_3(int* self) { return Missing(self[0]); }\n",
                        "missing.o"));
    EXPECT_FALSE(ConvertObjectFileToZco(Host("missing.o").c_str(), Host("missing.zco").c_str(), GUID_C_UNIT, 0));
    EXPECT_TRUE(errors.Contains("zc_api_rootobject_Missing"));
}

TEST_F(ZcoConverter, ACommandsParameterTableIsPlacedWithItsOffsetsInTheDataBlock)
{
    // Two tables: at most one lies at the start of the data, so the other shows that the offsets its rows
    // give from its own start became data offsets.
    const std::string strSource =
        "#include <stddef.h>\n"
        "const int zc_instance_size = 8;\n"
        "struct T { unsigned h[4]; unsigned rows[2][3]; int values[2]; char keys[2][16]; };\n"
        "#define ROWS {{offsetof(struct T, values[0]), offsetof(struct T, keys[0]), 0}, "
        "{offsetof(struct T, values[1]), offsetof(struct T, keys[1]), 0}}\n"
        "const struct T zc_table_21 = {{2, 4, 0, 0}, ROWS, {5, 6}, {\"translateLow\", \"translateHigh\"}};\n"
        "const struct T zc_table_22 = {{2, 4, 0, 0}, ROWS, {7, 9}, {\"translateEasy\", \"translateHard\"}};\n"
        "int __attribute__((stdcall)) zc_command_21(int* d) { return d[0]; }\n"
        "int __attribute__((stdcall)) zc_command_22(int* d, int v, const char* s) { (void)s; return d[0] + v; }\n";
    ASSERT_TRUE(Compile(strSource, "table.o"));
    CZCAsmGen image;
    std::ifstream file(Host("table.o"), std::ios::binary);
    const std::vector<uint8_t> arrBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(ConvertObjectToUnit(arrBytes.data(), arrBytes.size(), image));
    // The highest command defined is 22, which makes 23 entries counting from 0; the commands in
    // between are left empty.
    ASSERT_EQ(image.GetCommands().GetSize(), 23);
    const struct {
        int nCommand;
        int32_t nValue;
        const char* szKey;
    } tables[] = {{21, 6, "translateHigh"}, {22, 9, "translateHard"}};
    const uint8_t* pData = image.GetDataBlock().GetData();
    for (const auto& t : tables) {
        const uint32_t nTable = image.GetCommands()[t.nCommand].m_nParamTable;
        uint32_t anRow[3];
        // Skips the 16-byte header and the first 12-byte row. The offsets read are then applied to
        // pData and not to the table: for a table placed at 80, the second row's 44 and 64 must
        // have become 124 and 144.
        std::memcpy(anRow, pData + nTable + 16 + 12, sizeof(anRow));
        int32_t nValue = 0;
        std::memcpy(&nValue, pData + anRow[0], 4);
        EXPECT_EQ(nValue, t.nValue) << "the second row's value of command " << t.nCommand;
        EXPECT_STREQ(reinterpret_cast<const char*>(pData + anRow[1]), t.szKey);
    }
    EXPECT_NE(image.GetCommands()[21].m_nParamTable, image.GetCommands()[22].m_nParamTable);

    // Created after the good conversion, so the count below covers only the refused one.
    CErrorCapture errors;
    ASSERT_TRUE(Compile("const int zc_instance_size = 8; const unsigned zc_table_3[4] = {1, 0, 0, 0};\n", "bad.o"));
    EXPECT_FALSE(ConvertObjectFileToZco(Host("bad.o").c_str(), Host("bad.zco").c_str(), GUID_C_UNIT, 0))
        << "a table of a command the unit does not have";
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(ZcoConverter, ObjectsAUnitCannotHoldAreRefused)
{
    // Every source here compiles, which the loop asserts, so a refusal comes from the converter.
    // In the first case the initial value of p is an address that would have to be patched into
    // the data.
    const struct {
        const char* szWhat;
        std::string strSource;
    } cases[] = {
        {"data holding an address", "const int zc_instance_size = 8; static int v; int* p = &v;\n"},
        {"a call to something that is no native",
         "const int zc_instance_size = 8; int ext(int);\n"
         "int __attribute__((stdcall)) zc_command_0(int* d) { return ext(d[0]); }\n"},
        {"no instance size", "int __attribute__((stdcall)) zc_command_0(int* d) { return d[0]; }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_TRUE(Compile(c.strSource, "bad.o"));
        // A new capture for each case, made after Compile, ties the single expected report to this
        // conversion.
        CErrorCapture errors;
        EXPECT_FALSE(ConvertObjectFileToZco(Host("bad.o").c_str(), Host("bad.zco").c_str(), GUID_C_UNIT, 0));
        EXPECT_EQ(errors.Count(), 1u);
    }
    CErrorCapture errors;
    // Only the ELF magic is right. The array is longer than the 52-byte ELF32 header, so it is the
    // zeroed fields that are refused and not a short read.
    const uint8_t abJunk[64] = {0x7f, 'E', 'L', 'F'};
    CZCAsmGen image;
    EXPECT_FALSE(ConvertObjectToUnit(abJunk, sizeof(abJunk), image));
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(ZcoConverter, FaultyCommandsOfAUnitWrittenInCEndOnlyTheirOwnCalls)
{
    // Command 1 is the probe: it needs both the instance data and the relocated s_shared, so it
    // goes wrong if a faulty call leaves either damaged. Deep is kept a real recursion by noinline
    // and by reading its volatile frame after the inner call, which stops the compiler from
    // turning it into a loop. No command but 0 and 1 writes instance data.
    const std::string strSource =
        "#define STDCALL __attribute__((stdcall))\n"
        "struct Data { int state; int flags; int counter; int spare; };\n"
        "const int zc_instance_size = sizeof(struct Data);\n"
        "static int s_shared = 5;\n"
        "static int __attribute__((noinline)) Deep(int n) { volatile char frame[20480]; frame[0] = (char)n;\n"
        "    return n < 0 ? 0 : Deep(n + 1) + frame[0]; }\n"
        "int STDCALL zc_command_0(struct Data* self) { self->counter = 1; return 0; }\n"
        "int STDCALL zc_command_1(struct Data* self) { return ++self->counter + s_shared; }\n"
        "int STDCALL zc_command_3(struct Data* self) { ((void (*)(void))0x12345678)(); return 1; }\n"
        "int STDCALL zc_command_4(struct Data* self) { return Deep(self->counter); }\n"
        "int STDCALL zc_command_5(struct Data* self) { volatile char big[2400 * 1024]; big[0] = 1;\n"
        "    return big[0]; }\n"
        "int STDCALL zc_command_6(struct Data* self) { for (volatile int i = 0;; ++i) {} return 1; }\n"
        "int STDCALL zc_command_7(struct Data* self) { __asm__ volatile(\"hlt\"); return 1; }\n"
        "int STDCALL zc_command_8(struct Data* self) { __asm__ volatile(\"outb %al, $0x80\"); return 1; }\n"
        "int STDCALL zc_command_9(struct Data* self) {\n"
        "    __asm__ volatile(\"xor %%eax, %%eax\\n mov %%eax, %%ds\\n mov %%eax, %%es\" ::: \"eax\"); return 1; }\n";
    ASSERT_TRUE(Compile(strSource, "faulty.o")) << "gcc -m32 (gcc-multilib)";
    ASSERT_TRUE(ConvertObjectFileToZco(Host("faulty.o").c_str(), Host("data/Scripts/F.zco").c_str(), GUID_C_UNIT, 0));
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");
    // Command 6 ends only through this limit, and its expected report quotes the 50, so the two
    // have to change together.
    GetConsole().Execute("Script.TimeLimit 50", 0, 0);

    SScriptInstance* pInstance = CreateScriptInstanceByName("Scripts\\F.zco", nullptr);
    ASSERT_NE(pInstance, nullptr);
    // Mirrors the instance's counter, which command 0 sets to 1 when the instance is created.
    int nCounter = 1;
    const struct {
        int nCommand;
        const char* szReport;
    } cases[] = {
        {3, "fault"},                         // a call to an arbitrary address
        {4, "UC_ERR_WRITE_UNMAPPED"},         // recursion with 20 KB frames
        {5, "UC_ERR_WRITE_UNMAPPED"},         // a 2.4 MB local array
        {6, "ran out of its 50 ms"},          // an endless loop
        {7, "interrupt (13)"},                // hlt
        {8, "port access"},                   // out
        {9, nullptr},                         // null data segments: harmless until the next call
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nCommand);
        // None of the faulty commands writes to its instance, so the data must be the same byte
        // for byte afterwards.
        const std::vector<uint8_t> before(pInstance->GetData(), pInstance->GetData() + pInstance->m_nDataSize);
        CErrorCapture errors;
        const int nResult = CallScriptCommand(c.nCommand, pInstance, {});
        // Command 9 has no report to look for. Its effect would show in the probe below, which
        // reads memory through the data segments the command has zeroed.
        if (c.szReport) {
            EXPECT_EQ(nResult, 0) << "the neutral result";
            EXPECT_TRUE(errors.Contains(c.szReport)) << (errors.Count() ? errors.Reports()[0] : "no report");
        }
        EXPECT_EQ(before, std::vector<uint8_t>(pInstance->GetData(), pInstance->GetData() + pInstance->m_nDataSize));
        // The counter goes on across the faults: the probe returns 2 + 5 = 7 after the first case,
        // 8 after the second and 13 after the seventh.
        EXPECT_EQ(CallScriptCommand(1, pInstance, {}), ++nCounter + 5) << "the same instance runs right";

        // A second instance of the same unit shows that the fault left nothing behind outside the
        // first one. Its counter starts anew, so the result is 7 in every round.
        SScriptInstance* pFresh = CreateScriptInstanceByName("Scripts\\F.zco", nullptr);
        ASSERT_NE(pFresh, nullptr);
        EXPECT_EQ(CallScriptCommand(1, pFresh, {}), 2 + 5) << "and so does a fresh one";
        ScriptInstance::Destroy(pFresh);
        ScriptInstance::Free(pFresh);
    }
    GetConsole().Execute("Script.TimeLimit 500", 0, 0);
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
}
