#pragma once

#include <stdexcept>

namespace r10::db::oracle {

// Thrown for a statement the translator does not understand or that the server would refuse
// before running it; the message names the construct (never the statement text, which may hold
// a password).
class TranslationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace r10::db::oracle
