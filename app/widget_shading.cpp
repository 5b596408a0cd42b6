// Shading elements of the main window: the factor lookup on a new angle and
// the angle dialogs opened by the element boxes.
#include "app/widget.h"

#include "calc/numfmt.h"
#include "calc/shading.h"
#include "data/shadingreads.h"
#include "dialogs/infodialogaggoriz.h"
#include "dialogs/infodialogaggvert.h"
#include "dialogs/infodialogostruzione.h"
#include "mainform/ui_widget.h"
#include "reports/stdoutnote.h"
#include "widgets/angledialogsupport.h"
#include "widgets/messages.h"

#include <QSignalBlocker>

#include <array>

using brisola::calc::ShadingKind;
using brisola::reports::writeNote;
using brisola::widgets::MessageKind;
using brisola::widgets::showMessage;

// What tells the three elements apart; the lookup itself is written once.
struct Widget::ShadingFamily {
    // Selects the angle classes, exposure offsets, columns and month tables used by the lookup.
    ShadingKind kind;
    // Where the exposure comes from: the glazed surface's list, or the fin's
    // side written by the fin dialog.
    bool exposureFromFinSide;
    // Pointers to members rather than to widgets: a family is static and shared, and each lookup
    // resolves it against its own window's ui.
    std::array<QLineEdit * Ui::Widget::*, 3> outputs; // June, July, August
    QLineEdit *Ui::Widget::*angleField;
    bool (Widget::*isNumeric)(const QString &) const;
    std::optional<double> (Widget::*readCell)(
        const brisola::data::Database &, const QString &, int, int, QString *) const;
};

namespace {

// Turns the outcome of a cell read into an optional. The detail is written only on failure, and
// failure may be null when the caller does not want it.
std::optional<double> readFamilyCell(const brisola::data::Database &db, ShadingKind kind,
    const QString &table, int row, int column, QString *failure)
{
    const brisola::data::ShadingCell cell = brisola::data::readShadingCell(
        db, table, brisola::data::shadingColumns(kind), row, column);
    if (!cell.ok()) {
        if (failure)
            *failure = cell.detail;
        return std::nullopt;
    }
    return cell.value;
}

QString errorDetail(const QString &detail)
{
    return QStringLiteral("Si è verificato un errore durante l'elaborazione:\n") + detail;
}

} // namespace

// The family is built on the first call and then reused; this is possible because it holds nothing
// that belongs to one window. The two handlers below work the same way with their own fields and
// readers.
void Widget::on_angcaratt_aggoriz_changed(const QString &text)
{
    static const ShadingFamily family {
        ShadingKind::Overhang,
        false,
        { &Ui::Widget::lineEdit_GiugnoFobH, &Ui::Widget::lineEdit_LuglioFobH,
            &Ui::Widget::lineEdit_AgostoFobH },
        &Ui::Widget::lineEdit_angcaratt_aggoriz_main,
        &Widget::_is_numeric,
        &Widget::_get_db_value,
    };
    lookUpShadingFactors(family, text);
}

void Widget::on_angcaratt_aggvert_changed(const QString &text)
{
    // The one family that takes its exposure from the fin's side instead of the glazed surface's
    // list.
    static const ShadingFamily family {
        ShadingKind::Fin,
        true,
        { &Ui::Widget::lineEdit_GiugnoFobV, &Ui::Widget::lineEdit_LuglioFobV,
            &Ui::Widget::lineEdit_AgostoFobV },
        &Ui::Widget::lineEdit_angcaratt_aggvert_main,
        &Widget::_is_numericV,
        &Widget::_get_db_value_vertV,
    };
    lookUpShadingFactors(family, text);
}

void Widget::on_angcaratt_ostr_changed(const QString &text)
{
    static const ShadingFamily family {
        ShadingKind::Obstruction,
        false,
        { &Ui::Widget::lineEdit_GiugnoFobO, &Ui::Widget::lineEdit_LuglioFobO,
            &Ui::Widget::lineEdit_AgostoFobO },
        &Ui::Widget::lineEdit_angcaratt_ostr_main,
        &Widget::_is_numericOSTR,
        &Widget::_get_db_value_ostrOSTR,
    };
    lookUpShadingFactors(family, text);
}

