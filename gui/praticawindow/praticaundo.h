#pragma once

#include <QString>
#include <QUndoCommand>

#include <functional>

namespace brisola::app {

// One change of the open job that can be undone. `redo` and `undo` are calls
// of the job window's small model functions (insert, replace or erase an
// entry, set a field), so that the model, the table and the fields change in
// one place whichever way the change comes.
class PraticaCommand : public QUndoCommand {
public:
    using Step = std::function<void()>;
    PraticaCommand(const QString &text, Step redo, Step undo);

    void redo() override;
    void undo() override;

private:
    Step m_redo;
    Step m_undo;
};

// An edit of one field of the job, from `before` to `after`, applied through
// `set`. Consecutive edits of the same field (`fieldId`, one per field) merge
// into one step, so one undo takes back what was typed in the field in one go;
// an edit that brings the field back to where it started leaves no step.
template <typename T> class FieldCommand : public QUndoCommand {
public:
    using Setter = std::function<void(const T &)>;
    FieldCommand(const QString &text, int fieldId, T before, T after, Setter set)
        : QUndoCommand(text)
        , m_id(fieldId)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_set(std::move(set))
    {
    }

    int id() const override { return m_id; }
    void redo() override { m_set(m_after); }
    void undo() override { m_set(m_before); }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = dynamic_cast<const FieldCommand *>(other);
        if (!next || next->m_id != m_id)
            return false;
        m_after = next->m_after;
        setObsolete(m_after == m_before);
        return true;
    }

private:
    int m_id;
    T m_before;
    T m_after;
    Setter m_set;
};

} // namespace brisola::app
