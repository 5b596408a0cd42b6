#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace checkdb {

// One SQLite file opened read-only (SQLITE_OPEN_READONLY): nothing done through this
// class can change the file. Closed when the object goes away.
class ReadOnlyDb {
public:
    explicit ReadOnlyDb(const std::string &path);
    ~ReadOnlyDb();
    ReadOnlyDb(const ReadOnlyDb &) = delete;
    ReadOnlyDb &operator=(const ReadOnlyDb &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    const std::string &openError() const { return m_openError; }
    sqlite3 *handle() const { return m_db; }
    std::string lastError() const;

private:
    sqlite3 *m_db = nullptr;
    std::string m_openError;
};

// A prepared statement, finalized when the object goes away.
class Statement {
public:
    Statement(const ReadOnlyDb &db, std::string_view sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt *handle() const { return m_stmt; }
    // Steps once; true while a row is available.
    bool nextRow();

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace checkdb
