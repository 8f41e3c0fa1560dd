// The panel, radio group, image, shape, bevel, splitter and scroll box.
#include "framework/stdctrls/ExtCtrls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "framework/controls/WidgetHost_p.h"

namespace fw {

// Draws Width nested one-pixel frames and shrinks Rect in place to what lies inside them, so the
// caller can go on drawing in the remaining area. A 10 by 10 Rect at 0,0 with Width 1 comes back
// as 1,1,9,9. Width 0 draws nothing and leaves Rect as it was, though the canvas pen is still set
// to solid and one pixel wide.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    Canvas->Pen()->setWidth(1);
    Canvas->Pen()->setStyle(psSolid);
    // Right and Bottom lie one past the last pixel, while the lines need the last pixel itself.
    // The two additions after the loop undo this step.
    Rect.Bottom -= 1;
    Rect.Right -= 1;
    for (; Width > 0; --Width) {
        const QPoint topLeft(Rect.Left, Rect.Top), topRight(Rect.Right, Rect.Top);
        const QPoint bottomLeft(Rect.Left, Rect.Bottom), bottomRight(Rect.Right, Rect.Bottom);
        Canvas->Pen()->setColor(TopColor);
        Canvas->Polyline({bottomLeft, topLeft, topRight});
        // Drawn second, so the bottom colour wins at the top-right and bottom-left corners, which
        // both lines touch.
        Canvas->Pen()->setColor(BottomColor);
        Canvas->Polyline({topRight, bottomRight, bottomLeft - QPoint(1, 0)});
        Rect = TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
    }
    Rect.Bottom += 1;
    Rect.Right += 1;
}

}  // namespace fw

// ---- TPanel ------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
    setColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

// Works from the outside in: each Frame3D call shrinks r, so the order of the steps sets the order
// of the rings. With no border, an outer bevel of width 1, BorderWidth 2 and no inner bevel, a 185
// by 41 panel leaves r at 3,3,182,38 for the fill and the caption.
void TPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    auto colors = [](TBevelCut Cut) {
        return Cut == bvLowered ? std::pair{clBtnShadow, clBtnHighlight} : std::pair{clBtnHighlight, clBtnShadow};
    };
    if (FBorderStyle != bsNone) fw::Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    if (FBevelOuter != bvNone) {
        const auto [top, bottom] = colors(FBevelOuter);
        fw::Frame3D(c, r, top, bottom, FBevelWidth);
    }
    // The gap between the two bevels is painted as a frame in the panel's own colour; with
    // BorderWidth 0 it takes no room.
    fw::Frame3D(c, r, getColor(), getColor(), FBorderWidth);
    if (FBevelInner != bvNone) {
        const auto [top, bottom] = colors(FBevelInner);
        fw::Frame3D(c, r, top, bottom, FBevelWidth);
    }
    c->Brush()->setColor(getColor());
    c->Brush()->setStyle(bsSolid);
    c->FillRect(r);
    const QString text = fw::StripAccelChars(getCaption());
    if (text.isEmpty()) return;
    c->Brush()->setStyle(bsClear);
    c->SetFont(getFont());
    const int w = c->TextWidth(text);
    const int y = (r.Top + r.Bottom - c->TextHeight(text)) / 2;
    int x = r.Left;
    // A caption wider than r gets an x left of r.Left: with r from 0 to 100 and a text of 120, x
    // is -10 and the clip below cuts both ends alike.
    if (FAlignment == taCenter) x = (r.Left + r.Right - w) / 2;
    if (FAlignment == taRightJustify) x = r.Right - w;
    // The clip in force before the caption is put back afterwards, or cleared if there was none,
    // so the narrower one does not outlast this text.
    const std::optional<TRect> clip = c->ClipRect();
    c->SetClipRect(r);
    c->TextOut(x, y, text);
    if (clip)
        c->SetClipRect(*clip);
    else
        c->ClearClipRect();
}

void TPanel::setAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TPanel::setBevelInner(TBevelCut Value) {
    if (FBevelInner == Value) return;
    FBevelInner = Value;
    Invalidate();
}

void TPanel::setBevelOuter(TBevelCut Value) {
    if (FBevelOuter == Value) return;
    FBevelOuter = Value;
    Invalidate();
}

