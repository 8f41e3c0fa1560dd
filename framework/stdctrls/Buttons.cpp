// The bitmap button and the speed button: glyphs, kinds, groups and staying down.
#include "framework/stdctrls/Buttons.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "framework/stdctrls/ExtCtrls.h"

namespace fw {

// Cuts the picture into NumGlyphs equal columns and copies out column Index: a picture 32 pixels
// wide with 2 glyphs gives x 0 to 15 for Index 0 and 16 to 31 for Index 1. An empty picture or an
// Index out of range gives a null image, not an exception.
QImage GlyphImage(const TPicture* Picture, int NumGlyphs, int Index) {
    if (!Picture || Picture->Empty() || NumGlyphs < 1 || Index < 0 || Index >= NumGlyphs) return {};
    const QImage& all = Picture->Image();
    // The division drops a remainder, so with 33 pixels and 2 glyphs each is 16 wide and the last
    // column is unused. Fewer pixels than glyphs gives 0, caught below.
    const int w = all.width() / NumGlyphs;
    if (w <= 0) return {};
    // The loop below writes whole QRgb values with alpha, so the copy must be in a 32-bit format
    // with an alpha channel, whatever the source had.
    QImage glyph = all.copy(Index * w, 0, w, all.height()).convertToFormat(QImage::Format_ARGB32);
    // The key comes from the whole strip, so the glyphs share one transparent colour. The mask
    // leaves alpha out of the comparison.
    const QRgb key = all.pixel(0, all.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < glyph.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    return glyph;
}

}  // namespace fw

namespace {

// What a standard kind brings with it. Caption points to a string literal, so copies of the struct
// own nothing.
struct KindInfo {
    const char* Caption;
    TModalResult Result;
    QStyle::StandardPixmap Icon;
};

// bkHelp and bkClose carry mrNone because they end no dialog through a modal result; Click does
// the closing for bkClose. bkCustom leaves the switch for the empty entry at the end.
KindInfo InfoOf(TBitBtnKind Kind) {
    switch (Kind) {
    case bkOK: return {"OK", mrOk, QStyle::SP_DialogOkButton};
    case bkCancel: return {"Cancel", mrCancel, QStyle::SP_DialogCancelButton};
    case bkHelp: return {"&Help", mrNone, QStyle::SP_DialogHelpButton};
    case bkYes: return {"&Yes", mrYes, QStyle::SP_DialogYesButton};
    case bkNo: return {"&No", mrNo, QStyle::SP_DialogNoButton};
    case bkClose: return {"&Close", mrNone, QStyle::SP_DialogCloseButton};
    case bkAbort: return {"Abort", mrAbort, QStyle::SP_DialogAbortButton};
    case bkRetry: return {"&Retry", mrRetry, QStyle::SP_DialogRetryButton};
    case bkIgnore: return {"&Ignore", mrIgnore, QStyle::SP_DialogIgnoreButton};
    case bkAll: return {"&All", mrAll, QStyle::SP_DialogYesToAllButton};
    case bkCustom: break;
    }
    return {"", mrNone, QStyle::SP_CustomBase};
}

}  // namespace

// ---- TBitBtn -----------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TPicture>()) {
    FGlyph->OnChange.Code = [this](TObject*) { ApplyGlyph(); };
}

TBitBtn::~TBitBtn() {
    // Done here, while the object is still a TBitBtn and FGlyph still exists; in a base destructor
    // both would be gone.
    DestroyHandle();
    // The handler holds this, so it is taken off before the members are destroyed.
    FGlyph->OnChange.Clear();
}

// A change to bkCustom keeps the caption, modal result, Default and Cancel of the earlier kind;
// only the icon is worked out again.
void TBitBtn::setKind(TBitBtnKind Value) {
    if (FKind == Value) return;
    FKind = Value;
    if (Value != bkCustom) {
        setDefault(Value == bkOK || Value == bkYes);
        setCancel(Value == bkCancel || Value == bkNo);
        // While loading, a caption that is already there came from the stored properties and wins
        // over the standard one.
        if (!IsLoading() || getCaption().isEmpty()) setCaption(QString::fromLatin1(InfoOf(Value).Caption));
        setModalResult(InfoOf(Value).Result);
    }
    ApplyGlyph();
}

void TBitBtn::setLayout(TButtonLayout Value) {
    FLayout = Value;
    ApplyGlyph();
}

void TBitBtn::setNumGlyphs(int Value) {
    if (Value < 1 || Value > 4) throw fw::ERangeError(QStringLiteral("NumGlyphs must be 1 to 4 (%1)").arg(Value));
    FNumGlyphs = Value;
    ApplyGlyph();
}

