#include "platform/store/TableKey.h"

#include <openssl/evp.h>

#include <QFile>
#include <QHash>

namespace {

// SQLCipher 3's key derivation: PBKDF2-HMAC-SHA1, 64000 iterations, a 256-bit key. The
// shell derives with these when it is given the password, so they must not change.
constexpr int KdfIterations = 64000;
constexpr int KeyBytes = 32;
constexpr int SaltBytes = 16;

int derivations = 0;

QByteArray derive(const QString& password) {
    const QByteArray secret = password.toUtf8();
    const QByteArray salt = TableKey::salt();
    ++derivations;
    QByteArray key(KeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), KdfIterations, EVP_sha1(), KeyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return QByteArray();
    return "x'" + key.toHex() + salt.toHex() + '\'';
}

} // namespace

namespace TableKey {

QByteArray salt() {
    static const QByteArray bytes = QByteArrayLiteral("Tarnwick-table-2");
    static_assert(sizeof("Tarnwick-table-2") - 1 == SaltBytes);
    return bytes;
}

QByteArray rawKey(const QString& password) {
    // One GUI thread uses the store, so the cache needs no lock.
    static QHash<QString, QByteArray> cache;
    auto it = cache.constFind(password);
    if (it == cache.cend()) {
        const QByteArray key = derive(password);
        if (key.isEmpty())
            return key; // not cached: a failed derivation is tried again
        it = cache.insert(password, key);
    }
    return *it;
}

bool hasCurrentSalt(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(SaltBytes) == salt();
}

int derivationCount() {
    return derivations;
}

} // namespace TableKey
