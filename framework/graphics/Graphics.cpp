// Fonts, pens, brushes, pictures and bitmaps, and loading and saving images.
#include "framework/graphics/Graphics.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>
#include <optional>
#include <utility>

#include "framework/graphics/Canvas.h"

// Implements the font, pen, brush, bitmap and picture objects and the image file functions they
// share. Attribute setters skip a value that changes nothing, otherwise store it and call Changed,
// which hands the object to OnChange. Assign copies from the types it knows and leaves others to
// the base class. A font builds its Qt font lazily and keeps it with its metrics and text widths;
// bitmaps and pictures take new images through their SetImage.
void TGraphicsObject::Changed() { OnChange(this); }

// ---- TFont -----------------------------------------------------------------

// The Qt font built from the attributes it was built for, with its metrics on
// one resolution and the widths measured with them.
struct TFont::TQtFontCache {
    // These four attributes are the key of the cache. Colour and character set are left out
    // because they do not reach the Qt font; an attribute that starts to shape it must be added
    // here and to the test in QtCache.
    QString Name;
    int Height = 0;
    TFontPitch Pitch = fpDefault;
    TFontStyles Style;
    QFont Font;
    int Dpi = 0;  // of the metrics; -1 for the screen's
    std::optional<QFontMetrics> Metrics;
    // Valid only for the Metrics held beside it, so both are replaced together.
    QHash<QString, int> Widths;
};

TFont::TFont() = default;

// Defined here, where TQtFontCache is complete, because the unique_ptr member has to be able to
// delete it.
TFont::~TFont() = default;

void TFont::setCharset(TFontCharset Value) {
    if (FCharset == Value) return;
    FCharset = Value;
    Changed();
}

void TFont::setColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    Changed();
}

void TFont::setHeight(int Value) {
    if (FHeight == Value) return;
    FHeight = Value;
    Changed();
}

void TFont::setName(const QString& Value) {
    // An empty name is ignored, so the font keeps the family it has.
    if (Value.isEmpty() || FName == Value) return;
    FName = Value;
    Changed();
}

void TFont::setPitch(TFontPitch Value) {
    if (FPitch == Value) return;
    FPitch = Value;
    Changed();
}

int TFont::getSize() const {
    // Height = -Size * PixelsPerInch / 72, rounded as integer arithmetic rounds it.
    const int h = FHeight < 0 ? -FHeight : FHeight;
    // With the default height of -11, 11 * 72 / 96 = 8.25 gives size 8. The sign flips, so a cell
    // height of 16 reads as size -12.
    const int size = static_cast<int>(std::lround(h * 72.0 / PixelsPerInch));
    return FHeight < 0 ? size : -size;
}

void TFont::setSize(int Value) {
    // Size 8 gives 10.67, rounded to 11 and stored as -11, which getSize reads back as 8. Going
    // through setHeight means an unchanged height sends no notice.
    setHeight(-static_cast<int>(std::lround(Value * static_cast<double>(PixelsPerInch) / 72.0)));
}

void TFont::setStyle(TFontStyles Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    Changed();
}

void TFont::Assign(TPersistent* Source) {
    if (auto* f = qobject_cast<TFont*>(Source)) {
        // Equal fonts, and a font assigned to itself, send no notice. Otherwise Changed runs once,
        // after all six attributes are copied, so a handler does not see a mixture.
        if (*this == *f) return;
        FCharset = f->FCharset;
        FColor = f->FColor;
        FHeight = f->FHeight;
        FName = f->FName;
        FPitch = f->FPitch;
        FStyle = f->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

bool TFont::operator==(const TFont& O) const {
    return FCharset == O.FCharset && FColor == O.FColor && FHeight == O.FHeight && FName == O.FName &&
           FPitch == O.FPitch && FStyle == O.FStyle;
}

TFont::TQtFontCache& TFont::QtCache() const {
    // Setters do not touch the cache; a stale one is noticed here by comparing its key with the
    // current attributes.
    if (FQtCache && FQtCache->Name == FName && FQtCache->Height == FHeight && FQtCache->Pitch == FPitch &&
        FQtCache->Style == FStyle)
        return *FQtCache;
    auto cache = std::make_unique<TQtFontCache>();
    cache->Name = FName;
    cache->Height = FHeight;
    cache->Pitch = FPitch;
    cache->Style = FStyle;
    QFont f(FName);
    // Families this system lacks (those stored forms name) resolve through fontconfig's
    // substitution; a sans hint keeps the fallback a sans face.
    f.setStyleHint(FPitch == fpFixed ? QFont::TypeWriter : QFont::SansSerif);
    if (FPitch == fpFixed) f.setFixedPitch(true);
    // A negative height is used directly: -11 gives 11 pixels. A positive one is scaled: 16 * 0.85
    // = 13.6 gives 14, with 1 as the least because Qt requires a positive pixel size.
    if (FHeight < 0) {
        f.setPixelSize(-FHeight);
    } else if (FHeight > 0) {
        // A positive height is the whole cell: take the character height as the
        // cell height less the usual internal leading (about 1/6).
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(FHeight * 0.85))));
    } else {
        f.setPixelSize(11);
    }
    f.setBold(FStyle.testFlag(fsBold));
    f.setItalic(FStyle.testFlag(fsItalic));
    f.setUnderline(FStyle.testFlag(fsUnderline));
    f.setStrikeOut(FStyle.testFlag(fsStrikeOut));
    f.setHintingPreference(QFont::PreferFullHinting);
    cache->Font = f;
    // Replacing the cache also drops its metrics and widths, and ends the life of references
    // returned earlier.
    FQtCache = std::move(cache);
    return *FQtCache;
}

