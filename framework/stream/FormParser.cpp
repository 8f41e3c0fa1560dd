// The stored form parser: its tokens, and the tree of objects, properties and values.
#include "framework/stream/FormParser.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "framework/core/Exception.h"

namespace fw::stream {
namespace {

// Turns stored form text into a plain tree, touching no component. The lexer holds one token of
// lookahead; the recursive-descent parser looks at it to choose a branch and takes it to move on,
// so a parse method starts with its first token current and ends with the token behind its last
// one current. Binary data is the exception: there the lexer reads raw characters instead of
// tokens. Faults in the text leave through this function as EReadError with a line and column, and
// since it does not return, callers need no code after it.
[[noreturn]] void Fail(const QString& What, Position Pos) { throw EReadError(What, Pos.Line, Pos.Column); }

enum class Tok { End, Ident, Integer, Float, String, Symbol };

// Text, Int and Float are filled only for the matching type; a fresh token is End, which is what
// the lexer leaves in place when the text runs out.
struct Token {
    Tok Type = Tok::End;
    Position Pos;
    QString Text;  // identifier, string contents, or the symbol
    qlonglong Int = 0;
    double Float = 0;
};

// ASCII only: an accented letter outside a quoted string is refused as an unexpected character.
bool IsIdentStart(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentChar(QChar c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(QChar c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
// Needs a character that IsHexDigit accepts. Small letters come after capitals in Unicode, so one
// test tells them apart: 'f' and 'F' both give 15.
int HexValue(QChar c) {
    if (IsDigit(c)) return c.unicode() - u'0';
    if (c >= u'a') return c.unicode() - u'a' + 10;
    return c.unicode() - u'A' + 10;
}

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

// Keeps the current token in FTok while FPos already stands right behind it. A bad token is
// therefore reported when the one before it is taken, and a bad first token already by the
// constructor.
class Lexer {
public:
    explicit Lexer(const QString& Text) : FSrc(Text) {
        // A byte order mark is skipped and the line start moves with it, so that the first real
        // character still counts as column 1.
        if (!FSrc.isEmpty() && FSrc[0] == QChar(0xFEFF)) FPos = FLineStart = 1;
        Advance();
    }

    const Token& Peek() const { return FTok; }
    // Overwrites the token that Peek refers to, so whatever is needed from a peeked reference has
    // to be copied before this call.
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
        // The first digit of a pair, or -1 between pairs. For 0A1B the loop holds 0, appends 0x0A,
        // holds 1 and appends 0x1B; blanks or a line break may split a pair.
        int high = -1;
        Position highPos;
        for (;;) {
            if (FPos >= FSrc.size()) Fail(QStringLiteral("Unterminated binary value"), Open);
            const QChar c = FSrc[FPos];
            if (c == u'}') {
                // A lone digit is reported at its own place, not at the brace. An empty {} gives
                // no bytes.
                if (high >= 0) Fail(QStringLiteral("Odd number of hex digits in binary value"), highPos);
                ++FPos;
                break;
            }
            // Has to come before the blank test: isSpace also accepts line break characters, and
            // skipping them there would leave the line count behind.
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
                out.append(static_cast<char>((high << 4) | HexValue(c)));
                high = -1;
            }
            ++FPos;
        }
        // FTok still holds the opening brace; this replaces it with the token after the closing
        // one.
        Advance();
        return out;
    }

private:
    // Columns count UTF-16 units from the line start, a tab being one: FPos 12 with FLineStart 10
    // gives column 3.
    Position Here() const { return {FLine, static_cast<int>(FPos - FLineStart) + 1}; }

    // Takes one line break, if there is one, and starts the next line. CR LF counts as a single
    // break, as does a lone CR or LF. FPos must be inside the text.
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

    // Reads the token at FPos, choosing the method by its first character. At the end of the text
    // the token stays End however often this is called.
    void Advance() {
        SkipBlanks();
        FTok = Token();
        FTok.Pos = Here();
        if (FPos >= FSrc.size()) return;
        const QChar c = FSrc[FPos];
        if (IsIdentStart(c)) return LexIdent();
        if (IsDigit(c) || c == u'$') return LexNumber(false);
        // A sign belongs to a number only when a digit or $ follows at once. This comes before the
        // symbols because '+' is one as well: +5 is an integer, while the plus in 'a' + 'b' is a
        // symbol. A minus without a number is refused.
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

    // A dot is taken only when an identifier can start after it: A.B is one token, while in A. the
    // dot is left over and refused as the next token.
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

    void LexNumber(bool Negative) {
        const Position pos = FTok.Pos;
        if (FSrc[FPos] == u'$')
            LexHex(Negative, pos);
        else
            LexDecimal(Negative, pos);
        // Whatever touches the end of a number spoils it. This catches 12ab, $FFg and 1.5.2, and
        // also 1. and 1e, where ScanDecimal stops before the dot or the letter.
        if (FPos < FSrc.size() && (IsIdentChar(FSrc[FPos]) || FSrc[FPos] == u'.'))
            Fail(QStringLiteral("Malformed number"), pos);
    }

    void SkipDigits() {
        while (FPos < FSrc.size() && IsDigit(FSrc[FPos])) ++FPos;
    }

    // All 64 bits may be used, so $FFFFFFFFFFFFFFFF gives -1.
    void LexHex(bool Negative, Position Pos) {
        ++FPos;
        const qsizetype start = FPos;
        while (FPos < FSrc.size() && IsHexDigit(FSrc[FPos])) ++FPos;
        if (FPos == start) Fail(QStringLiteral("Expected hex digits after '$'"), Pos);
        bool ok = false;
        const qulonglong u = QStringView(FSrc).mid(start, FPos - start).toULongLong(&ok, 16);
        if (!ok) Fail(QStringLiteral("Integer out of range"), Pos);
        FTok.Type = Tok::Integer;
        FTok.Int = static_cast<qlonglong>(Negative ? 0 - u : u);
    }

    // Takes digits with an optional fraction and exponent; true when either was there.
    bool ScanDecimal() {
        bool isFloat = false;
        SkipDigits();
        if (FPos + 1 < FSrc.size() && FSrc[FPos] == u'.' && IsDigit(FSrc[FPos + 1])) {
            isFloat = true;
            ++FPos;
            SkipDigits();
        }
        if (FPos < FSrc.size() && (FSrc[FPos] == u'e' || FSrc[FPos] == u'E')) {
            // Looks ahead with p and moves FPos only once a digit is seen: 2.0E3 is taken whole,
            // while for 1e+ FPos stays at the e.
            qsizetype p = FPos + 1;
            if (p < FSrc.size() && (FSrc[p] == u'+' || FSrc[p] == u'-')) ++p;
            if (p < FSrc.size() && IsDigit(FSrc[p])) {
                isFloat = true;
                FPos = p;
                SkipDigits();
            }
        }
        return isFloat;
    }

    // Only the written form decides the type: 2 is an Integer, 2.0 and 2E0 are Floats. An integer
    // that is too large is an error and does not become a Float.
    void LexDecimal(bool Negative, Position Pos) {
        const qsizetype start = FPos;
        const bool isFloat = ScanDecimal();
        const QStringView digits = QStringView(FSrc).mid(start, FPos - start);
        bool ok = false;
        if (isFloat) {
            const double d = digits.toDouble(&ok);
            if (!ok || !std::isfinite(d)) Fail(QStringLiteral("Number out of range"), Pos);
            FTok.Type = Tok::Float;
            FTok.Float = Negative ? -d : d;
            return;
        }
        // Read without its sign as an unsigned number. The limit is one higher for a negative
        // number, so -9223372036854775808 is accepted and the same digits without the sign are
        // not.
        const qulonglong u = digits.toULongLong(&ok);
        const qulonglong limit = static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()) + (Negative ? 1 : 0);
        if (!ok || u > limit) Fail(QStringLiteral("Integer out of range"), Pos);
        FTok.Type = Tok::Integer;
        // Subtracting in unsigned arithmetic reaches the lowest value too; negating the signed
        // number would overflow there.
        FTok.Int = Negative ? static_cast<qlonglong>(0 - u) : static_cast<qlonglong>(u);
    }

    // Quoted parts and #nn character codes, joined without blanks between them.
    void LexString() {
        FTok.Type = Tok::String;
        QString out;
        // Stops at the first character that starts no part: 'a'#13'b' is one string of three
        // characters, but 'a' 'b' is two tokens, which is how a list tells its members apart.
        while (FPos < FSrc.size()) {
            const QChar c = FSrc[FPos];
            if (c == u'\'')
                LexQuoted(out);
            else if (c == u'#')
                LexCharCode(out);
            else
                break;
        }
        FTok.Text = std::move(out);
    }

    // A quoted part ('' stands for one quote), appended to Out.
    void LexQuoted(QString& Out) {
        const Position open = Here();
        ++FPos;
        for (;;) {
            // A string may not run over a line end, so a missing quote is reported where the
            // string opened instead of swallowing the lines below.
            if (FPos >= FSrc.size() || FSrc[FPos] == u'\n' || FSrc[FPos] == u'\r')
                Fail(QStringLiteral("Unterminated string"), open);
            const QChar d = FSrc[FPos++];
            if (d != u'\'') {
                Out += d;
                continue;
            }
            // A quote directly after a quote is text: 'it''s' gives it's. Any other quote closes
            // the part.
            if (FPos < FSrc.size() && FSrc[FPos] == u'\'') {
                Out += u'\'';
                ++FPos;
                continue;
            }
            return;
        }
    }

    // A #nn or #$hh character code, appended to Out.
    void LexCharCode(QString& Out) {
        const Position at = Here();
        ++FPos;
        const bool hex = FPos < FSrc.size() && FSrc[FPos] == u'$';
        if (hex) ++FPos;
        const qsizetype start = FPos;
        while (FPos < FSrc.size() && (hex ? IsHexDigit(FSrc[FPos]) : IsDigit(FSrc[FPos]))) ++FPos;
        bool ok = false;
        const uint code = QStringView(FSrc).mid(start, FPos - start).toUInt(&ok, hex ? 16 : 10);
        // Tested before the range, because an empty run of digits fails the conversion too and
        // would get the wrong message.
        if (FPos == start) Fail(QStringLiteral("Expected a character code after '#'"), at);
        if (!ok || code > 0x10FFFF) Fail(QStringLiteral("Character code out of range"), at);
        // A code above 0xFFFF needs two UTF-16 units: #$1F600 appends a surrogate pair. A lower
        // code goes in as it is.
        if (code > 0xFFFF) {
            const char32_t cp = code;
            Out += QString::fromUcs4(&cp, 1);
        } else {
            Out += QChar(static_cast<char16_t>(code));
        }
    }

    // A reference, not a copy: the text has to outlive the lexer. The entry functions below meet
    // this by using their parser within a single expression.
    const QString& FSrc;
    qsizetype FPos = 0;
    int FLine = 1;
    qsizetype FLineStart = 0;
    Token FTok;
};

// The depth is passed down as an argument, not stored, so leaving a block needs no counting back.
class Parser {
public:
    explicit Parser(const QString& Text) : FLex(Text) {}

    // The root is at depth 0. Anything after its 'end' is refused, so a text with two root objects
    // fails.
    Object ParseRoot() {
        Object root = ParseObject(0);
        if (FLex.Peek().Type != Tok::End)
            Fail(QStringLiteral("Expected end of text after the root object's 'end'"), FLex.Peek().Pos);
        return root;
    }

    // Line breaks are mere blanks here: Left = 3 Top = 4 on one line gives two properties as well.
    // Empty text gives an empty list.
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
    // Keywords are ordinary identifiers to the lexer and are told apart by their place. So End
    // closes a block where a property name could stand, but is a plain identifier as a value.
    bool PeekKeyword(const char* Word) const {
        const Token& t = FLex.Peek();
        return t.Type == Tok::Ident && t.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }
    // A symbol token holds exactly one character, so Text[0] exists once the type matches.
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
    // The lexer joins dotted names into one token, so names that must be simple are checked here:
    // object Form1.Button1 fails.
    Token ExpectPlainIdent(const QString& What) {
        Token t = Expect(Tok::Ident, What);
        if (t.Text.contains(u'.')) Fail(QStringLiteral("Expected %1 but found '%2'").arg(What, t.Text), t.Pos);
        return t;
    }
    // Bounds the recursion, so that deeply nested text ends in an error and not in an exhausted
    // stack. Depth 200 still passes, 201 fails.
    void CheckDepth(int Depth, Position Pos) {
        if (Depth > MaxNesting) Fail(QStringLiteral("Nesting deeper than %1 levels").arg(MaxNesting), Pos);
    }

    // Only the token after the first name shows what that name was: before a colon it is the
    // component name, otherwise it is the class and Name stays empty.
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
            O.NamePos = first.Pos;
            O.ClassName = first.Text;
            O.ClassPos = first.Pos;
        }
    }

