#include "gamecore/ScriptRuntime/ZCAsmGen.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Little-endian words of a hand-made image.
std::string Words(std::initializer_list<uint32_t> words)
{
    std::string strOut;
    // Shifting byte by byte fixes the order in the file, whatever the byte order of the host.
    for (uint32_t n : words)
        for (int i = 0; i < 4; ++i)
            strOut += static_cast<char>((n >> (8 * i)) & 0xff);
    return strOut;
}

// A unit image: data "hi!", values {-1}, relocation at 1, a native call at 6 to native 7, states {0, 5},
// command 0 implemented at 5 with its table at data offset 0, command 1 absent, event 0 at 10, and
// eleven code bytes: mov eax, [data]; call rel32; nop; ret.
std::string SampleImage(uint32_t nDebugFlag = 0)
{
    // The explicit length is needed because the code contains zero bytes, at which a plain string
    // constructor would stop. The operand of the first instruction is at 1, that of the call at 6,
    // and the return is at 10.
    const std::string strCode("\xa1\x00\x00\x00\x00\xe8\x00\x00\x00\x00\xc3", 11);
    // A command takes four words: entry, table offset and two carried words. An entry of 0 marks
    // the command as absent.
    return Words({0x004F435A, 0x00060000, 24}) + Words({3}) + "hi!" + Words({1, 0xffffffff}) + Words({1, 1}) +
           Words({1, 6, 7}) + Words({2, 0, 5}) + Words({2, 5, 0, 0xaaaa, 0xbbbb, 0, 0, 0, 0}) + Words({1, 10}) +
           Words({11}) + strCode + Words({nDebugFlag});
}

// Reads an image from bytes through an archive over a memory stream.
class CImageSource {
public:
    explicit CImageSource(const std::string& strBytes) : m_nSize(static_cast<int>(strBytes.size()))
    {
        // One byte more than the content, so that an empty image still gets a real allocation.
        m_pData = static_cast<uint8_t*>(ThreadAlloc(strBytes.size() + 1));
        std::memcpy(m_pData, strBytes.data(), strBytes.size());
    }
    ~CImageSource() { ThreadFree(m_pData); }
    int ReadInto(CZCAsmGen& image)
    {
        CSArchiveOnStream archive(new CSBuffer(&m_pData, &m_nSize, STREAM_READ));
        // Answers the reader's own result, 1 for success and 0 for a refusal.
        return image.Read(archive);
    }

private:
    uint8_t* m_pData;
    int m_nSize;
};

std::string WriteImage(const CZCAsmGen& image)
{
    // The stream allocates the block and sets both variables; the block is freed here after the
    // copy.
    uint8_t* pData = nullptr;
    int nSize = 0;
    std::string strOut;
    {
        CSBuffer buffer(&pData, &nSize, STREAM_WRITE, -1, 256);
        EXPECT_EQ(image.Write(buffer), 1);
        // Closed before the result is used, and the scope ends the stream before its block is
        // freed.
        buffer.Close();
    }
    strOut.assign(reinterpret_cast<const char*>(pData), static_cast<size_t>(nSize));
    ThreadFree(pData);
    return strOut;
}

// Replaces the word at byte offset nAt of an image.
std::string Patched(std::string strImage, size_t nAt, uint32_t nWord)
{
    // Four bytes replace four, so the offsets below stay right for the patched image too.
    strImage.replace(nAt, 4, Words({nWord}));
    return strImage;
}

// Byte offsets of the counts in SampleImage.
constexpr size_t AT_DATA_COUNT = 12, AT_VALUE_COUNT = 19, AT_RELOC_COUNT = 27, AT_RELOC = 31, AT_CALL_COUNT = 35,
                 AT_CALL = 39, AT_NATIVE = 43, AT_STATE_COUNT = 47, AT_STATE1 = 55, AT_COMMAND_COUNT = 59,
                 AT_COMMAND1 = 79, AT_EVENT_COUNT = 95, AT_EVENT = 99, AT_CODE_COUNT = 103;
}  // namespace

