#pragma once
// The package panel's preview password.
//
// ScrambleText is the reversible scrambling older stored forms use for the
// password. Passwords are kept as a salted, slow one-way hash (Argon2id from
// libsodium) and compared in constant time; a kept text in the older scrambled
// form is turned into such a hash when it is read (KeptPreviewPassword), so the
// form holds a hash the next time it is written. A kept hash that asks for more
// work than libsodium's moderate limits is refused: a document could otherwise
// make every check take seconds and gigabytes.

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
/// True when Kept is a hash whose costs are within libsodium's moderate limits
/// (operations and memory) with one lane.
bool HashCostsAllowed(const QString& Kept);
/// The text to keep for a password text a stored form gives: a hash as it is, an
/// older scrambled text as the hash of what it scrambles, blank as blank. Raises
/// fw::Exception for a hash whose costs are not allowed.
QString KeptPreviewPassword(const QString& Stored);
/// Checks an answer against a kept password (hash or older scrambled text); a
/// hash whose costs are not allowed matches nothing.
bool CheckPreviewPassword(const QString& Kept, const QString& Answer);

}  // namespace uwf
