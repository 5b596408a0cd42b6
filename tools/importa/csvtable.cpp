#include "tools/importa/csvtable.h"

#include "files/boundedread.h"
#include "numbers/numfmt.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace brisola::importa {

namespace {

    // A line of the file, as a view into its bytes.
    struct RawLine {
        int line = 0;
        QByteArrayView bytes;
    };

    std::vector<RawLine> splitLines(QByteArrayView bytes)
    {
        std::vector<RawLine> lines;
        int number = 0;
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = bytes.indexOf('\n', start);
            QByteArrayView line = bytes.sliced(start, (end < 0 ? bytes.size() : end) - start);
            ++number;
            if (line.endsWith('\r'))
                line.chop(1);
            lines.push_back({ number, line });
            if (end < 0)
                break;
            start = end + 1;
        }
        // The newline that ends the last line makes no line of its own.
        if (!lines.empty() && lines.back().bytes.isEmpty())
            lines.pop_back();
        return lines;
    }

    // Splits one line at the separator outside double quotes; a doubled quote
    // inside quotes is one quote. Works on bytes: the separators and quotes are
    // ASCII, so a UTF-8 sequence is never cut. False for an unclosed quote.
    bool splitFields(QByteArrayView line, char separator, QList<QByteArray> *fields)
    {
        fields->clear();
        QByteArray field;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line.at(i);
            if (quoted) {
                if (c == '"' && i + 1 < line.size() && line.at(i + 1) == '"') {
                    field += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == separator) {
                fields->append(field);
                field.clear();
            } else {
                field += c;
            }
        }
        fields->append(field);
        return !quoted;
    }

    // Counts a character outside double quotes.
    int countOutsideQuotes(QByteArrayView line, char wanted)
    {
        int count = 0;
        bool quoted = false;
        for (const char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == wanted)
                ++count;
        }
        return count;
    }

    // The fields up to the last one that is not empty.
    qsizetype filledWidth(const QStringList &fields)
    {
        qsizetype count = fields.size();
        while (count > 0 && fields.at(count - 1).isEmpty())
            --count;
        return count;
    }

    qsizetype firstFilled(const QStringList &fields, qsizetype from)
    {
        while (from < fields.size() && fields.at(from).isEmpty())
            ++from;
        return from;
    }

    // The common line: plain ASCII without quotes, where every byte is its own
    // character. Its fields, trimmed, as the general path gives them; false (and
    // nothing) for any other line.
    bool splitPlainFields(QByteArrayView line, char separator, QStringList *fields)
    {
        for (const char c : line)
            if (c == '"' || static_cast<unsigned char>(c) >= 0x80)
                return false;
        fields->clear();
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = line.indexOf(separator, start);
            const QByteArrayView field
                = line.sliced(start, (end < 0 ? line.size() : end) - start).trimmed();
            fields->append(QString::fromLatin1(field));
            if (end < 0)
                return true;
            start = end + 1;
        }
    }

    std::optional<QString> decodeUtf8(const QByteArray &bytes)
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }

    CsvRead fail(const QString &file, int line, int column, const QString &message,
        const QString &columnName = QString())
    {
        CsvRead read;
        read.error = { file, line, column, columnName, message };
        return read;
    }

} // namespace

QString formatError(const ImportError &error)
{
    QString text = error.file;
    if (error.line > 0)
        text += QStringLiteral(", riga %1").arg(error.line);
    if (error.column > 0) {
        text += QStringLiteral(", colonna %1").arg(error.column);
        if (!error.columnName.isEmpty())
            text += QStringLiteral(" (%1)").arg(error.columnName);
    } else if (!error.columnName.isEmpty()) {
        text += QStringLiteral(", colonna %1").arg(error.columnName);
    }
    return text + QStringLiteral(": ") + error.message;
}