// Trims before parsing, as lookUpShadingFactors does when it converts the same text. The two must
// agree, because the lookup dereferences the parsed value on the strength of this answer.
bool Widget::_is_numeric(const QString &text) const
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && brisola::calc::parseDecimal(trimmed.toStdString()).has_value();
}

bool Widget::_is_numericV(const QString &text) const
{
    return _is_numeric(text);
}

bool Widget::_is_numericOSTR(const QString &text) const
{
    return _is_numeric(text);
}

// This reader and the two below differ only in the shading kind, which decides the columns that
// readShadingCell is given.
std::optional<double> Widget::_get_db_value(const brisola::data::Database &db, const QString &table,
    int row, int column, QString *failure) const
{
    return readFamilyCell(db, ShadingKind::Overhang, table, row, column, failure);
}

std::optional<double> Widget::_get_db_value_vertV(const brisola::data::Database &db,
    const QString &table, int row, int column, QString *failure) const
{
    return readFamilyCell(db, ShadingKind::Fin, table, row, column, failure);
}

std::optional<double> Widget::_get_db_value_ostrOSTR(const brisola::data::Database &db,
    const QString &table, int row, int column, QString *failure) const
{
    return readFamilyCell(db, ShadingKind::Obstruction, table, row, column, failure);
}

// Finds the three monthly factors for a new angle: the angle gives the row, latitude and exposure
// together give the column, and each month has its own table. An unusable text, or an exposure
// without an offset, ends the lookup silently; missing or bad data ends it with a message.
void Widget::lookUpShadingFactors(const ShadingFamily &family, const QString &newText)
{
    // Done before any test, since an edited angle outdates the earlier result even when the new
    // text is empty or not a number.
    resultReset();
    if (newText.isEmpty())
        return;

    QString text = newText;
    if (text.contains(u',')) {
        text.replace(u',', u'.');
        QLineEdit *field = (*ui).*family.angleField;
        {
            // "12,5" is rewritten as "12.5" in the field itself. Without the blocker, setText
            // would emit the change signal and start a second lookup inside this one.
            const QSignalBlocker blocker(field);
            field->setText(text);
        }
        field->setCursorPosition(static_cast<int>(text.size()));
    }
    if (!(this->*family.isNumeric)(text))
        return;

    std::array<QLineEdit *, 3> outputs {};
    for (std::size_t month = 0; month < 3; ++month)
        outputs[month] = (*ui).*family.outputs[month];

    // The dereference relies on the numeric test just above, made on the same text.
    const double angle = *brisola::calc::parseDecimal(text.trimmed().toStdString());
    // A zero angle means no shading, so the factors are 1.00 without needing exposure, province or
    // database. "0,0" also ends here, after its comma has become a point.
    if (angle == 0.0) {
        for (QLineEdit *output : outputs)
            output->setText(QStringLiteral("1.00"));
        return;
    }

    // From here on the angle counts only through its class, so angles in the same class read the
    // same row.
    const int row = brisola::calc::angleClass(family.kind, angle);
    const QString exposure = family.exposureFromFinSide
        ? ui->lineEdit_esposizioneaggvertmain->text()
        : ui->comboBox_esposizionesupvetr->currentText();
    // A fin exposure without a column of its own stops here, before the
    // database is opened; the other elements fall back to column S.
    const std::optional<int> offset
        = brisola::calc::exposureOffset(family.kind, exposure.toStdString());
    if (!offset)
        return;

    // Not const, because each error path below resets the handle before its message, so that the
    // connection is not held while the user reads it.
    auto db = get_db_connection();
    if (!db)
        return;

    const QString province = ui->comboBox_Prov->currentText();
    if (province.isEmpty()) {
        db.reset();
        showMessage(this, MessageKind::Warning, QStringLiteral("Selezione Mancante"),
            QStringLiteral("Seleziona una provincia (Sigla) da comboBox_Prov."));
        return;
    }

    const brisola::data::RoundedLatitude latitude
        = brisola::data::readFactorLatitude(*db, province);
    // None is the only case that goes on, and only then is latitude.value used. The detail holds
    // an error text for Query but the unreadable value itself for NotNumber.
    switch (latitude.failure) {
    case brisola::data::RoundedLatitude::Failure::None:
        break;
    case brisola::data::RoundedLatitude::Failure::Query:
        db.reset();
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore Database o Dati"),
            errorDetail(latitude.detail));
        return;
    case brisola::data::RoundedLatitude::Failure::NoRow:
        db.reset();
        showMessage(this, MessageKind::Warning, QStringLiteral("Dati Non Trovati"),
            QStringLiteral("Nessun dato di latitudine trovato per la sigla '%1' in "
                           "TABLATITUDINE.")
                .arg(province));
        return;
    case brisola::data::RoundedLatitude::Failure::NotNumber:
        db.reset();
        showMessage(this, MessageKind::Critical, QStringLiteral("Errore Dati"),
            QStringLiteral("Il valore di latitudine '%1' per '%2' non è un numero valido.")
                .arg(latitude.detail, province));
        return;
    }

    // The latitude band and the exposure offset are combined into one column, which serves all
    // three months; just the table changes.
    const int column = brisola::calc::shadingColumn(
        family.kind, brisola::calc::latitudeBand(latitude.value), *offset);
    const std::array<QString, 3> tables = brisola::data::shadingTables(family.kind);

    // All three cells are read before any field is written, so a failure in
    // July or August leaves the June factor as it was too.
    std::array<double, 3> factors {};
    for (std::size_t month = 0; month < 3; ++month) {
        QString failure;
        // The family's own reader is called through its member pointer. When it returns no value
        // it has filled failure, which the message then shows.
        const std::optional<double> factor
            = (this->*family.readCell)(*db, tables[month], row, column, &failure);
        if (!factor) {
            db.reset();
            showMessage(this, MessageKind::Critical, QStringLiteral("Errore Database o Dati"),
                errorDetail(failure));
            return;
        }
        factors[month] = *factor;
    }
    db.reset();

    // Tables, factors and output fields share one index, 0 for June to 2 for August, so their
    // orders must stay in step.
    for (std::size_t month = 0; month < 3; ++month)
        outputs[month]->setText(
            QString::fromStdString(brisola::calc::formatFixed2(factors[month])));
}

