#pragma once
// Script host objects: a running script instance bound to an object that the session keeps, ticks,
// saves and finds by number. The base class loads a compiled unit by path (refusing units of another
// script kind), drives the instance's state machine once per tick, counts ten periodic timers that
// raise the script's events 0 to 9, keeps two pause flags, a map of string attributes and a unique
// number, raises the script object events the engine needs, and stores all of it in save games.
//
// Reference counted (1 from construction; the holder that drops it to 0 deletes it). While the engine
// calls into the object's script it holds a reference, so a script that removes or replaces its own
// object only drops the object once the outermost call has returned. Main thread only.
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>
#include <initializer_list>

class CSArchive;
struct SScriptInstance;

using CScriptAttributeMap = CMap<CSStringA, const char*, CSStringA, const char*>;

// The script kinds that a compiled unit's data-file header carries; each host accepts one.
constexpr int SCRIPT_KIND_WORLD = 2;
constexpr int SCRIPT_KIND_CAMPAIGN = 3;
constexpr int SCRIPT_KIND_GLOBAL = 4;
constexpr int SCRIPT_TIMER_COUNT = 10;
// The commands a host calls besides those of every unit.
constexpr int SCRIPT_COMMAND_START = 3;
constexpr int SCRIPT_COMMAND_STOP = 4;

// An int as "%d" text: the key or value of the numbered attribute and setting forms.
CSStringA FormatScriptNumber(int32_t nValue);
// A whole signed decimal number (leading white space allowed, nothing after it); false leaves nOut.
bool ParseScriptNumber(const char* szText, int32_t& nOut);

class CScriptObject : public CSObject, public CSStoredRefBase {
public:
    CScriptObject();
    ~CScriptObject() override;
    CScriptObject(const CScriptObject&) = delete;
    CScriptObject& operator=(const CScriptObject&) = delete;

    // Reads what Store wrote; the reference count takes the stored value.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;

    // Takes the next object number, then loads the script; 1 when an instance exists afterwards. A null
    // path returns 0 and changes nothing.
    virtual int LoadScript(const char* szPath);
    // Whether units of this script kind may run in this host.
    virtual bool AcceptsScriptKind(int nKind) const = 0;

    // Replaces the script by the unit at szPath: nothing for a missing file or a kind this host refuses;
    // otherwise the old script stops, the new one starts and all timers are cleared.
    void LoadScriptFile(const char* szPath);
    // Runs the stop command and frees the instance.
    void UnloadScript();
    // One tick: the state machine (unless paused or switched off), then the timers. 0 without instance.
    int Update(bool bRunScript, bool bRunTimers);
    // Runs one step of the state machine now.
    void TickNow();

    // Attributes: string values under case-insensitive keys; the numbered forms format with "%d".
    void SetAttribute(const char* szKey, const char* szValue);
    void SetNumberedAttribute(int32_t nKey, int32_t nValue);
    void RemoveAttribute(const char* szKey);
    // Deletes the whole map: the object then stores none.
    void RemoveAllAttributes();
    bool GetAttribute(const char* szKey, CSStringA& strOut) const;
    // The value as a whole signed decimal number (leading white space allowed); false leaves nOut alone.
    bool GetAttributeInt(const char* szKey, int32_t& nOut) const;
    bool GetNumberedAttribute(int32_t nKey, CSStringA& strOut) const;
    const CScriptAttributeMap* GetAttributes() const { return m_pAttributes; }

    // Raises event nEvent with the values: 0 without instance or entry, else the event's result.
    int RaiseEvent(int nEvent, std::initializer_list<uint32_t> values = {});
    // Calls command nCommand likewise.
    int CallCommand(int nCommand, std::initializer_list<uint32_t> values = {});

    // Timers: a period of 0 or less stops the timer. Setting a period lowers a larger countdown to it.
    void SetTimer(int nTimer, int32_t nPeriod);
    int32_t GetTimerPeriod(int nTimer) const;
    int32_t GetTimerCountdown(int nTimer) const;
    void SetTimerCountdown(int nTimer, int32_t nCountdown);

