// Renders every flowchart symbol in its three fill states, one link of each
// route kind (right-angled and slanted), and each element kind onto one package
// panel, and saves it as a PNG (default docs/gallery.png).

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <functional>

#include "flow/UwfBasicOBJ.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "framework/core/Exception.h"
#include "framework/graphics/Canvas.h"
#include "render/FlowShapes.h"
#include "render/LinkLines.h"
#include "render/PanelPaint.h"

using namespace render;
using namespace uwf;

namespace {

constexpr int PanelWidth = 1280;
constexpr int PanelHeight = 1530;
constexpr int SceneWidth = 210;
constexpr int SceneHeight = 205;

// A panel surface with a second canvas that draws elements in their own coordinates,
// clipped to their bounds, as graphic controls are drawn on their parent.
class Gallery {
public:
    Gallery() : FImage(PanelWidth, PanelHeight, QImage::Format_RGB32) {
        FImage.fill(fw::ToQColor(clSilver));
        FPanel.SetDevice(&FImage);
        FElement.SetDevice(&FImage);
        FFont.setName(QStringLiteral("MS Sans Serif"));
        FFont.setHeight(-11);
    }

    void PaintPanel() {
        PanelParams P;
        P.Width = PanelWidth;
        P.Height = PanelHeight;
        P.Title = QStringLiteral("Drawing gallery");
        P.Font = &FFont;
        PaintPackagePanel(&FPanel, P);
    }

    void Heading(int X, int Y, const QString& Text) {
        FPanel.Brush()->setStyle(bsClear);
        FPanel.TextOut(X, Y, Text);
        FPanel.Brush()->setColor(clSilver);
    }

    // Paints an element at (L, T): once on a canvas without a surface to learn the
    // size it settles at, then for real at that size. Returns the final bounds.
    QRect Element(int L, int T, int W, int H, const std::function<QSize(TCanvas*, int, int)>& Paint) {
        TCanvas Probe;
        Probe.SetFont(&FFont);
        const QSize Size = Paint(&Probe, W, H);
        FElement.SetOrigin({L, T});
        FElement.SetClipRect(TRect(0, 0, Size.width(), Size.height()));
        FElement.SetFont(&FFont);
        FElement.Pen()->setColor(clBlack);
        FElement.Pen()->setWidth(1);
        FElement.Pen()->setStyle(psSolid);
        FElement.Brush()->setStyle(bsSolid);
        FElement.Brush()->setColor(clWhite);
        Paint(&FElement, Size.width(), Size.height());
        return {L, T, Size.width(), Size.height()};
    }

    QRect Node(int L, int T, int W, int H, TWorkFlowStyle Style, bool Enable = true, bool Pause = false,
               const QStringList& Descrip = {}) {
        return Element(L, T, W, H, [&](TCanvas* C, int CW, int CH) {
            ShapeParams P;
            P.Style = Style;
            P.Left = L;
            P.Top = T;
            P.Width = CW;
            P.Height = CH;
            P.FlowEnable = Enable;
            P.Pause = Pause;
            P.Descrip = Descrip;
            P.Font = &FFont;
            const ShapeSize S = PaintFlowShape(C, P);
            return QSize(S.Width, S.Height);
        });
    }

    LinkSurface Links() {
        LinkSurface S;
        S.Canvas = &FPanel;
        S.PanelColor = clSilver;
        return S;
    }

    // Copies Part onto the panel's surface at At.
    void Paste(const QImage& Part, QPoint At) {
        TPicture Picture;
        Picture.SetImage(Part);
        FPanel.Draw(At.x(), At.y(), &Picture);
    }

