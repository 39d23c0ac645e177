/*
 * Asks the system for the message of an error code and falls back to the bare number when it has
 * none.
 */
#include "platform/WindowsError.h"

#include <QString>

#include <windows.h>

namespace r10::platform {

std::string windowsErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message = length > 0 ? QString::fromWCharArray(text, static_cast<int>(length))
                                       : QStringLiteral("system error %1").arg(code);
    // FormatMessageW allocated this buffer, so it is freed here, after the copy; null is accepted
    // when the call failed.
    LocalFree(text);
    // System messages end in a line break, which trimmed() removes.
    return message.trimmed().toStdString();
}

} // namespace r10::platform