void TBitBtn::WidgetCreated() {
    TButton::WidgetCreated();
    // Glyph, Kind, Layout and NumGlyphs may all be set before there is a widget, when ApplyGlyph
    // does nothing, so their combined result is applied here.
    ApplyGlyph();
}

// Builds the whole icon anew from the current fields, so the setters can call it in any order. The
// picture wins over the kind's standard icon, and with neither the empty icon clears an earlier
// one.
void TBitBtn::ApplyGlyph() {
    auto* w = fw::ExistingWidget<QPushButton>(this);
    if (!w) return;
    QIcon icon;
    if (!FGlyph->Empty()) {
        const QImage up = fw::GlyphImage(FGlyph.get(), FNumGlyphs, 0);
        icon.addPixmap(QPixmap::fromImage(up), QIcon::Normal);
        // Only the first two images are handed over; with one image, Qt derives the disabled look
        // from the normal one.
        if (FNumGlyphs > 1)
            icon.addPixmap(QPixmap::fromImage(fw::GlyphImage(FGlyph.get(), FNumGlyphs, 1)), QIcon::Disabled);
        w->setIconSize(up.size());
    } else if (FKind != bkCustom) {
        icon = w->style()->standardIcon(InfoOf(FKind).Icon, nullptr, w);
        w->setIconSize(QSize(16, 16));
    }
    w->setIcon(icon);
    // A QPushButton draws its icon on the leading side, so reversing the layout direction moves
    // the glyph to the right of the caption.
    w->setLayoutDirection(FLayout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TBitBtn::Click() {
    if (FKind == bkClose) {
        if (fw::IParentForm* form = fw::ParentFormOf(this)) {
            form->CloseFromControl();
            // A Close button closes its form and sets no modal result: it runs
            // only the click handler, not TButton::Click.
            TControl::Click();  // NOLINT(bugprone-parent-virtual-call)
            return;
        }
    }
    TButton::Click();
}

// ---- TSpeedButton ------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TPicture>()) {
    FGlyph->OnChange.Code = [this](TObject*) { Invalidate(); };
    // The release inside the button makes the click (after Down is updated).
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents));
    setColor(clBtnFace);
    setParentColor(true);
    SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() { FGlyph->OnChange.Clear(); }

namespace {
// The speed buttons of the same parent and group, this one excepted.
template <class Fn>
void ForGroup(TSpeedButton* Self, Fn&& Body) {
    // Group 0 means no group, so such buttons never affect each other, even under one parent.
    if (!Self->Parent() || Self->getGroupIndex() == 0) return;
    for (TControl* c : Self->Parent()->ControlList())
        if (auto* b = qobject_cast<TSpeedButton*>(c); b && b != Self && b->getGroupIndex() == Self->getGroupIndex())
            Body(b);
}
}  // namespace

void TSpeedButton::setAllowAllUp(bool Value) {
    if (FAllowAllUp == Value) return;
    FAllowAllUp = Value;
    // Writes the field directly; calling the setter would walk the group again from each button.
    ForGroup(this, [Value](TSpeedButton* b) { b->FAllowAllUp = Value; });
}

void TSpeedButton::setGroupIndex(int Value) {
    if (FGroupIndex == Value) return;
    FGroupIndex = Value;
    GroupChanged();
}

// Restores the group rules after a new GroupIndex or after loading: a button without a group
// cannot be down, and one that arrives down puts the others up.
void TSpeedButton::GroupChanged() {
    if (IsLoading()) return;
    if (FGroupIndex == 0) {
        if (FDown) {
            FDown = false;
            Invalidate();
        }
        return;
    }
    if (FDown)
        ForGroup(this, [](TSpeedButton* b) {
            if (b->FDown) {
                b->FDown = false;
                b->Invalidate();
            }
        });
}

void TSpeedButton::setDown(bool Value) {
    // While loading, Down may be read before GroupIndex, so the value is kept and Loaded decides.
    if (FGroupIndex == 0 && !IsLoading()) Value = false;
    if (Value == FDown) return;
    if (FDown && !FAllowAllUp && !IsLoading()) return;  // the last one down stays down
    FDown = Value;
    // The others are cleared through the field, because setDown(false) would refuse on a button
    // that is down without AllowAllUp.
    if (Value && !IsLoading())
        ForGroup(this, [](TSpeedButton* b) {
            if (b->FDown) {
                b->FDown = false;
                b->Invalidate();
            }
        });
    Invalidate();
}

void TSpeedButton::Loaded() {
    TGraphicControl::Loaded();
    if (FGroupIndex == 0) FDown = false;
    GroupChanged();
}

void TSpeedButton::setFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::setLayout(TButtonLayout Value) {
    FLayout = Value;
    Invalidate();
}