CsvRead parseCsv(const QString &file, const QByteArray &input)
{
    QByteArrayView bytes(input);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return fail(file, 1, 0,
            QStringLiteral("il file è in codifica UTF-16: salvarlo come \"CSV UTF-8\""));

    const std::vector<RawLine> lines = splitLines(bytes);
    if (lines.empty() || lines.front().bytes.trimmed().isEmpty())
        return fail(file, 1, 0, QStringLiteral("manca la riga di intestazione"));

    const QByteArrayView headerLine = lines.front().bytes;
    char separator = 0;
    if (countOutsideQuotes(headerLine, ';') > 0)
        separator = ';';
    else if (countOutsideQuotes(headerLine, ',') > 0)
        separator = ',';
    else
        return fail(file, 1, 0,
            QStringLiteral("separatore non riconosciuto: le colonne vanno separate da ';' "
                           "(punto e virgola) o da ',' (virgola)"));

    CsvTable table;
    table.file = file;
    table.separator = QLatin1Char(separator);
    // Columns up to the last one with a name. The empty ones after it, in the
    // header and in the rows, are what a spreadsheet writes for cells that were
    // once touched; they are dropped when nothing stands under them.
    qsizetype named = 0;
    QList<QByteArray> raw;
    table.rows.reserve(lines.size());
    for (const RawLine &line : lines) {
        QStringList fields;
        fields.reserve(std::max<qsizetype>(named, 1));
        if (!splitPlainFields(line.bytes, separator, &fields)) {
            if (!splitFields(line.bytes, separator, &raw))
                return fail(file, line.line, 0, QStringLiteral("virgolette aperte e non chiuse"));
            fields.clear();
            for (qsizetype c = 0; c < raw.size(); ++c) {
                const auto text = decodeUtf8(raw.at(c));
                if (!text)
                    return fail(file, line.line, static_cast<int>(c + 1),
                        QStringLiteral("il testo non è in codifica UTF-8: salvare il file come "
                                       "\"CSV UTF-8\""));
                fields.append(text->trimmed());
            }
        }
        if (line.line == lines.front().line) {
            table.header = fields;
            named = filledWidth(fields);
            if (named == 0)
                return fail(file, 1, 0, QStringLiteral("manca la riga di intestazione"));
            for (qsizetype c = 0; c < named; ++c)
                if (fields.at(c).isEmpty())
                    return fail(file, 1, static_cast<int>(c + 1),
                        QStringLiteral("colonna senza nome nell'intestazione: scrivere il nome "
                                       "della colonna o toglierla"));
            continue;
        }
        if (std::all_of(fields.begin(), fields.end(), [](const QString &f) { return f.isEmpty(); }))
            continue;
        const qsizetype used = filledWidth(fields);
        // A value under an empty header cell: the user wrote into a column he
        // did not name. In a comma file it is more likely a decimal comma.
        if (used > named && used <= table.header.size() && separator != ',') {
            const qsizetype c = firstFilled(fields, named);
            return fail(file, line.line, static_cast<int>(c + 1),
                QStringLiteral("\"%1\" in una colonna senza nome: scrivere il nome della "
                               "colonna nell'intestazione o svuotare la cella")
                    .arg(fields.at(c)));
        }
        if (fields.size() < named || used > named) {
            QString message = QStringLiteral("la riga ha %1 colonne, l'intestazione ne ha %2")
                                  .arg(used > named ? used : fields.size())
                                  .arg(named);
            if (separator == ',' && used > named)
                message += QStringLiteral(
                    " (numeri con la virgola decimale in un file separato da virgole? "
                    "usare ';' come separatore)");
            return fail(file, line.line, 0, message);
        }
        fields.resize(named);
        table.rows.push_back({ line.line, std::move(fields) });
    }
    table.header.resize(named);
    CsvRead read;
    read.table = std::move(table);
    return read;
}

CsvRead readCsv(const QString &path)
{
    // Bounded: a named pipe or a device named as a table is refused at once,
    // and no table is read beyond the program's size limit.
    const auto bytes = files::readRegularFile(path);
    if (const auto *failure = std::get_if<files::ReadFailure>(&bytes))
        return fail(path, 0, 0, QStringLiteral("impossibile leggere il file: ") + failure->reason);
    return parseCsv(path, std::get<QByteArray>(bytes));
}

std::optional<double> parseNumberCell(const QString &text)
{
    // The bytes are UTF-8, where ',' and '.' are single bytes; a short ASCII cell
    // (every number a table holds) is copied to a buffer on the stack.
    const QStringView cell = QStringView(text).trimmed();
    char buffer[64];
    QByteArray converted;
    char *data = buffer;
    std::size_t size = static_cast<std::size_t>(cell.size());
    if (size < sizeof buffer
        && std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (std::size_t i = 0; i < size; ++i)
            buffer[i] = static_cast<char>(cell[static_cast<qsizetype>(i)].unicode());
    } else {
        converted = cell.toUtf8();
        data = converted.data();
        size = static_cast<std::size_t>(converted.size());
    }
    // A decimal comma, as Italian spreadsheets write; a comma beside a point
    // would be grouping, which is refused rather than guessed.
    const std::string_view number(data, size);
    if (const std::size_t comma = number.find(','); comma != std::string_view::npos
        && number.find(',', comma + 1) == std::string_view::npos
        && number.find('.') == std::string_view::npos)
        data[comma] = '.';
    return calc::parseDecimal(number);
}

} // namespace brisola::importa
