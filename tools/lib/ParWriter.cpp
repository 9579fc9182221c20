#include "tools/lib/ParWriter.h"

#include <cstring>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// Words of the demo game rules and the values the demo sets.
constexpr int DEMO_RULE_WORDS = 80;
struct SDemoRule {
    int nWord;
    int32_t nValue;
};
constexpr SDemoRule DEMO_RULES[] = {
    {0, 1000},                                     // weight limit of a trade offer
    {1, 150}, {2, 200}, {3, 150}, {4, 200}, {5, 150}, {6, 200}, // attack levels 1 and 2: close, range, facing
    {8, 6}, {9, 6},                                // frames a stopped combination blends back over
    {15, -64}, {16, 64},                           // a rider's aim range around the mount's facing
    {21, 30},                                      // default duration
    {23, 384}, {24, 192}, {25, 256},               // default order reach, a blow's reach, shove reach
    {26, 640}, {27, 512}, {28, 640}, {29, 384}, {30, 384}, // trading, loot, container, pick-up, use
    {31, 512}, {32, 512}, {33, 512},               // teleport reaches
    {34, 1024}, {36, 256},                         // mounting distance, free-place ring base
    {37, 512},                                     // an online user's hero this near opens the user's menu
    {39, 150}, {40, 400}, {41, 400}, {42, 150}, {43, 150}, {44, 50}, // riding turn rates (hundredths)
    {45, 8}, {46, 30},                             // turn on the spot: rising frames, start percent
    {47, 24}, {48, 64}, {49, 256}, {50, 96},       // riding: stop distance, probe lengths, side block
    {51, 5}, {52, 24}, {53, 3}, {54, 8}, {55, 12}, // swerving: frames, probe angle, steps, turn, block
    {56, 16}, {57, 128}, {58, 60}, {59, 9},        // probe step, avoidance search, turning pace, slowing
    {60, 64}, {62, 24}, {63, 96}, {64, 120},       // climb limit, easy and steep slope, jump pace
    {66, 96}, {67, 128},                           // the highest obstacle a jump clears, its reach
    {70, 16},                                      // a landing mount snaps to ground this near
    {71, 10}, {72, 4}, {73, 10}, {74, 5},          // a mount's lean: forward step and return, side step and return
    {75, 40},                                      // riding lift per day percent
    {77, 7}, {78, 5},                              // the inventory's visible columns and rows
};
// Class id of the hero.
constexpr int32_t DEMO_HERO_CLASS_ID = 0x1010212;

} // namespace

CParTemplateBuilder& CParTemplateBuilder::Int(int32_t nValue, uint8_t nCode)
{
    return Raw(nCode, static_cast<uint32_t>(nValue));
}

CParTemplateBuilder& CParTemplateBuilder::Float(float fValue)
{
    uint32_t nBits = 0;
    std::memcpy(&nBits, &fValue, sizeof(nBits));
    return Raw(1, nBits);
}

CParTemplateBuilder& CParTemplateBuilder::String(const char* szText)
{
    return Raw(PARAM_STRING, CUpdateInfo::NewParamString(szText));
}

template <class T>
CParTemplateBuilder& CParTemplateBuilder::Array(const T* pValues, int nCount)
{
    CParamsSimpleArray<T>* pArray = CParamsSimpleArray<T>::Create(false);
    if (pArray && pArray->SetSize(nCount)) {
        for (int i = 0; i < nCount; ++i)
            pArray->GetData()[i] = pValues[i];
    }
    return Raw(ParamsArrayCode<T>(), pArray ? pArray->GetAddress() : 0);
}

CParTemplateBuilder& CParTemplateBuilder::IntArray(std::initializer_list<int32_t> values)
{
    return Array(values.begin(), static_cast<int>(values.size()));
}

CParTemplateBuilder& CParTemplateBuilder::IntArray(const std::vector<int32_t>& values)
{
    return Array(values.data(), static_cast<int>(values.size()));
}

CParTemplateBuilder& CParTemplateBuilder::FloatArray(std::initializer_list<float> values)
{
    return Array(values.begin(), static_cast<int>(values.size()));
}

CParTemplateBuilder& CParTemplateBuilder::DwordArray(std::initializer_list<uint32_t> values)
{
    return Array(values.begin(), static_cast<int>(values.size()));
}

CParTemplateBuilder& CParTemplateBuilder::DwordArray(const std::vector<uint32_t>& values)
{
    return Array(values.data(), static_cast<int>(values.size()));
}

CParTemplateBuilder& CParTemplateBuilder::StringArray(std::initializer_list<const char*> values)
{
    return StringArray(std::vector<CSStringA>(values.begin(), values.end()));
}

