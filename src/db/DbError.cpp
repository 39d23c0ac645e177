/*
 * Stores the message as UTF-8, which message() decodes again.
 */
#include "db/DbError.h"

namespace r10::db {

DbError::DbError(const QString& message, int nativeCode)
    : std::runtime_error(message.toStdString()), nativeCode_(nativeCode) {}

} // namespace r10::db