QFont TFont::ToQFont() const { return QtCache().Font; }

TFont::TQtFontCache& TFont::QtCacheFor(const QPaintDevice* Device) const {
    TQtFontCache& cache = QtCache();
    // Only the resolution is remembered, not the device, so devices of equal resolution share
    // metrics. Alternating between two resolutions measures afresh each time.
    const int dpi = Device ? Device->logicalDpiY() : -1;
    if (!cache.Metrics || cache.Dpi != dpi) {
        cache.Metrics.emplace(Device ? QFontMetrics(cache.Font, Device) : QFontMetrics(cache.Font));
        cache.Dpi = dpi;
        cache.Widths.clear();
    }
    return cache;
}

QFontMetrics TFont::Metrics(const QPaintDevice* Device) const { return *QtCacheFor(Device).Metrics; }

int TFont::TextWidth(const QString& Text, const QPaintDevice* Device) const {
    TQtFontCache& cache = QtCacheFor(Device);
    if (auto it = cache.Widths.constFind(Text); it != cache.Widths.cend()) return *it;
    // Captions and labels repeat; a bounded table keeps the ones seen lately.
    if (cache.Widths.size() >= 512) cache.Widths.clear();
    const int width = cache.Metrics->horizontalAdvance(Text);
    cache.Widths.insert(Text, width);
    return width;
}

// ---- TPen / TBrush ---------------------------------------------------------

void TPen::setColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    Changed();
}

void TPen::setMode(TPenMode Value) {
    if (FMode == Value) return;
    FMode = Value;
    Changed();
}

void TPen::setStyle(TPenStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    Changed();
}

void TPen::setWidth(int Value) {
    // Clamping comes before the comparison, so setting 0 on a pen of width 1 sends no notice.
    if (Value < 1) Value = 1;
    if (FWidth == Value) return;
    FWidth = Value;
    Changed();
}

