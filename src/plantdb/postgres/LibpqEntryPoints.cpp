// The libpq functions the module calls, defined here (hidden: the module exports none of them)
// so that the module does not link libpq: each finds libpq's own function on its first call and
// forwards to it from then on. libpq, and the TLS, Kerberos and LDAP libraries it needs, are
// thus loaded only when a PostgreSQL server is used. The declarations come from libpq-fe.h, so
// a definition that does not match libpq's fails to compile.

#include "plantdb/postgres/Libpq.h"

#include "platform/OnDemandLibrary.h"

namespace r10::plantdb::postgres {

namespace {
constinit platform::OnDemandLibrary libpq{"libpq.so.5", "libpq.dll",
                                          "the PostgreSQL client library"};
} // namespace

void loadLibpq() {
    libpq.load();
}

} // namespace r10::plantdb::postgres

// Defines `name` with parameters `params` as a call of libpq's own `name` with `args`.
#define R10_LIBPQ_ENTRY(result, name, params, args)                                                \
    extern "C" result name params {                                                                \
        static const auto real = r10::plantdb::postgres::libpq.function<decltype(::name)>(#name);  \
        return real args;                                                                          \
    }

// Connections.
R10_LIBPQ_ENTRY(PGconn*, PQconnectdb, (const char* conninfo), (conninfo))
R10_LIBPQ_ENTRY(PGconn*, PQconnectdbParams,
                (const char* const* keywords, const char* const* values, int expand_dbname),
                (keywords, values, expand_dbname))
R10_LIBPQ_ENTRY(void, PQfinish, (PGconn * conn), (conn))
R10_LIBPQ_ENTRY(ConnStatusType, PQstatus, (const PGconn* conn), (conn))
R10_LIBPQ_ENTRY(char*, PQerrorMessage, (const PGconn* conn), (conn))
R10_LIBPQ_ENTRY(PQnoticeProcessor, PQsetNoticeProcessor,
                (PGconn * conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg))

// Statements.
R10_LIBPQ_ENTRY(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query))
R10_LIBPQ_ENTRY(PGresult*, PQexecParams,
                (PGconn * conn, const char* command, int nParams, const Oid* paramTypes,
                 const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                 int resultFormat),
                (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                 resultFormat))
R10_LIBPQ_ENTRY(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query))
R10_LIBPQ_ENTRY(int, PQsendQueryParams,
                (PGconn * conn, const char* command, int nParams, const Oid* paramTypes,
                 const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                 int resultFormat),
                (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats,
                 resultFormat))
R10_LIBPQ_ENTRY(int, PQsocket, (const PGconn* conn), (conn))
R10_LIBPQ_ENTRY(int, PQconsumeInput, (PGconn * conn), (conn))
R10_LIBPQ_ENTRY(int, PQisBusy, (PGconn * conn), (conn))
R10_LIBPQ_ENTRY(PGresult*, PQgetResult, (PGconn * conn), (conn))
R10_LIBPQ_ENTRY(int, PQputCopyData, (PGconn * conn, const char* buffer, int nbytes),
                (conn, buffer, nbytes))
R10_LIBPQ_ENTRY(int, PQputCopyEnd, (PGconn * conn, const char* errormsg), (conn, errormsg))

// Results.
R10_LIBPQ_ENTRY(void, PQclear, (PGresult * res), (res))
R10_LIBPQ_ENTRY(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
R10_LIBPQ_ENTRY(char*, PQresultErrorMessage, (const PGresult* res), (res))
R10_LIBPQ_ENTRY(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode))
R10_LIBPQ_ENTRY(char*, PQcmdStatus, (PGresult * res), (res))
R10_LIBPQ_ENTRY(char*, PQcmdTuples, (PGresult * res), (res))
R10_LIBPQ_ENTRY(int, PQntuples, (const PGresult* res), (res))
R10_LIBPQ_ENTRY(int, PQnfields, (const PGresult* res), (res))
R10_LIBPQ_ENTRY(char*, PQfname, (const PGresult* res, int field_num), (res, field_num))
R10_LIBPQ_ENTRY(Oid, PQftype, (const PGresult* res, int field_num), (res, field_num))
R10_LIBPQ_ENTRY(int, PQfmod, (const PGresult* res, int field_num), (res, field_num))
R10_LIBPQ_ENTRY(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num),
                (res, tup_num, field_num))
R10_LIBPQ_ENTRY(int, PQgetlength, (const PGresult* res, int tup_num, int field_num),
                (res, tup_num, field_num))
R10_LIBPQ_ENTRY(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num),
                (res, tup_num, field_num))

// Texts.
R10_LIBPQ_ENTRY(char*, PQescapeLiteral, (PGconn * conn, const char* str, size_t len),
                (conn, str, len))
R10_LIBPQ_ENTRY(char*, PQescapeIdentifier, (PGconn * conn, const char* str, size_t len),
                (conn, str, len))
R10_LIBPQ_ENTRY(unsigned char*, PQunescapeBytea, (const unsigned char* strtext, size_t* retbuflen),
                (strtext, retbuflen))
R10_LIBPQ_ENTRY(char*, PQencryptPasswordConn,
                (PGconn * conn, const char* passwd, const char* user, const char* algorithm),
                (conn, passwd, user, algorithm))
R10_LIBPQ_ENTRY(void, PQfreemem, (void* ptr), (ptr))