TEST(ZCAsmGen, ReadsEveryFieldInFileOrderAndWritesTheSameBytes)
{
    const std::string strImage = SampleImage();
    CZCAsmGen image;
    CImageSource source(strImage);
    ASSERT_EQ(source.ReadInto(image), 1);

    EXPECT_EQ(image.GetInstanceSize(), 24);
    ASSERT_EQ(image.GetDataBlock().GetSize(), 3);
    EXPECT_EQ(std::memcmp(image.GetDataBlock().GetData(), "hi!", 3), 0);
    ASSERT_EQ(image.GetValues().GetSize(), 1);
    EXPECT_EQ(image.GetValues()[0], -1);
    ASSERT_EQ(image.GetRelocations().GetSize(), 1);
    EXPECT_EQ(image.GetRelocations()[0], 1u);
    ASSERT_EQ(image.GetFunctions().GetSize(), 1);
    EXPECT_EQ(image.GetFunctions()[0].m_nCodeOffset, 6u);
    EXPECT_EQ(image.GetFunctions()[0].m_nNativeIndex, 7u);
    ASSERT_EQ(image.GetStates().GetSize(), 2);
    EXPECT_EQ(image.GetStates()[1].m_nEntry, 5u);
    ASSERT_EQ(image.GetCommands().GetSize(), 2);
    EXPECT_EQ(image.GetCommands()[0].m_nEntry, 5u);
    EXPECT_EQ(image.GetCommands()[0].m_anCarried[1], 0xbbbbu);
    EXPECT_EQ(image.GetCommands()[1].m_nEntry, 0u);
    ASSERT_EQ(image.GetEvents().GetSize(), 1);
    EXPECT_EQ(image.GetEvents()[0].m_nEntry, 10u);
    ASSERT_EQ(image.GetCode().GetSize(), 11);
    EXPECT_EQ(image.GetCode().GetData()[10], 0xc3);
    // Capacity equals size here, so reading left no spare room from growth steps.
    EXPECT_EQ(image.GetCode().GetCapacity(), 11) << "an empty image gets exactly the stored size";
    EXPECT_EQ(image.GetDebugInfo(), nullptr);

    // Fields not checked above, such as the table offset of a command, are covered by this
    // comparison.
    EXPECT_EQ(WriteImage(image), strImage);
}

TEST(ZCAsmGen, EmptyImageAndSkippedDebugBlock)
{
    // After the two header words come the instance size, eight counts and the debug flag, all 0.
    const std::string strEmpty = Words({0x004F435A, 0x00060000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CZCAsmGen empty;
    CImageSource emptySource(strEmpty);
    ASSERT_EQ(emptySource.ReadInto(empty), 1);
    EXPECT_EQ(empty.GetCode().GetSize(), 0);
    EXPECT_EQ(empty.GetCommands().GetSize(), 0);
    EXPECT_EQ(WriteImage(empty), strEmpty);

    // With reading of debug information off, the block after the flag stays unread and the image
    // written back carries flag 0 and no block.
    CZCAsmGen image;
    // The trailing bytes are no valid block, so an attempt to read them would not go unnoticed in
    // the written image.
    CImageSource source(SampleImage(1) + "debug block bytes");
    ASSERT_EQ(source.ReadInto(image), 1);
    EXPECT_EQ(image.GetDebugInfo(), nullptr);
    EXPECT_EQ(WriteImage(image), SampleImage(0));
}

namespace {
// Stand-in debug-information code: the block is one word, kept as the "object" itself.
int s_nDeleted = 0;
// The word read becomes the pointer itself. It is never dereferenced, only compared and written
// back, and null reports a failed read.
CZCDebugInfo* ReadWordBlock(CSStream& stream)
{
    uint32_t nWord = 0;
    return stream.ReadU32(nWord) ? reinterpret_cast<CZCDebugInfo*>(static_cast<uintptr_t>(nWord)) : nullptr;
}
bool WriteWordBlock(const CZCDebugInfo& info, CSStream& stream)
{
    return stream.WriteU32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&info)));
}
// There is no object to free, so the call is only counted.
void CountDelete(CZCDebugInfo*) { ++s_nDeleted; }
const SDebugInfoHooks WORD_BLOCK_HOOKS = {&ReadWordBlock, &WriteWordBlock, &CountDelete};

// Installs the stand-in hooks and switches reading on for one test.
class CDebugInfoSwitch {
public:
    // Saves the hooks and the switch as found, so that the destructor can restore them even when
    // an assertion ends the test early.
    CDebugInfoSwitch() : m_pSavedHooks(s_pDebugInfoHooks), m_bSavedSwitch(s_bReadScriptDebugInfo)
    {
        s_pDebugInfoHooks = &WORD_BLOCK_HOOKS;
        s_bReadScriptDebugInfo = true;
    }
    ~CDebugInfoSwitch()
    {
        s_pDebugInfoHooks = m_pSavedHooks;
        s_bReadScriptDebugInfo = m_bSavedSwitch;
    }

private:
    const SDebugInfoHooks* m_pSavedHooks;
    bool m_bSavedSwitch;
};
}  // namespace