void TPen::Assign(TPersistent* Source) {
    // Unlike TFont, the pen does not compare first: assigning an equal pen still fires OnChange.
    if (auto* p = qobject_cast<TPen*>(Source)) {
        FColor = p->FColor;
        FMode = p->FMode;
        FStyle = p->FStyle;
        FWidth = p->FWidth;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TBrush::setColor(TColor Value) {
    // A clear brush passes this test even for the colour it already has, since the call still has
    // to make it solid.
    if (FColor == Value && FStyle != bsClear) return;
    FColor = Value;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::setStyle(TBrushStyle Value) {
    // Choosing bsClear leaves FColor alone, so going back to bsSolid through this setter restores
    // the earlier colour.
    if (FStyle == Value) return;
    FStyle = Value;
    Changed();
}

void TBrush::Assign(TPersistent* Source) {
    // The fields are copied directly because setColor would turn a clear brush solid.
    if (auto* b = qobject_cast<TBrush*>(Source)) {
        FColor = b->FColor;
        FStyle = b->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

// ---- image files -------------------------------------------------------------

namespace fw {

void SaveImageFile(const QImage& Image, const QString& FileName) {
    // Checked before the writer exists, so a file already at that path is left untouched.
    if (Image.isNull()) throw Exception(QStringLiteral("Cannot save an empty picture to %1").arg(FileName));
    QByteArray format = QFileInfo(FileName).suffix().toLower().toLatin1();
    // Only the format falls back, not the name: a file name without a suffix is written as PNG
    // under exactly that name.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) format = "png";
    QImageWriter writer(FileName, format);
    // Bitmap files carry no alpha channel.
    const QImage out = format == "bmp" ? Image.convertToFormat(QImage::Format_RGB32) : Image;
    if (!writer.write(out)) throw Exception(QStringLiteral("Cannot write %1: %2").arg(FileName, writer.errorString()));
}

QImage LoadImageFile(const QString& FileName) {
    QImageReader reader(FileName);
    QImage img = reader.read();
    if (img.isNull()) throw Exception(QStringLiteral("Cannot read picture %1: %2").arg(FileName, reader.errorString()));
    return img;
}

}  // namespace fw

// ---- TBitmap -----------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

// The other dimension comes from the current image and is 0 while the bitmap is empty, so giving
// an empty bitmap its first size takes SetSize with both values.
void TBitmap::setWidth(int Value) { SetSize(Value, FImage.height()); }

void TBitmap::setHeight(int Value) { SetSize(FImage.width(), Value); }

void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == FImage.width() && AHeight == FImage.height()) return;
    QImage next;
    // If either dimension is 0, next stays null and the bitmap becomes empty.
    if (AWidth > 0 && AHeight > 0) {
        next = QImage(AWidth, AHeight, QImage::Format_RGB32);
        // QImage leaves new pixels uninitialised, so they are filled before the old content is
        // drawn over them.
        next.fill(Qt::white);
        if (!FImage.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, FImage);
        }
    }
    SetImage(next);
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
    // Set on each call, with no device while the bitmap is empty. The canvas object itself stays
    // the same once created.
    FCanvas->SetDevice(FImage.isNull() ? nullptr : &FImage);
    return FCanvas.get();
}

void TBitmap::SetImage(const QImage& Image) {
    // The image is held as RGB32 whatever comes in, so an alpha channel is not kept.
    FImage = Image.isNull() ? QImage() : Image.convertToFormat(QImage::Format_RGB32);
    // A canvas handed out earlier is pointed at the new image before OnChange fires.
    if (FCanvas) FCanvas->SetDevice(FImage.isNull() ? nullptr : &FImage);
    Changed();
}

// A failed read throws before SetImage is reached, so the old image stays.
void TBitmap::LoadFromFile(const QString& FileName) { SetImage(fw::LoadImageFile(FileName)); }

void TBitmap::SaveToFile(const QString& FileName) const { fw::SaveImageFile(FImage, FileName); }

void TBitmap::Assign(TPersistent* Source) {
    if (!Source) {
        SetImage(QImage());
    } else if (auto* b = qobject_cast<TBitmap*>(Source)) {
        SetImage(b->Image());
    } else if (auto* p = qobject_cast<TPicture*>(Source)) {
        SetImage(p->Image());
    } else {
        TGraphicsObject::Assign(Source);
    }
}

// ---- TPicture ----------------------------------------------------------------

QByteArray TPicture::getData() const {
    QByteArray bytes;
    // An empty picture gives empty bytes, which setData turns back into an empty picture.
    if (FImage.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FImage.save(&buffer, "PNG");
    return bytes;
}

void TPicture::setData(const QByteArray& Value) {
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    QImage img;
    // Decoding into a local image keeps the current picture when the bytes are refused.
    if (!img.loadFromData(Value)) throw fw::Exception(QStringLiteral("The picture data is not an image"));
    SetImage(img);
}

void TPicture::SetImage(const QImage& Image) {
    // The format is kept as given, including alpha, where TBitmap converts to RGB32.
    FImage = Image;
    Changed();
}

// QImage shares pixels by reference count. Giving up this reference lets the caller write to them
// without a copy, provided nobody else holds one. A Clear straight afterwards finds the picture
// empty and sends no notice.
QImage TPicture::TakeImage() { return std::exchange(FImage, QImage()); }

void TPicture::Clear() {
    if (FImage.isNull()) return;
    FImage = QImage();
    Changed();
}

void TPicture::LoadFromFile(const QString& FileName) { SetImage(fw::LoadImageFile(FileName)); }

void TPicture::SaveToFile(const QString& FileName) const { fw::SaveImageFile(FImage, FileName); }

void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        // Clear is silent when the picture is already empty, while TBitmap sends a notice for a
        // null source either way.
        Clear();
    } else if (auto* p = qobject_cast<TPicture*>(Source)) {
        SetImage(p->Image());
    } else if (auto* b = qobject_cast<TBitmap*>(Source)) {
        SetImage(b->Image());
    } else {
        TGraphicsObject::Assign(Source);
    }
}
