#pragma once

// The password of the database role that the session set-up enables. It is a setting of the
// plant, never part of the module: it comes from the environment variable R10_ROLE_PASSWORD or
// from the file named by R10_ROLE_PASSWORD_FILE. It is never logged, shown or put into an
// error message.

#include <QString>

#include <stdexcept>

namespace r10::session {

class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A secret setting: the environment variable `variable` when set and not empty, else the first
// line (line end removed) of the file named by `fileVariable`. A file that other users may read
// is still used, with a warning on stderr (as ssh warns about keys; once per file and
// process, naming the file and its permissions). Returns an empty text when
// neither is set; throws SettingError when the file cannot be read or is empty. Messages name
// the setting and the file, never the secret.
QString readSecretSetting(const char* variable, const char* fileVariable, const char* what);

// The role password: readSecretSetting of R10_ROLE_PASSWORD and R10_ROLE_PASSWORD_FILE. Throws
// SettingError when neither gives a password.
QString readRolePassword();

// "SET ROLE <role> IDENTIFIED BY "<password>"": the password travels as a quoted identifier,
// so that no character of it can change the statement. A password that a quoted identifier
// cannot carry (empty, or holding a double quote or a control character) is refused with a
// SettingError.
QString setRoleStatement(const QString& role, const QString& password);

} // namespace r10::session
