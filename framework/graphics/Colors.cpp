// Colours: their names, the system colours, and conversion to and from Qt's.
#include "framework/graphics/Colors.h"

#include <array>
#include <utility>

namespace fw {
namespace {
// Gives colours their names, resolves system colours to RGB, and converts colours to and from
// Qt's. A TColor carries either plain RGB or, with 0xFF in its high byte, an index into the system
// table. ColorToRGB is where that difference is resolved, and ToQColor builds on it, while the two
// name functions search one shared table. The converters are registered during static
// initialisation, so they need no call from elsewhere.
struct Named {
    TColor Value;
    const char* Name;
};
// The count has to match the rows: a larger one would leave nameless rows of colour 0 at the end.
constexpr std::array<Named, 46> kNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
}};

// The light scheme's values of the system colours, as RGB in the colour encoding.
constexpr std::array<std::uint32_t, 25> kSystem{0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464,
                                                0x000000, 0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933,
                                                0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF,
                                                0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF};
// Colours convert as their numbers do, so reading a colour property as a number
// and writing a number to one behave as for a plain integer property.
[[maybe_unused]] const bool kColorTypeRegistered = [] {
    RegisterColorType();
    return true;
}();
}  // namespace

void RegisterColorType() {
    // The first converter stands for the whole set. Qt refuses a second converter for the same
    // pair of types, so later calls stop here.
    if (QMetaType::hasRegisteredConverterFunction<TColor, int>()) return;
    QMetaType::registerConverter<TColor, int>();
    QMetaType::registerConverter<int, TColor>();
    QMetaType::registerConverter<TColor, qlonglong>([](TColor C) { return static_cast<qlonglong>(C); });
    // Narrowing keeps the low 32 bits, so a system colour written as a positive number still
    // works: 4278190095 is 0xFF00000F, which is clBtnFace.
    QMetaType::registerConverter<qlonglong, TColor>([](qlonglong V) { return TColor(static_cast<std::int32_t>(V)); });
    QMetaType::registerConverter<TColor, double>([](TColor C) { return static_cast<double>(C); });
    // The text is the signed decimal number, not the name: clBtnFace gives -16777201.
    QMetaType::registerConverter<TColor, QString>([](TColor C) { return QString::number(C); });
}

std::uint32_t ColorToRGB(TColor Color) {
    const auto u = static_cast<std::uint32_t>(Color);
    // Only a high byte of exactly 0xFF marks an index. clNone (0x1FFFFFFF) falls through to the
    // mask below and comes out as 0xFFFFFF, clDefault as 0.
    if ((u & 0xFF000000u) == 0xFF000000u) {
        const std::uint32_t index = u & 0xFFu;
        // An index past the table, 25 or more, gives black instead of reading out of bounds.
        return index < kSystem.size() ? kSystem[index] : 0u;
    }
    return u & 0x00FFFFFFu;
}

QColor ToQColor(TColor Color) {
    const std::uint32_t rgb = ColorToRGB(Color);
    // Red sits in the low byte. clHighlight is index 13, 0xFF9933, so red is 51, green 153 and
    // blue 255.
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& Color) {
    // Alpha is dropped and the high byte stays 0, so a system colour sent through ToQColor and
    // back returns as plain RGB.
    return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

std::optional<TColor> IdentToColor(const QString& Ident) {
    for (const auto& n : kNames)
        if (Ident.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) return n.Value;
    return std::nullopt;
}

QString ColorToIdent(TColor Color) {
    // The whole number is compared, so 0xF0F0F0 does not find clBtnFace although both show the
    // same colour.
    for (const auto& n : kNames)
        if (n.Value == Color) return QString::fromLatin1(n.Name);
    return {};
}

}  // namespace fw
