#pragma once

// The one error type of the database layer. It carries the database's own message (for the
// embedded server an "ORA-nnnnn: ..." text) and its native error number, and is also used for
// the layer's own faults (a field that does not exist, a value that cannot be converted).
//
// Messages never hold statement texts or parameter values: a statement may carry a password.

#include <QString>

#include <stdexcept>

namespace r10::db {

class DbError : public std::runtime_error {
public:
    // nativeCode: the server's error number (942 for ORA-00942) when there is one, else the
    // engine's own result code, else 0 for faults of this layer.
    explicit DbError(const QString& message, int nativeCode = 0);

    QString message() const { return QString::fromUtf8(what()); }
    int nativeCode() const { return nativeCode_; }

private:
    int nativeCode_;
};

} // namespace r10::db
