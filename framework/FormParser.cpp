/*
 * Turns the text of a stored form into a tree of objects, properties and values, then converts
 * single values to what a Qt property can take. A Lexer reads one token ahead, and a
 * recursive-descent Parser on top of it builds the tree without knowing the real classes, so names
 * of properties and enum members are kept as plain text. The second half works with the meta
 * object: KindOf classifies a property, and ToPropertyValue checks a parsed value against that
 * kind and builds the QVariant. Each parsed value keeps its position, so a mismatch found at
 * conversion can still point at the line and column in the text.
 */
#include "framework/FormParser.h"

#include <QMetaEnum>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "framework/Classes.h"
#include "framework/Colors.h"
#include "framework/Component.h"
#include "framework/Events.h"
#include "framework/Exception.h"

namespace fw::stream {
namespace {

// Errors of both the parsing and the conversion half go through here, so they carry a line and
// column. Being noreturn, it lets callers end a branch with it and return nothing.
[[noreturn]] void Fail(const QString& What, Position Pos) { throw EReadError(What, Pos.Line, Pos.Column); }

enum class Tok { End, Ident, Integer, Float, String, Symbol };

// Type decides which of the other fields counts: Int for Integer, Float for Float, Text for
// identifiers, strings and symbols. The unused ones keep their defaults, so a number has an empty
// Text.
struct Token {
    Tok Type = Tok::End;
    Position Pos;
    QString Text;  // identifier, string contents, or the symbol
    qlonglong Int = 0;
    double Float = 0;
};

// Letters are ASCII only. An accented letter outside quotes ends an identifier and is then
// rejected as an unexpected character.
bool IsIdentStart(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentChar(QChar c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(QChar c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
// Expects a character that passed IsHexDigit. Lower case is tested before upper case because 'a'
// has the higher code: 'f' and 'F' both give 15, and '7' gives 7.
int HexValue(QChar c) {
    if (IsDigit(c)) return c.unicode() - u'0';
    if (c >= u'a') return c.unicode() - u'a' + 10;
    return c.unicode() - u'A' + 10;
}

// Wording for the "but found" part of messages. Numbers and strings are named by type only, so a
// long string does not flood the message.
QString Describe(const Token& T) {
    switch (T.Type) {
    case Tok::End: return QStringLiteral("end of text");
    case Tok::Ident: return QStringLiteral("'%1'").arg(T.Text);
    case Tok::Integer:
    case Tok::Float: return QStringLiteral("a number");
    case Tok::String: return QStringLiteral("a string");
    case Tok::Symbol: return QStringLiteral("'%1'").arg(T.Text);
    }
    return {};
}

// Holds one token of lookahead: FTok is already read and FPos stands right behind it. Characters
// behind FPos are not looked at until the token is taken, and TakeBinary depends on that.
class Lexer {
public:
    explicit Lexer(const QString& Text) : FSrc(Text) {
        // Skips a byte order mark. FLineStart moves along with it, so the first visible character
        // is still reported as column 1.
        if (!FSrc.isEmpty() && FSrc[0] == QChar(0xFEFF)) FPos = FLineStart = 1;
        Advance();
    }

    // The reference is to the current token itself, so its contents change with the next Take.
    // Callers copy what they need before taking.
    const Token& Peek() const { return FTok; }
    // Reads the following token at once, so a lexical error in that token is raised here, while
    // the one before it is being taken.
    Token Take() {
        Token t = std::move(FTok);
        Advance();
        return t;
    }

    // After '{' has been taken: hex digit pairs up to '}'. Returns the bytes and
    // takes the '}'.
    QByteArray TakeBinary(Position Open) {
        // The current token is the brace itself: the text right after it is next.
        QByteArray out;
        // The first digit of a pair still waiting for its second, or -1 between pairs. It survives
        // blanks and line breaks, so a pair may be split over two lines.
        int high = -1;
        Position highPos;
        for (;;) {
            // Reports the opening brace, as the end of the text would say little about which value
            // was left open.
            if (FPos >= FSrc.size()) Fail(QStringLiteral("Unterminated binary value"), Open);
            const QChar c = FSrc[FPos];
            if (c == u'}') {
                if (high >= 0) Fail(QStringLiteral("Odd number of hex digits in binary value"), highPos);
                ++FPos;
                break;
            }
            // Goes before the general blank test, because line ends are blanks too and would
            // otherwise be skipped without being counted, putting later error positions on the
            // wrong line.
            if (SkipNewline()) continue;
            if (c.isSpace()) {
                ++FPos;
                continue;
            }
            if (!IsHexDigit(c)) Fail(QStringLiteral("Expected a hex digit or '}' in binary value"), Here());
            if (high < 0) {
                high = HexValue(c);
                highPos = Here();
            } else {
                // For "4A" high is 4 and the second digit 10, giving (4 << 4) | 10 = 0x4A.
                out.append(static_cast<char>((high << 4) | HexValue(c)));
                high = -1;
            }
            ++FPos;
        }
        // Replaces the brace, which was still the current token, with the one after '}'. From here
        // on ordinary lookahead holds again.
        Advance();
        return out;
    }

private:
    // Lines and columns count from 1. A column counts UTF-16 units since the line start, so a tab
    // is one column.
    Position Here() const { return {FLine, static_cast<int>(FPos - FLineStart) + 1}; }

    // Takes one line end if there is one at FPos, which must be inside the text. CR LF counts as a
    // single line, and so does a lone CR or a lone LF.
    bool SkipNewline() {
        const QChar c = FSrc[FPos];
        if (c == u'\r') {
            ++FPos;
            if (FPos < FSrc.size() && FSrc[FPos] == u'\n') ++FPos;
        } else if (c == u'\n') {
            ++FPos;
        } else {
            return false;
        }
        ++FLine;
        FLineStart = FPos;
        return true;
    }

    void SkipBlanks() {
        while (FPos < FSrc.size()) {
            if (SkipNewline()) continue;
            if (!FSrc[FPos].isSpace()) break;
            ++FPos;
        }
    }

    // Reads the next token into FTok. The position is noted after the blanks and before the token,
    // so it marks the token's first character, including a sign or quote. At the end of the text
    // the fresh token keeps its default type End, and calling again gives End again.
    void Advance() {
        SkipBlanks();
        FTok = Token();
        FTok.Pos = Here();
        if (FPos >= FSrc.size()) return;
        const QChar c = FSrc[FPos];
        if (IsIdentStart(c)) return LexIdent();
        if (IsDigit(c) || c == u'$') return LexNumber(false);
        // A sign belongs to the number only if a digit or '$' follows directly. Otherwise '+'
        // falls through to the symbols, where it joins strings, while a lone '-' is an unexpected
        // character.
        if ((c == u'-' || c == u'+') && FPos + 1 < FSrc.size() && (IsDigit(FSrc[FPos + 1]) || FSrc[FPos + 1] == u'$')) {
            ++FPos;
            return LexNumber(c == u'-');
        }
        if (c == u'\'' || c == u'#') return LexString();
        static const QString symbols = QStringLiteral("=:[](){}<>,+");
        if (symbols.contains(c)) {
            FTok.Type = Tok::Symbol;
            FTok.Text = c;
            ++FPos;
            return;
        }
        Fail(QStringLiteral("Unexpected character '%1'").arg(c), FTok.Pos);
    }

    // A dotted name becomes one token, so Font.Height arrives whole. A dot is taken only when an
    // identifier can start behind it; in "Font." the dot stays behind and fails as an unexpected
    // character.
    void LexIdent() {
        const qsizetype start = FPos;
        for (;;) {
            while (FPos < FSrc.size() && IsIdentChar(FSrc[FPos])) ++FPos;
            // A dotted name: Font.Height, Form1.Button1.
            if (FPos + 1 < FSrc.size() && FSrc[FPos] == u'.' && IsIdentStart(FSrc[FPos + 1])) {
                ++FPos;
                continue;
            }
            break;
        }
        FTok.Type = Tok::Ident;
        FTok.Text = FSrc.mid(start, FPos - start);
    }

    // Starts at the first digit or the '$', with any sign already skipped. FTok.Pos still points
    // at the sign, so errors are reported there.
    void LexNumber(bool Negative) {
        const Position pos = FTok.Pos;
        if (FSrc[FPos] == u'$') {
            ++FPos;
            const qsizetype start = FPos;
            while (FPos < FSrc.size() && IsHexDigit(FSrc[FPos])) ++FPos;
            // Checked before the conversion result, as an empty digit run would fail to convert
            // too and be reported as out of range.
            if (FPos == start) Fail(QStringLiteral("Expected hex digits after '$'"), pos);
            bool ok = false;
            const qulonglong u = QStringView(FSrc).mid(start, FPos - start).toULongLong(&ok, 16);
            if (!ok) Fail(QStringLiteral("Integer out of range"), pos);
            FTok.Type = Tok::Integer;
            // Hex covers the full 64 bits and wraps into the signed type: $FF is 255, -$1 is -1,
            // and sixteen F digits give -1 as well. The subtraction is done unsigned, where
            // wrapping is well defined.
            FTok.Int = static_cast<qlonglong>(Negative ? 0 - u : u);
        } else {
            const qsizetype start = FPos;
            bool isFloat = false;
            while (FPos < FSrc.size() && IsDigit(FSrc[FPos])) ++FPos;
            // The point counts only with a digit after it. For "1." it is left unread, and the
            // check at the end of the method reports a malformed number.
            if (FPos + 1 < FSrc.size() && FSrc[FPos] == u'.' && IsDigit(FSrc[FPos + 1])) {
                isFloat = true;
                ++FPos;
                while (FPos < FSrc.size() && IsDigit(FSrc[FPos])) ++FPos;
            }
            if (FPos < FSrc.size() && (FSrc[FPos] == u'e' || FSrc[FPos] == u'E')) {
                // Looks ahead with p and moves FPos only once a digit is found. "2e-3" is read
                // whole, while "2e" leaves the 'e' for the malformed check below.
                qsizetype p = FPos + 1;
                if (p < FSrc.size() && (FSrc[p] == u'+' || FSrc[p] == u'-')) ++p;
                if (p < FSrc.size() && IsDigit(FSrc[p])) {
                    isFloat = true;
                    FPos = p;
                    while (FPos < FSrc.size() && IsDigit(FSrc[FPos])) ++FPos;
                }
            }
            const QStringView digits = QStringView(FSrc).mid(start, FPos - start);
            bool ok = false;
            if (isFloat) {
                const double d = digits.toDouble(&ok);
                // Covers values too large for a double, such as 1e999, so no infinity reaches a
                // property.
                if (!ok || !std::isfinite(d)) Fail(QStringLiteral("Number out of range"), pos);
                FTok.Type = Tok::Float;
                FTok.Float = Negative ? -d : d;
            } else {
                const qulonglong u = digits.toULongLong(&ok);
                // A negative number may be one larger in magnitude: -9223372036854775808 is
                // accepted, the same digits without the sign are not. Negating unsigned below
                // keeps that lowest value from overflowing.
                const qulonglong limit =
                    static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()) + (Negative ? 1 : 0);
                if (!ok || u > limit) Fail(QStringLiteral("Integer out of range"), pos);
                FTok.Type = Tok::Integer;
                FTok.Int = Negative ? static_cast<qlonglong>(0 - u) : static_cast<qlonglong>(u);
            }
        }
        // A number must not run into a name or another point, so "12ab" and "1.2.3" fail here
        // instead of being split into two tokens.
        if (FPos < FSrc.size() && (IsIdentChar(FSrc[FPos]) || FSrc[FPos] == u'.'))
            Fail(QStringLiteral("Malformed number"), pos);
    }

    // Quoted parts and #nn character codes, joined without blanks between them.
    void LexString() {
        FTok.Type = Tok::String;
        QString out;
        while (FPos < FSrc.size()) {
            const QChar c = FSrc[FPos];
            if (c == u'\'') {
                // Each quoted part notes its own start, so an unterminated part is reported at its
                // own quote rather than at the start of the whole string.
                const Position open = Here();
                ++FPos;
                for (;;) {
                    // A quoted part cannot span lines. Line breaks inside a string are written as
                    // codes, such as 'a'#13#10'b'.
                    if (FPos >= FSrc.size() || FSrc[FPos] == u'\n' || FSrc[FPos] == u'\r')
                        Fail(QStringLiteral("Unterminated string"), open);
                    const QChar d = FSrc[FPos++];
                    if (d == u'\'') {
                        // A doubled quote stands for one quote character and the part goes on:
                        // 'it''s' gives it's.
                        if (FPos < FSrc.size() && FSrc[FPos] == u'\'') {
                            out += u'\'';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    out += d;
                }
            } else if (c == u'#') {
                const Position at = Here();
                ++FPos;
                // Codes are decimal, or hex after '$': #65 and #$41 both give A.
                const bool hex = FPos < FSrc.size() && FSrc[FPos] == u'$';
                if (hex) ++FPos;
                const qsizetype start = FPos;
                while (FPos < FSrc.size() && (hex ? IsHexDigit(FSrc[FPos]) : IsDigit(FSrc[FPos]))) ++FPos;
                bool ok = false;
                const uint code = QStringView(FSrc).mid(start, FPos - start).toUInt(&ok, hex ? 16 : 10);
                // Tested before ok, because an empty run of digits also fails to convert and would
                // get the wrong message.
                if (FPos == start) Fail(QStringLiteral("Expected a character code after '#'"), at);
                if (!ok || code > 0x10FFFF) Fail(QStringLiteral("Character code out of range"), at);
                // Codes above 0xFFFF do not fit one QChar and are stored as a surrogate pair, so
                // one such code makes the string two units longer.
                if (code > 0xFFFF) {
                    const char32_t cp = code;
                    out += QString::fromUcs4(&cp, 1);
                } else {
                    out += QChar(static_cast<char16_t>(code));
                }
            } else {
                break;
            }
        }
        FTok.Text = std::move(out);
    }

    // A reference, not a copy: the text must outlive the Lexer. The entry points below keep to
    // this by using a temporary Parser within a single expression.
    const QString& FSrc;
    qsizetype FPos = 0;
    int FLine = 1;
    // Index of the first character of the current line, which Here subtracts to get the column.
    qsizetype FLineStart = 0;
    Token FTok;
};

// One method per construct, each starting at the current token and leaving the first token behind
// its construct as current. The Depth handed down counts nested objects and bracketed values
// together and keeps the recursion bounded.
class Parser {
public:
    explicit Parser(const QString& Text) : FLex(Text) {}

    Object ParseRoot() {
        Object root = ParseObject(0);
        if (FLex.Peek().Type != Tok::End)
            Fail(QStringLiteral("Expected end of text after the root object's 'end'"), FLex.Peek().Pos);
        return root;
    }

    // Property lines without an object around them. The text may be empty, which gives an empty
    // list.
    std::vector<Property> ParsePropertyLines() {
        std::vector<Property> out;
        while (FLex.Peek().Type != Tok::End) {
            if (FLex.Peek().Type != Tok::Ident)
                Fail(QStringLiteral("Expected a property name but found %1").arg(Describe(FLex.Peek())),
                     FLex.Peek().Pos);
            out.push_back(ParseProperty(0));
        }
        return out;
    }

    Value ParseLoneValue() {
        Value v = ParseValue(0);
        if (FLex.Peek().Type != Tok::End)
            Fail(QStringLiteral("Expected end of value but found %1").arg(Describe(FLex.Peek())), FLex.Peek().Pos);
        return v;
    }

private:
    // Keywords are ordinary identifiers compared without regard to case, so END closes an object
    // as well. A quoted 'end' is a String token and does not match.
    bool PeekKeyword(const char* Word) const {
        const Token& t = FLex.Peek();
        return t.Type == Tok::Ident && t.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }
    bool PeekSymbol(char16_t S) const {
        const Token& t = FLex.Peek();
        return t.Type == Tok::Symbol && t.Text[0] == S;
    }
    Token Expect(Tok Type, const QString& What) {
        if (FLex.Peek().Type != Type)
            Fail(QStringLiteral("Expected %1 but found %2").arg(What, Describe(FLex.Peek())), FLex.Peek().Pos);
        return FLex.Take();
    }
    void ExpectSymbol(char16_t S) {
        if (!PeekSymbol(S))
            Fail(QStringLiteral("Expected '%1' but found %2").arg(QChar(S)).arg(Describe(FLex.Peek())),
                 FLex.Peek().Pos);
        FLex.Take();
    }
    // For places where a dotted name makes no sense. The lexer delivers Form1.Button1 as one
    // identifier, so the dot has to be looked for in the text.
    Token ExpectPlainIdent(const QString& What) {
        Token t = Expect(Tok::Ident, What);
        if (t.Text.contains(u'.')) Fail(QStringLiteral("Expected %1 but found '%2'").arg(What, t.Text), t.Pos);
        return t;
    }
    // Deeply nested text would otherwise use one set of stack frames per level until the stack ran
    // out. Depth equal to MaxNesting is still accepted.
    void CheckDepth(int Depth, Position Pos) {
        if (Depth > MaxNesting) Fail(QStringLiteral("Nesting deeper than %1 levels").arg(MaxNesting), Pos);
    }

    // Accepts "object Button1: TButton" and the nameless "object TButton". Which one it is shows
    // only at the colon, so the first identifier is held until then.
    void ParseObjectHeader(Object& O) {
        if (!PeekKeyword("object"))
            Fail(QStringLiteral("Expected 'object' but found %1").arg(Describe(FLex.Peek())), FLex.Peek().Pos);
        O.Pos = FLex.Take().Pos;
        Token first = ExpectPlainIdent(QStringLiteral("a component name or class name"));
        if (PeekSymbol(u':')) {
            FLex.Take();
            Token cls = ExpectPlainIdent(QStringLiteral("a class name"));
            O.Name = first.Text;
            O.NamePos = first.Pos;
            O.ClassName = cls.Text;
            O.ClassPos = cls.Pos;
        } else {
            // Without a name, Name is not set and NamePos points at the class name, so an error
            // about the name still has a place to show.
            O.NamePos = first.Pos;
            O.ClassName = first.Text;
            O.ClassPos = first.Pos;
        }
    }

    // Child objects and properties may be mixed in any order, but they go into separate lists, so
    // only the order within each list is kept. A missing 'end' shows up as an End token, which
    // fails the identifier check.
    Object ParseObject(int Depth) {
        CheckDepth(Depth, FLex.Peek().Pos);
        Object o;
        ParseObjectHeader(o);
        for (;;) {
            // 'end' and 'object' are tested before property names, so neither word can be used as
            // a property name here.
            if (PeekKeyword("end")) {
                FLex.Take();
                break;
            }
            if (PeekKeyword("object")) {
                o.Children.push_back(ParseObject(Depth + 1));
                continue;
            }
            if (FLex.Peek().Type != Tok::Ident)
                Fail(QStringLiteral("Expected a property name, 'object' or 'end' but found %1")
                         .arg(Describe(FLex.Peek())),
                     FLex.Peek().Pos);
            o.Properties.push_back(ParseProperty(Depth));
        }
        return o;
    }

    // The caller must have checked that the current token is an identifier, as it is taken
    // unchecked. The path may be dotted and is stored unsplit.
    Property ParseProperty(int Depth) {
        Property p;
        Token name = FLex.Take();
        p.Path = std::move(name.Text);
        p.Pos = name.Pos;
        ExpectSymbol(u'=');
        p.Val = ParseValue(Depth);
        return p;
    }

    // Plain values return from the switch; brackets go on below. t refers to the lexer's current
    // token and changes with each Take, which is why v.Pos and later sym are copied first.
    Value ParseValue(int Depth) {
        const Token& t = FLex.Peek();
        Value v;
        v.Pos = t.Pos;
        switch (t.Type) {
        case Tok::Integer:
            v.Kind = ValueKind::Integer;
            v.Int = FLex.Take().Int;
            return v;
        case Tok::Float:
            v.Kind = ValueKind::Float;
            v.Float = FLex.Take().Float;
            return v;
        case Tok::Ident:
            v.Kind = ValueKind::Ident;
            v.Text = FLex.Take().Text;
            return v;
        case Tok::String:
            v.Kind = ValueKind::String;
            v.Text = FLex.Take().Text;
            // A '+' joins strings, so a long text can run over several lines. Strings next to each
            // other without '+' stay separate, which is how a list tells its members apart.
            while (PeekSymbol(u'+')) {
                FLex.Take();
                v.Text += Expect(Tok::String, QStringLiteral("a string after '+'")).Text;
            }
            return v;
        case Tok::Symbol: break;
        case Tok::End: Fail(QStringLiteral("Expected a value but found end of text"), t.Pos);
        }
        // Only bracketed values reach this point, so a plain property value at the deepest allowed
        // object level is still accepted.
        CheckDepth(Depth + 1, t.Pos);
        const char16_t sym = t.Text[0].unicode();
        if (sym == u'[') {
            FLex.Take();
            v.Kind = ValueKind::Set;
            if (!PeekSymbol(u']')) {
                // Commas separate members. After a comma another name is required, so [a, b,]
                // fails while [] gives an empty set.
                for (;;) {
                    Token e = ExpectPlainIdent(QStringLiteral("a set member"));
                    Value m;
                    m.Kind = ValueKind::Ident;
                    m.Pos = e.Pos;
                    m.Text = std::move(e.Text);
                    v.Elements.push_back(std::move(m));
                    if (!PeekSymbol(u',')) break;
                    FLex.Take();
                }
            }
            ExpectSymbol(u']');
            return v;
        }
        if (sym == u'(') {
            FLex.Take();
            v.Kind = ValueKind::List;
            while (!PeekSymbol(u')')) {
                // Brackets are symbols, so a list holds only plain values and no nested lists,
                // sets or collections. This also stops at the end of the text, where the loop
                // would otherwise have no way out.
                if (FLex.Peek().Type == Tok::Symbol || FLex.Peek().Type == Tok::End)
                    Fail(QStringLiteral("Expected a list member or ')' but found %1").arg(Describe(FLex.Peek())),
                         FLex.Peek().Pos);
                v.Elements.push_back(ParseValue(Depth + 1));
            }
            FLex.Take();
            return v;
        }
        if (sym == u'<') {
            FLex.Take();
            v.Kind = ValueKind::Collection;
            while (!PeekSymbol(u'>')) {
                if (!PeekKeyword("item"))
                    Fail(QStringLiteral("Expected 'item' or '>' but found %1").arg(Describe(FLex.Peek())),
                         FLex.Peek().Pos);
                Item item;
                item.Pos = FLex.Take().Pos;
                // An item is closed by its own 'end', and the collection by '>'. Item properties
                // may hold further collections, each one level deeper.
                while (!PeekKeyword("end")) {
                    if (FLex.Peek().Type != Tok::Ident)
                        Fail(
                            QStringLiteral("Expected a property name or 'end' but found %1").arg(Describe(FLex.Peek())),
                            FLex.Peek().Pos);
                    item.Properties.push_back(ParseProperty(Depth + 1));
                }
                FLex.Take();
                v.Items.push_back(std::move(item));
            }
            FLex.Take();
            return v;
        }
        // The brace is not taken first, unlike the other brackets: Take would read the hex digits
        // as ordinary tokens, and a run such as 0A1B would fail as a malformed number.
        if (sym == u'{') {
            v.Kind = ValueKind::Binary;
            v.Bytes = FLex.TakeBinary(t.Pos);
            return v;
        }
        Fail(QStringLiteral("Expected a value but found %1").arg(Describe(t)), t.Pos);
    }

    Lexer FLex;
};

}  // namespace

Object ParseForm(const QString& Text) { return Parser(Text).ParseRoot(); }

std::vector<Property> ParseProperties(const QString& Text) { return Parser(Text).ParsePropertyLines(); }

Value ParseValue(const QString& Text) { return Parser(Text).ParseLoneValue(); }

// Completes the "but found" part of conversion errors; the parser's own messages use Describe on
// tokens instead.
QString DescribeKind(ValueKind Kind) {
    switch (Kind) {
    case ValueKind::Integer: return QStringLiteral("an integer");
    case ValueKind::Float: return QStringLiteral("a number");
    case ValueKind::String: return QStringLiteral("a string");
    case ValueKind::Ident: return QStringLiteral("an identifier");
    case ValueKind::Set: return QStringLiteral("a set");
    case ValueKind::List: return QStringLiteral("a list");
    case ValueKind::Collection: return QStringLiteral("a collection");
    case ValueKind::Binary: return QStringLiteral("binary data");
    }
    return {};
}

// ---------------------------------------------------------------- property kinds

QByteArray DeclaredTypeName(const QMetaProperty& Prop) {
    // moc keeps the declared type name of a property whose type is not one of
    // Qt's built-in names (a typedef such as TColor) in the class's string
    // table; QMetaProperty::typeName() reports the resolved type instead. Read
    // it from the meta object data (layout of meta object revision 10 and
    // later), and check that the entry found names this very property.
    const QMetaObject* mo = Prop.enclosingMetaObject();
    if (!mo || !mo->d.data || !mo->d.stringdata) return Prop.typeName();
    const uint* data = mo->d.data;
    constexpr int revisionSlot = 0, propertyCountSlot = 6, propertyDataSlot = 7, entrySize = 5;
    // Property indexes count on through the base classes, while the table holds only the class's
    // own properties. With index 12 and offset 10 this is entry 2, which starts 2 * 5 = 10 slots
    // into the property data.
    const int local = Prop.propertyIndex() - mo->propertyOffset();
    if (data[revisionSlot] < 10 || local < 0 || local >= static_cast<int>(data[propertyCountSlot]))
        return Prop.typeName();
    const uint* entry = data + data[propertyDataSlot] + local * entrySize;
    // The string table starts with pairs of offset and length, the offset being in bytes from the
    // start of the table. The result refers to the table's memory without copying it.
    auto string = [mo](uint index) {
        const uint offset = mo->d.stringdata[2 * index];
        const uint length = mo->d.stringdata[2 * index + 1];
        return QByteArray::fromRawData(reinterpret_cast<const char*>(mo->d.stringdata) + offset, length);
    };
    // Guards against a layout other than the expected one: if the entry does not name this
    // property, the resolved type name is used.
    if (string(entry[0]) != Prop.name()) return Prop.typeName();
    constexpr uint unresolvedType = 0x80000000u;
    // With the top bit set, the rest of the field is a string index of the type name as written.
    // Without it the field is a built-in type id, and typeName() already gives the right answer.
    if (entry[1] & unresolvedType) return QByteArray(string(entry[1] & ~unresolvedType));
    return Prop.typeName();
}

// The order of the tests matters. Events are sorted out first by their registered type, and flags
// come before enums because a flag property counts as an enum type for Qt as well.
PropertyKind KindOf(const QMetaProperty& Prop) {
    const QMetaType mt = Prop.metaType();
    if (FindEventType(mt.id())) return PropertyKind::Event;
    if (Prop.isFlagType()) return PropertyKind::Set;
    if (Prop.isEnumType()) return PropertyKind::Enum;
    if (mt.flags() & QMetaType::PointerToQObject) {
        const QMetaObject* pointee = mt.metaObject();
        // A pointer type without a known meta object cannot be sorted into one of the kinds below.
        if (!pointee) return PropertyKind::Unsupported;
        if (pointee->inherits(&TComponent::staticMetaObject)) return PropertyKind::Reference;
        if (pointee->inherits(&TCollection::staticMetaObject)) return PropertyKind::Collection;
        return PropertyKind::Persistent;
    }
    switch (mt.id()) {
    case QMetaType::Int: {
        // A colour is a plain int to the type system, so only the declared name tells a colour
        // from a number.
        const QByteArray declared = DeclaredTypeName(Prop);
        const bool color = declared == "TColor" || declared == "::TColor";
        return color ? PropertyKind::Color : PropertyKind::Integer;
    }
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return PropertyKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return PropertyKind::Float;
    case QMetaType::Bool: return PropertyKind::Bool;
    case QMetaType::QString: return PropertyKind::String;
    case QMetaType::QStringList: return PropertyKind::StringList;
    case QMetaType::QByteArray: return PropertyKind::Binary;
    case QMetaType::QVariant: return PropertyKind::Variant;
    default: return PropertyKind::Unsupported;
    }
}

// Reads the stored bytes by the size of the enum type, so it needs no registered conversion to
// int. The value is read as signed: a single byte 0xFF gives -1.
qlonglong EnumValue(const QVariant& Value) {
    const QMetaType mt = Value.metaType();
    const void* p = Value.constData();
    switch (mt.sizeOf()) {
    case 1: return *static_cast<const qint8*>(p);
    case 2: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 4: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 8: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default: return Value.toLongLong();
    }
}

// The counterpart of EnumValue. The variant is created with the property's own type and its
// storage is then filled, so what is written to the property has exactly the enum or flags type it
// declares.
QVariant EnumVariant(const QMetaProperty& Prop, qlonglong Value) {
    QVariant out(Prop.metaType());
    void* p = out.data();
    switch (Prop.metaType().sizeOf()) {
    case 1: *static_cast<qint8*>(p) = static_cast<qint8>(Value); break;
    case 2: {
        const auto v = static_cast<qint16>(Value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case 4: {
        const auto v = static_cast<qint32>(Value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case 8: {
        const auto v = static_cast<qint64>(Value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    default: out = QVariant(static_cast<int>(Value)); break;
    }
    return out;
}

namespace {

[[noreturn]] void WrongKind(const Value& V, const QMetaProperty& Prop, const QString& Expected) {
    Fail(QStringLiteral("Expected %1 for property '%2' but found %3")
             .arg(Expected, QString::fromLatin1(Prop.name()), DescribeKind(V.Kind)),
         V.Pos);
}

// Empty means "not a boolean", not false. Only the identifiers True and False count, in any case;
// the number 1 and the string 'True' do not.
std::optional<bool> BoolOf(const Value& V) {
    if (V.Kind != ValueKind::Ident) return std::nullopt;
    if (V.Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (V.Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// Values from -2^31 up to 2^32-1 fit a 32-bit field (hex values above 2^31 wrap).
bool Fits32(qlonglong V) { return V >= std::numeric_limits<qint32>::min() && V <= static_cast<qlonglong>(0xFFFFFFFFu); }

// Ignores case and takes the first match. An empty result means an unknown key, which must be kept
// apart from a key whose value is 0.
std::optional<int> FindKey(const QMetaEnum& E, const QString& Key) {
    for (int i = 0; i < E.keyCount(); ++i)
        if (Key.compare(QLatin1String(E.key(i)), Qt::CaseInsensitive) == 0) return E.value(i);
    return std::nullopt;
}

// OnWrong is expected to throw. If it returned, the text of the wrong element would be added to
// the list.
QStringList StringsOf(const Value& V, const std::function<void(const Value&)>& OnWrong) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(V.Elements.size()));
    for (const Value& e : V.Elements) {
        if (e.Kind != ValueKind::String) OnWrong(e);
        out << e.Text;
    }
    return out;
}

}  // namespace

// Kind should be what KindOf gave for the same property, since the branches rely on it, for
// instance when they ask for the enumerator. Kinds without a branch, such as events, references
// and collections, end in the error at the bottom.
QVariant ToPropertyValue(const Value& V, const QMetaProperty& Prop, PropertyKind Kind) {
    const QString name = QString::fromLatin1(Prop.name());
    switch (Kind) {
    case PropertyKind::Integer: {
        if (V.Kind != ValueKind::Integer) WrongKind(V, Prop, QStringLiteral("an integer"));
        const qlonglong i = V.Int;
        // Does not return, because Fail throws; the casts after each check therefore see only
        // values in range.
        auto range = [&] { Fail(QStringLiteral("Integer %1 out of range for property '%2'").arg(i).arg(name), V.Pos); };
        switch (Prop.metaType().id()) {
        case QMetaType::Int:
            if (!Fits32(i)) range();
            // Going through quint32 lets both spellings of a bit pattern through: $FFFFFFFF is
            // 4294967295 and becomes -1, the same as a written -1.
            return QVariant(static_cast<int>(static_cast<quint32>(i)));
        case QMetaType::UInt:
            if (i < 0 || i > static_cast<qlonglong>(0xFFFFFFFFu)) range();
            return QVariant(static_cast<uint>(i));
        case QMetaType::Short:
            if (i < std::numeric_limits<short>::min() || i > std::numeric_limits<short>::max()) range();
            return QVariant::fromValue(static_cast<short>(i));
        case QMetaType::UShort:
            if (i < 0 || i > std::numeric_limits<ushort>::max()) range();
            return QVariant::fromValue(static_cast<ushort>(i));
        case QMetaType::ULongLong:
            if (i < 0) range();
            return QVariant(static_cast<qulonglong>(i));
        default: return QVariant(i);
        }
    }
    case PropertyKind::Float: {
        double d = 0;
        // Whole numbers are accepted too, so a float property may be stored as 2 instead of 2.0.
        if (V.Kind == ValueKind::Float)
            d = V.Float;
        else if (V.Kind == ValueKind::Integer)
            d = static_cast<double>(V.Int);
        else
            WrongKind(V, Prop, QStringLiteral("a number"));
        if (Prop.metaType().id() == QMetaType::Float) return QVariant(static_cast<float>(d));
        return QVariant(d);
    }
    case PropertyKind::Bool: {
        const auto b = BoolOf(V);
        if (!b) WrongKind(V, Prop, QStringLiteral("True or False"));
        return QVariant(*b);
    }
    case PropertyKind::String:
        if (V.Kind != ValueKind::String) WrongKind(V, Prop, QStringLiteral("a string"));
        return QVariant(V.Text);
    case PropertyKind::Color:
        // A colour is either a name or a number. The number follows the same 32-bit wrapping rule
        // as an int property.
        if (V.Kind == ValueKind::Ident) {
            const auto c = IdentToColor(V.Text);
            if (!c) Fail(QStringLiteral("Unknown colour '%1' for property '%2'").arg(V.Text, name), V.Pos);
            return QVariant(static_cast<int>(*c));
        }
        if (V.Kind != ValueKind::Integer) WrongKind(V, Prop, QStringLiteral("a colour"));
        if (!Fits32(V.Int))
            Fail(QStringLiteral("Colour %1 out of range for property '%2'").arg(V.Int).arg(name), V.Pos);
        return QVariant(static_cast<int>(static_cast<quint32>(V.Int)));
    case PropertyKind::Enum: {
        const QMetaEnum e = Prop.enumerator();
        // A number is taken as it is, without checking that a key has that value.
        if (V.Kind == ValueKind::Integer) {
            if (!Fits32(V.Int))
                Fail(QStringLiteral("Integer %1 out of range for property '%2'").arg(V.Int).arg(name), V.Pos);
            return EnumVariant(Prop, V.Int);
        }
        if (V.Kind != ValueKind::Ident)
            WrongKind(V, Prop, QStringLiteral("a value of %1").arg(QLatin1String(e.name())));
        const auto value = FindKey(e, V.Text);
        if (!value)
            Fail(
                QStringLiteral("Unknown value '%1' of %2 for property '%3'").arg(V.Text, QLatin1String(e.name()), name),
                V.Pos);
        return EnumVariant(Prop, *value);
    }
    case PropertyKind::Set: {
        if (V.Kind != ValueKind::Set) WrongKind(V, Prop, QStringLiteral("a set"));
        const QMetaEnum e = Prop.enumerator();
        qlonglong bits = 0;
        for (const Value& m : V.Elements) {
            const auto value = FindKey(e, m.Text);
            if (!value)
                Fail(QStringLiteral("Unknown member '%1' of %2 for property '%3'")
                         .arg(m.Text, QLatin1String(e.name()), name),
                     m.Pos);
            // The cast to quint32 keeps a member that uses bit 31 from being sign-extended over
            // the upper half of bits. Members with values 1 and 4 give 5, and an empty set gives
            // 0.
            bits |= static_cast<quint32>(*value);
        }
        return EnumVariant(Prop, bits);
    }
    case PropertyKind::StringList: {
        if (V.Kind != ValueKind::List) WrongKind(V, Prop, QStringLiteral("a list of strings"));
        return QVariant(StringsOf(V, [&](const Value& e) { WrongKind(e, Prop, QStringLiteral("a string")); }));
    }
    case PropertyKind::Binary:
        if (V.Kind != ValueKind::Binary) WrongKind(V, Prop, QStringLiteral("binary data"));
        return QVariant(V.Bytes);
    case PropertyKind::Variant: {
        // Stricter than ToFilerValue, which would turn an unknown identifier into its text.
        // Rejecting the bad kinds here also lets the message name the property.
        if (V.Kind == ValueKind::Ident && !BoolOf(V)) WrongKind(V, Prop, QStringLiteral("a value"));
        if (V.Kind == ValueKind::Set || V.Kind == ValueKind::Collection) WrongKind(V, Prop, QStringLiteral("a value"));
        if (V.Kind == ValueKind::List)
            return QVariant(StringsOf(V, [&](const Value& e) { WrongKind(e, Prop, QStringLiteral("a string")); }));
        return ToFilerValue(V);
    }
    default: break;
    }
    Fail(QStringLiteral("Property '%1' has a type that stored forms cannot hold").arg(name), V.Pos);
}

// Converts by the value's own kind, with no property to say what is wanted. Sets and collections
// have no form here and fail.
QVariant ToFilerValue(const Value& V) {
    switch (V.Kind) {
    case ValueKind::Integer:
        // Uses int where the value fits and the 64-bit type otherwise. Nothing wraps here:
        // $FFFFFFFF stays 4294967295, unlike in an int property.
        if (V.Int >= std::numeric_limits<int>::min() && V.Int <= std::numeric_limits<int>::max())
            return QVariant(static_cast<int>(V.Int));
        return QVariant(V.Int);
    case ValueKind::Float: return QVariant(V.Float);
    case ValueKind::String: return QVariant(V.Text);
    case ValueKind::Binary: return QVariant(V.Bytes);
    case ValueKind::Ident:
        // True and False become booleans; another identifier is passed on as its text, so the
        // receiver cannot tell it from a quoted string.
        if (const auto b = BoolOf(V)) return QVariant(*b);
        return QVariant(V.Text);
    case ValueKind::List: {
        QStringList out;
        for (const Value& e : V.Elements) {
            if (e.Kind != ValueKind::String)
                Fail(QStringLiteral("Expected a string but found %1").arg(DescribeKind(e.Kind)), e.Pos);
            out << e.Text;
        }
        return QVariant(out);
    }
    case ValueKind::Set:
    case ValueKind::Collection: break;
    }
    Fail(QStringLiteral("Expected a value but found %1").arg(DescribeKind(V.Kind)), V.Pos);
}

}  // namespace fw::stream
