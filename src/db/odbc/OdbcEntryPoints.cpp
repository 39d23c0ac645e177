// The ODBC functions the module calls, defined here (hidden: the module exports none of them) so
// that the module does not link the driver manager (unixODBC's libodbc.so.2): each finds the
// driver manager's own function on its first call and forwards to it from then on. The driver
// manager is thus loaded only when an ODBC data source is used. The declarations come from
// sql.h and sqlext.h, so a definition that does not match the driver manager's fails to compile.
// The Windows build links the system's driver manager instead, which every Windows has loaded.

#include "db/odbc/OdbcApi.h"

#include "platform/OnDemandLibrary.h"

namespace r10::db::odbc {

namespace {
constinit platform::OnDemandLibrary driverManager{"libodbc.so.2", "odbc32.dll",
                                                  "the ODBC driver manager"};
} // namespace

void loadDriverManager() {
    driverManager.load();
}

} // namespace r10::db::odbc

// Defines `name` with parameters `params` as a call of the driver manager's `name` with `args`.
#define R10_ODBC_ENTRY(name, params, args)                                                         \
    extern "C" SQLRETURN SQL_API name params {                                                     \
        static const auto real = r10::db::odbc::driverManager.function<decltype(::name)>(#name);   \
        return real args;                                                                          \
    }

// Handles and attributes.
R10_ODBC_ENTRY(SQLAllocHandle,
               (SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle),
               (HandleType, InputHandle, OutputHandle))
R10_ODBC_ENTRY(SQLFreeHandle, (SQLSMALLINT HandleType, SQLHANDLE Handle), (HandleType, Handle))
R10_ODBC_ENTRY(SQLSetEnvAttr,
               (SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                SQLINTEGER StringLength),
               (EnvironmentHandle, Attribute, Value, StringLength))
R10_ODBC_ENTRY(SQLSetConnectAttr,
               (SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                SQLINTEGER StringLength),
               (ConnectionHandle, Attribute, Value, StringLength))
R10_ODBC_ENTRY(SQLSetStmtAttr,
               (SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                SQLINTEGER StringLength),
               (StatementHandle, Attribute, Value, StringLength))
R10_ODBC_ENTRY(SQLGetConnectAttr,
               (SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                SQLINTEGER BufferLength, SQLINTEGER* StringLength),
               (ConnectionHandle, Attribute, Value, BufferLength, StringLength))

// Connections.
R10_ODBC_ENTRY(SQLDriverConnectW,
               (SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR* szConnStrIn, SQLSMALLINT cbConnStrIn,
                SQLWCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax, SQLSMALLINT* pcbConnStrOut,
                SQLUSMALLINT fDriverCompletion),
               (hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax, pcbConnStrOut,
                fDriverCompletion))
R10_ODBC_ENTRY(SQLDisconnect, (SQLHDBC ConnectionHandle), (ConnectionHandle))
R10_ODBC_ENTRY(SQLGetInfoW,
               (SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                SQLSMALLINT cbInfoValueMax, SQLSMALLINT* pcbInfoValue),
               (hdbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue))
R10_ODBC_ENTRY(SQLGetDiagRecW,
               (SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord,
                SQLWCHAR* szSqlState, SQLINTEGER* pfNativeError, SQLWCHAR* szErrorMsg,
                SQLSMALLINT cbErrorMsgMax, SQLSMALLINT* pcbErrorMsg),
               (fHandleType, handle, iRecord, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax,
                pcbErrorMsg))

// Statements and their results.
R10_ODBC_ENTRY(SQLBindParameter,
               (SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType, SQLSMALLINT fCType,
                SQLSMALLINT fSqlType, SQLULEN cbColDef, SQLSMALLINT ibScale, SQLPOINTER rgbValue,
                SQLLEN cbValueMax, SQLLEN* pcbValue),
               (hstmt, ipar, fParamType, fCType, fSqlType, cbColDef, ibScale, rgbValue, cbValueMax,
                pcbValue))
R10_ODBC_ENTRY(SQLExecDirectW, (SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER cbSqlStr),
               (hstmt, szSqlStr, cbSqlStr))
R10_ODBC_ENTRY(SQLRowCount, (SQLHSTMT StatementHandle, SQLLEN* RowCount),
               (StatementHandle, RowCount))
R10_ODBC_ENTRY(SQLNumResultCols, (SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCount),
               (StatementHandle, ColumnCount))
R10_ODBC_ENTRY(SQLDescribeColW,
               (SQLHSTMT hstmt, SQLUSMALLINT icol, SQLWCHAR* szColName, SQLSMALLINT cbColNameMax,
                SQLSMALLINT* pcbColName, SQLSMALLINT* pfSqlType, SQLULEN* pcbColDef,
                SQLSMALLINT* pibScale, SQLSMALLINT* pfNullable),
               (hstmt, icol, szColName, cbColNameMax, pcbColName, pfSqlType, pcbColDef, pibScale,
                pfNullable))
R10_ODBC_ENTRY(SQLFetch, (SQLHSTMT StatementHandle), (StatementHandle))
R10_ODBC_ENTRY(SQLGetData,
               (SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind),
               (StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength,
                StrLen_or_Ind))
