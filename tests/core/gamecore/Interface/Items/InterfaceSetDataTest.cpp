/*
 * Builds single entries of an interface set file in memory, reads them with the custom data and
 * dialog defines readers, and checks what the lookup functions then find. CEntryWriter produces
 * the bytes and ReadEntry hands them to a reader through a stream. The readers store into the one
 * global interface set, which the lookups query, so the fixture empties it after each test.
 */
#include "gamecore/Interface/Items/InterfaceSetData.h"

#include "InterfaceFixtures.h"
#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The set file's forms of a custom data entry and of a dialog defines entry.
class CEntryWriter {
public:
    // The stream keeps the addresses of m_pData and m_nSize and updates them as it grows. They are
    // declared before m_stream so that their initialisers run first.
    CEntryWriter() : m_stream(&m_pData, &m_nSize, STREAM_WRITE) {}
    ~CEntryWriter() { ThreadFree(m_pData); }
    CEntryWriter& Int(int32_t nValue)
    {
        m_stream.WriteI32(nValue);
        return *this;
    }
    // A string is a 32 bit byte count followed by the bytes, without a terminator: "first" becomes
    // 5 and five characters.
    CEntryWriter& Text(const std::string& strText)
    {
        m_stream.WriteI32(int32_t(strText.size()));
        m_stream.Write(strText.data(), int(strText.size()));
        return *this;
    }
    std::vector<uint8_t> Bytes()
    {
        // Flushing brings m_pData and m_nSize up to date with everything written. The result is a
        // copy, because the destructor frees the buffer.
        m_stream.Flush();
        return std::vector<uint8_t>(m_pData, m_pData + m_nSize);
    }

private:
    uint8_t* m_pData = nullptr;
    int m_nSize = 0;
    CSBuffer m_stream;
};

// The array is taken by value because the stream wants writable pointers, and it lives until the
// reader has returned.
template <class READ>
bool ReadEntry(std::vector<uint8_t> arrBytes, READ read)
{
    uint8_t* pData = arrBytes.data();
    int nSize = int(arrBytes.size());
    CSBuffer stream(&pData, &nSize, STREAM_READ);
    return read(stream);
}

class InterfaceSetDataTest : public ::testing::Test {
protected:
    void TearDown() override { UnloadInterfaceSetData(); }
    CErrorCapture m_errors;
};

TEST_F(InterfaceSetDataTest, CustomDataIsFoundWithoutCase)
{
    // The entry is a name, a string count and that many strings.
    ASSERT_TRUE(ReadEntry(CEntryWriter().Text("BkgLinks").Int(2).Text("first").Text("second").Bytes(),
                          ReadCustomDataEntry));
    CSStringA strFirst;
    EXPECT_TRUE(GetCustomDataString("bkglinks", strFirst));
    EXPECT_EQ(strFirst, "first");
    CSArray<CSStringA> arrStrings;
    EXPECT_TRUE(GetCustomDataStrings("BKGLINKS", arrStrings));
    ASSERT_EQ(arrStrings.GetSize(), 2);
    EXPECT_EQ(arrStrings[1], "second");
    CSStringA strUntouched = "kept";
    // An unknown name answers false and leaves the output string as it was, so a caller may preset
    // a default.
    EXPECT_FALSE(GetCustomDataString("MapMaskTexture", strUntouched));
    EXPECT_EQ(strUntouched, "kept");
}

TEST_F(InterfaceSetDataTest, CustomDataLengthsAndCountsAreBoundedByTheData)
{
    // The last case promises a name of 40 bytes and ends there. A count or length has to be
    // checked against what is left before it is used.
    const std::vector<uint8_t> arrCases[] = {
        CEntryWriter().Text(std::string(1032, 'n')).Int(0).Bytes(),       // a name longer than 1031 bytes
        CEntryWriter().Text("Name").Int(1).Text(std::string(5000, 's')).Bytes(),  // a string too long
        CEntryWriter().Text("Name").Int(0x7FFFFFFF).Text("only").Bytes(),  // more strings than the data holds
        CEntryWriter().Text("Name").Int(-3).Bytes(),                        // a negative count
        CEntryWriter().Int(40).Bytes(),                                     // a name cut short
    };
    for (const auto& arrBytes : arrCases) {
        m_errors.Clear();
        EXPECT_FALSE(ReadEntry(arrBytes, ReadCustomDataEntry));
        EXPECT_GE(m_errors.Count(), 1u);
    }
    EXPECT_TRUE(InterfaceSet().mapCustomData.IsEmpty()) << "a damaged entry is not stored";
    // The longest name accepted: 1031 bytes pass, where 1032 in the first case failed. A count of
    // 0 strings is valid.
    EXPECT_TRUE(ReadEntry(CEntryWriter().Text(std::string(1031, 'n')).Int(0).Bytes(), ReadCustomDataEntry));
}

TEST_F(InterfaceSetDataTest, ItemDefinesAreFoundByItemId)
{
    CEntryWriter writer;
    // Dialog 500 with template index 4, background on 1, two words not checked here, backdrop off
    // 2, and 3 items.
    writer.Int(500).Int(4).Int(1).Int(0).Int(0).Int(2).Int(3);
    // An item is four words: id, template, x and y. Item 7 is written as 7, 70, 8, -7. The ids
    // rise, and 5, looked up below, falls between two of them.
    for (int nItem : {3, 7, 12})
        writer.Int(nItem).Int(nItem * 10).Int(nItem + 1).Int(-nItem);
    ASSERT_TRUE(ReadEntry(writer.Bytes(), ReadDialogDefinesEntry));

    int nTemplate = 0, x = 0, y = 0;
    EXPECT_TRUE(FindItemTemplateDefine(500, 7, nTemplate, x, y));
    EXPECT_EQ(nTemplate, 70);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, -7);
    EXPECT_FALSE(FindItemTemplateDefine(500, 5, nTemplate, x, y));
    EXPECT_FALSE(FindItemTemplateDefine(501, 7, nTemplate, x, y));
    EXPECT_EQ(GetDialogTemplateIndex(500), 4);
    // An unknown dialog gives -1 as its template index, since 0 is a valid index, but 0 for the
    // backdrop value.
    EXPECT_EQ(GetDialogTemplateIndex(501), -1);
    EXPECT_EQ(GetDialogBackgroundOn(500), 1);
    EXPECT_EQ(GetDialogBackdropOff(500), 2);
    EXPECT_EQ(GetDialogBackdropOff(501), 0);
}

TEST_F(InterfaceSetDataTest, DefinesWithMoreItemsThanTheDataHoldAreRefused)
{
    // The count is chosen for its product: 0x10000000 items of 16 bytes are 2^32 bytes, which is 0
    // in 32 bit arithmetic. A size check that wrapped would let it pass.
    EXPECT_FALSE(ReadEntry(CEntryWriter().Int(1).Int(2).Int(0).Int(0).Int(0).Int(0).Int(0x10000000).Int(3).Bytes(),
                           ReadDialogDefinesEntry));
    EXPECT_EQ(GetDialogTemplateIndex(1), -1);
}

} // namespace
