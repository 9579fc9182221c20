#pragma once
// Builds parameter files for tests and the demo data. Groups of templates and research entries are
// assembled from the engine's own records and written by their own store code, so what this writes is
// exactly what the game reads.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Guid.h"
#include "gamecore/Session/ParamsInfo.h"

// Appends parameters to one template; valid until the next template is added to the same writer.
class CParTemplateBuilder {
public:
    explicit CParTemplateBuilder(CUpdateInfo* pTemplate) : m_pTemplate(pTemplate) {}

    CParTemplateBuilder& Int(int32_t nValue, uint8_t nCode = 0);
    CParTemplateBuilder& Float(float fValue);
    // A string parameter (code 3); null stores length 0.
    CParTemplateBuilder& String(const char* szText);
    CParTemplateBuilder& IntArray(std::initializer_list<int32_t> values);
    CParTemplateBuilder& IntArray(const std::vector<int32_t>& values);
    CParTemplateBuilder& FloatArray(std::initializer_list<float> values);
    CParTemplateBuilder& DwordArray(std::initializer_list<uint32_t> values);
    CParTemplateBuilder& DwordArray(const std::vector<uint32_t>& values);
    CParTemplateBuilder& StringArray(std::initializer_list<const char*> values);
    CParTemplateBuilder& StringArray(const std::vector<CSStringA>& values);
    // An array parameter of code 4 to 7 stored absent (presence header 0, 0).
    CParTemplateBuilder& EmptyArray(uint8_t nCode);
    // Any code with a raw slot (codes carrying no bytes, for instance).
    CParTemplateBuilder& Raw(uint8_t nCode, uint32_t nSlot);
    CParTemplateBuilder& IntList(std::initializer_list<int32_t> values);
    CParTemplateBuilder& ThirdWord(uint16_t nWord);

    CUpdateInfo& Get() const { return *m_pTemplate; }

private:
    template <class T> CParTemplateBuilder& Array(const T* pValues, int nCount);

    CUpdateInfo* m_pTemplate;
};

class CParFileWriter {
public:
    // Starts with group 0, whose templates never get names.
    CParFileWriter();

    // Appends a group; returns its index.
    int AddGroup(int32_t nWordA = 0, int32_t nWordB = 0);
    // Appends a template to a group (created up to that index when missing).
    CParTemplateBuilder AddTemplate(int nGroup, const char* szName);
    // The id the next template of a group will get, or the id of template nIndex.
    uint32_t TemplateId(int nGroup, int nIndex) const { return (static_cast<uint32_t>(nGroup) << 16) + nIndex; }
    // Appends a research entry; words 1 to 14 and its list.
    CResearchInfo& AddResearch(const char* szName, const char* szText, std::initializer_list<int32_t> list = {});

    // The file's contents (no data-file header).
    bool WriteContent(std::vector<uint8_t>& arrOut);
    // A loose data file at szHostPath: a data-file header carrying the GUID (null: no header), then the
    // contents, compressed at nZlibLevel (0: stored).
    bool WriteFile(const char* szHostPath, const SGuid* pGuid, int nZlibLevel = 0);

    CArray<CItemInfo>& Groups() { return m_arrGroups; }
    CArray<CResearchInfo>& Research() { return m_arrResearch; }

private:
    CArray<CItemInfo> m_arrGroups;
    CArray<CResearchInfo> m_arrResearch;
};

// The demo set: group 1 holds "__SPECIAL_UPDATES_FIRST__" and special templates 1 to 23 (23 names
// the game rules), group 2 the game rules, group 3 the demo hero; research entry 1. A test may set game
// rule words of its own (word, value) over the demo's.
void AddDemoTemplates(CParFileWriter& writer, std::initializer_list<std::pair<int, int32_t>> ruleWords = {});
// The conversation camera's track of the demo ("CameraTracks\Speaker.trk").
constexpr const char* DEMO_SPEAKER_TRACK = "Speaker.trk";
// A group with the speaker track, named by special templates 4 and 5 as the conversation camera's group.
void AddDemoSpeakerTracks(CParFileWriter& writer);
// The view records the mesh buttons frame their models with (a group of its own, named by special
// template 1): a default view, and the hero's whole figure and close-up (records 1 and 2).
void AddDemoPreviewViews(CParFileWriter& writer);
constexpr int DEMO_HERO_VIEW = 1;
constexpr int DEMO_HERO_CLOSE_UP_VIEW = 2;
// The markers' particle files (a record of 47 names of its own, named by special template 3): over
// someone to talk to (3), over a living unit a click acts on, as a shop keeper (11), and over loot that
// may be taken (20); every other marker has none.
void AddDemoMarkerNames(CParFileWriter& writer);
// Every template and research entry of the demo parameter file.
void AddDemoParTemplates(CParFileWriter& writer);
// Writes the demo parameter file with a header carrying the GUID.
bool WriteDemoParFile(const char* szHostPath, const SGuid& guid);

// The writer's contents in the file's form.
std::vector<uint8_t> ParContent(CParFileWriter& writer);
// Replaces the session's parameter tables by file contents and builds the maps; ReadParFile's result.
int ReadParBytes(const std::vector<uint8_t>& arrBytes);