    TCanvas* Panel() { return &FPanel; }
    TFont* Font() { return &FFont; }
    const QImage& Image() const { return FImage; }

private:
    QImage FImage;
    TCanvas FPanel;
    TCanvas FElement;
    TFont FFont;
};

Anchors AnchorsOf(const QRect& R) { return AnchorsForBounds(R.x(), R.y(), R.width(), R.height()); }

// One link scene: a source and a target placed to take one route; lines first,
// then the symbols over the line ends.
void RouteScene(Gallery& G, int X, int Y, const QString& Name, QPoint TargetAt, bool Oblique, LinkKind Kind) {
    const QRect Source(X + 75, Y + 70, 70, 50);
    const QRect Target(X + TargetAt.x(), Y + TargetAt.y(), 70, 50);
    const TColor Colours[] = {clMaroon, clGreen, clRed, clPurple, clNavy};
    LinkParams Link;
    Link.Oblique = Oblique;
    Link.Kind = LinkKindWord(Kind);
    Link.Color = Colours[static_cast<int>(Kind)];
    Link.Source = AnchorsOf(Source);
    Link.Target = AnchorsOf(Target);
    DrawLinkLine(G.Links(), Link);
    G.Node(Source.x(), Source.y(), 70, 50, wfProcess, true, false, {QStringLiteral("from")});
    G.Node(Target.x(), Target.y(), 70, 50, wfProcess, true, false, {QStringLiteral("to")});
    G.Heading(X + 4, Y + SceneHeight - 17, Name);
}

// A strip of a real package panel, Height high below its title bar and from its
// column 1 to its outline, holding a variable, an array variable and one of each
// operation 4 pixels down, from column X on: painted, let settle at the sizes
// their paints ask for, painted again.
QImage ElementsRow(int X, int Width, int Height) {
    constexpr int Top = 30;  // below the panel's title bar
    TForm Form;
    auto* Panel = new TPackagePanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetBounds(0, 0, Width, Top + Height + 1);
    auto Place = [&](TControl* C, const char* Name, int L, int W, int H) {
        C->setName(QString::fromLatin1(Name));
        C->SetParent(Panel);
        C->SetBounds(X + L, Top + 4, W, H);
    };

    auto* Single = new TVariable(&Form);
    Place(Single, "Variable1", 0, 78, 32);
    Single->Values()->ValueItem(0)->setValue(QStringLiteral("男"));

    auto* Wheels = new TVariable(&Form);
    Place(Wheels, "Wheels", 100, 120, 40);
    Wheels->set_Color(16777088);
    Wheels->set_Desc(QStringLiteral("Wheels"));
    Wheels->set_ArrayCount(4);
    const char* const Places[] = {"FL", "FR", "RL", "RR"};
    for (int I = 0; I < 4; ++I) {
        TVariableItem* Item = Wheels->Values()->ValueItem(I);
        Item->setVariableDesc(QString::fromLatin1(Places[I]));
        Item->setValue(I < 2 ? QStringLiteral("17") : QStringLiteral("18"));
    }
    Wheels->set_Value_Index(1);

    auto* Visual = new TVisualOperation(&Form);
    Place(Visual, "VisualOperation1", 240, 140, 50);

    auto* Assign = new TProgOperation(&Form);
    Place(Assign, "ProgOperation1", 400, 140, 30);
    Assign->set_Desc(QStringLiteral("Assign speed"));
    Assign->set_Variable(Single);
    Assign->set_Exp_Def_Value(2.5);

    auto* Group = new TOperationsGroup(&Form);
    Place(Group, "OperationsGroup1", 560, 100, 40 + 3 * 13);
    Group->set_Desc(QStringLiteral("Steps"));
    Group->get_Operations()->setStrings(
        {QStringLiteral("VisualOperation1"), QStringLiteral("ProgOperation1"), QStringLiteral("Missing")});

    for (int S = 0; S < 3; ++S) {
        auto* Event = new TEventOperation(&Form);
        Place(Event, QStringLiteral("EventOperation%1").arg(S + 1).toLatin1().constData(), 680 + S * 150, 82, 35);
        Event->set_EventScope(static_cast<TArgumentScope>(S));
        Event->set_Desc(S == 0 ? QStringLiteral("NewEvent") : QString());
    }

    for (int Pass = 0; Pass < 2; ++Pass) {
        Panel->PaintSurface();
        QCoreApplication::processEvents();
    }
    Panel->PaintSurface();
    return Panel->Surface().copy(1, Top, Width - 2, Height);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    fw::RegisterFrameworkClasses();
    RegisterFlowClasses();
    const QString Out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/gallery.png");

    Gallery G;
    G.PaintPanel();

    // The 23 symbols in each fill state, 12 to a row.
    struct State {
        const char* Name;
        bool Enable, Pause;
    };
    const State States[] = {{"Enabled", true, false}, {"Paused", true, true}, {"Disabled", false, false}};
    int Y = 34;
    for (const State& S : States) {
        G.Heading(8, Y, QString::fromLatin1(S.Name));
        for (int I = 0; I < WorkFlowStyleCount; ++I) {
            const auto Style = static_cast<TWorkFlowStyle>(I);
            const QStringList Descrip = Style == wfVariant ? QStringList{QStringLiteral("(variant)")} : QStringList{};
            G.Node(8 + (I % 12) * 105, Y + 16 + (I / 12) * 76, 100, 70, Style, S.Enable, S.Pause, Descrip);
        }
        Y += 16 + 2 * 76 + 8;
    }

    // Right-angled routes; targets relative to a scene whose source sits at (75, 70).
    struct Scene {
        const char* Name;
        QPoint Target;
        bool Bends;
    };
    const Scene Scenes[] = {
        {"up-left", {0, 0}, true},
        {"straight up", {75, 0}, false},
        {"up-right", {150, 0}, true},
        {"right, from below", {150, 52}, true},
        {"right, from above", {150, 88}, true},
        {"straight right", {150, 70}, false},
        {"left, from below", {0, 52}, true},
        {"left, from above", {0, 88}, true},
        {"straight left", {0, 70}, false},
        {"down-left", {0, 135}, true},
        {"straight down", {75, 135}, false},
        {"down-right", {150, 135}, true},
    };
    G.Heading(8, Y, QStringLiteral("Right-angled routes"));
    Y += 16;
    auto KindOf = [](int I) { return static_cast<LinkKind>(I % LinkKindCount); };
    for (int I = 0; I < 12; ++I)
        RouteScene(G, 8 + (I % 6) * SceneWidth, Y + (I / 6) * SceneHeight, Scenes[I].Name, Scenes[I].Target, false,
                   KindOf(I));
    Y += 2 * SceneHeight;
    G.Heading(8, Y, QStringLiteral("Slanted routes"));
    Y += 16;
    int Slot = 0;
    for (const Scene& S : Scenes)
        if (S.Bends) {
            RouteScene(G, 8 + (Slot % 6) * SceneWidth, Y + (Slot / 6) * SceneHeight, S.Name, S.Target, true,
                       KindOf(Slot));
            ++Slot;
        }
    Y += 2 * SceneHeight + 8;

    // A variable, an array variable and each operation kind as the components
    // paint themselves on a package panel, then a flow object in picture mode.
    G.Heading(8, Y, QStringLiteral("Variables and operations"));
    const int EX = 8;
    const int EY = Y + 20;
    // The strip starts at the panel's column 1 and ends above its bottom outline.
    G.Paste(ElementsRow(EX, 1130, PanelHeight - 1 - (EY - 4)), QPoint(1, EY - 4));

    // A flow object in picture mode, with its description under it on the panel.
    TPicture Picture;
    QImage Icon(32, 24, QImage::Format_RGB32);
    Icon.fill(fw::ToQColor(clTeal));
    Picture.SetImage(Icon);
    G.Element(EX + 1140, EY, 70, 60, [&](TCanvas* C, int W, int H) {
        ShapeParams P;
        P.Left = EX + 1140;
        P.Top = EY;
        P.Width = W;
        P.Height = H;
        P.DrawPicture = true;
        P.Picture = &Picture;
        P.Descrip = {QStringLiteral("picture mode")};
        P.PanelCanvas = C->Device() ? G.Panel() : nullptr;
        PaintFlowShape(C, P);
        return QSize(W, H);
    });

    try {
        fw::SaveImageFile(G.Image(), Out);
    } catch (const fw::Exception& E) {
        std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(Out));
    return 0;
}
