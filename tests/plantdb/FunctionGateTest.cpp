// A session lets its statements call only the server's functions, even SQL that never went
// through the translator: the engine's own functions are refused when the statement is prepared.

#include "plantdb/PlantTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace r10::plantdb::test {
namespace {

class FunctionGate : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plant_ = new PlantFile;
        // release() hands the session over as a raw pointer, so TearDownTestSuite has to delete
        // it, and does so before the plant file it works on.
        session_ = plant_->moduleSession().release();
    }
    static void TearDownTestSuite() {
        delete session_;
        delete plant_;
    }
    // Compiles the statement without running it, which is enough because the gate acts at that
    // stage. After a failure `statement` stays null and finalizing it does nothing, so the callers
    // can still read the error message from the connection.
    static int prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        const int rc =
            sqlite3_prepare_v2(session_->handle(), sql.c_str(), -1, &statement, nullptr);
        sqlite3_finalize(statement);
        return rc;
    }

    static inline PlantFile* plant_ = nullptr;
    static inline ServerSession* session_ = nullptr;
};

TEST_F(FunctionGate, EngineFunctionsAreRefused) {
    for (const char* call : {"fts3_tokenizer('simple')", "printf('%.*c', 10, 'x')",
                             "randomblob(10)", "zeroblob(10)", "load_extension('x')",
                             "hex('a')", "sqlite_version()", "PRINTF('x')"}) {
        EXPECT_NE(prepare(std::string("SELECT ") + call), SQLITE_OK) << call;
        // The text tells a refusal by the gate from other failures, such as a syntax error.
        EXPECT_NE(std::string(sqlite3_errmsg(session_->handle()))
                      .find("not authorized to use function"),
                  std::string::npos)
            << call;
    }
}

TEST_F(FunctionGate, TheServersFunctionsAndTheirEngineCounterpartsPass) {
    // LIKE belongs here because SQLite carries the operator out as a call to its like() function,
    // which the gate must let through.
    for (const char* call :
         {"ORA_CONCAT('a', 1)", "REPLACE('a', 'a', 'b')", "LPAD('a', 3)", "IFNULL(NULL, 1)",
          "COALESCE(NULL, 2)", "COUNT(*)", "KAVRO_PKG_KAVRO_GET_EMPRESA()", "'a' LIKE 'a%'"}) {
        EXPECT_EQ(prepare(std::string("SELECT ") + call + " FROM DUAL"), SQLITE_OK) << call;
    }
}

} // namespace
} // namespace r10::plantdb::test