CParTemplateBuilder& CParTemplateBuilder::StringArray(const std::vector<CSStringA>& values)
{
    return Array(values.data(), static_cast<int>(values.size()));
}

CParTemplateBuilder& CParTemplateBuilder::EmptyArray(uint8_t nCode)
{
    // A null array slot is stored with the presence header (0, 0).
    return Raw(nCode, 0);
}

CParTemplateBuilder& CParTemplateBuilder::Raw(uint8_t nCode, uint32_t nSlot)
{
    m_pTemplate->AddParam(nCode, nSlot);
    return *this;
}

CParTemplateBuilder& CParTemplateBuilder::IntList(std::initializer_list<int32_t> values)
{
    m_pTemplate->SetIntList(values.begin(), static_cast<int>(values.size()));
    return *this;
}

CParTemplateBuilder& CParTemplateBuilder::ThirdWord(uint16_t nWord)
{
    m_pTemplate->SetThirdWord(nWord);
    return *this;
}

CParFileWriter::CParFileWriter() { AddGroup(); }

int CParFileWriter::AddGroup(int32_t nWordA, int32_t nWordB)
{
    const int nIndex = m_arrGroups.GetSize();
    m_arrGroups.SetSize(nIndex + 1);
    m_arrGroups[nIndex].m_nWordA = nWordA;
    m_arrGroups[nIndex].m_nWordB = nWordB;
    return nIndex;
}

CParTemplateBuilder CParFileWriter::AddTemplate(int nGroup, const char* szName)
{
    while (m_arrGroups.GetSize() <= nGroup)
        AddGroup();
    CArray<CUpdateInfo>& arrTemplates = m_arrGroups[nGroup].m_arrTemplates;
    arrTemplates.SetSize(arrTemplates.GetSize() + 1);
    CUpdateInfo& update = arrTemplates[arrTemplates.GetSize() - 1];
    update.SetName(szName);
    return CParTemplateBuilder(&update);
}

CResearchInfo& CParFileWriter::AddResearch(const char* szName, const char* szText, std::initializer_list<int32_t> list)
{
    m_arrResearch.SetSize(m_arrResearch.GetSize() + 1);
    CResearchInfo& research = m_arrResearch[m_arrResearch.GetSize() - 1];
    research.m_strName = szName;
    research.m_strText = szText;
    research.SetList(list.begin(), static_cast<int>(list.size()));
    return research;
}

bool CParFileWriter::WriteContent(std::vector<uint8_t>& arrOut)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        bOk = archive.IsOk() && WriteParFile(archive, m_arrGroups, m_arrResearch);
        bOk = archive.Close() && bOk;
    }
    arrOut.assign(pData, pData + nSize);
    ThreadFree(pData);
    return bOk;
}

bool CParFileWriter::WriteFile(const char* szHostPath, const SGuid* pGuid, int nZlibLevel)
{
    std::vector<uint8_t> arrContent;
    if (!WriteContent(arrContent))
        return false;
    SDataFileOptions options;
    options.pGuid = pGuid;
    options.nZlibLevel = nZlibLevel;
    return WriteDataFile(szHostPath, arrContent.data(), static_cast<int>(arrContent.size()), options);
}

void AddDemoTemplates(CParFileWriter& writer, std::initializer_list<std::pair<int, int32_t>> ruleWords)
{
    const int nSpecial = writer.AddGroup();
    const int nRules = writer.AddGroup();
    const int nUnits = writer.AddGroup();

    writer.AddTemplate(nSpecial, SPECIAL_UPDATES_FIRST).Int(0);
    for (int n = 1; n <= SPECIAL_UPDATE_GAME_RULES; ++n) {
        CSStringA strName;
        strName.Format("__SPECIAL_UPDATE_%02d__", n);
        const uint32_t nWord = n == SPECIAL_UPDATE_GAME_RULES ? writer.TemplateId(nRules, 0) : 0;
        writer.AddTemplate(nSpecial, strName).Int(static_cast<int32_t>(nWord));
    }

    CParTemplateBuilder rules = writer.AddTemplate(nRules, "GameRules");
    int32_t anWords[DEMO_RULE_WORDS] = {};
    for (const SDemoRule& rule : DEMO_RULES)
        anWords[rule.nWord] = rule.nValue;
    for (const auto& [nWord, nValue] : ruleWords) {
        if (nWord >= 0 && nWord < DEMO_RULE_WORDS)
            anWords[nWord] = nValue;
    }
    for (int32_t nWord : anWords)
        rules.Int(nWord);

    writer.AddTemplate(nUnits, "DemoHero").Int(DEMO_HERO_CLASS_ID).String("Demo hero");

    writer.AddResearch("", "");
    writer.AddResearch("DemoResearch", "Demo research");
}

