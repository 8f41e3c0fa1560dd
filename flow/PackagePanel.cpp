// The package panel: its elements, drops onto it, its editor, its snapshot and its link labels.
#include "flow/PackagePanel.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "flow/EditingTargets.h"
#include "flow/PreviewPassword.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/ExtCtrls.h"

TPackagePanel::TPackagePanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FShowProcessPanelHeight = getHeight();
    try {
        setName(QStringLiteral("MASTERPANEL"));
    } catch (const fw::Exception&) {
        // A second panel on the form keeps the name it is given.
    }
    if (FShowProcessPanelHeight < 30) FShowProcessPanelHeight = 30;
    SetControlStyle(ControlStyle() | csAcceptsControls);
    FTitleColor = 15310221;
    setColor(clSilver);
    FDescNext = QStringLiteral("NEXT");
    FDescTrue = QStringLiteral("TRUE");
    FDescFalse = QStringLiteral("FALSE");
    FDescExcept = QStringLiteral("EXCEPT");
    FDescFinally = QStringLiteral("FINALLY");
    FShowProcessFlow = true;
    FShowProcessFlowText = true;
    setWidth(300);
    setHeight(230);
    FDebugProcessFlow = false;
    FFlowRunning = false;
    // Owned by the panel rather than the form, so it is never stored.
    FSnapshotImage = new TImage(this);
    FSnapshotImage->setVisible(false);
    FSnapshotImage->SetParent(this);
}

TPackagePanel::~TPackagePanel() {
    // From here on the panel is no longer a whole package panel: its elements
    // stop remembering it.
    for (TControl* control : ControlList())
        if (auto* element = qobject_cast<ATomGraphicControls*>(control)) element->PackagePanelGoing();
    TImage* image = FSnapshotImage;
    FSnapshotImage = nullptr;
    delete image;
}

void TPackagePanel::set_PreviewPassWord(const QString& Value) {
    // The kept text is a one-way hash of the password. A form being read gives
    // the kept text back: a hash is kept as it is (unless its costs are out of
    // bounds), older scrambled text becomes the hash of its password, so the
    // check also works in a panel read at run time and the form holds a hash
    // when it is written again.
    if (IsReading()) {
        FPreviewPassWord = uwf::KeptPreviewPassword(Value);
        return;
    }
    // Otherwise the password is set in the designer only; at run time writes are ignored.
    if (!IsDesigning()) return;
    if (Value.trimmed().isEmpty())
        FPreviewPassWord.clear();
    else
        FPreviewPassWord = uwf::HashPreviewPassword(Value);
}

void TPackagePanel::set_AchieveStyle(uwf::TwfPanelAchieveStyle Value) {
    FAchieveStyle = Value;
    Invalidate();
}

namespace {
// References to components of another owner ask to be told of their removal.
void WatchFrom(TComponent* Self, TComponent* Target) {
    if (Target && Target->getOwner() != Self->getOwner()) Self->FreeNotification(Target);
}
}  // namespace

void TPackagePanel::set_STD_Error_Process(TWorkFlowOBJ* Value) {
    FSTDErrorProcess = Value;
    WatchFrom(this, Value);
}

void TPackagePanel::set_STD_Start_WorkFlowOBJ(TWorkFlowOBJ* Value) {
    FSTDStartWorkFlowOBJ = Value;
    WatchFrom(this, Value);
}

void TPackagePanel::set_STD_ErrorCode_Variable(TVariable* Value) {
    FSTDErrorCodeVariable = Value;
    WatchFrom(this, Value);
}

void TPackagePanel::set_STD_ErrorMsg_Variable(TVariable* Value) {
    FSTDErrorMsgVariable = Value;
    WatchFrom(this, Value);
}

void TPackagePanel::SetLinkLabel(QString& Field, const QString& Value, const QString& Default) {
    if (Field == Value) return;
    // A label is never empty.
    Field = Value.isEmpty() ? Default : Value;
    Invalidate();
}

void TPackagePanel::set_Title(const QString& Value) {
    if (FTitle == Value) return;
    FTitle = Value;
    Invalidate();
}

