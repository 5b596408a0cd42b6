#pragma once

#include <QByteArray>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace brisola::test {

// A fresh temporary folder made the working directory for the fixture's
// lifetime, since the program resolves data.sqlite and app_icon.png there.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir &) = delete;
    WorkDir &operator=(const WorkDir &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // data.sqlite made from the development database plus extra SQL (to break
    // or change it), or from SQL alone.
    bool installReference(const QString &extraSql = QString()) const;
    bool installDatabase(const QString &sql) const;
    bool installFile(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Runs SQL on an SQLite file (created when missing); false with the engine's
// text in *error on failure.
bool execSql(const QString &file, const QString &sql, QString *error = nullptr);

// The names of everything in a folder, hidden ones too, sorted by name.
QStringList folderEntries(const QString &path);

// Everything the program writes to standard output while the object lives
// (QtTest's own log lines left out).
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    QString text(); // stops capturing on first call
private:
    void stop();
    int m_saved = -1;
    QString m_file;
    QString m_text;
    bool m_stopped = false;
};

} // namespace brisola::test

namespace brisola::test {

// A small reference file with just the tables the main window reads at
// start-up and for the latitude: provinces MI (real latitude), RM (integer),
// TO (text), XX (no latitude row) and the placeholder.
QString mainListsSql();

// A dark desktop palette as Fusion shows it: near-white text on dark grey, the
// disabled text a mid grey; and Fusion's own light palette. For the tests that
// measure what the windows paint on either.
QPalette darkPalette();
QPalette lightPalette();

} // namespace brisola::test
