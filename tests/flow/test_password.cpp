/*
 * Checks the two forms in which a preview password is kept: scrambled text that can be turned
 * back, and a salted hash that can only be checked. ScrambleText encodes when its last argument is
 * true and decodes when it is false, with the same key both ways. CheckPreviewPassword takes
 * either form. The default key is shared by the whole process, so a test that changes it has to
 * put it back.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "flow/PreviewPassword.h"
#include "framework/core/Exception.h"

using namespace uwf;

TEST(ScrambleText, RoundTripsWithRandomFirstPair) {
    const QStringList passwords{QStringLiteral("secret"), QStringLiteral("a"), QStringLiteral("Pass Word 9!"),
                                QStringLiteral("密碼")};
    for (const QString& pw : passwords) {
        const QString a = ScrambleText(pw, QString(), true);
        // Two digits for the random first pair and two for each UTF-8 byte: "secret" gives 2 + 12
        // = 14.
        EXPECT_EQ(a.size(), 2 + 2 * pw.toUtf8().size()) << pw.toStdString();
        EXPECT_EQ(ScrambleText(a, QString(), false), pw) << a.toStdString();
        for (QChar c : a) EXPECT_TRUE(c.isDigit() || (c >= u'A' && c <= u'F')) << a.toStdString();
    }
    // The first pair is random: sixteen encodings of one text are not all alike.
    QSet<QString> seen;
    for (int i = 0; i < 16; ++i) seen.insert(ScrambleText(QStringLiteral("secret"), QString(), true));
    EXPECT_GT(seen.size(), 1);
}

TEST(ScrambleText, EmptyKeyUsesOnlyTheDefaultKeysFirstCharacter) {
    // With n = 0 every character is combined with the default key's first byte,
    // so a one-character key equal to it scrambles the same way.
    const QString enc = ScrambleText(QStringLiteral("abc"), QString(), true);
    EXPECT_EQ(ScrambleText(enc, DefaultScrambleKey().left(1), false), QStringLiteral("abc"));
    // A longer key cycles through its characters and decodes with the same key only.
    const QString keyed = ScrambleText(QStringLiteral("abcdef"), QStringLiteral("KEY"), true);
    EXPECT_EQ(ScrambleText(keyed, QStringLiteral("KEY"), false), QStringLiteral("abcdef"));
    EXPECT_NE(ScrambleText(keyed, QStringLiteral("XYZ"), false), QStringLiteral("abcdef"));
}

TEST(ScrambleText, DecodeOfMalformedTextRaises) {
    EXPECT_THROW(ScrambleText(QStringLiteral("1G22"), QString(), false), fw::EConvertError);
    // A lone digit does not even fill the first pair, so the result is empty and no error is
    // raised; "1G22" fails on a character that is no hex digit.
    EXPECT_EQ(ScrambleText(QStringLiteral("7"), QString(), false), QString());
}

TEST(ScrambleText, DefaultKeyIsASetting) {
    const QString before = DefaultScrambleKey();
    EXPECT_EQ(before.size(), 8);
    const QString enc = ScrambleText(QStringLiteral("pw"), QString(), true);
    SetDefaultScrambleKey(QStringLiteral("Zother12"));
    EXPECT_NE(ScrambleText(enc, QString(), false), QStringLiteral("pw"));
    // Put back before the last checks, as other tests decode with this key too.
    SetDefaultScrambleKey(before);
    EXPECT_EQ(ScrambleText(enc, QString(), false), QStringLiteral("pw"));
    EXPECT_THROW(SetDefaultScrambleKey(QString()), fw::Exception);
}

TEST(PreviewPassword, HashIsSaltedAndChecked) {
    const QString h1 = HashPreviewPassword(QStringLiteral("open sesame"));
    const QString h2 = HashPreviewPassword(QStringLiteral("open sesame"));
    EXPECT_TRUE(IsPasswordHash(h1));
    // The salt makes two hashes of one password differ, so they must be compared through
    // CheckPreviewPassword and never as text.
    EXPECT_NE(h1, h2);
    EXPECT_FALSE(h1.contains(QStringLiteral("open sesame")));
    struct Case {
        const char* answer;
        bool ok;
    };
    for (const Case& c : {Case{"open sesame", true}, Case{"Open sesame", false}, Case{"open sesame ", false},
                          Case{"", false}, Case{"EMPTY", false}})
        EXPECT_EQ(CheckPreviewPassword(h1, QString::fromUtf8(c.answer)), c.ok) << c.answer;
}

TEST(PreviewPassword, OlderScrambledTextStillChecks) {
    const QString kept = ScrambleText(QStringLiteral("tiger"), QString(), true);
    EXPECT_FALSE(IsPasswordHash(kept));
    EXPECT_TRUE(CheckPreviewPassword(kept, QStringLiteral("tiger")));
    EXPECT_FALSE(CheckPreviewPassword(kept, QStringLiteral("Tiger")));
    EXPECT_FALSE(CheckPreviewPassword(kept, QStringLiteral("tige")));
    // Text that cannot be decoded counts as a wrong password here, although ScrambleText raises on
    // such input.
    EXPECT_FALSE(CheckPreviewPassword(QStringLiteral("not hex"), QStringLiteral("tiger")));
}