TEST(ZCAsmGen, DebugBlockIsReadWrittenAndFreedWhenSwitchedOn)
{
    // Declared first and so destroyed last: the images free their debug block through the hooks,
    // which must still be installed then.
    CDebugInfoSwitch debugInfo;
    s_nDeleted = 0;
    // The flag 1 announces the block, and the single word after it is the whole block.
    const std::string strImage = SampleImage(1) + Words({0x1234});
    {
        CZCAsmGen image;
        CImageSource source(strImage);
        ASSERT_EQ(source.ReadInto(image), 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetDebugInfo()), 0x1234u);
        EXPECT_EQ(WriteImage(image), strImage);
    }
    // Leaving the scope destroyed the image, which frees its block exactly once; the write did
    // not.
    EXPECT_EQ(s_nDeleted, 1);

    CZCAsmGen image;
    CErrorCapture errors;
    // The flag is 1 but no byte follows, so the hook returns null and the whole read fails.
    CImageSource truncated(SampleImage(1));
    EXPECT_EQ(truncated.ReadInto(image), 0) << "a debug block that cannot be read fails the unit";
}

TEST(ZCAsmGen, WrongMagicOrVersionIsRefusedAndTheImageUntouched)
{
    const std::string strImage = SampleImage();
    // The first eight bytes are magic and version. Flipping one bit in each in turn shows that all
    // of them are compared.
    for (size_t i = 0; i < 8; ++i) {
        std::string strBad = strImage;
        strBad[i] = static_cast<char>(strBad[i] ^ 0x01);
        CZCAsmGen image;
        // A marker that a refused header must not overwrite; it shows that the check comes before
        // the first field is stored.
        image.SetInstanceSize(99);
        CErrorCapture errors;
        CImageSource source(strBad);
        EXPECT_EQ(source.ReadInto(image), 0) << "byte " << i;
        EXPECT_EQ(errors.Count(), 1u) << "byte " << i;
        EXPECT_EQ(image.GetInstanceSize(), 99) << "byte " << i;

        uint8_t* pData = reinterpret_cast<uint8_t*>(strBad.data());
        int nSize = static_cast<int>(strBad.size());
        CSBuffer buffer(&pData, &nSize, STREAM_READ);
        // The header check on its own has to refuse the same bytes as the full read.
        EXPECT_FALSE(CZCAsmGen::ReadHeader(buffer)) << "byte " << i;
    }
}

TEST(ZCAsmGen, EveryTruncationIsRefusedAndLeavesTheImageEmpty)
{
    const std::string strImage = SampleImage();
    // The debug flag is the last field: every shorter prefix misses something.
    for (size_t nLength = 0; nLength < strImage.size(); ++nLength) {
        CZCAsmGen image;
        CErrorCapture errors;
        CImageSource source(strImage.substr(0, nLength));
        EXPECT_EQ(source.ReadInto(image), 0) << nLength;
        EXPECT_GE(errors.Count(), 1u) << nLength;
        // Tables read before the cut have to be emptied again, so that a failed unit cannot be
        // used in part.
        EXPECT_EQ(image.GetCode().GetSize(), 0) << nLength;
        EXPECT_EQ(image.GetDataBlock().GetSize(), 0) << nLength;
        EXPECT_EQ(image.GetStates().GetSize(), 0) << nLength;
    }
}

TEST(ZCAsmGen, CountsAndSitesThatDoNotFitAreRefused)
{
    const std::string strImage = SampleImage();
    // Some words are chosen to overflow a careless check. 0x40000000 events of 4 bytes and
    // 0x10000000 commands of 16 bytes both multiply to 0 in 32 bits, and a relocation at
    // 0xfffffffe plus 4 wraps to 2. The code length 12 leaves only three bytes for the four-byte
    // debug flag.
    struct Case {
        const char* szName;
        size_t nAt;
        uint32_t nWord;
    } cases[] = {
        {"instance size negative", 8, 0x80000000u},
        {"data block larger than the file", AT_DATA_COUNT, 0x7fffffffu},
        {"data block count beyond any limit", AT_DATA_COUNT, 0xffffffffu},
        {"value count larger than the file", AT_VALUE_COUNT, 0x01000000u},
        {"relocation count beyond any limit", AT_RELOC_COUNT, 0xfffffff0u},
        {"native call count larger than the file", AT_CALL_COUNT, 1000u},
        {"state count larger than the file", AT_STATE_COUNT, 0x00100000u},
        {"command count larger than the file", AT_COMMAND_COUNT, 0x10000000u},
        {"event count larger than the file", AT_EVENT_COUNT, 0x40000000u},
        {"code length larger than the file", AT_CODE_COUNT, 12u},
        {"relocation runs past the code", AT_RELOC, 8u},
        {"relocation far outside the code", AT_RELOC, 0xfffffffeu},
        {"native call runs past the code", AT_CALL, 9u},
        {"state at the end of the code", AT_STATE1, 11u},
        {"command entry outside the code", AT_COMMAND1, 0x10000u},
        {"event entry outside the code", AT_EVENT, 11u},
    };
    // A relocation or call site covers four bytes, so 8 + 4 = 12 runs past the 11 code bytes. A
    // state or event entry needs only one byte, but 11 is already the end.
    for (const Case& c : cases) {
        CZCAsmGen image;
        CErrorCapture errors;
        CImageSource source(Patched(strImage, c.nAt, c.nWord));
        EXPECT_EQ(source.ReadInto(image), 0) << c.szName;
        EXPECT_GE(errors.Count(), 1u) << c.szName;
        EXPECT_EQ(image.GetCode().GetSize(), 0) << c.szName;
    }
    // The last byte still fits: a relocation at code length - 4.
    CZCAsmGen image;
    // 7 + 4 = 11 ends exactly with the code, so the limit itself is allowed.
    CImageSource edge(Patched(strImage, AT_RELOC, 7u));
    EXPECT_EQ(edge.ReadInto(image), 1);
}