    // Properties and nested objects may be mixed in the text. They go to separate lists, each in
    // stored order, so their order relative to each other is not kept.
    Object ParseObject(int Depth) {
        CheckDepth(Depth, FLex.Peek().Pos);
        Object o;
        ParseObjectHeader(o);
        for (;;) {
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

    // The caller must have checked that an identifier is current. The path is kept whole, dots
    // included.
    Property ParseProperty(int Depth) {
        Property p;
        Token name = FLex.Take();
        p.Path = std::move(name.Text);
        p.Pos = name.Pos;
        ExpectSymbol(u'=');
        p.Val = ParseValue(Depth);
        return p;
    }

    // A value: a number, an identifier or a string (joined across '+'), or one
    // level deeper a set, a list, a collection or binary data.
    Value ParseValue(int Depth) {
        // Refers to the lexer's current token, so it changes with the first Take; the position is
        // copied before that.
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
            // Another string must follow each plus: 'a' + 'b' gives the single value ab, and 'a' +
            // 5 is an error.
            while (PeekSymbol(u'+')) {
                FLex.Take();
                v.Text += Expect(Tok::String, QStringLiteral("a string after '+'")).Text;
            }
            return v;
        case Tok::Symbol: break;
        case Tok::End: Fail(QStringLiteral("Expected a value but found end of text"), t.Pos);
        }
        // Only values that start with a symbol get here. Each counts as one level, sets and binary
        // data included, so in an object at depth 200 they are refused while plain values still
        // pass.
        CheckDepth(Depth + 1, t.Pos);
        switch (t.Text[0].unicode()) {
        case u'[': ParseSet(v); return v;
        case u'(': ParseList(v, Depth); return v;
        case u'<': ParseCollection(v, Depth); return v;
        case u'{':
            v.Kind = ValueKind::Binary;
            // The brace must still be the current token: taking it first would read the hex digits
            // as numbers and names.
            v.Bytes = FLex.TakeBinary(t.Pos);
            return v;
        default: break;
        }
        Fail(QStringLiteral("Expected a value but found %1").arg(Describe(t)), t.Pos);
    }

    // [a, b, c] at the next token: identifiers only.
    void ParseSet(Value& V) {
        FLex.Take();
        V.Kind = ValueKind::Set;
        // An empty [] gives no elements. After a comma another member is due, so [a,] fails.
        // Repeated members are kept.
        if (!PeekSymbol(u']')) {
            for (;;) {
                Token e = ExpectPlainIdent(QStringLiteral("a set member"));
                Value m;
                m.Kind = ValueKind::Ident;
                m.Pos = e.Pos;
                m.Text = std::move(e.Text);
                V.Elements.push_back(std::move(m));
                if (!PeekSymbol(u',')) break;
                FLex.Take();
            }
        }
        ExpectSymbol(u']');
    }

    // (v1 v2 ...) at the next token: values without separators, no bare symbols.
    void ParseList(Value& V, int Depth) {
        FLex.Take();
        V.Kind = ValueKind::List;
        while (!PeekSymbol(u')')) {
            // Symbols are refused before ParseValue sees them, so a list cannot hold another list,
            // a set, a collection or binary data.
            if (FLex.Peek().Type == Tok::Symbol || FLex.Peek().Type == Tok::End)
                Fail(QStringLiteral("Expected a list member or ')' but found %1").arg(Describe(FLex.Peek())),
                     FLex.Peek().Pos);
            // A member ends where its value ends: ('a' + 'b' 'c') has the two members ab and c.
            V.Elements.push_back(ParseValue(Depth + 1));
        }
        FLex.Take();
    }

    // <item ... end item ... end> at the next token: each item a run of properties.
    void ParseCollection(Value& V, int Depth) {
        FLex.Take();
        V.Kind = ValueKind::Collection;
        // An empty <> gives no items, and 'item' directly followed by 'end' gives an item without
        // properties.
        while (!PeekSymbol(u'>')) {
            if (!PeekKeyword("item"))
                Fail(QStringLiteral("Expected 'item' or '>' but found %1").arg(Describe(FLex.Peek())), FLex.Peek().Pos);
            Item item;
            item.Pos = FLex.Take().Pos;
            while (!PeekKeyword("end")) {
                if (FLex.Peek().Type != Tok::Ident)
                    Fail(QStringLiteral("Expected a property name or 'end' but found %1").arg(Describe(FLex.Peek())),
                         FLex.Peek().Pos);
                // One level deeper, so that collections nested through item properties also run
                // into the nesting limit.
                item.Properties.push_back(ParseProperty(Depth + 1));
            }
            FLex.Take();
            V.Items.push_back(std::move(item));
        }
        FLex.Take();
    }

    Lexer FLex;
};

}  // namespace

Object ParseForm(const QString& Text) { return Parser(Text).ParseRoot(); }

std::vector<Property> ParseProperties(const QString& Text) { return Parser(Text).ParsePropertyLines(); }

Value ParseValue(const QString& Text) { return Parser(Text).ParseLoneValue(); }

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

}  // namespace fw::stream