    SScriptInstance* GetInstance() const { return m_pInstance; }
    const CSStringA& GetScriptPath() const { return m_strPath; }
    int32_t GetObjectNumber() const { return m_nObjectNumber; }
    void SetObjectNumber(int32_t nNumber) { m_nObjectNumber = nNumber; }
    bool IsScriptPaused() const { return m_bScriptPaused != 0; }
    bool AreTimersPaused() const { return m_bTimersPaused != 0; }
    void SetScriptPaused(bool bPaused) { m_bScriptPaused = bPaused; }
    void SetTimersPaused(bool bPaused) { m_bTimersPaused = bPaused; }

    // The counter that numbers script objects; saved with the game, back to 1 when a game ends.
    static int32_t GetNextObjectNumber();
    static void SetNextObjectNumber(int32_t nNumber);

    // The script object whose word a native received, when that word is a live script object; null for
    // anything else (a stale, forged or foreign word).
    static CScriptObject* FromWord(uint32_t nWord);
    uint32_t ToWord() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)); }

protected:
    // Frees the instance without running any command (the object is being restored over).
    void DropInstance();

private:
    CScriptAttributeMap& Attributes();

    SScriptInstance* m_pInstance = nullptr;
    CSStringA m_strPath;
    int32_t m_anPeriods[SCRIPT_TIMER_COUNT] = {};
    int32_t m_anCountdowns[SCRIPT_TIMER_COUNT] = {};
    int32_t m_nObjectNumber = 0;
    int32_t m_bScriptPaused = 0;
    int32_t m_bTimersPaused = 0;
    CScriptAttributeMap* m_pAttributes = nullptr;
};

// Holds a reference for the length of a call into an object's script. An object already being
// destroyed (its count at 0, stopping its script from the destructor) is not held again.
// Script objects are held by the read that makes them, as units are: while a game's read is noted, the
// ones it makes are listed with its units (ZarnoCVM.h); the end lets the read's references of the listed
// script objects and then of the units (which they hold) go, or with bFree, once the game the read was
// building has ended, every reference.
void BeginNotingScriptReads();
void EndNotingScriptReads(bool bFree);

class CScriptObjectHold {
public:
    explicit CScriptObjectHold(CScriptObject* pObject)
        : m_pObject(pObject && pObject->GetRefCount() > 0 ? pObject : nullptr)
    {
        if (m_pObject)
            m_pObject->AddRef();
    }
    ~CScriptObjectHold()
    {
        if (m_pObject)
            m_pObject->Release();
    }
    CScriptObjectHold(const CScriptObjectHold&) = delete;
    CScriptObjectHold& operator=(const CScriptObjectHold&) = delete;

private:
    CScriptObject* m_pObject;
};

// A global script object: made by the campaign script, kept in the session's list, which drops it once
// its removal request is set.
class CGlobalScriptObject : public CScriptObject {
public:
    static constexpr unsigned CLASS_ID = 0x10001;
    unsigned GetClassId() const override { return CLASS_ID; }
    bool AcceptsScriptKind(int nKind) const override { return nKind == SCRIPT_KIND_GLOBAL; }
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;

    bool IsRemovalRequested() const { return m_bRemove != 0; }
    void RequestRemoval() { m_bRemove = 1; }

private:
    int32_t m_bRemove = 0;
};

// A world script object: one of a level's scripts, kept in the level's list.
class CWorldScriptObject : public CScriptObject {
public:
    static constexpr unsigned CLASS_ID = 0x8001;
    unsigned GetClassId() const override { return CLASS_ID; }
    bool AcceptsScriptKind(int nKind) const override { return nKind == SCRIPT_KIND_WORLD; }
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;

    // The level's world data (not counted: the level owns both).
    CSObject* GetLevelData() const { return m_pLevelData; }
    void SetLevelData(CSObject* pLevelData) { m_pLevelData = pLevelData; }
    bool IsRemovalRequested() const { return m_bRemove != 0; }
    void RequestRemoval() { m_bRemove = 1; }

private:
    CSObject* m_pLevelData = nullptr;
    int32_t m_bRemove = 0;
};
