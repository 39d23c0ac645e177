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
//  ORA_SUM(ops, a, b, ...)           a run of + and - of numbers, left to right, `ops` holding
//                                    one '+' or '-' per operand after the first, with the
//                                    decimal answer (5.8 - 5.4 is .4); whole numbers stay whole;
//                                    ORA-01426 on overflow.
//  ORA_PRODUCT(a, b, ...)            a * b * ... likewise.
//  ORA_DIVIDE(a, b)                  a / b as decimal numbers; ORA-01476 when b is 0.
//  ORA_NUMBER(x)                     x unchanged; ORA-01426 when an arithmetic result overflowed.
//  ORA_DATE(x)                       x unchanged; ORA-01841 when a date left years 1 to 9999.
//  ORA_DATE_TO_CHAR(date [, format]) TO_CHAR of a date; without a format, the session's.
//  ORA_TRUNC_DATE(date [, format])   TRUNC and ROUND of a date to the unit of the format (DD
//  ORA_ROUND_DATE(date [, format])   without one): YYYY, Q, MM, DD, HH24, MI and their synonyms.
//
// The server's other single-row functions keep their names (REPLACE, TRIM, LTRIM, RTRIM, INSTR,
// LENGTH, INITCAP, LPAD, RPAD, TRANSLATE, CHR, ASCII, MOD, ROUND, TRUNC, GREATEST, LEAST,
// TO_NUMBER, ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN) and the server's NULL rules and errors.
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
inline constexpr const char* sum = "ORA_SUM";
inline constexpr const char* product = "ORA_PRODUCT";
inline constexpr const char* divide = "ORA_DIVIDE";
inline constexpr const char* checkNumber = "ORA_NUMBER";
inline constexpr const char* checkDate = "ORA_DATE";
inline constexpr const char* dateToChar = "ORA_DATE_TO_CHAR";
inline constexpr const char* truncDate = "ORA_TRUNC_DATE";
inline constexpr const char* roundDate = "ORA_ROUND_DATE";

} // namespace r10::plantdb::fn
