/*
 * Keeps a change as two calls; QUndoStack::push runs redo, which therefore makes the change too.
 */
#include "praticawindow/praticaundo.h"

namespace brisola::app {

PraticaCommand::PraticaCommand(const QString &text, Step redo, Step undo)
    : QUndoCommand(text)
    , m_redo(std::move(redo))
    , m_undo(std::move(undo))
{
}

void PraticaCommand::redo()
{
    m_redo();
}

void PraticaCommand::undo()
{
    m_undo();
}

} // namespace brisola::app
