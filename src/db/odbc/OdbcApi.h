#pragma once

// The ODBC 3.x API as the driver uses it, on unixODBC and on the Windows driver manager alike
// (windows.h first there, as its headers expect), and the owning handles: each frees its ODBC
// handle (a connection also disconnects) when it goes.

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <QString>

#include <memory>

namespace r10::db::odbc {

struct EnvironmentFree {
    void operator()(SQLHENV handle) const { SQLFreeHandle(SQL_HANDLE_ENV, handle); }
};
struct ConnectionFree {
    void operator()(SQLHDBC handle) const {
        SQLDisconnect(handle);
        SQLFreeHandle(SQL_HANDLE_DBC, handle);
    }
};
struct StatementFree {
    void operator()(SQLHSTMT handle) const { SQLFreeHandle(SQL_HANDLE_STMT, handle); }
};

using EnvironmentHandle = std::unique_ptr<std::remove_pointer_t<SQLHENV>, EnvironmentFree>;
using ConnectionHandle = std::unique_ptr<std::remove_pointer_t<SQLHDBC>, ConnectionFree>;
using StatementHandle = std::unique_ptr<std::remove_pointer_t<SQLHSTMT>, StatementFree>;

#ifndef _WIN32
// Loads the driver manager unless it is loaded (the module loads it on first use, see
// OdbcEntryPoints.cpp). Throws std::runtime_error saying it could not be loaded, and why.
void loadDriverManager();
#endif

inline bool succeeded(SQLRETURN result) {
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

// A QString as the wide characters the ODBC W functions take (UTF-16 on both platforms).
inline SQLWCHAR* wide(const QString& text) {
    return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(text.utf16()));
}

} // namespace r10::db::odbc
