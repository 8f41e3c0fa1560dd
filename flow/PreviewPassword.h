#pragma once
// The package panel's preview password.
//
// ScrambleText is the reversible scrambling older stored forms use for the
// password. New passwords are kept as a salted, slow one-way hash (Argon2id
// from libsodium) and compared in constant time; a kept text in the older
// scrambled form is still accepted and checked by decoding it.

#include <QString>

namespace uwf {

///@{
/// The key used when ScrambleText is given an empty key. Starts as the built-in
/// value; the environment variable KESTROVA_SCRAMBLE_KEY, when set and not empty,
/// replaces it at first use, and SetDefaultScrambleKey replaces it from code.
QString DefaultScrambleKey();
void SetDefaultScrambleKey(const QString& Key);
///@}

/// Reversible scrambling of a text into upper-case hexadecimal digit pairs.
/// Encoding starts with a random pair, so the same text encodes differently each time.
QString ScrambleText(const QString& Text, const QString& Key, bool Encode);

/// The text to keep for a newly set password: an Argon2id hash string.
QString HashPreviewPassword(const QString& Password);
/// True when Kept holds a password hash made by HashPreviewPassword.
bool IsPasswordHash(const QString& Kept);
/// Checks an answer against a kept password (hash or older scrambled text).
bool CheckPreviewPassword(const QString& Kept, const QString& Answer);

}  // namespace uwf