void TPanel::setBevelWidth(int Value) {
    // Refused before the field is written, so after the exception the panel still has its former
    // width.
    if (Value < 1) throw fw::ERangeError(QStringLiteral("BevelWidth must be at least 1 (%1)").arg(Value));
    FBevelWidth = Value;
    Invalidate();
}

void TPanel::setBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    Invalidate();
}

void TPanel::setBorderWidth(int Value) {
    // Zero is allowed here, unlike for BevelWidth, and means no gap between the bevels.
    if (Value < 0) throw fw::ERangeError(QStringLiteral("BorderWidth cannot be negative (%1)").arg(Value));
    FBorderWidth = Value;
    Invalidate();
}

// ---- TRadioGroup -------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
    // Any change of the item list comes back through ItemsChanged, which rebuilds the buttons.
    FItems->setOnChange(fw::NotifyOf([this](TObject*) { ItemsChanged(); }));
    // The buttons make the clicks.
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents | csDoubleClicks));
    setColor(clBtnFace);
    setParentColor(true);
    setTabStop(true);
    SetBounds(0, 0, 185, 105);
}

TRadioGroup::~TRadioGroup() {
    // The widget goes first, while this class's members and overrides still exist. The list's
    // handler is removed next because it captures this object.
    DestroyHandle();
    FItems->setOnChange(TNotifyEvent());
}

QWidget* TRadioGroup::CreateWidget(QWidget* ParentWidget) {
    auto* w = new fw::WidgetHost<QGroupBox>(this, ParentWidget);
    w->setTitle(getCaption());
    return w;
}

void TRadioGroup::WidgetCreated() {
    TWinControl::WidgetCreated();
    // Items set before the widget existed have no buttons yet, since RebuildButtons needs the
    // group box as their parent; they get them here.
    RebuildButtons();
}

// Null entries are left out, so a position in the result need not equal the item index.
std::vector<QRadioButton*> TRadioGroup::Buttons() const {
    std::vector<QRadioButton*> out;
    for (const auto& b : FButtons)
        if (b) out.push_back(b);
    return out;
}

// Throws away all the buttons and makes one for each item. Without a group box it stops after
// clearing, and WidgetCreated calls it again later.
void TRadioGroup::RebuildButtons() {
    for (auto& b : FButtons) delete b.data();
    FButtons.clear();
    auto* box = fw::ExistingWidget<QGroupBox>(this);
    if (!box) return;
    for (int i = 0; i < FItems->Count(); ++i) {
        auto* b = new QRadioButton(FItems->Strings(i), box);
        b->setAutoExclusive(false);  // the group keeps one checked, or none
        b->setFocusPolicy(Qt::StrongFocus);
        // The item index is captured by value when the button is made, so the list and the buttons
        // must stay in step; that is why a change of the items rebuilds them all. The button is
        // also the context object, so the connection ends with it.
        QObject::connect(b, &QRadioButton::clicked, b, [this, i] {
            fw::CallGuarded([&] {
                // With auto-exclusion off, a click on the checked button has just unchecked it.
                // ApplyChecks sets the mark again, and Click does not run because the choice is
                // the same.
                if (FItemIndex == i) {
                    ApplyChecks();
                    return;
                }
                setItemIndex(i);
            });
        });
        FButtons.emplace_back(b);
        b->show();
    }
    ApplyChecks();
    ArrangeButtons();
}

