/*
 * Decides whether a function name may be called by looking it up in a fixed list of engine
 * functions and then in the names registered on the session.
 */
#include "plantdb/FunctionGate.h"

#include <QByteArray>

#include <algorithm>
#include <string_view>

namespace r10::plantdb {

namespace {

// The engine's functions that stand for functions and operators of the dialect, upper case.
constexpr std::string_view kEngineFunctions[] = {
    "ABS",         "AVG",        "CEIL",   "COALESCE", "COUNT",      "DENSE_RANK", "EXP",
    "FIRST_VALUE", "FLOOR",      "IFNULL", "LAG",      "LAST_VALUE", "LEAD",       "LIKE",
    "LN",          "MAX",        "MIN",    "NULLIF",   "POWER",      "RANK",       "ROW_NUMBER",
    "SIGN",        "SQRT",       "SUM"};

} // namespace

bool isSessionFunction(const ServerSession::State& state, const char* name) {
    if (name == nullptr)
        return false;
    // Both lookups are exact matches on upper case; registerFunction stores its names through the
    // same conversion, so "lpad" finds "LPAD".
    const std::string upper = QByteArray(name).toUpper().toStdString();
    if (std::find(std::begin(kEngineFunctions), std::end(kEngineFunctions), upper) !=
        std::end(kEngineFunctions))
        return true;
    return state.functions.count(upper) > 0;
}

} // namespace r10::plantdb
