#pragma once

#include <stdexcept>

namespace r10::db::oracle {

// Thrown for a statement the translator does not understand or that the server would refuse
// before running it; the message names the construct (never the statement text, which may hold
// a password). `code` is the server's error number the refusal stands for: 900 (invalid
// statement) unless the message is one of the server's own ("ORA-00904: ...").
class TranslationError : public std::runtime_error {
public:
    explicit TranslationError(const std::string& message, int code = 900)
        : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace r10::db::oracle