// Fills the columns from top to bottom, then left to right: item i goes to column i / perColumn
// and row i % perColumn.
void TRadioGroup::ArrangeButtons() {
    if (FButtons.empty()) return;
    const int count = static_cast<int>(FButtons.size());
    // Both divisions round up. Five items in 2 columns give 3 per column; four items in 3 columns
    // give 2 per column and so fill just 2 columns, which is why columns is computed again. No
    // divisor can be zero, as count is at least 1 here and setColumns keeps FColumns at 1 or more.
    const int perColumn = (count + FColumns - 1) / FColumns;
    const int columns = (count + perColumn - 1) / perColumn;
    const int inner = getWidth() - 10;
    // Columns share the width evenly; when that would cut a text that the
    // width can hold, each column gets what its widest text needs and the
    // rest is shared out.
    std::vector<int> need(static_cast<size_t>(columns), 0);
    for (int i = 0; i < count; ++i)
        if (const auto& b = FButtons[static_cast<size_t>(i)])
            need[static_cast<size_t>(i / perColumn)] =
                std::max(need[static_cast<size_t>(i / perColumn)], b->sizeHint().width());
    const int even = inner / FColumns;
    int needed = 0;
    for (int n : need) needed += n;
    // With a width of 185, inner is 175 and two columns get 87 each. If their texts need 100 and
    // 50, the first does not fit but the sum of 150 does, so the spare 25 is split as 12 each: the
    // columns become 112 and 62 wide and start at 8 and 120.
    const bool fitted = std::any_of(need.begin(), need.end(), [&](int n) { return n > even; }) && needed <= inner;
    std::vector<int> left(static_cast<size_t>(columns) + 1, 8);
    for (int c = 0; c < columns; ++c)
        left[static_cast<size_t>(c) + 1] =
            left[static_cast<size_t>(c)] + (fitted ? need[static_cast<size_t>(c)] + (inner - needed) / columns : even);
    const int textHeight = QFontMetrics(getFont()->ToQFont()).height();
    const int space = getHeight() - textHeight - 5;
    const int buttonHeight = space / perColumn;
    // The rows start below the title, and half of the pixels lost in the division go above them.
    // For a height of 105 and a text height of 15, space is 85; three rows get 28 each and start
    // at 16, 44 and 72.
    const int topMargin = textHeight + 1 + (space % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        if (!FButtons[static_cast<size_t>(i)]) continue;
        const auto c = static_cast<size_t>(i / perColumn);
        FButtons[static_cast<size_t>(i)]->setGeometry(left[c], (i % perColumn) * buttonHeight + topMargin,
                                                      fitted ? left[c + 1] - left[c] : even, buttonHeight);
    }
}

// Brings the check marks in line with FItemIndex; -1 clears them all. setChecked does not emit
// clicked, so this cannot lead back into the click handler.
void TRadioGroup::ApplyChecks() {
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i]) FButtons[i]->setChecked(static_cast<int>(i) == FItemIndex);
}

void TRadioGroup::ItemsChanged() {
    // The selection is kept by position, not by text. If it now lies past the end, it is dropped
    // without a Click: index 2 with two items left becomes -1.
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    RebuildButtons();
}

void TRadioGroup::setItemIndex(int Value) {
    // While a form loads, the items the index refers to may not be there yet, so the value is
    // stored unchecked and Loaded judges it.
    if (IsLoading()) {
        FItemIndex = Value;
        return;
    }
    if (Value < -1 || Value >= FItems->Count())
        throw fw::ERangeError(
            QStringLiteral("Item index %1 is out of bounds (%2 items)").arg(Value).arg(FItems->Count()));
    // An unchanged index stops here, so Click runs for real changes, whether they come from a
    // button or from an assignment in code.
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    ApplyChecks();
    Click();
}

void TRadioGroup::Loaded() {
    TWinControl::Loaded();
    // A stored index that fits no item turns into "none selected" instead of raising, unlike in
    // setItemIndex.
    if (FItemIndex < -1 || FItemIndex >= FItems->Count()) FItemIndex = -1;
    ApplyChecks();
}

void TRadioGroup::setColumns(int Value) {
    // The lower bound matters to ArrangeButtons, which divides by FColumns.
    if (Value < 1 || Value > 16) throw fw::ERangeError(QStringLiteral("Columns must be 1 to 16 (%1)").arg(Value));
    FColumns = Value;
    ArrangeButtons();
}

void TRadioGroup::TextChanged() {
    TWinControl::TextChanged();
    // Without a widget there is nothing to update; CreateWidget reads the caption when it makes
    // the box.
    if (auto* box = fw::ExistingWidget<QGroupBox>(this)) box->setTitle(getCaption());
}

void TRadioGroup::FontChanged() {
    TWinControl::FontChanged();
    // The row height and the width each text needs both come from the font, so the layout must be
    // worked out again.
    ArrangeButtons();
}

