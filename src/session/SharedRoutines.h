#pragma once

// Small database jobs shared by the module's windows and report, each on a statement object of
// its own on the main connection (dataModule()->mainConnection()), freed before returning.
//
// The IN-list scratch table KAVRO.CLAUSULA_IN carries lists of values into statements: clear a
// key with clearInList, insert one row per entry with insertInList, then read it as a
// sub-query on the key. The rows are private to the database session.
//
// Keys: 1 chambers already in the request window's chamber field (chamber lookup); 2 chamber
// filter; 3 destination filter (CARACTER); 4 lot filter; 5 destinations of the report's half
// carcasses (CARACTER with NUMERO = 1); 6 anomaly codes, one row per occurrence (CARACTER with
// NUMERO = 1); 8 ids of the chamber openings the report has printed.

#include "db/Value.h"

#include <QImage>

#include <optional>

namespace r10::db {
class Connection;
}

namespace r10::session {

// The working company's logo (a BMP in KAVRO_FIS.EMPRESA.LOGOTIPO), or nothing: no row, a null
// column and content that is no picture give nothing, and the report prints without a logo (the
// logo is never part of a printed row). A database error is not the company having no logo: it
// throws DbError, so that a report run with a failing session stops instead of going on.
std::optional<QImage> companyLogo();
std::optional<QImage> companyLogo(db::Connection& connection);

// The database server's current date and time, in days since 30/12/1899. Throws DbError.
double serverDateTime();
double serverDateTime(db::Connection& connection);

// The session's numeric characters, the plant's setting that the database writes its numbers
// in (KAVRO.SET_NLS_PARAMETERS: decimal ',' and group '.'): asked of the session itself, so that
// the module prints numbers as the database does. Throws DbError.
struct NumericCharacters {
    QChar decimal;
    QChar group;
};
NumericCharacters sessionNumericCharacters(db::Connection& connection);

// Removes every row of `chave`. Throws DbError.
void clearInList(qint32 chave);
void clearInList(db::Connection& connection, qint32 chave);

// Inserts `valor` under `chave`, in the column its kind calls for: NUMERO for 16/32-bit signed
// integers, unsigned 8-bit integers, floating point and currency; DATA for date-times;
// CARACTER for 8-bit and UTF-16 text. Any other kind throws the error "Tipo de dado inválido!"
// before anything reaches the database.
void insertInList(qint32 chave, const db::Value& valor);
void insertInList(db::Connection& connection, qint32 chave, const db::Value& valor);

} // namespace r10::session
