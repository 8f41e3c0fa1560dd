// The panel's preview password: its hash, its check, and the older reversible scrambling.
#include "flow/PreviewPassword.h"

#include <sodium.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdlib>
#include <mutex>

#include "framework/core/Exception.h"

namespace uwf {
namespace {

// Keeps a preview password and checks answers against it. A new password becomes an Argon2id
// string in HashPreviewPassword. A stored text goes through KeptPreviewPassword, which passes an
// allowed hash on and turns scrambled text into a hash, while CheckPreviewPassword accepts both
// forms. ScrambleText decodes the scrambled form with the process-wide key held here, so that key
// must match the one used for encoding. Paths into libsodium call EnsureSodium first, and callers
// here test IsHexPairs before decoding, so malformed text does not reach ScrambleText's conversion
// error.
QString& KeySetting() {
    static QString key = [] {
        const char* env = std::getenv("KESTROVA_SCRAMBLE_KEY");
        return (env && *env) ? QString::fromUtf8(env) : QStringLiteral("Kv$7qZ2m");
    }();
    return key;
}

// call_once lets one thread initialise the library while others wait. If the lambda throws, the
// flag stays unset and the next caller tries again.
void EnsureSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) throw fw::Exception(QStringLiteral("The password library could not be initialised"));
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsHexPairs(const QByteArray& Text) {
    if (Text.size() < 2 || Text.size() % 2 != 0) return false;
    for (char c : Text)
        if (HexValue(c) < 0) return false;
    return true;
}

}  // namespace

QString DefaultScrambleKey() { return KeySetting(); }

void SetDefaultScrambleKey(const QString& Key) {
    // ScrambleText reads the key byte at min(p, size) - 1, which would be index -1 for an empty
    // key.
    if (Key.isEmpty()) throw fw::Exception(QStringLiteral("The default scramble key cannot be empty"));
    KeySetting() = Key;
}

QString ScrambleText(const QString& Text, const QString& Key, bool Encode) {
    // n is taken before an empty key is replaced by the default one, so an empty
    // key means that the default key's first character is used throughout.
    const QByteArray key = (Key.isEmpty() ? DefaultScrambleKey() : Key).toUtf8();
    const int n = static_cast<int>(Key.toUtf8().size());
    int p = 0;
    auto nextKeyByte = [&]() -> unsigned {
        // p counts from 1 and wraps after n, so a three-byte key is read as 1, 2, 3, 1 and so on.
        p = (p < n) ? p + 1 : 1;
        const int index = std::min<int>(p, static_cast<int>(key.size())) - 1;
        return static_cast<unsigned char>(key[index]);
    };
    auto hex2 = [](unsigned v) { return QStringLiteral("%1").arg(v & 0xFFu, 2, 16, QLatin1Char('0')).toUpper(); };

    if (Encode) {
        unsigned r = QRandomGenerator::global()->bounded(256u);
        QString out = hex2(r);
        for (unsigned char c : Text.toUtf8()) {
            // Each scrambled byte feeds the next step, so the random start affects the bytes after
            // it. With r = 10, text byte 97 and key byte 65, (10 + 97) % 255 = 107 and 107 ^ 65 =
            // 42, written as 2A.
            r = ((r + c) % 255u) ^ nextKeyByte();
            out += hex2(r);
        }
        return out;
    }

    const QByteArray in = Text.toLatin1();
    if (in.size() < 2) return {};
    auto pairAt = [&](int pos) -> int {
        const int hi = HexValue(in[pos]);
        // A last digit without a partner counts as invalid and raises the error below instead of
        // reading past the end.
        const int lo = pos + 1 < in.size() ? HexValue(in[pos + 1]) : -1;
        if (hi < 0 || lo < 0) throw fw::EConvertError(QStringLiteral("'%1' is not a scrambled text").arg(Text));
        return hi * 16 + lo;
    };
    int b = pairAt(0);
    QByteArray out;
    for (int pos = 2; pos < in.size(); pos += 2) {
        const int c = pairAt(pos);
        const int d = c ^ static_cast<int>(nextKeyByte());
        // Undoes the sum modulo 255, with b the previous scrambled byte. For b = 10 and d = 107
        // the result is 97; for b = 200 the sum 297 had wrapped to 42, and 42 - 200 + 255 is 97
        // again.
        out.append(static_cast<char>(b < d ? d - b : d - b + 255));
        b = c;
    }
    return QString::fromUtf8(out);
}