void TRadioGroup::BoundsChanged() {
    TWinControl::BoundsChanged();
    ArrangeButtons();
}

// ---- TImage ------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange.Code = [this](TObject*) { PictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

// The handler captures this object, so it is detached before the members are destroyed.
TImage::~TImage() { FPicture->OnChange.Clear(); }

// Copies the drawing made through Canvas() into the picture, if it has changed since the last
// copy. The image is held twice, in FPicture and FDrawing, and FDrawingNewer says that the drawing
// is ahead.
void TImage::SyncPicture() const {
    if (!FDrawingNewer || !FDrawing) return;
    FDrawingNewer = false;
    // Setting the picture's image can fire its OnChange; the flag makes PictureChanged ignore
    // that, so the image is not copied back into the drawing it came from.
    FSyncing = true;
    FPicture->SetImage(FDrawing->Image());
    FSyncing = false;
}

TPicture* TImage::getPicture() const {
    // Drawing on the canvas leaves the picture behind, so it is brought up to date before a caller
    // sees it.
    SyncPicture();
    return FPicture.get();
}

// Runs when the picture is changed from outside. The picture then wins: drawing not yet copied is
// given up and the drawing surface, if there is one, takes the new image.
void TImage::PictureChanged() {
    if (FSyncing) return;
    FDrawingNewer = false;
    if (FDrawing) FDrawing->SetImage(FPicture->Image());
    if (FAutoSize && !FPicture->Empty()) SetBounds(getLeft(), getTop(), FPicture->getWidth(), FPicture->getHeight());
    // A hidden image shows nothing: repainting its parent for it would only cost
    // (and a parent that refreshes the picture in its own paint would never rest).
    if (getVisible()) Invalidate();
}

// Gives the canvas of a bitmap that is made on first use, from the picture or, without one, as a
// white image of the control's size. It is not the canvas Paint draws on.
TCanvas* TImage::Canvas() {
    if (!FDrawing) {
        FDrawing = std::make_unique<TBitmap>();
        if (FPicture->Empty()) {
            // At least 1 by 1, so that a control without width or height still gets a real image
            // to draw on.
            QImage blank(std::max(1, getWidth()), std::max(1, getHeight()), QImage::Format_RGB32);
            blank.fill(Qt::white);
            FDrawing->SetImage(blank);
            // Marks the blank image as newer, so the next SyncPicture makes it the picture even if
            // nothing has been drawn on it.
            FDrawingNewer = true;
        } else {
            FDrawing->SetImage(FPicture->Image());
        }
        // Attached after the first image is in place, so filling the bitmap does not count as
        // drawing. From here on each change marks the drawing as newer and asks for a repaint.
        FDrawing->Canvas()->OnChange.Code = [this](TObject*) {
            FDrawingNewer = true;
            Invalidate();
        };
    } else if (FPicture->Empty() && FDrawing->Empty()) {
        // The picture was emptied after the drawing surface was made, so the surface gets the
        // control's present size again.
        FDrawing->SetSize(std::max(1, getWidth()), std::max(1, getHeight()));
        FDrawingNewer = true;
    }
    return FDrawing->Canvas();
}

