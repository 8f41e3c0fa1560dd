#pragma once
// Graphics objects: fonts, pens, brushes, pictures and bitmaps, plus the small
// geometry types the drawing code uses (TRect with exclusive right and bottom).

#include <QByteArray>
#include <QFlags>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

#include "framework/core/Component.h"
#include "framework/core/Events.h"
#include "framework/graphics/Colors.h"

/// The enumerations live in a namespace of their own, with its own meta object
/// (one per namespace), so stored forms know their names.
namespace fw {
/// The enumerations of the drawing attributes, for Qt's meta-object system.
namespace graphics {
Q_NAMESPACE

/// The styles of a font (a TFontStyles holds a set of them).
enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

/// The pitch of a font.
enum TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)

/// The character set of a font (kept for stored forms; Qt's fonts are Unicode).
enum TFontCharset {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    MAC_CHARSET = 77,
    SHIFTJIS_CHARSET = 128,
    HANGEUL_CHARSET = 129,
    JOHAB_CHARSET = 130,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    VIETNAMESE_CHARSET = 163,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    BALTIC_CHARSET = 186,
    RUSSIAN_CHARSET = 204,
    THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238,
    OEM_CHARSET = 255,
};
Q_ENUM_NS(TFontCharset)

/// How a pen draws its lines.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Q_ENUM_NS(TPenStyle)

/// How a pen's colour combines with what is drawn over (pmXor for rubber bands).
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor,
};
Q_ENUM_NS(TPenMode)

/// How a brush fills: solid, clear, or a hatch.
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
Q_ENUM_NS(TBrushStyle)

}  // namespace graphics
using namespace graphics;
}  // namespace fw

Q_DECLARE_OPERATORS_FOR_FLAGS(fw::graphics::TFontStyles)

// The enumerations are used unqualified, as component code always has.
using fw::TBrushStyle;
using fw::TFontCharset;
using fw::TFontPitch;
using fw::TFontStyle;
using fw::TFontStyles;
using fw::TPenMode;
using fw::TPenStyle;
using enum fw::TBrushStyle;
using enum fw::TFontCharset;
using enum fw::TFontPitch;
using enum fw::TFontStyle;
using enum fw::TPenMode;
using enum fw::TPenStyle;

using TPoint = QPoint;

/// A rectangle as drawing code gives it: Right and Bottom are one past the last
/// column and row it covers.
struct TRect {
    ///@{
    /// The edges: Left and Top inside, Right and Bottom one past.
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    ///@}

    constexpr TRect() = default;
    /// The rectangle with those edges.
    constexpr TRect(int L, int T, int R, int B) : Left(L), Top(T), Right(R), Bottom(B) {}
    /// The rectangle from its top-left corner to one past its bottom-right corner.
    constexpr TRect(const QPoint& TopLeft, const QPoint& BottomRight)
        : Left(TopLeft.x()), Top(TopLeft.y()), Right(BottomRight.x()), Bottom(BottomRight.y()) {}

    ///@{
    /// Width, height, emptiness (no pixel covered), corners, whether it covers P, the
    /// same rectangle moved by DX, DY, and equality.
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr QPoint TopLeft() const { return {Left, Top}; }
    constexpr QPoint BottomRight() const { return {Right, Bottom}; }
    constexpr bool Contains(const QPoint& P) const {
        return P.x() >= Left && P.x() < Right && P.y() >= Top && P.y() < Bottom;
    }
    constexpr TRect Translated(int DX, int DY) const { return {Left + DX, Top + DY, Right + DX, Bottom + DY}; }
    constexpr bool operator==(const TRect&) const = default;
    ///@}

    ///@{
    /// Conversions from and to Qt's rectangles (which give a width and height).
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect FromQRect(const QRect& R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }
    ///@}
};

constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }
constexpr TRect Bounds(int Left, int Top, int Width, int Height) { return {Left, Top, Left + Width, Top + Height}; }
constexpr TPoint Point(int X, int Y) { return {X, Y}; }

