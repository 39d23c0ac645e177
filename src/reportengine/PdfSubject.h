#pragma once

#include <QByteArray>
#include <QString>

namespace r10::reportengine {

// Qt's PDF writer sets the title and the creator of a document but not its subject. This adds
// the subject to a finished PDF as an incremental update: a new document information
// dictionary (the old entries and the subject) appended with its own cross-reference section
// and trailer, the original bytes left as they are. Returns `pdf` unchanged when `subject` is
// empty; throws ReportError when `pdf` has no trailer this can follow.
QByteArray withPdfSubject(const QByteArray& pdf, const QString& subject);

} // namespace r10::reportengine