void TPackagePanel::set_Title_Color(TColor Value) {
    if (FTitleColor == Value) return;
    FTitleColor = Value;
    Invalidate();
}

void TPackagePanel::set_ShowProcessFlowText(bool Value) {
    if (FShowProcessFlowText == Value) return;
    FShowProcessFlowText = Value;
    Invalidate();
}

void TPackagePanel::set_DebugProcessFlow(bool Value) {
    if (FDebugProcessFlow == Value) return;
    FDebugProcessFlow = Value;
    if (Value) FTraceProcessFlow = false;
}

void TPackagePanel::set_TraceProcessFlow(bool Value) {
    if (FTraceProcessFlow == Value) return;
    FTraceProcessFlow = Value;
    if (Value) FDebugProcessFlow = false;
}

void TPackagePanel::set_ShowProcessFlow(bool Value) {
    if (FShowProcessFlow == Value) return;
    FShowProcessFlow = Value;
    if (Value) {
        Expand();
        return;
    }
    // Collapse to the title bar.
    FShowProcessPanelHeight = getHeight();
    TCanvas* canvas = Canvas();
    canvas->SetFont(getFont());
    setHeight(canvas->TextHeight(QStringLiteral("TEST")) + 9);
    Invalidate();
}

void TPackagePanel::Expand() {
    if (!FPreviewPassWord.trimmed().isEmpty()) {
        QPointer<TPackagePanel> self(this);
        const QString answer = fw::InputBox(QStringLiteral("Input Prieview PassWord !!"), QStringLiteral("PassWord :"),
                                            QStringLiteral("EMPTY"));
        // The preset confirmed or the box cancelled: nothing more happens. In both
        // refusals _ShowProcessFlow keeps its stored true while the panel stays collapsed.
        if (!self || answer == QLatin1String("EMPTY")) return;
        if (!uwf::CheckPreviewPassword(FPreviewPassWord, answer)) {
            fw::ShowMessage(QStringLiteral("PassWord Error !!"));
            return;
        }
    }
    BringToFront();
    setHeight(FShowProcessPanelHeight);
    Invalidate();
}

TImage* TPackagePanel::SnapshotImage() {
    if (FSnapshotStale) RefreshSnapshot();
    return FSnapshotImage;
}

void TPackagePanel::MarkSnapshotStale() {
    // A shown snapshot is on screen: it follows every paint at once.
    if (FSnapshotImage && FSnapshotImage->getVisible())
        RefreshSnapshot();
    else
        FSnapshotStale = true;
}

void TPackagePanel::RefreshSnapshot() {
    FSnapshotStale = false;
    if (!FSnapshotImage) return;
    int w = getWidth();
    int h = getHeight();
    // A panel too large for a whole drawing surface has only its shown part
    // drawn: the snapshot keeps to the same bound.
    if (qint64(w) * h > fw::MaxWholeSurfacePixels) {
        w = std::min(w, 4096);
        h = std::min(h, 4096);
    }
    FSnapshotImage->SetBounds(FSnapshotImage->getLeft(), FSnapshotImage->getTop(), w, h);
    // From (1, 1) on the panel's surface; the first row and column stay white.
    const QSize size(std::max(0, w), std::max(0, h));
    TPicture* picture = FSnapshotImage->getPicture();
    QImage image = Canvas()->CopyToImage(size, Rect(1, 1, w, h), Rect(1, 1, w, h), picture->TakeImage());
    // The windowed children (class boxes, group boxes) are windows of their own
    // over the panel's drawing; the snapshot shows them as the screen does.
    if (!image.isNull()) {
        QPainter painter(&image);
        painter.setClipRect(QRect(1, 1, w - 1, h - 1));
        for (TControl* c : ControlList()) {
            auto* win = qobject_cast<TWinControl*>(c);
            if (!win || !win->getVisible() || !win->HandleAllocated()) continue;
            win->Handle()->render(&painter, QPoint(win->getLeft(), win->getTop()), QRegion(), QWidget::DrawChildren);
        }
    }
    picture->SetImage(image);
    // The image is hidden: repainting it would only repaint this panel again.
    if (FSnapshotImage->getVisible()) FSnapshotImage->Invalidate();
}