/// Base of the drawing attributes: tells its owner (a canvas, a control) of every change.
class TGraphicsObject : public TPersistent {
    Q_OBJECT
public:
    /// Fires after every change of an attribute.
    TNotifyEvent OnChange;

protected:
    /// Fires OnChange.
    void Changed();
};

/// A font: name, height in pixels (negative: the character height), style, colour,
/// pitch and character set; it gives the Qt font and its metrics.
class TFont : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(fw::graphics::TFontCharset Charset READ getCharset WRITE setCharset)
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_PROPERTY(int Height READ getHeight WRITE setHeight)
    Q_PROPERTY(QString Name READ getName WRITE setName)
    Q_PROPERTY(fw::graphics::TFontPitch Pitch READ getPitch WRITE setPitch)
    Q_CLASSINFO("default:Pitch", "fpDefault")
    Q_PROPERTY(int Size READ getSize WRITE setSize STORED false)
    Q_PROPERTY(fw::graphics::TFontStyles Style READ getStyle WRITE setStyle)

public:
    /// The resolution sizes in points convert at.
    static constexpr int PixelsPerInch = 96;

    Q_INVOKABLE TFont();
    ~TFont() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TFontCharset getCharset() const { return FCharset; }
    void setCharset(TFontCharset Value);
    TColor getColor() const { return FColor; }
    void setColor(TColor Value);
    /// Negative: character height in pixels; positive: cell height in pixels.
    int getHeight() const { return FHeight; }
    void setHeight(int Value);
    const QString& getName() const { return FName; }
    void setName(const QString& Value);
    TFontPitch getPitch() const { return FPitch; }
    void setPitch(TFontPitch Value);
    /// Points at 96 pixels per inch, derived from Height.
    int getSize() const;
    void setSize(int Value);
    TFontStyles getStyle() const { return FStyle; }
    void setStyle(TFontStyles Value);
    ///@}

    void Assign(TPersistent* Source) override;
    /// True when every attribute is the same.
    bool operator==(const TFont& Other) const;

    /// The Qt font: the family goes through fontconfig's substitution (so
    /// "MS Sans Serif" becomes the system sans font), the height is in pixels.
    QFont ToQFont() const;
    /// The metrics on Device (null: the screen) and the advance width of Text.
    /// The Qt font, its metrics and the widths measured are kept until an
    /// attribute that shapes the font changes.
    QFontMetrics Metrics(const QPaintDevice* Device) const;
    /// The advance width of Text on Device (null: the screen), from the kept metrics.
    int TextWidth(const QString& Text, const QPaintDevice* Device) const;

private:
    struct TQtFontCache;
    TQtFontCache& QtCache() const;
    TQtFontCache& QtCacheFor(const QPaintDevice* Device) const;
    mutable std::unique_ptr<TQtFontCache> FQtCache;

    TFontCharset FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    int FHeight = -11;
    QString FName = QStringLiteral("MS Sans Serif");
    TFontPitch FPitch = fpDefault;
    TFontStyles FStyle;
};

/// A pen: colour, width, style and mode (pmXor for rubber bands) of lines and outlines.
class TPen : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clBlack")
    Q_PROPERTY(fw::graphics::TPenMode Mode READ getMode WRITE setMode)
    Q_CLASSINFO("default:Mode", "pmCopy")
    Q_PROPERTY(fw::graphics::TPenStyle Style READ getStyle WRITE setStyle)
    Q_CLASSINFO("default:Style", "psSolid")
    Q_PROPERTY(int Width READ getWidth WRITE setWidth)
    Q_CLASSINFO("default:Width", "1")

public:
    Q_INVOKABLE TPen() = default;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TColor getColor() const { return FColor; }
    void setColor(TColor Value);
    TPenMode getMode() const { return FMode; }
    void setMode(TPenMode Value);
    TPenStyle getStyle() const { return FStyle; }
    void setStyle(TPenStyle Value);
    int getWidth() const { return FWidth; }
    ///@}
    /// Widths below 1 draw as 1.
    void setWidth(int Value);

    void Assign(TPersistent* Source) override;

