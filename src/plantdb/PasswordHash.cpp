/*
 * Hashes passwords for storage and checks a given password against a stored hash of either form.
 * verifyPassword chooses the form by how the stored hash begins. Both paths then hold the stored
 * cost against fixed limits before deriving anything, because that cost sets how much work and
 * memory a check takes. Both functions that make a storable hash draw a new salt from randomSalt.
 */
#include "plantdb/PasswordHash.h"

#include "plantdb/ServerSession.h"

#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <argon2.h>

#include <optional>

namespace r10::plantdb {
namespace {

// randomSalt fills the salt in 32-bit words, so this must stay a multiple of 4: 16 bytes are 4
// words.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
constexpr char kArgon2Prefix[] = "$argon2id$v=19$";

// Bounds on the cost a stored Argon2id hash may ask for: far above what this server writes,
// far below what would stall a logon or exhaust memory.
constexpr unsigned kMaxArgon2MemoryKiB = 256 * 1024;
constexpr unsigned kMaxArgon2Passes = 16;
constexpr unsigned kMaxArgon2Lanes = 8;

QByteArray randomSalt() {
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return salt;
}

// Gathers the differing bits of all bytes with OR and never leaves the loop early, so the time
// taken does not show how many leading bytes agree.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct Argon2Cost {
    unsigned memoryKiB = 0;
    unsigned passes = 0;
    unsigned lanes = 0;
};

// The cost part "m=..,t=..,p=.." of a PHC text, when it is well formed and within bounds.
std::optional<Argon2Cost> argon2Cost(const QByteArray& phc) {
    if (!phc.startsWith(kArgon2Prefix))
        return std::nullopt;
    // sizeof counts the closing NUL, hence the - 1. What follows the prefix must be cost, salt and
    // hash: "m=7168,t=5,p=1$salt$hash" gives the three sections.
    const QList<QByteArray> sections = phc.mid(sizeof(kArgon2Prefix) - 1).split('$');
    if (sections.size() != 3)
        return std::nullopt;
    const QList<QByteArray> parameters = sections[0].split(',');
    if (parameters.size() != 3)
        return std::nullopt;
    unsigned values[3] = {};
    constexpr const char* names[3] = {"m=", "t=", "p="};
    for (int i = 0; i < 3; ++i) {
        if (!parameters[i].startsWith(names[i]))
            return std::nullopt;
        bool ok = false;
        values[i] = parameters[i].mid(2).toUInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const Argon2Cost cost{values[0], values[1], values[2]};
    if (cost.memoryKiB > kMaxArgon2MemoryKiB || cost.passes > kMaxArgon2Passes ||
        cost.lanes > kMaxArgon2Lanes)
        return std::nullopt;
    return cost;
}

bool verifyArgon2(std::string_view password, const QByteArray& phc) {
    if (!argon2Cost(phc))
        return false;
    // argon2id_verify decodes the text (a stored NUL simply ends it) and compares in constant
    // time.
    return argon2id_verify(phc.constData(), password.data(), password.size()) == ARGON2_OK;
}

bool verifyPbkdf2(std::string_view password, const PasswordHash& stored) {
    // An empty stored hash must be refused: the derived key would be zero bytes long too, and
    // every password would match. The limit of 64 bytes keeps the work to two SHA-256 blocks, each
    // of which runs through the full count.
    if (stored.iterations <= 0 || stored.iterations > kMaxPbkdf2Iterations ||
        stored.hash.isEmpty() || stored.hash.size() > 64)
        return false;
    return equalInConstantTime(pbkdf2Sha256(password, stored.salt, stored.iterations,
                                            static_cast<int>(stored.hash.size())),
                               stored.hash);
}

} // namespace

// Each round of the outer loop yields 32 bytes, the XOR of a chain of HMACs as long as the count;
// a length of 40 takes two rounds and drops the last 24 bytes. A count below 1 acts as 1, since
// the first HMAC is computed regardless.
QByteArray pbkdf2Sha256(std::string_view password, const QByteArray& salt, int iterations,
                        int length) {
    const QByteArray key(password.data(), static_cast<qsizetype>(password.size()));
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    QByteArray derived;
    for (quint32 block = 1; derived.size() < length; ++block) {
        QByteArray counter(4, '\0');
        // The block number goes in big-endian, as PBKDF2 requires, whatever the machine's byte
        // order.
        counter[0] = static_cast<char>(block >> 24);
        counter[1] = static_cast<char>(block >> 16);
        counter[2] = static_cast<char>(block >> 8);
        counter[3] = static_cast<char>(block);
        // This clears the message but keeps the key, so one object serves every HMAC of the
        // derivation.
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

PasswordHash hashPassword(std::string_view password) {
    const QByteArray salt = randomSalt();
    QByteArray phc(
        static_cast<qsizetype>(argon2_encodedlen(kArgon2Passes, kArgon2MemoryKiB, kArgon2Lanes,
                                                 kSaltBytes, kKeyBytes, Argon2_id)),
        '\0');
    const int rc = argon2id_hash_encoded(
        kArgon2Passes, kArgon2MemoryKiB, kArgon2Lanes, password.data(), password.size(),
        salt.constData(), kSaltBytes, kKeyBytes, phc.data(), static_cast<std::size_t>(phc.size()));
    if (rc != ARGON2_OK)
        throw ServerError(0, std::string("cannot hash the password: ") + argon2_error_message(rc));
    phc.truncate(static_cast<qsizetype>(qstrlen(phc.constData())));
    return {QByteArray(), phc, 0};
}

PasswordHash legacyPbkdf2Hash(std::string_view password, int iterations) {
    const QByteArray salt = randomSalt();
    return {salt, pbkdf2Sha256(password, salt, iterations, kKeyBytes), iterations};
}

bool verifyPassword(std::string_view password, const PasswordHash& stored) {
    // Any Argon2 text goes this way, so another variant or version is refused by argon2Cost and
    // not tried as PBKDF2.
    if (stored.hash.startsWith("$argon2"))
        return verifyArgon2(password, stored.hash);
    return verifyPbkdf2(password, stored);
}

// Uses the same cost, salt length and key length as hashPassword, so a change there has to be made
// here too. The key is thrown away, so a fixed salt will do.
void spendVerificationCost(std::string_view password) {
    static const QByteArray salt(kSaltBytes, '\x5A');
    unsigned char key[kKeyBytes];
    argon2id_hash_raw(kArgon2Passes, kArgon2MemoryKiB, kArgon2Lanes, password.data(),
                      password.size(), salt.constData(), kSaltBytes, key, kKeyBytes);
}

} // namespace r10::plantdb