// The dialog is given the angle field and the box directly, so its result code is not used here;
// openObstructionDialog does the same with its own pair.
void Widget::openOverhangDialog()
{
    writeNote(QStringLiteral("Checkbox aggoriz spuntata."));
    InfoDialog_Aggoriz dialog(ui->lineEdit_angcaratt_aggoriz_main, ui->checkBox_aggoriz, this);
    dialog.exec();
}

void Widget::openObstructionDialog()
{
    writeNote(QStringLiteral("Checkbox ostruzione spuntata."));
    InfoDialog_Ostruzione dialog(ui->lineEdit_angcaratt_ostr_main, ui->checkBox_ostruz, this);
    dialog.exec();
}

// Unlike the other two, this dialog gets no fields: it returns side and angle together, and they
// are written here only when it is accepted.
void Widget::openFinDialog()
{
    writeNote(QStringLiteral("checkBox_aggvert spuntata"));
    InfoDialog_Aggvert dialog(this);
    // Set before exec(), so that the dialog knows the glazed surface's exposure when it opens.
    dialog.setGlazedExposure(ui->comboBox_esposizionesupvetr->currentText());
    if (dialog.exec() == QDialog::Accepted) {
        const auto [side, angle] = dialog.get_valori();
        // The side first: writing the angle runs the fin lookup, which reads it.
        ui->lineEdit_esposizioneaggvertmain->setText(side);
        ui->lineEdit_angcaratt_aggvert_main->setText(angle);
        return;
    }
    writeNote(QStringLiteral("Dialogo annullato, pianifico setChecked(False)"));
    // After a cancel the box is unticked again, so that it does not announce a fin that was never
    // entered.
    brisola::widgets::scheduleUntick(ui->checkBox_aggvert);
}
