#include "platform/TemporaryFiles.h"

#include "platform/NativeFile.h"

#include <array>
#include <atomic>
#include <cstring>

namespace r10::platform {
namespace {

// A slot holds a temporary's name in the system's own form (NativeFile.h), written before the
// slot is marked ready, so that a signal handler reads only complete names.
struct Slot {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 ready
    std::array<char, 4096> name{};
};
std::array<Slot, 8> registered;

} // namespace

int registerTemporary(const QString& path) noexcept {
    const QByteArray name = native::systemFileName(path);
    if (name.size() + 2 > qsizetype(Slot{}.name.size()))
        return -1;
    for (std::size_t i = 0; i < registered.size(); ++i) {
        int expected = 0;
        if (!registered[i].state.compare_exchange_strong(expected, 1))
            continue;
        registered[i].name.fill(0);
        std::memcpy(registered[i].name.data(), name.constData(), std::size_t(name.size()));
        registered[i].state.store(2);
        return int(i);
    }
    return -1;
}

void unregisterTemporary(int slot) noexcept {
    if (slot >= 0 && std::size_t(slot) < registered.size())
        registered[std::size_t(slot)].state.store(0);
}

void removeTemporariesOnTermination() {
    native::onTermination([] {
        for (Slot& slot : registered)
            if (slot.state.load() == 2)
                native::removeSystemFileName(slot.name.data());
    });
}

QString processMark() {
    return QStringLiteral("p") + QString::number(native::currentProcessId());
}

bool markedProcessHasEnded(const QString& mark) {
    if (!mark.startsWith(QLatin1Char('p')))
        return false;
    bool ok = false;
    const qint64 id = mark.mid(1).toLongLong(&ok);
    return ok && id > 0 && id != native::currentProcessId() && !native::processIsRunning(id);
}

} // namespace r10::platform