TEST(ZCAsmGen, StateAtOffsetZeroExistsButNeedsCode)
{
    // One state at offset 0 and no code: the state would start outside the unit.
    const std::string strNoCode = Words({0x004F435A, 0x00060000, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
    CZCAsmGen image;
    CErrorCapture errors;
    CImageSource source(strNoCode);
    EXPECT_EQ(source.ReadInto(image), 0);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST(ZCAsmGen, NativeIndexesAreCheckedAgainstTheTable)
{
    CZCAsmGen image;
    CImageSource source(SampleImage());
    ASSERT_EQ(source.ReadInto(image), 1);
    // The image uses native 7, so a table of 8 is the smallest that passes; 7 and 0 both fail with
    // one error each.
    EXPECT_TRUE(image.CheckNativeIndexes(8));
    CErrorCapture errors;
    EXPECT_FALSE(image.CheckNativeIndexes(7));
    EXPECT_FALSE(image.CheckNativeIndexes(0));
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(ZCAsmGen, CopiesAreIndependentAndKeepGrowthSteps)
{
    CZCAsmGen source;
    CImageSource bytes(SampleImage());
    ASSERT_EQ(bytes.ReadInto(source), 1);

    CZCAsmGen copy;
    // Tables and code are copied in separate steps, and both are needed before the copy writes the
    // same bytes as the source.
    CZCAsmGen::CopyTables(copy, source);
    ASSERT_TRUE(CZCAsmGen::CopyCode(copy, source));
    EXPECT_EQ(WriteImage(copy), SampleImage());
    EXPECT_EQ(copy.GetDataBlock().GetGrowBy(), 4096);
    EXPECT_EQ(copy.GetLabels().GetGrowBy(), 4096);

    // Patching the copy (as binding does) leaves the source as read.
    copy.GetCode().GetData()[1] = 0x55;
    copy.GetStates()[1].m_nEntry = 0x10000005;
    // Unchanged values prove that the copy has its own memory for code and tables and does not
    // share the source's.
    EXPECT_EQ(source.GetCode().GetData()[1], 0x00);
    EXPECT_EQ(source.GetStates()[1].m_nEntry, 5u);
}

TEST(ZCAsmGen, ImageBuiltWithTheEncoderRoundTrips)
{
    CZCAsmGen image;
    image.SetInstanceSize(8);
    image.GetDataBlock().SetSize(4);
    // The code starts out empty, so the first instruction is at offset 0.
    image.GetCode().SetSize(0);
    image.Encode(AsmId(ASM_MOV, 0), CAsmGen::SOperand::Reg(REG_EAX), CAsmGen::SOperand::Imm(42));
    image.Encode(AsmId(ASM_RET, 0), CAsmGen::SOperand::Imm(4));
    image.GetStates().Add({0});
    // Command 0 has entry 0 and is therefore absent, though code exists there. Command 1 starts at
    // 5, right after the five-byte move.
    image.GetCommands().Add({0, 0, {0, 0}});
    image.GetCommands().Add({5, 0, {0, 0}});
    const std::string strBytes = WriteImage(image);

    CZCAsmGen read;
    CImageSource source(strBytes);
    ASSERT_EQ(source.ReadInto(read), 1);
    // Five bytes for the move with its 32-bit constant and three for the return with its 16-bit
    // one.
    EXPECT_EQ(read.GetCode().GetSize(), 8);
    EXPECT_EQ(read.GetCommands()[1].m_nEntry, 5u);
    EXPECT_EQ(WriteImage(read), strBytes);
}