void TImage::Paint() {
    SyncPicture();
    // The inherited canvas is the one that reaches the screen; Canvas() of this class would give
    // the bitmap instead.
    TCanvas* c = TGraphicControl::Canvas();
    if (FPicture->Empty()) {
        if (IsDesigning()) {
            c->Pen()->setStyle(psDash);
            c->Brush()->setStyle(bsClear);
            c->Rectangle(ClientRect());
        }
        return;
    }
    const int w = FPicture->getWidth(), h = FPicture->getHeight();
    // At its own size in the top-left corner unless told otherwise; Stretch takes precedence over
    // Center. Centring a 65 pixel wide picture in a width of 105 starts it at 20, and a picture
    // wider than the control starts at a negative x.
    TRect dest = Bounds(0, 0, w, h);
    if (FStretch)
        dest = ClientRect();
    else if (FCenter)
        dest = Bounds((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
    if (!FTransparent) {
        c->StretchDraw(dest, FPicture.get());
        return;
    }
    // The colour of the bottom-left pixel is the transparent one.
    QImage image = FPicture->Image().convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, since the loop clears this very pixel.
    const QRgb key = image.pixel(0, image.height() - 1);
    // The comparison leaves out the alpha byte. Each pixel of the key colour becomes fully
    // transparent wherever it lies, not just those connected to the corner.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    TPicture masked;
    masked.SetImage(image);
    c->StretchDraw(dest, &masked);
}

void TImage::setAutoSize(bool Value) {
    FAutoSize = Value;
    // Switching it on fits the control to the picture at once; switching it off leaves the present
    // size.
    if (Value && !FPicture->Empty()) SetBounds(getLeft(), getTop(), FPicture->getWidth(), FPicture->getHeight());
}

void TImage::setCenter(bool Value) {
    FCenter = Value;
    Invalidate();
}

void TImage::setStretch(bool Value) {
    FStretch = Value;
    Invalidate();
}

void TImage::setTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

// ---- TShape ------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
    FPen->OnChange.Code = [this](TObject*) { Invalidate(); };
    FBrush->OnChange.Code = [this](TObject*) { Invalidate(); };
    SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
    // Both handlers capture this object, so they are detached before the pen and brush are
    // destroyed.
    FPen->OnChange.Clear();
    FBrush->OnChange.Clear();
}

void TShape::setShape(TShapeType Value) {
    if (FShape == Value) return;
    FShape = Value;
    Invalidate();
}

void TShape::Paint() {
    TCanvas* c = Canvas();
    c->SetPen(FPen.get());
    c->SetBrush(FBrush.get());
    const int penWidth = FPen->getWidth();
    // The outline is moved in by half the pen width, so that a thick pen stays inside the control.
    // For a size of 65, a pen of 1 gives 0 to 65 and a pen of 3 gives 1 to 64.
    int x = penWidth / 2, y = x;
    int w = getWidth() - penWidth + 1, h = getHeight() - penWidth + 1;
    const int s = std::min(w, h);
    // These shapes use the shorter side and are centred along the longer one: an area of 100 by 40
    // gives a side of 40 that starts 30 further right.
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
    }
}

// ---- TBevel ------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::setShape(TBevelShape Value) {
    if (FShape == Value) return;
    FShape = Value;
    Invalidate();
}

void TBevel::setStyle(TBevelStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* c = Canvas();
    c->Pen()->setWidth(1);
    c->Pen()->setStyle(psSolid);
    c->Pen()->setMode(pmCopy);
    TColor color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    // The lambda reads color1 and color2 by reference when it is called, which lets the frame case
    // below change them between its two calls. R holds the last pixels, not one past them.
    auto bevelRect = [&](const TRect& R) {
        c->Pen()->setColor(color1);
        c->Polyline({QPoint(R.Left, R.Bottom), QPoint(R.Left, R.Top), QPoint(R.Right, R.Top)});
        c->Pen()->setColor(color2);
        c->Polyline({QPoint(R.Right, R.Top), QPoint(R.Right, R.Bottom), QPoint(R.Left, R.Bottom)});
    };
    auto bevelLine = [&](TColor Color, int X1, int Y1, int X2, int Y2) {
        c->Pen()->setColor(Color);
        c->MoveTo(X1, Y1);
        c->LineTo(X2, Y2);
    };
    const int w = getWidth(), h = getHeight();
    switch (FShape) {
    case bsBox: bevelRect(Rect(0, 0, w - 1, h - 1)); break;
    case bsFrame: {
        // Two one-colour rectangles, one pixel apart, make the etched frame. The one at 1,1 is
        // drawn first in the second colour; the one at 0,0 follows in the first colour and covers
        // it where they cross.
        const TColor first = color1;
        color1 = color2;
        bevelRect(Rect(1, 1, w - 1, h - 1));
        color1 = color2 = first;
        bevelRect(Rect(0, 0, w - 2, h - 2));
        break;
    }
    case bsTopLine:
        bevelLine(color1, 0, 0, w, 0);
        bevelLine(color2, 0, 1, w, 1);
        break;
    case bsBottomLine:
        // The two lines fill the last two pixel rows: for a height of 50 they are rows 48 and 49.
        bevelLine(color1, 0, h - 2, w, h - 2);
        bevelLine(color2, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        bevelLine(color1, 0, 0, 0, h);
        bevelLine(color2, 1, 0, 1, h);
        break;
    case bsRightLine:
        bevelLine(color1, w - 2, 0, w - 2, h);
        bevelLine(color2, w - 1, 0, w - 1, h);
        break;
    case bsSpacer: break;
    }
}

// ---- TSplitter ---------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    setColor(clBtnFace);
    setParentColor(true);
    SetBounds(0, 0, 3, 100);
    setAlign(alLeft);
    ApplyCursor();
}

