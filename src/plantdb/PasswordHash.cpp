#include "plantdb/PasswordHash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace r10::plantdb {

QByteArray pbkdf2Sha256(std::string_view password, const QByteArray& salt, int iterations,
                        int length) {
    const QByteArray key(password.data(), static_cast<qsizetype>(password.size()));
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    QByteArray derived;
    for (quint32 block = 1; derived.size() < length; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = static_cast<char>(block >> 24);
        counter[1] = static_cast<char>(block >> 16);
        counter[2] = static_cast<char>(block >> 8);
        counter[3] = static_cast<char>(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = static_cast<char>(t[j] ^ u[j]);
        }
        derived += t;
    }
    derived.truncate(length);
    return derived;
}

PasswordHash hashPassword(std::string_view password, int iterations) {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return {salt, pbkdf2Sha256(password, salt, iterations, 32), iterations};
}

bool verifyPassword(std::string_view password, const PasswordHash& stored) {
    if (stored.iterations <= 0 || stored.hash.isEmpty())
        return false;
    const QByteArray candidate = pbkdf2Sha256(password, stored.salt, stored.iterations,
                                              static_cast<int>(stored.hash.size()));
    unsigned char difference = 0;
    for (qsizetype i = 0; i < candidate.size(); ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ stored.hash[i]);
    return difference == 0;
}

} // namespace r10::plantdb
