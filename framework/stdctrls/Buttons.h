#pragma once
// Buttons with pictures: the bitmap button (a push button with a glyph and
// standard kinds) and the speed button (a windowless button that can stay down,
// alone or in a group).

#include <QImage>
#include <memory>

#include "framework/stdctrls/StdCtrls.h"

/// The enumerations of the buttons, for Qt's meta-object system.
namespace fw::buttons {
Q_NAMESPACE

/// The standard kinds of a bitmap button; a kind other than bkCustom gives the caption and modal result.
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
Q_ENUM_NS(TBitBtnKind)

/// Where a button's glyph sits beside its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)

}  // namespace fw::buttons

using fw::buttons::TBitBtnKind;
using fw::buttons::TButtonLayout;
using enum fw::buttons::TBitBtnKind;
using enum fw::buttons::TButtonLayout;

namespace fw {
/// Glyph Index of a picture holding NumGlyphs side-by-side images, with the colour
/// of its bottom-left pixel made transparent; null when the picture is empty or
/// holds no such glyph.
QImage GlyphImage(const TPicture* Picture, int NumGlyphs, int Index);
}  // namespace fw

/// A push button with a glyph (a picture of NumGlyphs side-by-side images: up,
/// disabled, ...) and a kind that gives it a standard caption and modal result.
class TBitBtn : public TButton {
    Q_OBJECT
    Q_PROPERTY(TPicture* Glyph READ getGlyph WRITE setGlyph)
    Q_PROPERTY(fw::buttons::TBitBtnKind Kind READ getKind WRITE setKind)
    Q_CLASSINFO("default:Kind", "bkCustom")
    Q_PROPERTY(fw::buttons::TButtonLayout Layout READ getLayout WRITE setLayout)
    Q_CLASSINFO("default:Layout", "blGlyphLeft")
    Q_PROPERTY(int NumGlyphs READ getNumGlyphs WRITE setNumGlyphs)
    Q_CLASSINFO("default:NumGlyphs", "1")
    Q_PROPERTY(int Spacing READ getSpacing WRITE setSpacing)
    Q_CLASSINFO("default:Spacing", "4")

public:
    /// Creates a button owned by AOwner, of kind bkCustom, without a glyph.
    Q_INVOKABLE explicit TBitBtn(TComponent* AOwner = nullptr);
    ~TBitBtn() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TPicture* getGlyph() const { return FGlyph.get(); }
    void setGlyph(TPicture* Value) { FGlyph->Assign(Value); }
    TBitBtnKind getKind() const { return FKind; }
    /// A standard kind sets Default, Cancel, ModalResult and (unless a stored
    /// caption came first) the caption, and shows the kind's standard glyph
    /// when Glyph is empty.
    void setKind(TBitBtnKind Value);
    TButtonLayout getLayout() const { return FLayout; }
    /// Glyph left or right of the caption (top and bottom show it left).
    void setLayout(TButtonLayout Value);
    int getNumGlyphs() const { return FNumGlyphs; }
    /// 1 to 4: up, disabled, clicked, down images side by side.
    void setNumGlyphs(int Value);
    int getSpacing() const { return FSpacing; }
    void setSpacing(int Value) { FSpacing = Value; }
    ///@}

    /// bkClose closes the parent form; then as TButton.
    void Click() override;

protected:
    void WidgetCreated() override;

private:
    void ApplyGlyph();

    std::unique_ptr<TPicture> FGlyph;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    int FNumGlyphs = 1;
    int FSpacing = 4;
};

/// A flat graphic button with a glyph, optionally in a group of which one stays down.
class TSpeedButton : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(bool AllowAllUp READ getAllowAllUp WRITE setAllowAllUp)
    Q_CLASSINFO("default:AllowAllUp", "False")
    Q_PROPERTY(int GroupIndex READ getGroupIndex WRITE setGroupIndex)
    Q_CLASSINFO("default:GroupIndex", "0")
    Q_PROPERTY(bool Down READ getDown WRITE setDown)
    Q_CLASSINFO("default:Down", "False")
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_CLASSINFO("default:Caption", "")
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_CLASSINFO("default:Enabled", "True")
    Q_PROPERTY(bool Flat READ getFlat WRITE setFlat)
    Q_CLASSINFO("default:Flat", "False")
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(TPicture* Glyph READ getGlyph WRITE setGlyph)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "")
    Q_PROPERTY(fw::buttons::TButtonLayout Layout READ getLayout WRITE setLayout)
    Q_CLASSINFO("default:Layout", "blGlyphLeft")
    Q_PROPERTY(int NumGlyphs READ getNumGlyphs WRITE setNumGlyphs)
    Q_CLASSINFO("default:NumGlyphs", "1")
    Q_PROPERTY(bool ParentFont READ getParentFont WRITE setParentFont)
    Q_CLASSINFO("default:ParentFont", "True")
    Q_PROPERTY(bool ShowHint READ getShowHint WRITE setShowHint)
    Q_CLASSINFO("default:ShowHint", "False")
    Q_PROPERTY(int Spacing READ getSpacing WRITE setSpacing)
    Q_CLASSINFO("default:Spacing", "4")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(TNotifyEvent OnClick READ getOnClick WRITE setOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ getOnDblClick WRITE setOnDblClick)
    Q_PROPERTY(TMouseEvent OnMouseDown READ getOnMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(TMouseMoveEvent OnMouseMove READ getOnMouseMove WRITE setOnMouseMove)
    Q_PROPERTY(TMouseEvent OnMouseUp READ getOnMouseUp WRITE setOnMouseUp)

public:
    /// Creates a speed button owned by AOwner.
    Q_INVOKABLE explicit TSpeedButton(TComponent* AOwner = nullptr);
    ~TSpeedButton() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getAllowAllUp() const { return FAllowAllUp; }
    /// Shared by the whole group.
    void setAllowAllUp(bool Value);
    int getGroupIndex() const { return FGroupIndex; }
    void setGroupIndex(int Value);
    bool getDown() const { return FDown; }
    /// Only a button of a group (GroupIndex > 0) stays down; putting one down
    /// puts the others of its group up; the last one down comes up only when
    /// AllowAllUp.
    void setDown(bool Value);
    bool getFlat() const { return FFlat; }
    void setFlat(bool Value);
    TPicture* getGlyph() const { return FGlyph.get(); }
    void setGlyph(TPicture* Value) { FGlyph->Assign(Value); }
    TButtonLayout getLayout() const { return FLayout; }
    void setLayout(TButtonLayout Value);
    int getNumGlyphs() const { return FNumGlyphs; }
    void setNumGlyphs(int Value);
    int getSpacing() const { return FSpacing; }
    void setSpacing(int Value);
    ///@}

    /// Pressed by the mouse right now.
    bool Pressed() const { return FPressed; }

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Loaded() override;

private:
    void GroupChanged();

    std::unique_ptr<TPicture> FGlyph;
    bool FAllowAllUp = false;
    int FGroupIndex = 0;
    bool FDown = false;
    bool FFlat = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FNumGlyphs = 1;
    int FSpacing = 4;
    bool FPressed = false;
    bool FMouseDown = false;
};
