/*
 * Opens a SQLite file without write access, proves by a first read that it is a database, and
 * steps prepared statements on it. A Statement on a file that did not open stays empty, so its
 * nextRow() gives false at once.
 */
#include "readonlydb.h"

#include <sqlite3.h>

namespace checkdb {

ReadOnlyDb::ReadOnlyDb(const std::string &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the fuller message and has to be
        // closed.
        m_openError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return;
    }
    // Opening is lazy: a file that is not a database only fails at the first read.
    sqlite3_stmt *probe = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr) != SQLITE_OK
        || sqlite3_step(probe) != SQLITE_ROW) {
        // The message belongs to the connection, so it is copied before the close.
        m_openError = sqlite3_errmsg(db);
        sqlite3_finalize(probe);
        sqlite3_close(db);
        return;
    }
    sqlite3_finalize(probe);
    m_db = db;
}

ReadOnlyDb::~ReadOnlyDb()
{
    sqlite3_close(m_db);
}

std::string ReadOnlyDb::lastError() const
{
    return m_db ? sqlite3_errmsg(m_db) : m_openError;
}

Statement::Statement(const ReadOnlyDb &db, std::string_view sql)
{
    if (!db.isOpen())
        return;
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::nextRow()
{
    return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW;
}

} // namespace checkdb
