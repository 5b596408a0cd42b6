#pragma once

// The main window, at the top of the front end: it may use the dialogs, the
// job window, the toolkit and every core library.

#include "method/datasheet.h"
#include "pratica/pratica.h"
#include "reference/provenance.h"
#include "toolkit/decimalfield.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace Ui {
class Widget;
}

namespace brisola::reference {
class Database;
}

namespace brisola::toolkit {
class ReferenceSession;
}

namespace brisola::glazing {
struct GlazedSurface;
}

namespace brisola::pratica {
struct PraticaEntry;
class RecoveryStore;
} // namespace brisola::pratica

namespace brisola::app {
class PraticaAutosave;
class PraticaWindow;
} // namespace brisola::app

// The main window: the inputs of one glazed surface, the shading elements, the
// saving and its report.
//
// Handlers whose names begin with "on_" are plain member functions rather than
// slots, so that the form's automatic connection by name never looks at them;
// every connection is made explicitly in the constructor.
class Widget : public QWidget {
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Summer reduction of solar heat gain [kWh/anno] of the last successful
    // calculation, as text; read only by the savings report.
    QString SRisparmioAPPTERMKWHTOT;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The datasheet values behind the gtot on screen, when it was last handed
    // back by the datasheet dialog; nothing once gtot has changed by any other
    // means (typed, cleared by a rule, or handed back by a screen dialog).
    std::optional<brisola::calc::DatasheetValues> lastDatasheet() const { return m_lastDatasheet; }
    // Says that the gtot on screen comes from these datasheet values, as when a
    // job entry is loaded back; the next change of gtot forgets them.
    void setLastDatasheet(const std::optional<brisola::calc::DatasheetValues> &values)
    {
        m_lastDatasheet = values;
    }

    // The device type that the dialog which gave the gtot on screen means
    // (the parallel screen's or the datasheet's position; the inclined and
    // horizontal screens are external); nothing once gtot has changed by
    // other means, or when it was typed.
    std::optional<brisola::pratica::DeviceType> gtotDeviceType() const { return m_gtotDevice; }

    // Opens a job file named on the command line in the job window; on a
    // file that cannot be read, the job window's message and the main window
    // alone.
    void openPraticaFile(const QString &path);

    // Reference data and pick lists.
    std::unique_ptr<brisola::reference::Database> get_db_connection();
    QStringList get_provinces();
    std::optional<QString> get_last_province();
    void load_provinces();
    void load_provinces(brisola::toolkit::ReferenceSession &session);
    QStringList get_tipovetro();
    std::optional<QString> get_last_tipovetro();
    void load_tipovetro();
    void load_tipovetro(brisola::toolkit::ReferenceSession &session);
    QStringList get_esposizione();
    std::optional<QString> get_last_esposizione();
    void load_esposizione();
    void load_esposizione(brisola::toolkit::ReferenceSession &session);

    void on_combobox_selectPROV(int index);
    void on_combobox_selecttipovetro(int index);
    void on_combobox_selectesposizione(int index);
    void on_angcaratt_aggoriz_changed(const QString &text);
    void on_angcaratt_aggvert_changed(const QString &text);
    void on_angcaratt_ostr_changed(const QString &text);

    void controllo_chkeckboxSIAGGOSTR();

    // The job (widget_pratica.cpp): the form as an entry of the job, and an
    // entry loaded back through the form's own handlers.
    brisola::pratica::PraticaEntry currentPraticaEntry() const;
    // The glazed surface as the form holds it: the one place the form is read.
    brisola::glazing::GlazedSurface typedSurface() const;
    void loadPraticaEntry(const brisola::pratica::PraticaEntry &entry);
    // The program's one job window, made on first use.
    brisola::app::PraticaWindow *praticaWindow();

    // At start-up (widget_recovery.cpp): offers the jobs that programs ended
    // without closing normally left unsaved, and opens the one chosen.
    void offerRecovery();

public slots:
    void update_line_edit_angoloincl();

    void replace_commas_in_textEER(const QString &text);
    void check_inputEER();
    void show_errorEER(const QString &message);
    void replace_commas_in_textSUP(const QString &text);
    void check_inputSUP();
    void show_errorSUP(const QString &message);
    void replace_commas_in_textGTOTMAIN(const QString &text);
    void check_inputGTOTMAIN();
    void show_errorGTOTMAIN(const QString &message);
    void replace_commas_in_textANGINCLIN(const QString &text);
    void check_inputANGINCLIN();
    void show_errorANGINCLIN(const QString &message);

    void Bottoneinfoaggostr();
    void provide_Schermvert();
    void provide_Schermincl();
    void provide_Schermoriz();
    void provide_SchedaTecnica();
    void press_pulisci();
    void press_salva();
    void press_calcola();
    void toggled_radioButton_NOPRESENAAGGOSTR(bool checked);
    void toggled_radioButton_SIPRESENAAGGOSTR(bool checked);
    void gestisci_checkBox_aggoriz();
    void gestisci_checkBox_aggvert();
    void gestisci_checkBox_ostruz();
    void press_aggiungiPratica();
    void press_pratica();

protected:
    // Asks about unsaved changes of the job before the program ends.
    void closeEvent(QCloseEvent *event) override;

    // Puts the saving on the clipboard with a decimal comma ("69,78").
    void copia_risparmio();

private:
    void setUpPratica();
    // Fit to small screens, the saving's copy, shortcuts and accessible names
    // (widget_desk.cpp).
    void arrangeForDesk();

    void resultReset();
    void tiltChangeRule();
    void shadingElementReset();
    void showProvinceLatitude();
    void setTiltFromExposure();

    // The ticked branches of the element boxes: each opens its angle dialog.
    void openOverhangDialog();
    void openFinDialog();
    void openObstructionDialog();

    // Shading factors and angle dialogs (widget_shading.cpp).
    struct ShadingFamily;
    void lookUpShadingFactors(const ShadingFamily &family, const QString &text);

    std::unique_ptr<Ui::Widget> ui;
    std::unique_ptr<brisola::toolkit::DecimalField> m_eer;
    std::unique_ptr<brisola::toolkit::DecimalField> m_sup;
    std::unique_ptr<brisola::toolkit::DecimalField> m_gtot;
    std::unique_ptr<brisola::toolkit::DecimalField> m_tilt;
    std::optional<brisola::calc::DatasheetValues> m_lastDatasheet;
    std::optional<brisola::pratica::DeviceType> m_gtotDevice;
    // How the gtot on screen was obtained, as a job entry records it
    // ("dichiarato" when typed; "classi" when a screen dialog handed it back).
    std::string m_gtotOrigin = "dichiarato";

    brisola::app::PraticaWindow *m_praticaWindow = nullptr;
    // The recovery copy of the job while it has unsaved changes.
    std::unique_ptr<brisola::pratica::RecoveryStore> m_recovery;
    brisola::app::PraticaAutosave *m_autosave = nullptr;
    // The description of the entry last loaded with "Modifica", proposed when
    // it is added again.
    QString m_editedDescription;
    // The cells of the reference file the result on screen rests on: those the
    // last "CALCOLA" read, and those each element's factors were read from when
    // its angle was entered (overhang, fin, obstruction; emptied when the angle
    // changes). An entry's notes come from them.
    brisola::reference::CellRefs m_savingCells;
    std::array<brisola::reference::CellRefs, 3> m_factorCells;
};
