// The server's built-ins as the module's translated statements call them, run through SQL on a
// real session, before and after the session's regional parameters are set.

#include "plantdb/PlantTestSupport.h"

#include <gtest/gtest.h>

namespace r10::plantdb::test {
namespace {

// One plant database for the whole suite; logging on costs a password hash.
class BuiltinFunctions : public ::testing::Test {
protected:
    // GoogleTest treats each instantiation below (Substr, ToCharNumber and so on) as a suite of
    // its own and calls this once for each. The pointers are therefore filled anew every time, and
    // the sessions are shared only by the cases of one instantiation.
    static void SetUpTestSuite() {
        plant_ = new PlantFile;
        // release() hands the session to the raw static pointer, so TearDownTestSuite must delete
        // it.
        plain_ = plant_->logon().release();
        regional_ = plant_->moduleSession().release();
    }
    static void TearDownTestSuite() {
        // The sessions go before the plant they were opened from, the reverse of the order in
        // set-up.
        delete regional_;
        delete plain_;
        delete plant_;
    }
    // The handle still belongs to its session; callers must not close it.
    static sqlite3* session(bool regional) {
        return regional ? regional_->handle() : plain_->handle();
    }

private:
    static inline PlantFile* plant_ = nullptr;
    static inline ServerSession* plain_ = nullptr;
    static inline ServerSession* regional_ = nullptr;
};

// One expression and the text it must give. Results are compared as text whatever their SQL type,
// so a date shows as "46370.0" and a LIKE as "0" or "1"; an empty optional stands for SQL NULL.
struct Case {
    const char* expression;
    bool regional; // after KAVRO.SET_NLS_PARAMETERS
    std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be listed as
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.expression;
}

class BuiltinValue : public BuiltinFunctions, public ::testing::WithParamInterface<Case> {};

TEST_P(BuiltinValue, AnswersAsTheServerDoes) {
    const Case& c = GetParam();
    EXPECT_EQ(scalar(session(c.regional), std::string("SELECT ") + c.expression), c.expected);
}

// Keeps NULL apart from an empty string, which would be an optional holding "".
const std::optional<std::string> null;

// Position 0 counts as 1, and a negative one counts characters, not bytes, from the end: -4 in the
// nine letters of 'Maturação' starts at the sixth, giving "aç". Fractions are cut, so 2.9 is 2. A
// start outside the text or a length of 0 gives NULL, not an empty string.
INSTANTIATE_TEST_SUITE_P(Substr, BuiltinValue,
                         ::testing::Values(Case{"ORA_SUBSTR('Maturação', 0, 4)", false, "Matu"},
                                           Case{"ORA_SUBSTR('Maturação', 1, 4)", false, "Matu"},
                                           Case{"ORA_SUBSTR('Maturação', 6)", false, "ação"},
                                           Case{"ORA_SUBSTR('Maturação', -4, 2)", false, "aç"},
                                           Case{"ORA_SUBSTR('12, 15, 12', 0, 40)", false,
                                                "12, 15, 12"},
                                           Case{"ORA_SUBSTR(12345, 2.9, 3)", false, "234"},
                                           Case{"ORA_SUBSTR('abc', 4)", false, null},
                                           Case{"ORA_SUBSTR('abc', -5)", false, null},
                                           Case{"ORA_SUBSTR('abc', 2, 0)", false, null},
                                           Case{"ORA_SUBSTR(NULL, 1, 2)", false, null},
                                           Case{"ORA_SUBSTR('abc', NULL)", false, null}));

// A number too wide for its format becomes a row of '#' as wide as the format with its sign: 123
// in '00' gives three. Width is judged after rounding, so 9.996 turns into 10.00 and overflows
// 'FM0D00' with five. D and G follow the session's separators, whereas a literal comma and point
// in the format stay as they are.
INSTANTIATE_TEST_SUITE_P(
    ToCharNumber, BuiltinValue,
    ::testing::Values(
        // Without FM one position is kept for the sign.
        Case{"ORA_TO_CHAR(5, '00')", false, " 05"}, Case{"ORA_TO_CHAR(-5, '00')", false, "-05"},
        Case{"ORA_TO_CHAR(12, '0000')", false, " 0012"}, Case{"ORA_TO_CHAR(5, '99')", false, "  5"},
        Case{"ORA_TO_CHAR(0, '99')", false, "  0"}, Case{"ORA_TO_CHAR(123, '00')", false, "###"},
        Case{"ORA_TO_CHAR(5.4, '9D99')", false, " 5.40"},
        Case{"ORA_TO_CHAR(1234.5, '9G999D99')", true, " 1.234,50"},
        Case{"ORA_TO_CHAR(-1234.5, '9G999D99')", true, "-1.234,50"},
        // FM: no padding; trailing zeros only on 9 positions of the fraction go.
        Case{"ORA_TO_CHAR(26.5, 'FM999900D00')", true, "26,50"},
        Case{"ORA_TO_CHAR(26.3, 'FM999900D00')", true, "26,30"},
        Case{"ORA_TO_CHAR(5.5, 'FM999900D00')", true, "05,50"},
        Case{"ORA_TO_CHAR(26.5, 'FM999900D00')", false, "26.50"},
        Case{"ORA_TO_CHAR(5.4, 'FM999G999G999D90')", true, "5,40"},
        Case{"ORA_TO_CHAR(1234567.891, 'FM999G999G999D90')", true, "1.234.567,89"},
        Case{"ORA_TO_CHAR(0.5, 'FM999G999G999D90')", true, ",50"},
        Case{"ORA_TO_CHAR(5.4, 'FM9D99')", false, "5.4"},
        Case{"ORA_TO_CHAR(5, 'FM9D99')", false, "5."},
        Case{"ORA_TO_CHAR(1234.5, 'FM9,999.99')", true, "1,234.5"},
        // Rounding is decimal, half away from zero.
        Case{"ORA_TO_CHAR(2.675, 'FM0D00')", false, "2.68"},
        Case{"ORA_TO_CHAR(-2.5, 'FM9')", false, "-3"},
        Case{"ORA_TO_CHAR(9.996, 'FM90D00')", false, "10.00"},
        Case{"ORA_TO_CHAR(9.996, 'FM0D00')", false, "#####"},
        Case{"ORA_TO_CHAR(NULL, '00')", false, null}, Case{"ORA_TO_CHAR(5, NULL)", false, null},
        Case{"ORA_TO_CHAR('7', '00')", false, " 07"}));

INSTANTIATE_TEST_SUITE_P(
    PlainForms, BuiltinValue,
    ::testing::Values(
        Case{"ORA_TO_CHAR(12.5)", true, "12,5"}, Case{"ORA_TO_CHAR(12.0)", false, "12"},
        Case{"ORA_TO_CHAR(0.25)", false, ".25"}, Case{"ORA_TO_CHAR('texto')", true, "texto"},
        Case{"ORA_CONCAT('Lote ', NULL, 12)", false, "Lote 12"},
        Case{"ORA_CONCAT(12.0, '-', 'A')", false, "12-A"}, Case{"ORA_CONCAT(5.5, '')", true, "5,5"},
        Case{"ORA_CONCAT(-0.25, 'x')", false, "-.25x"}, Case{"ORA_CONCAT(0.1 + 0.2)", false, ".3"},
        Case{"ORA_CONCAT(NULL, '')", false, null},
        Case{"ORA_CONCAT('>= ', ORA_TO_CHAR(5.4, 'FM999G999G999D90'), ' E <= ', "
             "ORA_TO_CHAR(5.8, 'FM999G999G999D90'))",
             true, ">= 5,40 E <= 5,80"},
        Case{"UPPER('maturação')", false, "MATURAÇÃO"},
        Case{"LOWER('SÃO PAULO')", false, "são paulo"}, Case{"UPPER(NULL)", false, null},
        Case{"'Abate' LIKE 'abate'", false, "0"}, Case{"'Abate' LIKE 'Ab%'", false, "1"}));

// Dates are day numbers with the time as the fraction: 46000 is 09/12/2025 and .75 is 18:00. 370
// days later, 46370 is 14/12/2026. With no format given the session's own applies, so the regional
// session reads '14/12/2026' and the plain one '14-DEC-26'.
INSTANTIATE_TEST_SUITE_P(
    Dates, BuiltinValue,
    ::testing::Values(
        Case{"ORA_TO_CHAR(46000.75, 'DD/MM/YYYY HH24:MI:SS')", false, "09/12/2025 18:00:00"},
        // FM drops the zero padding of every number, minutes too.
        Case{"ORA_TO_CHAR(46000.75, 'FMDD/MM/YY HH12:MI AM')", false, "9/12/25 6:0 PM"},
        Case{"ORA_TO_DATE('14/12/2026', 'DD/MM/YYYY')", false, "46370.0"},
        Case{"ORA_TO_DATE('14/12/2026')", true, "46370.0"},
        Case{"ORA_TO_DATE('14-DEC-26')", false, "46370.0"},
        Case{"ORA_TO_DATE('1/2/2026', 'DD/MM/YYYY')", false, "46054.0"},
        Case{"ORA_TO_CHAR(ORA_TO_DATE('14/12/2026 17:05:09', 'DD/MM/YYYY HH24:MI:SS'), "
             "'DD/MM/YYYY HH24:MI:SS')",
             false, "14/12/2026 17:05:09"},
        Case{"ORA_TO_DATE('', 'DD/MM/YYYY')", false, null}));

struct ErrorCase {
    const char* expression;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.expression;
}

// These cases run in the regional session only, so ErrorCase carries no flag for it.
class BuiltinError : public BuiltinFunctions, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(BuiltinError, FailsWithTheServerMessage) {
    try {
        rows(session(true), std::string("SELECT ") + GetParam().expression);
        // Reached only when the query succeeds; without it an expression that raised no error
        // would pass.
        ADD_FAILURE() << "no error";
    } catch (const SqlError& error) {
        // The whole text must match, so a prefix or suffix added to the message fails the case.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// 31/02 and 32/01 fail differently: 31 is a possible day and fails only against the length of
// February, while 32 is outside any month.
INSTANTIATE_TEST_SUITE_P(
    Errors, BuiltinError,
    ::testing::Values(
        ErrorCase{"ORA_TO_CHAR(5, '99X')", "ORA-01481: invalid number format model"},
        ErrorCase{"ORA_TO_CHAR(5, '9D9D9')", "ORA-01481: invalid number format model"},
        ErrorCase{"ORA_TO_CHAR(5, 'DD/QQ')", "ORA-01821: date format not recognized"},
        ErrorCase{"ORA_TO_CHAR('abc', '99')", "ORA-01722: invalid number"},
        ErrorCase{"ORA_TO_DATE('31/02/2026', 'DD/MM/YYYY')",
                  "ORA-01839: date not valid for month specified"},
        ErrorCase{"ORA_TO_DATE('32/01/2026', 'DD/MM/YYYY')",
                  "ORA-01847: day of month must be between 1 and last day of month"},
        ErrorCase{"ORA_TO_DATE('14/13/2026', 'DD/MM/YYYY')", "ORA-01843: not a valid month"},
        ErrorCase{"ORA_TO_DATE('14/12/2026x', 'DD/MM/YYYY')",
                  "ORA-01830: date format picture ends before converting entire input string"},
        ErrorCase{"ORA_TO_DATE('ab/12/2026', 'DD/MM/YYYY')",
                  "ORA-01858: a non-numeric character was found where a numeric was expected"}));

} // namespace
} // namespace r10::plantdb::test