void TSplitter::ApplyCursor() {
    const bool vertical = getAlign() == alTop || getAlign() == alBottom;
    setCursor(vertical ? crVSplit : crHSplit);
}

void TSplitter::BoundsChanged() {
    TGraphicControl::BoundsChanged();
    // The cursor depends on Align, so it is chosen again whenever the bounds change, as they
    // usually do when the splitter is aligned to another side.
    ApplyCursor();
}

void TSplitter::setBeveled(bool Value) {
    FBeveled = Value;
    Invalidate();
}

void TSplitter::setMinSize(int Value) {
    if (Value < 1) throw fw::ERangeError(QStringLiteral("MinSize must be at least 1 (%1)").arg(Value));
    // This is the smallest size a drag can give the neighbour; storing it resizes nothing.
    FMinSize = Value;
}

// Finds the control a drag resizes: the first visible sibling with the same Align whose edge meets
// the splitter exactly. For alLeft, a control at 0 with width 100 matches a splitter at 100, while
// a gap of one pixel rules it out. Alignments other than the four sides never match.
TControl* TSplitter::ResizedControl() const {
    TWinControl* parent = Parent();
    if (!parent) return nullptr;
    const TAlign align = getAlign();
    for (TControl* c : parent->ControlList()) {
        if (c == this || !c->getVisible() || c->getAlign() != align) continue;
        bool touches = false;
        switch (align) {
        case alLeft: touches = c->getLeft() + c->getWidth() == getLeft(); break;
        case alRight: touches = c->getLeft() == getLeft() + getWidth(); break;
        case alTop: touches = c->getTop() + c->getHeight() == getTop(); break;
        case alBottom: touches = c->getTop() == getTop() + getHeight(); break;
        default: break;
        }
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->setColor(getColor());
    c->Brush()->setStyle(bsSolid);
    c->FillRect(ClientRect());
    if (!FBeveled) return;
    TRect r = ClientRect();
    fw::Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FDragged = ResizedControl();
    if (!FDragged) return;
    // Kept in the parent's coordinates, because the splitter itself moves during the drag. Pressed
    // at X 1 with the splitter at 100, this is 101; once the splitter is at 120, the same X gives
    // 121 and so a distance of 20.
    FDownAt = QPoint(X + getLeft(), Y + getTop());
    const bool vertical = getAlign() == alTop || getAlign() == alBottom;
    FStartSize = vertical ? FDragged->getHeight() : FDragged->getWidth();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragged || !Shift.testFlag(ssLeft)) return;
    const QPoint delta = QPoint(X + getLeft(), Y + getTop()) - FDownAt;
    // Counted from the size at the press rather than from the last move, so steps held back by
    // FMinSize do not add up. On the right and bottom sides the neighbour shrinks as the mouse
    // moves towards it, hence the minus.
    int size = FStartSize;
    switch (getAlign()) {
    case alLeft: size += delta.x(); break;
    case alRight: size -= delta.x(); break;
    case alTop: size += delta.y(); break;
    case alBottom: size -= delta.y(); break;
    default: return;
    }
    size = std::max(size, FMinSize);
    if (getAlign() == alTop || getAlign() == alBottom)
        FDragged->setHeight(size);
    else
        FDragged->setWidth(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Remembered before FDragged is cleared, so the inherited handler and OnMoved both run with
    // the drag already over. It is true for every left release that ends a drag, even one without
    // movement.
    const bool moved = FDragged && Button == mbLeft;
    if (Button == mbLeft) FDragged = nullptr;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (moved) OnMoved(this);
}

// ---- TScrollBox --------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
    setColor(clBtnFace);
    setParentColor(true);
    SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() { DestroyHandle(); }

QWidget* TScrollBox::CreateWidget(QWidget* ParentWidget) {
    QWidget* w = TWinControl::CreateWidget(ParentWidget);
    FHBar = new QScrollBar(Qt::Horizontal, w);
    FVBar = new QScrollBar(Qt::Vertical, w);
    FHBar->hide();
    FVBar->hide();
    // Each bar passes on its new value together with the present position of the other direction.
    // The widget is the context object, so the connections end with it.
    QObject::connect(FHBar.data(), &QScrollBar::valueChanged, w,
                     [this](int V) { fw::CallGuarded([&] { SetScrollPosition(V, FScrollPos.y()); }); });
    QObject::connect(FVBar.data(), &QScrollBar::valueChanged, w,
                     [this](int V) { fw::CallGuarded([&] { SetScrollPosition(FScrollPos.x(), V); }); });
    // The bars are placed once the widget has its geometry.
    QTimer::singleShot(0, w, [this] { UpdateScrollBars(); });
    return w;
}

namespace {
int BarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
}  // namespace

// The vertical bar takes from the width and the horizontal bar from the height. The results depend
// on FShowV and FShowH, so those must be up to date before anything is measured.
int TScrollBox::ClientWidth() const { return std::max(0, getWidth() - (FShowV ? BarExtent() : 0)); }

int TScrollBox::ClientHeight() const { return std::max(0, getHeight() - (FShowH ? BarExtent() : 0)); }

// The extent of the visible children as if nothing were scrolled. Scrolling really moves the
// children, so the scroll position is added back: a child at 150 with width 100 and a scroll of 50
// reaches to 300. Without visible children the result is 0 by 0.
QSize TScrollBox::ScrollRange() const {
    int right = 0, bottom = 0;
    for (TControl* c : ControlList()) {
        if (!c->getVisible()) continue;
        right = std::max(right, c->getLeft() + c->getWidth() + FScrollPos.x());
        bottom = std::max(bottom, c->getTop() + c->getHeight() + FScrollPos.y());
    }
    return {right, bottom};
}

void TScrollBox::ScrollBy(int DX, int DY) {
    if (DX == 0 && DY == 0) return;
    // Hidden children move too, so they are in the right place when shown later. FScrollPos is not
    // touched here; SetScrollPosition keeps it in step.
    for (TControl* c : ControlList()) c->SetBounds(c->getLeft() - DX, c->getTop() - DY, c->getWidth(), c->getHeight());
    Invalidate();
}

// The one place that stores the scroll position: it limits the request, moves the children by the
// difference and then sets the bars. With content 300 wide and a client width of 185, a request
// for 200 becomes 115.
void TScrollBox::SetScrollPosition(int X, int Y) {
    // Measured before FScrollPos changes, while the children's places and the position still
    // belong together.
    const QSize range = ScrollRange();
    X = std::clamp(X, 0, std::max(0, range.width() - ClientWidth()));
    Y = std::clamp(Y, 0, std::max(0, range.height() - ClientHeight()));
    if (!FAutoScroll) X = Y = 0;
    const QPoint old = FScrollPos;
    FScrollPos = QPoint(X, Y);
    ScrollBy(X - old.x(), Y - old.y());
    if (FHBar && FHBar->value() != X) {
        // Without the block, setValue would emit valueChanged and call this method again.
        QSignalBlocker block(FHBar.data());
        FHBar->setValue(X);
    }
    if (FVBar && FVBar->value() != Y) {
        QSignalBlocker block(FVBar.data());
        FVBar->setValue(Y);
    }
}

void TScrollBox::ScrollInView(TControl* Control) {
    if (!Control || Control->Parent() != this) return;
    int x = FScrollPos.x(), y = FScrollPos.y();
    if (Control->getLeft() < 0)
        x += Control->getLeft();
    else if (Control->getLeft() + Control->getWidth() > ClientWidth())
        x += std::min(Control->getLeft(), Control->getLeft() + Control->getWidth() - ClientWidth());
    if (Control->getTop() < 0)
        y += Control->getTop();
    else if (Control->getTop() + Control->getHeight() > ClientHeight())
        y += std::min(Control->getTop(), Control->getTop() + Control->getHeight() - ClientHeight());
    SetScrollPosition(x, y);
}

void TScrollBox::UpdateScrollBars() {
    // FUpdating stops a nested call while the bars are being decided and placed. During loading
    // the work is left to Loaded.
    if (FUpdating || IsLoading()) return;
    FUpdating = true;
    const QSize range = ScrollRange();
    bool showH = false, showV = false;
    if (FAutoScroll) {
        // A bar takes room from the other direction, so decide twice.
        for (int pass = 0; pass < 2; ++pass) {
            // For a box of 185 by 41, a bar of 16 and content of 180 by 100, the first pass finds
            // just the vertical bar needed; that leaves a width of 169, so the second pass adds
            // the horizontal one.
            showH = range.width() > getWidth() - (showV ? BarExtent() : 0);
            showV = range.height() > getHeight() - (showH ? BarExtent() : 0);
        }
    }
    const bool changed = showH != FShowH || showV != FShowV;
    // Stored before PlaceBars, which measures through ClientWidth and ClientHeight.
    FShowH = showH;
    FShowV = showV;
    PlaceBars();
    FUpdating = false;
    // Limits the old position to the new range, so content that has shrunk, or AutoScroll switched
    // off, brings the children back.
    SetScrollPosition(FScrollPos.x(), FScrollPos.y());
    if (changed) Invalidate();
}

void TScrollBox::PlaceBars() {
    if (!FHBar || !FVBar) return;
    const int e = BarExtent();
    const QSize range = ScrollRange();
    {
        // Setting a range can change a bar's value; with signals blocked this does not scroll, and
        // SetScrollPosition sets the value afterwards.
        QSignalBlocker bh(FHBar.data()), bv(FVBar.data());
        FHBar->setRange(0, std::max(0, range.width() - ClientWidth()));
        FHBar->setPageStep(std::max(1, ClientWidth()));
        FHBar->setSingleStep(8);
        FVBar->setRange(0, std::max(0, range.height() - ClientHeight()));
        FVBar->setPageStep(std::max(1, ClientHeight()));
        FVBar->setSingleStep(8);
    }
    // Each bar is as long as the client area, which leaves the corner free when both are shown.
    FHBar->setGeometry(0, getHeight() - e, ClientWidth(), e);
    FVBar->setGeometry(getWidth() - e, 0, e, ClientHeight());
    FHBar->setVisible(FShowH);
    FVBar->setVisible(FShowV);
    // Child controls with widgets of their own could otherwise cover the bars.
    if (FShowH) FHBar->raise();
    if (FShowV) FVBar->raise();
}

void TScrollBox::PaintWindow(TCanvas* ACanvas) {
    TWinControl::PaintWindow(ACanvas);
    if (FBorderStyle != bsNone) {
        TRect r = Rect(0, 0, getWidth(), getHeight());
        fw::Frame3D(ACanvas, r, clBtnShadow, clBtnHighlight, 1);
        fw::Frame3D(ACanvas, r, cl3DDkShadow, cl3DLight, 1);
    }
    // Children may have moved or resized since the bars were placed.
    const QSize range = ScrollRange();
    const bool needH = FAutoScroll && range.width() > ClientWidth();
    const bool needV = FAutoScroll && range.height() > ClientHeight();
    if ((needH != FShowH || needV != FShowV ||
         (FHBar && FHBar->maximum() != std::max(0, range.width() - ClientWidth())) ||
         (FVBar && FVBar->maximum() != std::max(0, range.height() - ClientHeight()))) &&
        HandleAllocated())
        QTimer::singleShot(0, Handle(), [this] { UpdateScrollBars(); });
}

void TScrollBox::BoundsChanged() {
    TWinControl::BoundsChanged();
    UpdateScrollBars();
}

void TScrollBox::Loaded() {
    TWinControl::Loaded();
    // Makes up for the calls that were skipped while loading, now that the children and their
    // bounds are known.
    UpdateScrollBars();
}

void TScrollBox::setAutoScroll(bool Value) {
    FAutoScroll = Value;
    // Switching it off hides both bars and returns the view to 0,0.
    UpdateScrollBars();
}

void TScrollBox::setBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    Invalidate();
}
