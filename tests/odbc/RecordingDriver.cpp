// A stand-in ODBC driver for tests, loaded by the driver manager (unixODBC) like any other: it
// says it is an Oracle server (SQL_DBMS_NAME) and records, for every statement it is asked to
// run, the text it received and the number of values bound to it, in the file named by
// R10_ODBC_RECORD (the number, a tab, the text's length in bytes, a newline, the text, a
// newline). It answers every statement with no rows. It stands for the plant's own server only
// where none is available: what the module sends it is all it checks.

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Statement {
    int bound = 0;
};

// UTF-16 code units (SQLWCHAR) to UTF-8.
std::string utf8(const SQLWCHAR* text, SQLINTEGER length) {
    std::string out;
    if (!text)
        return out;
    if (length == SQL_NTS) {
        length = 0;
        while (text[length])
            ++length;
    }
    for (SQLINTEGER i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void record(const Statement& statement, const std::string& text) {
    const char* path = std::getenv("R10_ODBC_RECORD");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%d\t%zu\n", statement.bound, text.size());
        std::fwrite(text.data(), 1, text.size(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

// A handle is a heap object of its kind; environments and connections need no state.
struct Environment {};
struct Connection {};

} // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE, SQLHANDLE* result) {
    switch (type) {
    case SQL_HANDLE_ENV:
        *result = new Environment;
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        *result = new Connection;
        return SQL_SUCCESS;
    case SQL_HANDLE_STMT:
        *result = new Statement;
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    switch (type) {
    case SQL_HANDLE_ENV:
        delete static_cast<Environment*>(handle);
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        delete static_cast<Connection*>(handle);
        return SQL_SUCCESS;
    case SQL_HANDLE_STMT:
        delete static_cast<Statement*>(handle);
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
    if (option == SQL_RESET_PARAMS)
        static_cast<Statement*>(handle)->bound = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                    SQLINTEGER*) {
    if (attribute == SQL_ATTR_CONNECTION_DEAD) {
        *static_cast<SQLUINTEGER*>(value) = SQL_CD_FALSE;
        return SQL_SUCCESS;
    }
    return SQL_ERROR;
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                     SQLINTEGER length, SQLINTEGER* written) {
    return SQLGetConnectAttr(connection, attribute, value, length, written);
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                    SQLSMALLINT, SQLSMALLINT* outLength, SQLUSMALLINT) {
    if (outLength)
        *outLength = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC) {
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT length,
                              SQLSMALLINT* written) {
    const char* answer = nullptr;
    switch (type) {
    case SQL_DBMS_NAME:
        answer = "Oracle";
        break;
    case SQL_DRIVER_ODBC_VER:
        answer = "03.51";
        break;
    default:
        return SQL_ERROR;
    }
    const auto units = static_cast<SQLSMALLINT>(std::strlen(answer));
    auto* out = static_cast<SQLWCHAR*>(value);
    const SQLSMALLINT room = static_cast<SQLSMALLINT>(length / sizeof(SQLWCHAR));
    SQLSMALLINT i = 0;
    for (; i < units && i + 1 < room; ++i)
        out[i] = static_cast<SQLWCHAR>(answer[i]);
    if (room > 0)
        out[i] = 0;
    if (written)
        *written = static_cast<SQLSMALLINT>(units * sizeof(SQLWCHAR));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLWCHAR*, SQLINTEGER*,
                                 SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*) {
    return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT, SQLSMALLINT,
                                   SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) {
    auto* statement = static_cast<Statement*>(handle);
    if (number > statement->bound)
        statement->bound = number;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT handle, SQLWCHAR* text, SQLINTEGER length) {
    record(*static_cast<Statement*>(handle), utf8(text, length));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count) {
    *count = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT, SQLLEN* count) {
    *count = 0;
    return SQL_SUCCESS;
}

} // extern "C"