private:
    TColor FColor = clBlack;
    TPenMode FMode = pmCopy;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
};

/// A brush: colour and style (solid, clear or a hatch) of fills.
class TBrush : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ getColor WRITE setColor)
    Q_CLASSINFO("default:Color", "clWhite")
    Q_PROPERTY(fw::graphics::TBrushStyle Style READ getStyle WRITE setStyle)
    Q_CLASSINFO("default:Style", "bsSolid")

public:
    Q_INVOKABLE TBrush() = default;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TColor getColor() const { return FColor; }
    /// Setting a colour while the style is bsClear makes the brush solid again.
    void setColor(TColor Value);
    TBrushStyle getStyle() const { return FStyle; }
    void setStyle(TBrushStyle Value);
    ///@}

    void Assign(TPersistent* Source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

class TCanvas;

/// An image with a canvas of its own: off-screen drawing, snapshots, bitmap files.
class TBitmap : public TGraphicsObject {
    Q_OBJECT
public:
    Q_INVOKABLE TBitmap();
    ~TBitmap() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    int getWidth() const { return FImage.width(); }
    void setWidth(int Value);
    int getHeight() const { return FImage.height(); }
    void setHeight(int Value);
    ///@}
    /// Resizes, keeping the content at the top-left; new area is white.
    void SetSize(int AWidth, int AHeight);
    /// True when the bitmap has no pixels.
    bool Empty() const { return FImage.isNull(); }

    /// A canvas drawing on the bitmap's image (owned by the bitmap).
    TCanvas* Canvas();
    /// The bitmap's image.
    const QImage& Image() const { return FImage; }
    /// Replaces the image.
    void SetImage(const QImage& Image);

    /// Any format Qt reads; raises fw::Exception when the file cannot be read.
    void LoadFromFile(const QString& FileName);
    /// BMP when the name ends in .bmp, otherwise the format the suffix names (PNG by default).
    void SaveToFile(const QString& FileName) const;

    void Assign(TPersistent* Source) override;

private:
    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
};

/// A picture: any raster image, stored in forms as PNG (BMP is read too).
class TPicture : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ getData WRITE setData)
    Q_CLASSINFO("default:Data", "{}")

public:
    Q_INVOKABLE TPicture() = default;

    /// The stored bytes: PNG of the image, empty for an empty picture.
    QByteArray getData() const;
    /// Accepts PNG, BMP or any format Qt reads; empty bytes clear the picture.
    /// Raises fw::Exception for bytes that are not an image.
    void setData(const QByteArray& Value);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    int getWidth() const { return FImage.width(); }
    int getHeight() const { return FImage.height(); }
    ///@}
    /// True when the picture holds no image.
    bool Empty() const { return FImage.isNull(); }

    /// The picture's image.
    const QImage& Image() const { return FImage; }
    /// Replaces the image.
    void SetImage(const QImage& Image);
    /// Empties the picture.
    void Clear();
    /// Hands the image over, leaving the picture empty without a change notice:
    /// for a caller that sets the next image right after, reusing the pixels.
    QImage TakeImage();

    /// Reads the image from a file (any format Qt reads); raises fw::Exception when it cannot.
    void LoadFromFile(const QString& FileName);
    /// Writes the image (see fw::SaveImageFile).
    void SaveToFile(const QString& FileName) const;

    /// Copies a TPicture or a TBitmap; null clears.
    void Assign(TPersistent* Source) override;

private:
    QImage FImage;
};

namespace fw {
/// Saves Image to FileName: BMP when the name ends in .bmp, else by suffix (PNG by
/// default). Raises fw::Exception on failure.
void SaveImageFile(const QImage& Image, const QString& FileName);
/// Reads an image file (any format Qt reads); raises fw::Exception when it cannot be read.
QImage LoadImageFile(const QString& FileName);
}  // namespace fw
