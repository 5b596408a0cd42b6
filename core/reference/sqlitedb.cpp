#include "reference/sqlitedb.h"

#include "numbers/numfmt.h"
#include "reference/sqlitefile.h"

#include <QUrl>

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>

namespace brisola::reference {

namespace {

    qint64 steadyMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The authorizer's sixth argument names the innermost view or trigger on whose
    // behalf an access is made (NULL for the statement's own text): any such
    // access is refused, so nothing but the file's tables is ever read.
    int authorize(void *data, int, const char *, const char *, const char *, const char *inner)
    {
        if (!inner)
            return SQLITE_OK;
        auto *guard = static_cast<ReadGuard *>(data);
        if (guard->standIn.isEmpty())
            guard->standIn = QString::fromUtf8(inner);
        return SQLITE_DENY;
    }

    int progress(void *data)
    {
        auto *guard = static_cast<ReadGuard *>(data);
        if (guard->deadline == 0 || steadyMs() < guard->deadline)
            return 0;
        guard->interrupted = true;
        return 1;
    }

    // How many virtual-machine steps SQLite runs between two looks at the clock.
    constexpr int kProgressSteps = 10000;

} // namespace

QString noResponseText()
{
    return QStringLiteral("il file di riferimento non risponde");
}

void ReadGuard::install(sqlite3 *db)
{
    sqlite3_set_authorizer(db, authorize, this);
    sqlite3_progress_handler(db, kProgressSteps, progress, this);
}

void ReadGuard::start(int timeoutMs)
{
    standIn.clear();
    interrupted = false;
    deadline = steadyMs() + timeoutMs;
}

std::optional<QString> ReadGuard::failureText(sqlite3 *db)
{
    if (interrupted)
        return noResponseText();
    if (standIn.isEmpty())
        return std::nullopt;
    // What the name is, from the schema: a statement of the guard's own text.
    const QString name = standIn;
    QString type;
    sqlite3_stmt *raw = nullptr;
    start();
    if (sqlite3_prepare_v2(
            db, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", -1, &raw, nullptr)
        == SQLITE_OK) {
        const QByteArray bytes = name.toUtf8();
        sqlite3_bind_text(
            raw, 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(raw) == SQLITE_ROW)
            type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
    }
    sqlite3_finalize(raw);
    stop();
    standIn = name;
    const QString what = type == QLatin1String("view")
        ? QStringLiteral("è una vista, non una tabella")
        : type == QLatin1String("trigger") ? QStringLiteral("è un trigger")
                                           : QStringLiteral("non è una tabella");
    return QStringLiteral("\"%1\" %2: del file di riferimento si leggono solo le tabelle")
        .arg(name, what);
}

Database::Database(const QString &path)
    : m_path(path)
{
    const FileInspection inspection = inspectDatabaseFile(path);
    if (inspection.problem) {
        m_openError = *inspection.problem;
        return;
    }
    // An immutable open takes no lock and creates no file beside the database; the
    // path then travels as a URI, its special characters percent-encoded.
    const QByteArray name = inspection.immutable ? QByteArrayLiteral("file:")
            + QUrl::toPercentEncoding(path, "/") + QByteArrayLiteral("?immutable=1")
                                                 : path.toUtf8();
    const int flags = SQLITE_OPEN_READONLY | (inspection.immutable ? SQLITE_OPEN_URI : 0);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const QString engine
            = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        m_openError = describeEngineError(path, code).value_or(engine);
        sqlite3_close(db);
        return;
    }
    // A writer holds its lock for a moment only: wait for it rather than fail.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    m_guard.install(db);
    m_db = db;
}

QString Database::lastError() const
{
    if (const auto guarded = m_guard.failureText(m_db))
        return *guarded;
    return describeEngineError(m_path, sqlite3_extended_errcode(m_db))
        .value_or(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

Database::~Database()
{
    sqlite3_close(m_db);
}

RowView::Kind RowView::kind(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

qint64 RowView::integer(int column) const
{
    return static_cast<qint64>(sqlite3_column_int64(m_statement, column));
}

double RowView::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView RowView::bytes(int column) const
{
    return bytes(column, kind(column));
}

QByteArrayView RowView::bytes(int column, Kind kind) const
{
    // The pointer first, then the size: asking for the size first could convert
    // the value again.
    const auto *data = kind == Kind::Blob
        ? static_cast<const char *>(sqlite3_column_blob(m_statement, column))
        : reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

Cell RowView::cell(int column) const
{
    switch (const Kind k = kind(column)) {
    case Kind::Integer:
        return integer(column);
    case Kind::Real:
        return real(column);
    case Kind::Text:
        return QString::fromUtf8(bytes(column, k));
    case Kind::Blob:
        return Blob { bytes(column, k).toByteArray() };
    case Kind::Null:
        break;
    }
    return std::monostate {};
}

Read<std::vector<Row>> Database::query(const QString &sql, const QStringList &params) const
{
    std::vector<Row> rows;
    const auto read = each(sql, params, [&rows](const RowView &view) {
        Row row;
        row.reserve(static_cast<std::size_t>(view.size()));
        for (int c = 0; c < view.size(); ++c)
            row.push_back(view.cell(c));
        rows.push_back(std::move(row));
        return true;
    });
    if (!read.ok())
        return read.failure();
    return rows;
}

Read<qsizetype> Database::each(const QString &sql, const QStringList &params,
    const std::function<bool(const RowView &)> &row) const
{
    if (!m_db)
        return Failure { FailureKind::OpenFailed, m_openError };
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    m_guard.start();
    // However the statement ends, its clock stops with it.
    const std::unique_ptr<ReadGuard, void (*)(ReadGuard *)> clock(
        &m_guard, [](ReadGuard *guard) { guard->stop(); });
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &raw, nullptr)
        != SQLITE_OK) {
        const QString error = lastError();
        sqlite3_finalize(raw);
        return Failure { FailureKind::Query, error };
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    if (!statement)
        return Failure { FailureKind::Query, QStringLiteral("empty statement") };
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params.at(i).toUtf8();
        sqlite3_bind_text(statement.get(), i + 1, value.constData(), static_cast<int>(value.size()),
            SQLITE_TRANSIENT);
    }
    const RowView view(statement.get(), sqlite3_column_count(statement.get()));
    qsizetype seen = 0;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return Failure { FailureKind::Query, lastError() };
        ++seen;
        if (!row(view))
            break;
    }
    return seen;
}

bool isNull(const Cell &cell)
{
    return std::holds_alternative<std::monostate>(cell);
}

std::optional<double> cellToNumber(const Cell &cell)
{
    if (const auto *i = std::get_if<qint64>(&cell))
        return static_cast<double>(*i);
    // An infinite real (SQLite stores one for a literal such as 1e999) is no
    // number any calculation can use.
    if (const auto *r = std::get_if<double>(&cell))
        return std::isfinite(*r) ? std::optional<double>(*r) : std::nullopt;
    if (const auto *t = std::get_if<QString>(&cell))
        return calc::parseDecimal(t->toStdString());
    return std::nullopt;
}

QString cellToText(const Cell &cell)
{
    if (const auto *i = std::get_if<qint64>(&cell))
        return QString::number(*i);
    if (const auto *r = std::get_if<double>(&cell)) {
        // Plain notation even for very large or small values (1000000.0, not
        // 1e+06): a user reads the text as it would be written by hand. The
        // longest double in this form has a few hundred characters.
        std::array<char, 400> buffer {};
        const auto written = std::to_chars(
            buffer.data(), buffer.data() + buffer.size(), *r, std::chars_format::fixed);
        QString text
            = QString::fromLatin1(buffer.data(), static_cast<int>(written.ptr - buffer.data()));
        if (std::isfinite(*r) && !text.contains(u'.'))
            text += QStringLiteral(".0");
        return text;
    }
    if (const auto *t = std::get_if<QString>(&cell))
        return *t;
    if (const auto *b = std::get_if<Blob>(&cell))
        return QString::fromUtf8(b->bytes);
    return QString();
}

} // namespace brisola::reference