void AddDemoParTemplates(CParFileWriter& writer)
{
    AddDemoTemplates(writer);
    const int nWorldGroup = AddDemoWorldTemplates(writer);
    AddDemoSpeakerTracks(writer);
    AddDemoPreviewViews(writer);
    AddDemoMarkerNames(writer);
    // Gold offered in a trade travels as the item of special template 6: the demo's pouch.
    constexpr int SPECIAL_TEMPLATE_GOLD = 6;
    writer.Groups()[1].m_arrTemplates[SPECIAL_TEMPLATE_GOLD].SetScalarParam(
        0, EarlierTemplateId(writer, nWorldGroup, "GoldPouch"));
}

bool WriteDemoParFile(const char* szHostPath, const SGuid& guid)
{
    CParFileWriter writer;
    AddDemoParTemplates(writer);
    return writer.WriteFile(szHostPath, &guid);
}

void AddDemoSpeakerTracks(CParFileWriter& writer)
{
    const int nTracks = writer.AddGroup();
    writer.AddTemplate(nTracks, "SpeakerTrack").String(DEMO_SPEAKER_TRACK);
    // Special templates 4 and 5 (a speaker on foot, a mounted one) name the group; the special group is
    // the demo set's first, template n its special template n.
    CArray<CUpdateInfo>& arrSpecial = writer.Groups()[1].m_arrTemplates;
    for (int n : {4, 5})
        arrSpecial[n].SetScalarParam(0, writer.TemplateId(nTracks, 0));
}

void AddDemoPreviewViews(CParFileWriter& writer)
{
    // Each record: the model's offset x, y and height (terrain squares), its three angles, the camera's
    // distance (squares), yaw and pitch (radians from straight above).
    const struct {
        const char* szName;
        float afView[9];
    } views[] = {
        // Any object whole, a little from above.
        {"DefaultView", {0.0f, 0.0f, -0.2f, 0.0f, 0.0f, 0.0f, 1.5f, 0.0f, 1.3f}},
        // The hero's whole figure from the front, and its head (the preview keeps the head where this
        // view puts it, whatever the body's proportions).
        {"HeroView", {0.0f, 0.0f, -0.37f, 0.0f, 0.0f, 0.0f, 2.1f, 0.0f, 1.45f}},
        {"HeroCloseUpView", {0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.9f, 0.0f, 1.57f}},
    };
    const int nViews = writer.AddGroup();
    for (const auto& view : views) {
        CParTemplateBuilder record = writer.AddTemplate(nViews, view.szName);
        for (const float fValue : view.afView)
            record.Float(fValue);
    }
    // Special template 1 names the group of view records.
    writer.Groups()[1].m_arrTemplates[1].SetScalarParam(0, writer.TemplateId(nViews, 0));
}

void AddDemoMarkerNames(CParFileWriter& writer)
{
    // 46 markers and the hurt flash.
    constexpr int MARKER_NAMES = 47;
    const char* aszNames[MARKER_NAMES] = {};
    aszNames[3] = "Interface\\Markers\\Marker3.prt";
    aszNames[11] = "Interface\\Markers\\Marker11.prt";
    aszNames[20] = "Interface\\Markers\\Marker20.prt";
    // The crosshairs of shots (36, 37) and spells (38, 39), in both forms.
    for (const int nCrosshair : {36, 37, 38, 39})
        aszNames[nCrosshair] = "Interface\\Markers\\Crosshair.prt";
    const int nGroup = writer.AddGroup();
    CParTemplateBuilder record = writer.AddTemplate(nGroup, "MarkerNames");
    for (const char* szName : aszNames)
        record.String(szName ? szName : "");
    writer.Groups()[1].m_arrTemplates[SPECIAL_UPDATE_MARKER_NAMES].SetScalarParam(0, writer.TemplateId(nGroup, 0));
}

std::vector<uint8_t> ParContent(CParFileWriter& writer)
{
    std::vector<uint8_t> arrBytes;
    writer.WriteContent(arrBytes);
    return arrBytes;
}

int ReadParBytes(const std::vector<uint8_t>& arrBytes)
{
    FreeParameters();
    int nSize = static_cast<int>(arrBytes.size());
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize > 0 ? nSize : 1));
    if (nSize > 0)
        std::memcpy(pData, arrBytes.data(), arrBytes.size());
    int nResult = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        nResult = archive.IsOk() ? ReadParFile(archive) : 0;
    }
    ThreadFree(pData);
    if (nResult)
        BuildParameterMaps();
    return nResult;
}
