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

// The role password: R10_ROLE_PASSWORD when set and not empty, else the first line of the file
// named by R10_ROLE_PASSWORD_FILE (line end removed). Throws SettingError when neither gives a
// password; the message names the setting, never its content.
// A file that group or others may access is still read, with a warning on stderr (once per file
// and process) that names the file and its permissions.
QString readRolePassword();

// "SET ROLE <role> IDENTIFIED BY "<password>"": the password travels as a quoted identifier,
// so that no character of it can change the statement. A password that a quoted identifier
// cannot carry (empty, or holding a double quote or a control character) is refused with a
// SettingError.
QString setRoleStatement(const QString& role, const QString& password);

} // namespace r10::session
