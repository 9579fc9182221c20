/*
 * Builds item templates from looks described in the tests and checks how they answer for fonts,
 * keyed values, colours, textures, piece rectangles and sizes. A look belongs to a state id, and
 * its pieces refer to textures by index. Some tests make raw template records instead, to control
 * the effect length or to cut the data short. Templates are owned by the test, while fonts and
 * textures are found through lists shared with the interface set.
 */
#include "gamecore/Interface/Items/ItemTemplate.h"

#include "InterfaceFixtures.h"

#include <limits>
#include <memory>

namespace {

using ItemTemplateTest = CItemEngineTest;

// Sets the raw value list: a font index, a second word, then keyed entries. An entry starts with a
// word that has its key in the high half and its value count in the low half.
STestLook LookWithValues(int16_t nId, std::vector<int32_t> arrValues)
{
    STestLook look;
    look.nId = nId;
    look.arrValues = std::move(arrValues);
    return look;
}

TEST_F(ItemTemplateTest, ValueListsGiveFontAndKeyedEntries)
{
    auto& arrFonts = InterfaceSet().arrFonts;
    for (int i = 0; i < 4; ++i)
        arrFonts.Add(reinterpret_cast<CInterfaceFont*>(uintptr_t(0x1000 + i)));
    std::unique_ptr<CItemTemplate> pTemplate(
        MakeTemplate(0, {LookWithValues(0, {3, -1, 0x00020001, 77}), LookWithValues(1, {})}));
    ASSERT_NE(pTemplate, nullptr);

    EXPECT_EQ(GetItemFont(pTemplate.get(), 0), arrFonts[3]);
    const int32_t* pValues = pTemplate->FindStateValues(0, 2);
    ASSERT_NE(pValues, nullptr);
    EXPECT_EQ(*pValues, 77);
    // Keys that are not in the list give null, and so do the words ahead of the first entry.
    EXPECT_EQ(pTemplate->FindStateValues(0, 0), nullptr);
    EXPECT_EQ(pTemplate->FindStateValues(0, 5), nullptr);

    EXPECT_EQ(GetItemFont(pTemplate.get(), 1), nullptr) << "an empty list names no font";
    EXPECT_EQ(pTemplate->FindStateValues(1, 2), nullptr);
    // The made-up pointers must leave the shared list before anything treats them as fonts.
    arrFonts.RemoveAll();
}

TEST_F(ItemTemplateTest, AnEntryCountingPastTheListFindsNothing)
{
    // 0x00010005 is key 1 claiming five values where only one follows. Returning it would let a
    // caller read past the end of the list.
    std::unique_ptr<CItemTemplate> pTemplate(MakeTemplate(0, {LookWithValues(0, {0, 0, 0x00010005, 1})}));
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_EQ(pTemplate->FindStateValues(0, 1), nullptr);
}

TEST_F(ItemTemplateTest, MissingStatesFallBackToStateZero)
{
    STestLook normal = GridLook(0, 1, 2, 3, 4, 5, 6);
    normal.nColour = 0xFF112233;
    STestLook hover = GridLook(LOOK_STATE_HOVER, 2, 2, 2, 2, 2, 2);
    hover.nColour = 0xFF445566;
    std::unique_ptr<CItemTemplate> pTemplate(MakeTemplate(0, {normal, hover}));
    ASSERT_NE(pTemplate, nullptr);

    // HasState answers for the exact id, while the getters below use state 0 for an id without a
    // look. A caller that needs to know whether a look exists must ask HasState.
    EXPECT_FALSE(pTemplate->HasState(0x11));
    EXPECT_TRUE(pTemplate->HasState(LOOK_STATE_HOVER));
    EXPECT_EQ(pTemplate->GetStateColor(0x01), 0xFF112233u);
    EXPECT_EQ(pTemplate->GetStateRect(0x01, PIECE_LEFT).Width(), 1);
    EXPECT_EQ(pTemplate->GetStateColor(LOOK_STATE_HOVER), 0xFF445566u);
}

TEST_F(ItemTemplateTest, TextureIndexesWrapAt256)
{
    AddTexture(4, 4);
    AddTexture(4, 4);
    STestLook look;
    // Only the low 8 bits of the index count: 257 - 256 = 1, the second texture. Index 2 is one
    // past the two textures added above.
    look.Piece(PIECE_CENTRE, 257, 0, 0, 4, 4);
    look.Piece(PIECE_LEFT, 2, 0, 0, 4, 4);
    std::unique_ptr<CItemTemplate> pTemplate(MakeTemplate(0, {look}));
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_EQ(pTemplate->GetStateTexture(0, PIECE_CENTRE), Texture(1));
    EXPECT_EQ(pTemplate->GetStateTexture(0, PIECE_LEFT), nullptr) << "past the list";
    EXPECT_EQ(pTemplate->GetStateTexture(0, PIECE_TOP), nullptr) << "no texture";
}

TEST_F(ItemTemplateTest, ScaledPiecesOfEqualSizeStayEqual)
{
    SetInterfaceScale(1.5f, 1.5f);
    STestLook look;
    look.Piece(PIECE_TOP_LEFT, 0, 0, 0, 3, 3);
    look.Piece(PIECE_TOP_RIGHT, 0, 1, 0, 4, 3);
    std::unique_ptr<CItemTemplate> pTemplate(MakeTemplate(TEMPLATE_SCALE_EDGES, {look}));
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_EQ(pTemplate->GetStateRect(0, PIECE_TOP_LEFT), (SInterfaceRect{0, 0, 5, 5}));
    // The size is scaled, not the far edge: the left edge 1 * 1.5 rounds to 2 and the width 3 *
    // 1.5 to 5, giving 7. Scaling the right edge, 4 * 1.5 = 6, would leave this piece one pixel
    // narrower than its twin.
    EXPECT_EQ(pTemplate->GetStateRect(0, PIECE_TOP_RIGHT), (SInterfaceRect{2, 0, 7, 5}));
}

TEST_F(ItemTemplateTest, FixedAndMinimumSizes)
{
    STestLook look;
    look.Piece(PIECE_LEFT, 0, 0, 0, 10, 4);
    look.Piece(PIECE_RIGHT, 0, 0, 0, 12, 4);
    look.Piece(PIECE_CENTRE, 0, 0, 0, 50, 4);
    std::unique_ptr<CItemTemplate> pFixed(MakeTemplate(TEMPLATE_FIXED_WIDTH, {look}));
    std::unique_ptr<CItemTemplate> pFree(MakeTemplate(0, {look}));
    ASSERT_TRUE(pFixed && pFree);
    // A fixed width is the sum of left, right and centre: 10 + 12 + 50 = 72. Without the flag only
    // the sides count, 10 + 12 = 22, and the negative sign marks it as a minimum.
    EXPECT_EQ(pFixed->m_nFixedWidth, 72);
    EXPECT_TRUE(pFixed->m_nFlags & TEMPLATE_STRETCH_X);
    EXPECT_EQ(pFree->m_nFixedWidth, -22);
    EXPECT_FALSE(pFree->m_nFlags & TEMPLATE_STRETCH_X);
}

TEST_F(ItemTemplateTest, EffectLengthInInterfaceTicks)
{
    const struct {
        float fSeconds;
        int nTicks;
    } arrCases[] = {{-0.5f, -1}, {1.0f, 30}, {0.05f, 1}, {1e30f, INT32_MAX}, {std::numeric_limits<float>::infinity(), INT32_MAX},
        {std::numeric_limits<float>::quiet_NaN(), INT32_MAX}};
    for (const auto& c : arrCases) {
        m_errors.Clear();
        std::unique_ptr<CItemTemplate> pTemplate(ReadTemplate(TemplateRecord(0, c.fSeconds, {STestLook()})));
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate->m_nEffectLength, c.nTicks) << c.fSeconds;
        // A time the ticks cannot hold is said once.
        EXPECT_EQ(m_errors.Count(), c.nTicks == INT32_MAX ? 1u : 0u) << c.fSeconds;
    }
}

