#pragma once

// Text in the session date format of the plant server, as date values.

#include <optional>
#include <string>
#include <string_view>

namespace r10::db::oracle {

// The date value of `text` written as "dd/mm/yyyy" or "dd/mm/yyyy hh24:mi:ss" (day and month
// may have one digit): days since 30/12/1899 plus seconds / 86400 for the time of day.
// nullopt when the text is not a valid date in that format (31/02/2024, 1/1/24, 24:00:00, ...).
std::optional<double> parseSessionDate(std::string_view text);

// A date value as an SQL number literal that reads back as exactly the same double.
std::string dateValueLiteral(double value);

} // namespace r10::db::oracle
