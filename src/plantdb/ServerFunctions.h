#pragma once

// Names of the SQL functions that a ServerSession registers for the server's built-ins, as the
// embedded driver's translator emits them. Semantics are the plant server's (Oracle's):
//
//  ORA_SUBSTR(s, start [, length])   a start of 0 counts as 1; negative start counts from the
//                                    end; NULL in, NULL out; an empty result is NULL.
//  ORA_TO_CHAR(x [, format])         numbers with a number format (FM, 9, 0, D, G, ',' '.'),
//                                    using the session's decimal and group separators for D
//                                    and G; dates with a date format (DD, MM, YYYY, HH24, MI,
//                                    SS); text unchanged; without a format, numbers in the
//                                    server's plain form with the session decimal separator.
//  ORA_TO_DATE(text, format)         text to a date value (days since 30/12/1899).
//  ORA_CONCAT(a, b, ...)             the '||' operator: NULLs count as empty text, numbers are
//                                    written in the server's plain form (12 not 12.0), and an
//                                    empty result is NULL.
//  ORA_SYSDATE()                     the server clock: the machine's local time plus the
//                                    offset kept in the database, as a date value.
//  ORA_USER()                        the session's user name.
//  ORA_SET_ROLE(role, password)      enables a password-protected role for the session; a wrong
//                                    password fails with ORA-01979 and leaves it disabled.
//
// Server packages and functions follow the dotted-path rule of ServerSession.h.
namespace r10::plantdb::fn {

inline constexpr const char* substr = "ORA_SUBSTR";
inline constexpr const char* toChar = "ORA_TO_CHAR";
inline constexpr const char* toDate = "ORA_TO_DATE";
inline constexpr const char* concat = "ORA_CONCAT";
inline constexpr const char* sysdate = "ORA_SYSDATE";
inline constexpr const char* user = "ORA_USER";
inline constexpr const char* setRole = "ORA_SET_ROLE";

} // namespace r10::plantdb::fn
