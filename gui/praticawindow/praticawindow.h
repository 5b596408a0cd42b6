#pragma once

#include "declarations/declaration.h"
#include "pratica/pratica.h"
#include "pratica/praticalock.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QDateEdit;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QUndoStack;

namespace brisola::app {

// The open job: its client and site, the list of glazed surfaces added from the
// main window, the total, the job file and the PDF declaration. One per
// program, not modal.
class PraticaWindow : public QWidget {
    Q_OBJECT

public:
    explicit PraticaWindow(QWidget *parent = nullptr);
    ~PraticaWindow() override;

    const pratica::Pratica &pratica() const { return m_pratica; }
    QString filePath() const { return m_path; }
    // Opened while another program held the file: Salva asks for another file.
    bool isReadOnly() const { return m_readOnly; }
    bool isModified() const { return m_modified; }

    // Replaces the open job (for instance with one read back from elsewhere);
    // the caller says whether it counts as saved in `path`.
    void setPratica(const pratica::Pratica &pratica, const QString &path, bool modified);

    // The index of the entry with this description, or -1.
    int indexOf(const std::string &description) const;
    // Each an undoable step.
    void addEntry(const pratica::PraticaEntry &entry);
    void replaceEntry(int index, const pratica::PraticaEntry &entry);
    // The entries at these rows, in one step.
    void removeEntries(QList<int> rows);

    // Opens this job file: the job window's "Errore di Apertura" box and false
    // when it cannot be read (a missing file, a folder, a named pipe or a
    // device, a file too large, a damaged or foreign file, values the windows
    // refuse), the open job then left as it was. The file is marked open here;
    // when another program holds it, the user is asked whether to open it
    // read-only or as a copy (false when cancelled).
    bool openFile(const QString &path);

    // The steps of the open job, for Ctrl+Z and Ctrl+Maiusc+Z; emptied when
    // another job is opened or a new one started.
    QUndoStack *undoStack() const { return m_undo; }

    // The jobs last opened or saved, newest first, at most kRecentCount; the
    // menu of "Recenti" drops those no longer found.
    static constexpr int kRecentCount = 8;
    static QStringList recentFiles();

    // Asks "Salvare le modifiche alla pratica?" when the job has unsaved
    // changes; false when the user cancels, or the save fails.
    bool maybeSave();

    // File names proposed for this job: "Rossi_Mario.brisola" and the like.
    QString baseName() const;

    void nuova();
    void apri();
    bool salva();
    bool salvaCome();
    void rimuovi(); // the selected rows
    void modifica();
    void esportaPDF();
    void stampa();
    // "Scheda per il portale ENEA": the sheet the client types ENEA's form from.
    void schedaEnea();
    // Replaces the open job with a copy, unsaved, without CPID and without
    // file name (an alternative offer); the original file stays as it was.
    void duplica();
    void datiAzienda();

signals:
    // Every change of the job, and every save or load; `modified` is the
    // unsaved-changes state after it.
    void praticaChanged(bool modified);
    // The user asked to load this entry back into the main form.
    void modificaRequested(const brisola::pratica::PraticaEntry &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The model functions the undo steps call: each changes the job and the
    // row or field that shows it.
    void insertEntryAt(int index, const pratica::PraticaEntry &entry);
    void setEntryAt(int index, const pratica::PraticaEntry &entry);
    void eraseEntryAt(int index);
    void setCommittente(const std::string &text);
    void setIndirizzo(const std::string &text);
    void setDate(const std::string &isoDate);
    void setNote(const std::string &text);
    void setCpid(const std::string &text);
    void setDataInvio(const std::string &isoDate);
    // A job sent to ENEA (a CPID when it was opened): the first change asks
    // whether to change it, and "No" takes the change back.
    void guardSentJob(int undoIndex);
    // Writes a paper made by `make` on a worker, with its progress; the
    // boxes of the outcome.
    void exportPaper(const QString &caption, const QString &suffix, const QString &label,
        const std::function<declarations::PaperContent(
            const pratica::Pratica &, const declarations::DeclarationInfo &)> &make);
    void pushFieldEdit(int fieldId, const QString &what, std::string pratica::Pratica::*member,
        const std::string &after, void (PraticaWindow::*set)(const std::string &));

    void setModified(bool modified);
    // Puts the job in place, its file's lock and disk state already set.
    void showPratica(const pratica::Pratica &pratica, const QString &path, bool modified);
    void warnIfLogoUnusable();
    // The whole table from the job, then the columns sized (a job put in place).
    void refreshTable();
    // One row from its entry; adding, replacing and removing an entry touch
    // only its row (and the total).
    void fillRow(int row);
    void refreshTotal();
    void fitColumns();
    void fillRecentMenu();
    void rememberRecent(const QString &path);
    void refreshTitle();
    void showFields();
    bool writeTo(const QString &path);
    QString lastFolder() const;
    void rememberFolder(const QString &path);

    pratica::Pratica m_pratica;
    QString m_path;
    bool m_modified = false;
    bool m_readOnly = false;
    std::unique_ptr<pratica::PraticaLock> m_lock; // the job file marked as open here
    std::optional<pratica::DiskState> m_disk; // the job file as last read or written here
    bool m_showing = false; // fields being filled from the model, not by the user
    bool m_resetting = false; // a whole job being put in place
    std::string m_openedCpid; // the CPID the job had when it was opened from its file
    bool m_sentChangesAllowed = false; // "Sì" to the question of a sent job
    bool m_guarding = false; // the question of a sent job being asked or answered
    int m_undoIndex = 0;
    QUndoStack *m_undo;
    QMenu *m_recentMenu;

    QLineEdit *m_committente;
    QLineEdit *m_indirizzo;
    QDateEdit *m_data;
    QLineEdit *m_cpid;
    QDateEdit *m_invio;
    QPlainTextEdit *m_note;
    QTableWidget *m_table;
    QLabel *m_totale;
};

} // namespace brisola::app