void TSpeedButton::setNumGlyphs(int Value) {
    if (Value < 1 || Value > 4) throw fw::ERangeError(QStringLiteral("NumGlyphs must be 1 to 4 (%1)").arg(Value));
    FNumGlyphs = Value;
    Invalidate();
}

void TSpeedButton::setSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !getEnabled()) return;
    FMouseDown = true;
    FPressed = true;
    Invalidate();
}

// While the left button is held, leaving the control lifts it and coming back presses it again;
// FMouseDown remembers the hold in between.
void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FMouseDown) return;
    const bool inside = ClientRect().Contains(QPoint(X, Y));
    if (inside != FPressed) {
        FPressed = inside;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Worked out first, since the lines below clear FMouseDown. A release outside the button gives
    // no click.
    const bool click = Button == mbLeft && FMouseDown && ClientRect().Contains(QPoint(X, Y));
    if (Button == mbLeft) {
        FMouseDown = false;
        FPressed = false;
        Invalidate();
    }
    // Down changes before the mouse-up and click handlers run, so they read the new state.
    if (click && FGroupIndex != 0) setDown(!FDown);
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (click) Click();
}

void TSpeedButton::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    const bool sunken = FPressed || FDown;
    c->Brush()->setStyle(bsSolid);
    c->Brush()->setColor(FFlat && !sunken ? getColor() : clBtnFace);
    c->FillRect(r);
    if (!FFlat || sunken) {
        if (sunken) {
            fw::Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
            fw::Frame3D(c, r, cl3DDkShadow, cl3DLight, 1);
        } else {
            fw::Frame3D(c, r, clBtnHighlight, cl3DDkShadow, 1);
            fw::Frame3D(c, r, cl3DLight, clBtnShadow, 1);
        }
    }
    const int shift = sunken ? 1 : 0;
    int glyphIndex = 0;
    // Each state falls back to image 0 when the picture has no image for it: a pressed button with
    // 2 images shows the first.
    if (!getEnabled() && FNumGlyphs > 1)
        glyphIndex = 1;
    else if (FPressed && FNumGlyphs > 2)
        glyphIndex = 2;
    else if (FDown && FNumGlyphs > 3)
        glyphIndex = 3;
    TPicture glyph;
    glyph.SetImage(fw::GlyphImage(FGlyph.get(), FNumGlyphs, glyphIndex));
    const QString text = fw::StripAccelChars(getCaption());
    c->SetFont(getFont());
    if (!getEnabled()) c->Font()->setColor(clGrayText);
    const QSize g = glyph.Empty() ? QSize() : QSize(glyph.getWidth(), glyph.getHeight());
    const QSize t = text.isEmpty() ? QSize() : c->TextExtent(text);
    // Spacing counts only between two things, so a glyph or a caption alone is not pushed off
    // centre by it.
    const int gap = (!g.isEmpty() && !t.isEmpty()) ? FSpacing : 0;
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int totalW = horizontal ? g.width() + gap + t.width() : std::max(g.width(), t.width());
    const int totalH = horizontal ? std::max(g.height(), t.height()) : g.height() + gap + t.height();
    // Centres glyph and caption as one block, moved a pixel when sunken. In a 100 by 22 button, a
    // 16 by 16 glyph left of a 40 by 13 caption with spacing 4 makes a 60 by 16 block at (20, 3),
    // with the caption at (40, 4).
    const int x0 = (getWidth() - totalW) / 2 + shift, y0 = (getHeight() - totalH) / 2 + shift;
    QPoint gp, tp;
    switch (FLayout) {
    case blGlyphLeft:
        gp = {x0, y0 + (totalH - g.height()) / 2};
        tp = {x0 + g.width() + gap, y0 + (totalH - t.height()) / 2};
        break;
    case blGlyphRight:
        tp = {x0, y0 + (totalH - t.height()) / 2};
        gp = {x0 + t.width() + gap, y0 + (totalH - g.height()) / 2};
        break;
    case blGlyphTop:
        gp = {x0 + (totalW - g.width()) / 2, y0};
        tp = {x0 + (totalW - t.width()) / 2, y0 + g.height() + gap};
        break;
    case blGlyphBottom:
        tp = {x0 + (totalW - t.width()) / 2, y0};
        gp = {x0 + (totalW - g.width()) / 2, y0 + t.height() + gap};
        break;
    }
    if (!glyph.Empty()) c->Draw(gp.x(), gp.y(), &glyph);
    if (!text.isEmpty()) {
        // A clear brush keeps the text from painting a box over the background.
        c->Brush()->setStyle(bsClear);
        c->TextOut(tp.x(), tp.y(), text);
    }
}
