/*
 * Stores values of many kinds under a key in KAVRO.CLAUSULA_IN through session::insertInList and
 * reads them back with plain SQL, so the routines are checked against the table itself. The suite
 * shares one demo database, and each test opens its own ConnectedLibrary on it. That object has to
 * exist before clearInList or insertInList is called without a connection, because it installs the
 * data module. The rows belong to their connection, so a test does not find those of an earlier
 * one.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "session/SharedRoutines.h"
#include "support/DemoSession.h"

#include <gtest/gtest.h>

using namespace r10;
using r10::test::ConnectedLibrary;
using r10::test::DemoDatabase;

namespace {

struct StoredRow {
    int chave;
    QString numero;
    QString data;
    QString caracter;
};

// Reads through the connection it is given, so a test can look at one connection's rows while
// another data module is installed. A column the insert left unfilled comes back as empty text,
// which the tests rely on.
std::vector<StoredRow> rowsOf(db::Connection& connection, int chave) {
    db::Query query(connection, {"SELECT CHAVE, NUMERO, DATA, CARACTER FROM KAVRO.CLAUSULA_IN "
                                 "WHERE CHAVE = :CHAVE ORDER BY NUMERO, CARACTER"});
    query.bindInt("CHAVE", chave);
    std::vector<StoredRow> rows;
    for (const db::Row& row : query.open().rows)
        rows.push_back({row[0].toInt32(), row[1].toString(), row[2].toString(), row[3].toString()});
    return rows;
}

class ClausulaIn : public ::testing::Test {
protected:
    // The database is built once for the suite, and its pointer is static because this runs before
    // a test object exists.
    static void SetUpTestSuite() { database_ = new DemoDatabase(5); }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }
    static DemoDatabase* database_;
};
DemoDatabase* ClausulaIn::database_ = nullptr;

// The first three double as indexes into the test's array of column pointers: Caracter is 2 and so
// means columns[2]. Both orders have to change together.
enum class Column { Numero, Data, Caracter, Refused };

struct KindCase {
    const char* name;
    db::Value value;
    Column column;
    const char* stored;
};

} // namespace

TEST_F(ClausulaIn, EachKindGoesToItsColumnOrIsRefused) {
    ConnectedLibrary connected(*database_);
    // A date is a count of days from 30/12/1899: 46370 is 14/12/2026 and the .5 is half a day, so
    // noon.
    const KindCase cases[] = {
        {"Int16", db::Value::int16(-7), Column::Numero, "-7"},
        {"Int32", db::Value::int32(1234), Column::Numero, "1234"},
        {"Float32", db::Value::float32(2.5f), Column::Numero, "2.5"},
        {"Float64", db::Value::float64(1.25), Column::Numero, "1.25"},
        {"Currency", db::Value::currency(db::Currency::fromDouble(3.5)), Column::Numero, "3.5"},
        {"UInt8", db::Value::uint8(200), Column::Numero, "200"},
        {"DateTime", db::Value::dateTime(46370.5), Column::Data, "14/12/2026 12:00:00"},
        {"AnsiText", db::Value::ansiText("EU"), Column::Caracter, "EU"},
        {"WideText", db::Value::text("Câmara"), Column::Caracter, "Câmara"},
        {"Empty", db::Value(), Column::Refused, ""},
        {"Null", db::Value::null(), Column::Refused, ""},
        {"Boolean", db::Value::boolean(true), Column::Refused, ""},
        {"Int8", db::Value::int8(1), Column::Refused, ""},
        {"UInt16", db::Value::uint16(1), Column::Refused, ""},
        {"UInt32", db::Value::uint32(1), Column::Refused, ""},
        {"UInt64", db::Value::uint64(1), Column::Refused, ""},
        {"Int64", db::Value::int64(1), Column::Refused, ""},
        {"SystemText", db::Value::systemText("x"), Column::Refused, ""},
        {"Array", db::Value::arrayTag(), Column::Refused, ""},
        {"Reference", db::Value::referenceTag(), Column::Refused, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each case, so the one row expected below can only come from this case's
        // insert.
        session::clearInList(7);
        if (c.column == Column::Refused) {
            try {
                session::insertInList(7, c.value);
                // Does not end the test, so the kinds after this one are still tried.
                ADD_FAILURE() << "accepted";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
            }
            EXPECT_TRUE(rowsOf(connected.connection(), 7).empty());
            continue;
        }
        session::insertInList(7, c.value);
        const auto rows = rowsOf(connected.connection(), 7);
        // Has to be an ASSERT: without a row, rows[0] below would be out of range.
        ASSERT_EQ(rows.size(), 1u);
        const QString* columns[] = {&rows[0].numero, &rows[0].data, &rows[0].caracter};
        for (int i = 0; i < 3; ++i) {
            if (i == static_cast<int>(c.column))
                EXPECT_EQ(*columns[i], QString::fromUtf8(c.stored));
            else
                EXPECT_TRUE(columns[i]->isEmpty()) << "column " << i;
        }
    }
}

TEST_F(ClausulaIn, ClearingOneKeyLeavesTheOthers) {
    ConnectedLibrary connected(*database_);
    for (int key : {2, 3, 4})
        session::clearInList(key);
    session::insertInList(2, db::Value::int32(10));
    session::insertInList(3, db::Value::text("EU"));
    session::insertInList(4, db::Value::int32(1234));
    session::insertInList(4, db::Value::int32(1234)); // duplicates go in as they come
    session::clearInList(2);
    session::clearInList(9); // a key without rows is no error
    EXPECT_TRUE(rowsOf(connected.connection(), 2).empty());
    EXPECT_EQ(rowsOf(connected.connection(), 3).size(), 1u);
    EXPECT_EQ(rowsOf(connected.connection(), 4).size(), 2u);
}

TEST_F(ClausulaIn, RowsArePrivateToTheirConnection) {
    ConnectedLibrary first(*database_);
    session::clearInList(first.connection(), 3);
    session::insertInList(first.connection(), 3, db::Value::text("HILTON"));
    // From here on the second library is the installed data module, so the checks name the
    // connection they read.
    ConnectedLibrary second(*database_);
    EXPECT_TRUE(rowsOf(second.connection(), 3).empty());
    EXPECT_EQ(rowsOf(first.connection(), 3).size(), 1u);
}
