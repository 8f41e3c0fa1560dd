#pragma once
// Colours as stored: a 32-bit value, low byte red, then green,
// then blue. Negative values (high byte 0xFF) name system colours by index.

#include <QColor>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

/// A colour is its 32-bit number and converts to and from it implicitly, so
/// colours mix with plain integers in code; as a type of its own it marks
/// published properties as colours (stored by name where a colour has one).
struct TColor {
    /// The colour's number: low byte red, then green, then blue; system colours are negative.
    std::int32_t Value = 0;

    constexpr TColor() = default;
    ///@{
    /// The colour of a number, and the number of a colour, implicitly.
    constexpr TColor(std::int32_t V) : Value(V) {}             // NOLINT(google-explicit-constructor)
    constexpr operator std::int32_t() const { return Value; }  // NOLINT(google-explicit-constructor)
    ///@}
};
Q_DECLARE_METATYPE(TColor)

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

/// System colours (index in the low byte).
constexpr TColor clSystemColor = static_cast<std::int32_t>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

namespace fw {

/// Registers TColor's conversions to and from int, qlonglong and QString with
/// Qt's meta types (done at start-up; repeating it does nothing).
void RegisterColorType();

/// The RGB value of a colour; system colours map to the light scheme.
std::uint32_t ColorToRGB(TColor Color);
/// The Qt colour of a colour (system colours from the light scheme).
QColor ToQColor(TColor Color);
/// The colour of a Qt colour (its RGB value).
TColor FromQColor(const QColor& Color);
/// "clBlack" -> 0 and back; nullopt / empty for a colour without a name.
std::optional<TColor> IdentToColor(const QString& Ident);
/// The name of a colour ("clBlack"), empty for a colour without one.
QString ColorToIdent(TColor Color);

}  // namespace fw
