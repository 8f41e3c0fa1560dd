/*
 * Lets a test paint on an in-memory image and compare the recorded drawing calls, as text, with
 * the calls it expects. Painting goes through the canvas wrapper, whose trace is then read back
 * whole or filtered by operation. The free functions build the matching expected strings.
 */
#pragma once
// A traced canvas over an image, and expected trace strings.

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <vector>

#include "framework/graphics/Canvas.h"

namespace rendertest {

struct TracedCanvas {
    // Declared before Canvas, which is given its address, so the image is built first and
    // destroyed last.
    QImage Image;
    TCanvas Canvas;

    explicit TracedCanvas(int W = 600, int H = 500) : Image(W, H, QImage::Format_RGB32) {
        // A new QImage has uninitialised pixels; filling the image directly also adds nothing to
        // the trace.
        Image.fill(Qt::white);
        Canvas.SetDevice(&Image);
        Canvas.SetTraceEnabled(true);
    }
    TCanvas* operator->() { return &Canvas; }
    TCanvas* get() { return &Canvas; }

    QStringList Calls() const { return Canvas.TraceStrings(); }
    // The calls whose operation is one of Ops.
    QStringList Calls(const QStringList& Ops) const {
        QStringList Out;
        for (const TCanvasTraceEntry& E : Canvas.Trace())
            if (Ops.contains(E.Op)) Out << E.ToString();
        return Out;
    }
    std::vector<TCanvasTraceEntry> Entries(const QString& Op) const {
        std::vector<TCanvasTraceEntry> Out;
        for (const TCanvasTraceEntry& E : Canvas.Trace())
            if (E.Op == Op) Out.push_back(E);
        return Out;
    }
    int Th(const QString& Text = QStringLiteral("TEST")) const { return Canvas.TextHeight(Text); }
    int Tw(const QString& Text) const { return Canvas.TextWidth(Text); }
};

// Expected trace strings, written the way the canvas writes them.
inline QString Call(const char* Op, std::initializer_list<int> Args) {
    QStringList Parts;
    for (int A : Args) Parts << QString::number(A);
    return QString::fromLatin1(Op) + QLatin1Char('(') + Parts.join(QLatin1Char(',')) + QLatin1Char(')');
}
inline QString Points(const char* Op, const std::vector<QPoint>& Pts) {
    // Coordinates are flattened in point order: (1,2) and (3,4) with Op "Polyline" give
    // "Polyline(1,2,3,4)".
    QStringList Parts;
    for (const QPoint& P : Pts) Parts << QString::number(P.x()) << QString::number(P.y());
    return QString::fromLatin1(Op) + QLatin1Char('(') + Parts.join(QLatin1Char(',')) + QLatin1Char(')');
}
inline QString Text(int X, int Y, const QString& S) {
    // Formatting through a real trace entry keeps the text's notation identical to the canvas's
    // own.
    TCanvasTraceEntry E;
    E.Op = QStringLiteral("TextOut");
    E.Args = {X, Y};
    E.Text = S;
    return E.ToString();
}

}  // namespace rendertest