QString HashPreviewPassword(const QString& Password) {
    EnsureSodium();
    const QByteArray pw = Password.toUtf8();
    // The size includes the terminating zero, at which fromLatin1 stops.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw fw::Exception(QStringLiteral("Not enough memory to protect the password"));
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& Kept) { return Kept.startsWith(QLatin1String("$argon2")); }

bool HashCostsAllowed(const QString& Kept) {
    // $argon2id$v=19$m=65536,t=2,p=1$salt$hash
    const QStringList parts = Kept.split(u'$');
    // The leading $ makes the first part empty, so a complete hash splits into six parts and its
    // costs are in parts[3].
    if (parts.size() != 6 || !IsPasswordHash(Kept)) return false;
    // A cost missing from the list stays 0 and fails the limits at the end.
    qulonglong memory = 0, ops = 0, lanes = 0;
    for (const QString& item : parts[3].split(u',')) {
        bool ok = false;
        const qulonglong value = item.mid(2).toULongLong(&ok);
        if (!ok || item.size() < 3 || item[1] != u'=') return false;
        if (item.startsWith(u'm'))
            memory = value;
        else if (item.startsWith(u't'))
            ops = value;
        else if (item.startsWith(u'p'))
            lanes = value;
        else
            return false;
    }
    // The memory cost is in KiB while the limit is in bytes: m=65536 becomes 67108864 bytes, or 64
    // MiB.
    return ops >= 1 && ops <= crypto_pwhash_OPSLIMIT_MODERATE && lanes == 1 && memory >= 8 &&
           memory * 1024u <= crypto_pwhash_MEMLIMIT_MODERATE;
}

QString KeptPreviewPassword(const QString& Stored) {
    if (Stored.trimmed().isEmpty()) return QString();
    if (IsPasswordHash(Stored)) {
        if (!HashCostsAllowed(Stored))
            throw fw::Exception(QStringLiteral("The kept preview password asks for more work than a check may take"));
        return Stored;
    }
    const QByteArray kept = Stored.trimmed().toLatin1();
    if (!IsHexPairs(kept))
        throw fw::Exception(QStringLiteral("The kept preview password is neither a hash nor scrambled text"));
    return HashPreviewPassword(ScrambleText(QString::fromLatin1(kept), QString(), false));
}

bool CheckPreviewPassword(const QString& Kept, const QString& Answer) {
    const QByteArray answer = Answer.toUtf8();
    if (IsPasswordHash(Kept)) {
        // Refused before verification, because verifying spends the time and memory the hash
        // itself asks for.
        if (!HashCostsAllowed(Kept)) return false;
        EnsureSodium();
        const QByteArray kept = Kept.toLatin1();
        return crypto_pwhash_str_verify(kept.constData(), answer.constData(),
                                        static_cast<unsigned long long>(answer.size())) == 0;
    }
    // The older scrambled form: decode and compare without an early exit.
    const QByteArray kept = Kept.trimmed().toLatin1();
    if (!IsHexPairs(kept)) return false;
    const QByteArray plain = ScrambleText(QString::fromLatin1(kept), QString(), false).toUtf8();
    // sodium_memcmp takes a single length for both buffers, so the UTF-8 sizes must be equal
    // before it runs.
    if (plain.size() != answer.size()) return false;
    EnsureSodium();
    return sodium_memcmp(plain.constData(), answer.constData(), static_cast<size_t>(plain.size())) == 0;
}

}  // namespace uwf
