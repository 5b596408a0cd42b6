#pragma once

#include "declarations/declaration.h"
#include "pratica/pratica.h"
#include "pratica/praticalock.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QDateEdit;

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
    void addEntry(const pratica::PraticaEntry &entry);
    void replaceEntry(int index, const pratica::PraticaEntry &entry);

    // Asks "Salvare le modifiche alla pratica?" when the job has unsaved
    // changes; false when the user cancels, or the save fails.
    bool maybeSave();

    // File names proposed for this job: "Rossi_Mario.brisola" and the like.
    QString baseName() const;

    void nuova();
    void apri();
    // Opens a job file as "Apri…" does once the file is chosen: marked as open
    // here, or, when another program holds it, read-only or as a copy if the
    // user says so. False when nothing was opened.
    bool openFile(const QString &path);
    bool salva();
    bool salvaCome();
    void rimuovi();
    void modifica();
    void esportaPDF();
    void stampa();
    void datiAzienda();

signals:
    // Every change of the job, and every save or load; `modified` is the
    // unsaved-changes state after it.
    void praticaChanged(bool modified);
    // The user asked to load this entry back into the main form.
    void modificaRequested(const brisola::pratica::PraticaEntry &entry);

private:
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
    void refreshTitle();
    void showFields();
    bool writeTo(const QString &path);
    QString lastFolder() const;
    void rememberFolder(const QString &path);
    declarations::DeclarationInfo declarationInfo() const;

    pratica::Pratica m_pratica;
    QString m_path;
    bool m_modified = false;
    bool m_readOnly = false;
    std::unique_ptr<pratica::PraticaLock> m_lock; // the job file marked as open here
    std::optional<pratica::DiskState> m_disk; // the job file as last read or written here
    bool m_showing = false; // fields being filled from the model, not by the user

    QLineEdit *m_committente;
    QLineEdit *m_indirizzo;
    QDateEdit *m_data;
    QPlainTextEdit *m_note;
    QTableWidget *m_table;
    QLabel *m_totale;
};

// The reference file in the working directory, its SHA-256 prefix and whether
// it is the file built with the program.
declarations::ReferenceFileInfo referenceFileInfo();

} // namespace brisola::app
