/*
 * Gives tests a place of their own to run in: a temporary working folder that can be filled with a
 * database or files, an SQL runner, a capture of standard output, and palettes. The installers
 * hand their SQL to execSql, which reports failure through its result and a text. The working
 * directory and standard output belong to the whole process; destructors put both back, so these
 * objects should live on the test's stack.
 */
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace brisola::test {

WorkDir::WorkDir()
    : m_previous(QDir::currentPath())
{
    // The old path was stored by the initializer list, before this call changes it.
    QDir::setCurrent(m_dir.path());
}

WorkDir::~WorkDir()
{
    // Members are destroyed after this body, so the process has left the folder by the time m_dir
    // deletes it.
    QDir::setCurrent(m_previous);
}

bool WorkDir::installReference(const QString &extraSql) const
{
    const QString target = filePath(QStringLiteral("data.sqlite"));
    // QFile::copy refuses to overwrite, so an earlier data.sqlite has to go first.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(BRISOLA_REFERENCE_DB), target))
        return false;
    // A copy can take over read-only permissions from its source, and the extra SQL has to write
    // to it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    if (extraSql.isEmpty())
        return true;
    QString error;
    // SQLite stops at the first failing statement and earlier ones may stay applied, so after
    // false the file is not fit for use.
    if (!execSql(target, extraSql, &error)) {
        qWarning("fixture SQL failed: %s", qPrintable(error));
        return false;
    }
    return true;
}

bool WorkDir::installDatabase(const QString &sql) const
{
    const QString target = filePath(QStringLiteral("data.sqlite"));
    // execSql would open an existing file as it is, and CREATE TABLE would fail on tables left
    // from before.
    QFile::remove(target);
    QString error;
    if (!execSql(target, sql, &error)) {
        qWarning("fixture SQL failed: %s", qPrintable(error));
        return false;
    }
    return true;
}

bool WorkDir::installFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(filePath(name));
    // A short write counts as failure. An empty array succeeds: write returns 0, which equals its
    // size.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

bool execSql(const QString &file, const QString &sql, QString *error)
{
    sqlite3 *db = nullptr;
    const QByteArray name = file.toUtf8();
    // On a failed open SQLite normally still hands back a handle, which the error text and the
    // close below use.
    int rc = sqlite3_open_v2(
        name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char *message = nullptr;
    // A test's file need not survive a power cut: without a sync per statement
    // the fixtures stay quick on a busy disk.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // message is set by sqlite3_exec and stays null when the open failed; the handle's own text is
    // used then, so this has to come before the close.
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // Both calls accept null, so every path can end here.
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

StdoutCapture::StdoutCapture()
{
    // Text already buffered belongs to the real output and must leave before the descriptor is
    // switched.
    std::fflush(stdout);
    // The process id keeps test programs running side by side apart; two captures alive in one
    // process would share the file.
    m_file = QDir::temp().filePath(QStringLiteral("brisola-stdout-%1.txt").arg(getpid()));
    const int fd = ::open(m_file.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // This duplicate keeps the real output reachable. Once descriptor 1 refers to the file, fd is
    // no longer needed.
    m_saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

StdoutCapture::~StdoutCapture()
{
    stop();
}

void StdoutCapture::stop()
{
    // text() and the destructor both come here, and m_saved is closed after the first run.
    if (m_stopped)
        return;
    m_stopped = true;
    // Captured text still in the buffer has to reach the file before descriptor 1 goes back to the
    // real output.
    std::fflush(stdout);
    ::dup2(m_saved, STDOUT_FILENO);
    ::close(m_saved);
    QFile file(m_file);
    if (file.open(QIODevice::ReadOnly)) {
        // QtTest logs to standard output too: its lines are passed on to the
        // real output (so a failure inside a capture still shows) and kept out
        // of the program's text.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        QStringList kept;
        QByteArray passOn;
        for (const QString &line : lines) {
            static const char *const prefixes[]
                = { "QWARN ", "QDEBUG ", "QINFO ", "QCRITICAL ", "QFATAL ", "FAIL! ", "XFAIL ",
                      "XPASS ", "SKIP ", "   Loc: ", "   Actual ", "   Expected " };
            bool fromQtTest = false;
            for (const char *prefix : prefixes)
                fromQtTest = fromQtTest || line.startsWith(QLatin1String(prefix));
            if (fromQtTest)
                passOn += line.toUtf8() + '\n';
            else
                kept.append(line);
        }
        // Splitting and joining on the same character keeps line ends: "a\nQWARN x\nb\n" gives a,
        // b and an empty last piece, which join to "a\nb\n".
        m_text = kept.join(u'\n');
        std::fwrite(passOn.constData(), 1, static_cast<std::size_t>(passOn.size()), stdout);
        std::fflush(stdout);
    }
    file.remove();
}

QString StdoutCapture::text()
{
    stop();
    return m_text;
}

QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace brisola::test

namespace brisola::test {

QString mainListsSql()
{
    // Latitudine has no declared type, so SQLite keeps numbers and texts as inserted. In the TO
    // row the doubled quote is SQL's escape: the stored text is 45°04'.
    return QStringLiteral(R"(
CREATE TABLE Provincie (PROV TEXT);
INSERT INTO Provincie VALUES ('MI'), ('RM'), ('TO'), ('XX'), ('Seleziona');
CREATE TABLE TABLATITUDINE (Sigla TEXT, Latitudine, Latarrotondata REAL);
INSERT INTO TABLATITUDINE VALUES ('MI', 45.0, 45.5), ('RM', 41, 41.9), ('TO', '45°04''', 45.1),
    ('Seleziona', '', NULL);
CREATE TABLE Tipo_vetro ([Tipo di vetro] TEXT);
INSERT INTO Tipo_vetro VALUES ('Vetro singolo chiaro'), ('Vetro doppio chiaro'),
    ('Vetro doppio chiaro con rivestimento a bassa emissività'),
    ('Triplo vetro con rivestimento a bassa emissività'), ('Seleziona');
CREATE TABLE Esposizione (Esposizione TEXT);
INSERT INTO Esposizione VALUES ('SUD'), ('EST'), ('OVEST'), ('SUD-EST'), ('SUD-OVEST'),
    ('P-ORIZZONTALE'), ('Seleziona');
)");
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53);
    const QColor base(42, 42, 42);
    const QColor text(240, 240, 240);
    const QColor greyed(127, 127, 127);
    // Both groups get the same colours, so what a test measures does not depend on which window is
    // active.
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    // Base takes the window colour here, so a disabled field has no darker background of its own.
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Text, greyed);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
    return p;
}

QPalette lightPalette()
{
    // The factory hands ownership to the caller. The palette is returned by value and outlives the
    // style, and the application's own style is left alone.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

} // namespace brisola::test