void TPackagePanel::ElementResized(const TControl* Element) {
    if (IsLoading() || (Element && Element->IsLoading())) {
        Invalidate();
        return;
    }
    Repaint();
    // A hidden snapshot is made again when it is asked for (SnapshotImage);
    // a large panel does not keep a second copy of itself on every move.
    MarkSnapshotStale();
}

void TPackagePanel::Loaded() {
    TCustomControl::Loaded();
    Invalidate();
}

void TPackagePanel::OpenPanelEditor() {
    Repaint();
    RefreshSnapshot();
    // The dialog previews the panel as shown in its Image1.
    uwf::OpenEditor(uwf::EditorKind::PackagePanel, this, [this](TForm* Dialog) {
        if (auto* preview = qobject_cast<TImage*>(Dialog->FindComponent(QStringLiteral("Image1")))) {
            preview->getPicture()->Assign(FSnapshotImage->getPicture());
            preview->Invalidate();
        }
    });
    // The dialog had its copy; the hidden snapshot is made again when it is asked for.
    if (FSnapshotImage && !FSnapshotImage->getVisible()) {
        FSnapshotImage->getPicture()->SetImage(QImage());
        FSnapshotStale = true;
    }
}

void TPackagePanel::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    if (static_cast<TComponent*>(FSTDErrorProcess) == AComponent) FSTDErrorProcess = nullptr;
    if (static_cast<TComponent*>(FSTDStartWorkFlowOBJ) == AComponent) FSTDStartWorkFlowOBJ = nullptr;
    if (static_cast<TComponent*>(FSTDErrorCodeVariable) == AComponent) FSTDErrorCodeVariable = nullptr;
    if (static_cast<TComponent*>(FSTDErrorMsgVariable) == AComponent) FSTDErrorMsgVariable = nullptr;
}

void TPackagePanel::Resize() {
    TCustomControl::Resize();
    Invalidate();
}

void TPackagePanel::DblClick() {
    TCustomControl::DblClick();
    if (!IsDesigning()) set_ShowProcessFlow(!FShowProcessFlow);
}

void TPackagePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (IsDesigning()) {
        Repaint();
        RefreshSnapshot();
    } else if (Button == mbRight) {
        OpenPanelEditor();
    }
}

void TPackagePanel::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    Accept = true;
    auto* source = qobject_cast<TControl*>(Source);
    const int w = source ? source->getWidth() : 0;
    const int h = source ? source->getHeight() : 0;
    MoveDragRect(TRect(X - w / 2, Y - h / 2, X + w / 2, Y + h / 2));
}

void TPackagePanel::DrawDragRect() {
    TCanvas* canvas = Canvas();
    TPen* pen = canvas->Pen();
    const TPenMode oldMode = pen->getMode();
    const TColor oldColor = pen->getColor();
    pen->setStyle(psDot);
    pen->setMode(pmXor);
    pen->setColor(clWhite);
    const TRect r = FDragRect;
    canvas->MoveTo(r.Left, r.Top);
    canvas->LineTo(r.Right, r.Top);
    canvas->LineTo(r.Right, r.Bottom);
    canvas->LineTo(r.Left, r.Bottom);
    canvas->LineTo(r.Left, r.Top);
    pen->setColor(oldColor);
    pen->setStyle(psSolid);
    pen->setMode(oldMode);
}

void TPackagePanel::MoveDragRect(const TRect& Value) {
    DrawDragRect();
    FDragRect = Value;
    DrawDragRect();
}

void TPackagePanel::DragDrop(TObject* Source, int X, int Y) {
    TCustomControl::DragDrop(Source, X, Y);
    if (auto* source = qobject_cast<TControl*>(Source)) {
        source->setTop(FDragRect.Top);
        source->setLeft(FDragRect.Left);
    }
    Invalidate();
    RefreshSnapshot();
}
