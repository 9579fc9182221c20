#pragma once
// The question the inventory and equipment ask before they join two items ("join the ring into the
// sword?"): a yes/no box of its own dialog type. The asker keeps the question while it waits, reads the
// answer at its next refresh and acts then; closing the asker closes an open box without an answer.
// The answer handle is shared with the box, so a box closed from outside still answers into live memory.
// Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Controls/MessageBox.h"

#include <cstdint>

constexpr int JOIN_ITEMS_DIALOG_TYPE = 203;

class CJoinItemsMessageBoxDialog : public CMessageBoxDialog {
public:
    int GetDialogType() override { return JOIN_ITEMS_DIALOG_TYPE; }
};

// The question's text for joining an item of template B into one of template A: a special artefact
// is named first, then the equipment it joins.
CSStringW JoinQuestionText(uint32_t nTemplateA, uint32_t nTemplateB);

class CHeroJoinQuestion {
public:
    ~CHeroJoinQuestion() { Close(); }

    // Opens the question (closing one still open); false, and nothing opens, when the player's settings
    // join without asking, either template is 0 or the box cannot be made: the caller then joins at once.
    bool Ask(uint32_t nTemplateA, uint32_t nTemplateB);
    // The answer once the box has answered (IDYES or another value), then the question is over;
    // MESSAGE_BOX_NO_ANSWER while it waits or when nothing was asked.
    int TakeAnswer();
    bool IsWaiting() const { return m_pAnswer.Get() != nullptr; }
    CJoinItemsMessageBoxDialog* GetBox() const { return m_pBox.Get(); }
    // Closes an open box; no answer follows.
    void Close();

private:
    CRef<CJoinItemsMessageBoxDialog> m_pBox;
    MessageBoxAnswer m_pAnswer;
};

// A join that waits for its question: what to join (the asker's record) and the question itself.
template <class TJoin> class CHeroPendingJoin {
public:
    // Asks about joining an item of template B into one of template A; false (nothing waits) when no
    // question could open, and the asker joins at once.
    bool Ask(const TJoin& join, uint32_t nTemplateA, uint32_t nTemplateB)
    {
        if (!m_question.Ask(nTemplateA, nTemplateB))
            return false;
        m_join = join;
        return true;
    }
    // Once the box has answered the join is over: a yes runs fnJoin with it (false when its items are
    // gone). True when nothing was joined, so that the asker shows the hero's items again at once.
    template <class TFn> bool Settle(TFn fnJoin)
    {
        const int nAnswer = m_question.TakeAnswer();
        if (nAnswer == MESSAGE_BOX_NO_ANSWER)
            return false;
        const TJoin join = m_join;
        m_join = TJoin{};
        return nAnswer != IDYES || !fnJoin(join);
    }
    // Closes an open question; nothing is joined.
    void Close()
    {
        m_question.Close();
        m_join = TJoin{};
    }
    const CHeroJoinQuestion& GetQuestion() const { return m_question; }

private:
    CHeroJoinQuestion m_question;
    TJoin m_join{};
};