TEST_F(ItemTemplateTest, ARepeatedStateReplacesTheEarlierLook)
{
    // Both looks keep the default state id 0. The later one wins, and the id is listed once.
    STestLook first, second;
    first.nColour = 1;
    second.nColour = 2;
    std::unique_ptr<CItemTemplate> pTemplate(MakeTemplate(0, {first, second}));
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_EQ(pTemplate->GetStateColor(0), 2u);
    EXPECT_EQ(pTemplate->GetStateIds(), std::vector<int>{0});
}

TEST_F(ItemTemplateTest, RecordsCutShortAreReportedAndRefused)
{
    // The lengths are byte counts into a record with one look of three values. Even a single byte
    // short at the end must give null rather than a partly filled template.
    const std::vector<uint8_t> arrRecord = TemplateRecord(0, 0.0f, {LookWithValues(0, {1, 2, 3})});
    // Cut inside the value list, inside the pieces, and before the end of the state list.
    for (size_t nKeep : {size_t(12), size_t(30), arrRecord.size() - 1}) {
        m_errors.Clear();
        std::unique_ptr<CItemTemplate> pTemplate(
            ReadTemplate(std::vector<uint8_t>(arrRecord.begin(), arrRecord.begin() + long(nKeep))));
        EXPECT_EQ(pTemplate, nullptr) << nKeep;
        EXPECT_GE(m_errors.Count(), 1u) << nKeep;
    }
}

TEST_F(ItemTemplateTest, EffectLooksWithoutAnEffectFileArePlainPanels)
{
    STestLook look;
    // An effect that cannot be found does not fail the template: the look loses its effect name
    // and takes no size from the effect.
    look.strEffect = "Particles\\Interface\\missing.prt";
    std::unique_ptr<CItemTemplate> pTemplate(MakeTemplate(0, {look}));
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_TRUE(pTemplate->GetStateEffectName(0).IsEmpty());
    EXPECT_FALSE(pTemplate->m_bEffectSized);
}

} // namespace
