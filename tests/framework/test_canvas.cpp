// Canvas pixel rules, the call trace, and the graphics objects.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetrics>
#include <QMetaProperty>
#include <QTemporaryDir>

#include "framework/graphics/Canvas.h"

namespace {

// Opaque white as QImage::pixel returns it. The alpha byte is part of the value, so the comparison
// in Set fits RGB32 images, whose pixels read back with alpha 255.
constexpr QRgb White = 0xFFFFFFFF;

// Each test gets a new white 40 x 30 image with a canvas on it. The helpers treat a pixel as drawn
// when it is no longer white, so anything painted in white is invisible to them.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() : Img(40, 30, QImage::Format_RGB32), C(&Img) { Img.fill(Qt::white); }

    bool Set(int X, int Y) const { return Img.pixel(X, Y) != White; }
    QRgb Px(int X, int Y) const { return Img.pixel(X, Y); }
    int CountSet() const {
        int n = 0;
        for (int y = 0; y < Img.height(); ++y)
            for (int x = 0; x < Img.width(); ++x) n += Set(x, y);
        return n;
    }
    // The smallest rectangle holding every changed pixel, right/bottom exclusive.
    TRect Extent() const {
        // Starts inside out, with left and top at their maximum and right and bottom at zero, so
        // the first drawn pixel sets all four sides: a lone pixel at (5,4) gives (5,4,6,5). If
        // nothing was drawn, the inverted rectangle (40,30,0,0) comes back.
        TRect r(Img.width(), Img.height(), 0, 0);
        for (int y = 0; y < Img.height(); ++y)
            for (int x = 0; x < Img.width(); ++x)
                if (Set(x, y))
                    r = TRect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                              std::max(r.Bottom, y + 1));
        return r;
    }

    // Must stay declared before the canvas, which is constructed with its address and has to be
    // destroyed first.
    QImage Img;
    TCanvas C;
};

TEST_F(CanvasTest, RectangleCoversLeftToRightMinusOneWithOutlineInside) {
    struct Case {
        TPenStyle PenStyle;
        int PenWidth;
        int Band;  // outline thickness in pixels; 0: no outline
    };
    for (Case k : {Case{psSolid, 1, 1}, Case{psSolid, 3, 3}, Case{psInsideFrame, 2, 2}, Case{psClear, 1, 0}}) {
        SCOPED_TRACE(k.PenWidth * 10 + k.PenStyle);
        Img.fill(Qt::white);
        C.Pen()->setStyle(k.PenStyle);
        C.Pen()->setWidth(k.PenWidth);
        C.Pen()->setColor(clBlack);
        C.Brush()->setColor(clRed);
        // Right and bottom are exclusive: the last column painted is 24 and the last row 19,
        // whatever the pen width. Wider outlines grow inwards.
        C.Rectangle(5, 4, 25, 20);
        EXPECT_EQ(Extent(), Rect(5, 4, 25, 20));
        // Without an outline the fill reaches the edge of the box, so the border pixels are red
        // instead of black.
        const QRgb outline = k.Band ? 0xFF000000 : 0xFFFF0000;
        EXPECT_EQ(Px(5, 10), outline);
        EXPECT_EQ(Px(24, 10), outline);
        EXPECT_EQ(Px(12, 19), outline);
        if (k.Band) {
            // With a band of 3, columns 5 to 7 are black and column 8 is the first red one. On the
            // right the outline takes 22 to 24, so 21 is red again.
            EXPECT_EQ(Px(5 + k.Band - 1, 10), 0xFF000000u);
            EXPECT_EQ(Px(5 + k.Band, 10), 0xFFFF0000u);
            EXPECT_EQ(Px(24 - k.Band, 10), 0xFFFF0000u);
        }
        EXPECT_EQ(Px(15, 12), 0xFFFF0000u);
    }
}

TEST_F(CanvasTest, LineLeavesOutItsEndPoint) {
    struct Case {
        int X0, Y0, X1, Y1;
    };
    for (Case k : {Case{2, 3, 20, 3}, Case{20, 3, 2, 3}, Case{5, 1, 5, 25}, Case{1, 1, 21, 21}, Case{30, 2, 4, 15},
                   Case{3, 28, 9, 2}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2 -> %3,%4").arg(k.X0).arg(k.Y0).arg(k.X1).arg(k.Y1).toStdString());
        Img.fill(Qt::white);
        C.MoveTo(k.X0, k.Y0);
        C.LineTo(k.X1, k.Y1);
        EXPECT_TRUE(Set(k.X0, k.Y0));
        EXPECT_FALSE(Set(k.X1, k.Y1));
        // One pixel for each step along the longer axis, with the end point left out: from (30,2)
        // to (4,15) the distances are 26 and 13, so 26 pixels are expected.
        EXPECT_EQ(CountSet(), std::max(std::abs(k.X1 - k.X0), std::abs(k.Y1 - k.Y0)));
        // The pen still moves to the end point it did not paint, so a following LineTo starts
        // there and paints it.
        EXPECT_EQ(C.PenPos(), QPoint(k.X1, k.Y1));
    }
}

TEST_F(CanvasTest, ThinStyledPensKeepTheirOnePixelPatterns) {
    struct Case {
        TPenStyle Style;
        const char* Pattern;  // the first pixels of a horizontal line, '#' drawn
    };
    // Run lengths in pixels: dot is 3 on and 3 off; dash is 18 on and 6 off; dash-dot is 9 on, 6
    // off, 3 on, 6 off; dash-dot-dot is 9 on followed by gaps and dots of 3.
    for (Case k : {Case{psDot, "###...###...###"}, Case{psDash, "##################......###"},
                   Case{psDashDot, "#########......###......##"}, Case{psDashDotDot, "#########...###...###...##"}}) {
        SCOPED_TRACE(k.Pattern);
        Img.fill(Qt::white);
        C.Pen()->setStyle(k.Style);
        C.MoveTo(0, 0);
        // Covers pixels 0 to 38, which is longer than the longest pattern compared, and the
        // pattern starts at the first pixel of the line.
        C.LineTo(39, 0);
        QString got;
        for (int x = 0; x < static_cast<int>(strlen(k.Pattern)); ++x) got += Set(x, 0) ? '#' : '.';
        EXPECT_EQ(got.toStdString(), k.Pattern);
    }
}

TEST_F(CanvasTest, XorAndNotOutlinesDrawnTwiceRestoreTheSurface) {
    // A varied picture instead of a plain one, so a pixel that was restored wrongly differs from
    // its original. The red and green factors keep within a byte: 39 * 6 is 234 and 29 * 8 is 232.
    for (int y = 0; y < Img.height(); ++y)
        for (int x = 0; x < Img.width(); ++x) Img.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    const QImage before = Img.copy();
    // The drag rectangle: XOR with white, or "not XOR" with black.
    for (auto [mode, color] : {std::pair{pmXor, clWhite}, std::pair{pmNotXor, clBlack}, std::pair{pmNot, clRed}}) {
        SCOPED_TRACE(mode);
        C.Pen()->setMode(mode);
        C.Pen()->setStyle(psDot);
        C.Pen()->setColor(color);
        // A clear brush keeps the interior out of the drawing, so only the outline is combined
        // with the picture.
        C.Brush()->setStyle(bsClear);
        C.Rectangle(3, 2, 31, 27);
        EXPECT_FALSE(Img == before);
        // All three pairs amount to inverting the colour: pmNot does so whatever the pen colour,
        // which is why red works there. The pixel at (3,2) starts as (18,16,6) and becomes
        // (237,239,249); the OR restores the alpha byte that ~ cleared.
        EXPECT_EQ(Px(3, 2), ~before.pixel(3, 2) | 0xFF000000u) << "inverted, alpha kept";
        C.Rectangle(3, 2, 31, 27);
        EXPECT_TRUE(Img == before);
        // A one-pixel-wide box shares its corner pixels between edges.
        C.Rectangle(10, 5, 11, 20);
        C.Rectangle(10, 5, 11, 20);
        EXPECT_TRUE(Img == before);
    }
}

TEST_F(CanvasTest, MsSansSerifMinus11IsThirteenPixelsHigh) {
    // The expected sizes hold for this default font only, so the test stops here if the default is
    // changed.
    ASSERT_EQ(C.Font()->getName(), QStringLiteral("MS Sans Serif"));
    ASSERT_EQ(C.Font()->getHeight(), -11);
    // A negative height is the size of the letters without the extra space in the cell, so -11
    // becomes a pixel size of 11, while TextHeight measures the whole cell of 13.
    EXPECT_EQ(C.TextHeight(QStringLiteral("TEST")), 13);
    EXPECT_EQ(C.Font()->ToQFont().pixelSize(), 11);
    EXPECT_GT(C.TextWidth(QStringLiteral("TEST")), C.TextWidth(QStringLiteral("T")));
}

TEST_F(CanvasTest, TextIsPlacedByItsCellOnASolidOrClearBrush) {
    const QString text = QStringLiteral("Hy");
    const int w = C.TextWidth(text), h = C.TextHeight(text);
    C.Font()->setColor(clBlack);

    C.Brush()->setColor(clAqua);
    C.TextOut(6, 4, text);
    // With a solid brush the whole text cell is filled, so the extent is the cell, not the ink.
    // Bounds takes a width and a height, unlike Rect, which takes right and bottom.
    EXPECT_EQ(Extent(), Bounds(6, 4, w, h));
    EXPECT_EQ(Px(6, 4), 0xFF00FFFFu);  // cell corners show the brush
    EXPECT_EQ(Px(6 + w - 1, 4 + h - 1), 0xFF00FFFFu);
    // The pen ends at the right edge of the cell on the same top line, so a second text could
    // carry on from there.
    EXPECT_EQ(C.PenPos(), QPoint(6 + w, 4));

    Img.fill(Qt::white);
    C.Brush()->setStyle(bsClear);
    C.TextOut(6, 4, text);
    // With a clear brush only the glyphs are drawn, so the ink may be smaller than the cell but
    // must not leave it.
    const TRect ink = Extent();
    EXPECT_GE(ink.Left, 6);
    EXPECT_GE(ink.Top, 4);
    EXPECT_LE(ink.Right, 6 + w);
    EXPECT_LE(ink.Bottom, 4 + h);
    // This also catches text that was not drawn at all: Extent would then report a top of 30.
    EXPECT_LT(ink.Top, 4 + 4) << "the cap height starts near the top of the cell";
    EXPECT_EQ(Px(6, 4), White);
}

TEST_F(CanvasTest, TraceRecordsEveryCallWithItsGeometry) {
    C.MoveTo(1, 1);  // before tracing: not recorded
    C.SetTraceEnabled(true);
    C.Pen()->setColor(clRed);
    C.Rectangle(0, 0, 10, 10);
    C.MoveTo(2, 3);
    C.LineTo(8, 9);
    C.Polygon({{0, 0}, {5, 0}, {5, 5}});
    C.TextOut(1, 2, QStringLiteral("it's"));
    C.Ellipse(Rect(1, 2, 3, 4));
    // Setting the pen colour gives no entry of its own. Points and rectangles are written out as
    // plain coordinates, and an apostrophe inside a text is doubled.
    EXPECT_EQ(C.TraceStrings(), QStringList({"Rectangle(0,0,10,10)", "MoveTo(2,3)", "LineTo(8,9)",
                                             "Polygon(0,0,5,0,5,5)", "TextOut(1,2,'it''s')", "Ellipse(1,2,3,4)"}));
    // Each entry keeps the pen colour of its call, so the state can be checked although the
    // strings leave it out.
    EXPECT_EQ(C.Trace().front().PenColor, clRed);
    C.ClearTrace();
    C.SetTraceEnabled(false);
    C.LineTo(0, 0);
    EXPECT_TRUE(C.Trace().empty());

    // Without a surface the calls still trace and draw nothing.
    TCanvas detached;
    detached.SetTraceEnabled(true);
    detached.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(detached.TraceStrings(), QStringList({"Rectangle(0,0,5,5)"}));
    // With no surface there is no colour to read, so Pixels answers clNone.
    EXPECT_EQ(detached.Pixels(0, 0), clNone);
}

TEST_F(CanvasTest, OriginShiftsAndClipRectLimitsDrawing) {
    C.SetOrigin(QPoint(10, 5));
    // The clip rectangle is given in shifted coordinates: (0,0,6,4) with the origin at (10,5)
    // limits drawing to (10,5,16,9) on the image.
    C.SetClipRect(Rect(0, 0, 6, 4));
    C.Brush()->setColor(clBlack);
    C.FillRect(Rect(-50, -50, 500, 500));
    EXPECT_EQ(Extent(), Rect(10, 5, 16, 9));
    // Pixels reads through the origin as well, so (0,0) is the image pixel (10,5). Column 6 is the
    // first one outside the clip and stays white.
    EXPECT_EQ(C.Pixels(0, 0), clBlack);
    EXPECT_EQ(C.Pixels(6, 0), clWhite);
    // Far-away coordinates are clipped, not walked pixel by pixel.
    C.MoveTo(-2000000000, 1);
    // The length of this line is 4,000,000,000, more than a 32-bit int can hold, so the clipping
    // has to work in a wider type than the coordinates.
    C.LineTo(2000000000, 1);
    EXPECT_EQ(C.Pixels(3, 1), clBlack);
}

TEST_F(CanvasTest, ShapesStayInsideTheirBox) {
    struct Case {
        const char* Name;
        std::function<void(TCanvas&)> Draw;
        TRect Box;
    };
    const Case cases[] = {
        {"Ellipse", [](TCanvas& c) { c.Ellipse(4, 3, 31, 22); }, Rect(4, 3, 31, 22)},
        {"RoundRect", [](TCanvas& c) { c.RoundRect(2, 2, 30, 25, 8, 8); }, Rect(2, 2, 30, 25)},
        {"FrameRect", [](TCanvas& c) { c.FrameRect(Rect(1, 1, 9, 7)); }, Rect(1, 1, 9, 7)},
        {"Polygon",
         [](TCanvas& c) {
             // A polygon paints its corner points, so the box ends one past the largest
             // coordinates: 25 and 20 give 26 and 21. The other shapes take a box whose right and
             // bottom are already exclusive.
             c.Polygon({{5, 5}, {25, 5}, {15, 20}});
         },
         Rect(5, 5, 26, 21)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Img.fill(Qt::white);
        // The fill must not be white, or Extent could not see it.
        C.Brush()->setColor(clYellow);
        k.Draw(C);
        EXPECT_EQ(Extent(), k.Box);
    }
}

TEST_F(CanvasTest, PolyBezierRefusesAWrongNumberOfPoints) {
    // A curve needs one start point and three more for each segment, so 4 points are accepted,
    // while 2 and 5 are refused with an error.
    EXPECT_THROW(C.PolyBezier({{0, 0}, {1, 1}}), fw::ERangeError);
    EXPECT_THROW(C.PolyBezier({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), fw::ERangeError);
    C.PolyBezier({{2, 20}, {10, 0}, {20, 0}, {30, 20}});
    EXPECT_TRUE(Set(2, 20));
    // As with LineTo, the end point is left out.
    EXPECT_FALSE(Set(30, 20));
    // Halfway along, the curve is at y = (20 + 3 * 0 + 3 * 0 + 20) / 8 = 5, well above the limit
    // of 12. A straight line between the ends would stay at 20.
    EXPECT_LT(Extent().Top, 12) << "the curve bends towards its control points";
}

TEST_F(CanvasTest, HatchesUseTheBrushColourOnATransparentGround) {
    // A ground that is neither white nor the brush colour shows whether the gaps of the hatch are
    // left alone or painted over.
    Img.fill(QColor(Qt::green));
    C.Pen()->setStyle(psClear);
    C.Brush()->setColor(clBlack);
    C.Brush()->setStyle(bsFDiagonal);
    C.FillRect(Rect(0, 0, 16, 16));
    int ink = 0;
    // Stops one short of the filled 16 x 16 area because each ink pixel is compared with its
    // neighbour at (x + 1, y + 1).
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const QRgb p = Px(x, y);
            // Only the brush colour and the untouched ground may appear; a blended shade would
            // mean the hatch was smoothed.
            ASSERT_TRUE(p == 0xFF000000u || p == 0xFF00FF00u);
            if (p == 0xFF000000u) {
                ++ink;
                EXPECT_EQ(Px(x + 1, y + 1), 0xFF000000u) << "a forward diagonal falls from left to right";
            }
        }
    EXPECT_GT(ink, 10);
    // Together with the lower limit this rules out both an empty and a solid fill: fewer than 112
    // of the 225 pixels may be inked.
    EXPECT_LT(ink, 15 * 15 / 2);
}

TEST_F(CanvasTest, PicturesDrawStretchAndCopy) {
    QImage src(2, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 0, 0));
    src.setPixel(1, 0, qRgb(0, 255, 0));
    src.setPixel(0, 1, qRgb(0, 0, 255));
    src.setPixel(1, 1, qRgb(0, 0, 0));
    TPicture pic;
    pic.SetImage(src);
    // Each source pixel becomes a 2 x 2 block: image columns 10 and 11 show the left source
    // column, 12 and 13 the right one. Exact colours right beside the block edges show that
    // nothing is blended.
    C.StretchDraw(Rect(10, 10, 14, 14), &pic);
    EXPECT_EQ(C.Pixels(11, 11), clRed);
    EXPECT_EQ(C.Pixels(12, 11), clLime);
    EXPECT_EQ(C.Pixels(11, 12), clBlue);
    EXPECT_EQ(C.Pixels(13, 13), clBlack);
    EXPECT_EQ(C.Pixels(14, 14), clWhite);
    C.Draw(0, 0, &pic);
    EXPECT_EQ(C.Pixels(1, 0), clLime);

    TBitmap target;
    target.SetSize(8, 8);
    // Copies between two canvases. Target column 3 comes from source column 13, which is green;
    // column 4 lies outside the copied box and keeps the white of a new bitmap.
    target.Canvas()->CopyRect(Rect(0, 0, 4, 4), &C, Rect(10, 10, 14, 14));
    EXPECT_EQ(target.Canvas()->Pixels(3, 0), clLime);
    EXPECT_EQ(target.Canvas()->Pixels(4, 0), clWhite);
}

// The same drawing on each surface format: 32-bit surfaces take the pixel
// plotter, the others the painter; the pixels must agree.
TEST(CanvasSurfaces, ThinLinesMatchOnEveryImageFormat) {
    auto draw = [](QImage::Format Format) {
        QImage img(60, 50, Format);
        img.fill(Qt::white);
        TCanvas c(&img);
        c.SetOrigin(QPoint(7, -3));
        for (const TRect& clip : {Rect(-5, 0, 40, 30), Rect(2, 6, 58, 60)}) {
            c.SetClipRect(clip);
            c.Pen()->setColor(clNavy);
            // The remainders spread the end points widely but give the same lines on every run,
            // many of them starting or ending outside the clip. For i = 1 the line goes from
            // (27,15) to (41,26).
            for (int i = 0; i < 24; ++i) {
                c.MoveTo((i * 37) % 70 - 10, (i * 23) % 65 - 8);
                c.LineTo((i * 53) % 75 - 12, (i * 31) % 60 - 5);
            }
            c.Pen()->setColor(clMaroon);
            c.Brush()->setStyle(bsClear);
            c.Polygon({{3, 3}, {40, 9}, {12, 44}, {35, 40}});
            c.Rectangle(20, 12, 55, 30);
        }
        c.ClearClipRect();
        c.Pen()->setStyle(psDot);
        c.Polyline({{0, 48}, {50, 20}, {58, 52}});
        // Brings all results to one format, since comparing images of different formats would not
        // compare just their pixels.
        return img.convertToFormat(QImage::Format_RGB32);
    };
    // The 24-bit format serves as the reference, and the two 32-bit formats must match it pixel
    // for pixel.
    const QImage painted = draw(QImage::Format_RGB888);
    EXPECT_TRUE(draw(QImage::Format_RGB32) == painted);
    EXPECT_TRUE(draw(QImage::Format_ARGB32_Premultiplied) == painted);
}

TEST(CanvasSurfaces, APaintSessionDrawsWhatSeparateCallsDraw) {
    // Two canvases on one surface (a panel and a child shifted and clipped to
    // its box), every kind of call, pen modes and clips changing in between.
    auto scene = [](QImage& Img) {
        TCanvas panel(&Img), child(&Img);
        child.SetOrigin(QPoint(30, 20));
        // Relative to the child's origin, so the child can paint only the area (30,20) to (70,50)
        // of the shared surface.
        child.SetClipRect(Rect(0, 0, 40, 30));
        panel.Brush()->setColor(clSilver);
        panel.Rectangle(0, 0, 100, 80);
        child.Brush()->setColor(clAqua);
        child.Ellipse(-5, -5, 45, 35);
        panel.Pen()->setMode(pmXor);
        panel.Pen()->setColor(clWhite);
        panel.MoveTo(0, 25);
        panel.LineTo(99, 40);
        panel.TextOut(60, 5, QStringLiteral("Free"));
        // Pen mode and width stay set on a canvas until changed, so they are put back here and
        // below before the next shapes; otherwise those would be drawn with them as well.
        panel.Pen()->setMode(pmCopy);
        panel.Pen()->setWidth(3);
        panel.Polyline({{5, 70}, {50, 60}, {95, 75}});
        panel.Pen()->setWidth(1);
        child.Font()->setStyle(fsBold);
        child.TextOut(2, 2, QStringLiteral("Clipped caption text"));
        panel.TextRect(Rect(10, 50, 40, 60), 8, 48, QStringLiteral("Boxed"));
        child.Brush()->setStyle(bsDiagCross);
        child.Brush()->setColor(clRed);
        child.FillRect(Rect(0, 0, 20, 20));
        // Reads and writes the same surface: the child's (0,0,20,20) is (30,20,50,40) on the image
        // and does not overlap the target. Inside a session this happens while the painter is
        // open.
        panel.CopyRect(Rect(70, 50, 90, 70), &child, Rect(0, 0, 20, 20));
        child.Pen()->setStyle(psDash);
        child.RoundRect(1, 1, 39, 29, 6, 6);
    };
    QImage separate(100, 80, QImage::Format_RGB32);
    separate.fill(Qt::white);
    // Run without a session first; this image is the reference for the second run.
    scene(separate);

    QImage shared(100, 80, QImage::Format_RGB32);
    shared.fill(Qt::white);
    {
        const fw::TCanvasPaintSession session(&shared);
        // Sessions on one surface may be nested. The painter is still open after the drawing and
        // must be closed once both have ended.
        const fw::TCanvasPaintSession nested(&shared);
        scene(shared);
        EXPECT_TRUE(shared.paintingActive()) << "the painter stays open for the next call";
    }
    EXPECT_FALSE(shared.paintingActive());
    EXPECT_TRUE(shared == separate);

    // A surface replaced during a session: its painter is closed first, and
    // drawing goes on on the new one.
    const fw::TCanvasPaintSession session(&shared);
    TCanvas c(&shared);
    c.FillRect(Rect(0, 0, 5, 5));
    // Has to come before the assignment below: Qt requires a painter to be ended before its image
    // is destroyed. The session and the canvas keep the address of the variable, which stays the
    // same when a new image is put into it.
    fw::TCanvasPaintSession::EndPainter(&shared);
    EXPECT_FALSE(shared.paintingActive());
    shared = QImage(10, 10, QImage::Format_RGB32);
    shared.fill(Qt::white);
    c.Brush()->setColor(clBlue);
    c.FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(c.Pixels(4, 4), clBlue);
    EXPECT_EQ(c.Pixels(5, 5), clWhite);
}

TEST(CanvasSurfaces, CopyToImageHoldsWhatABitmapsCopyRectHolds) {
    QImage surface(30, 20, QImage::Format_RGB32);
    // Every pixel gets a colour of its own, so a copy shifted by even one pixel does not compare
    // equal. The factors stay within a byte: 29 * 8 is 232 and 19 * 12 is 228.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) surface.setPixel(x, y, qRgb(x * 8, y * 12, 99));
    TCanvas c(&surface);
    struct Case {
        QSize Size;
        TRect Dest, Source;
    };
    for (const Case& k : {Case{{30, 20}, Rect(1, 1, 30, 20), Rect(1, 1, 30, 20)},
                          Case{{12, 9}, Rect(3, 2, 10, 8), Rect(20, 10, 27, 16)},
                          Case{{30, 20}, Rect(0, 0, 30, 20), Rect(5, 5, 35, 25)},   // beyond the surface
                          Case{{8, 8}, Rect(2, 2, 12, 12), Rect(0, 0, 10, 10)},     // beyond the image
                          Case{{16, 10}, Rect(0, 0, 16, 10), Rect(0, 0, 8, 5)}}) {  // stretched
        SCOPED_TRACE(k.Source.Left * 100 + k.Dest.Left);
        TBitmap expected;
        expected.SetSize(k.Size.width(), k.Size.height());
        // CopyRect on a new bitmap sets the expected result, including what the pixels outside the
        // copied box look like.
        expected.Canvas()->CopyRect(k.Dest, &c, k.Source);
        EXPECT_TRUE(c.CopyToImage(k.Size, k.Dest, k.Source) == expected.Image());
        // A previous image is reused, and one still held elsewhere is left alone.
        QImage previous(k.Size, QImage::Format_RGB32);
        previous.fill(Qt::black);
        // The two images now share their pixel data. Writing into the reused image must not reach
        // this holder, whose first pixel has to stay black.
        const QImage holder = previous;
        EXPECT_TRUE(c.CopyToImage(k.Size, k.Dest, k.Source, previous) == expected.Image());
        EXPECT_EQ(holder.pixel(0, 0), 0xFF000000u);
    }
    // A size with a zero side gives a null image, not an error.
    EXPECT_TRUE(c.CopyToImage(QSize(0, 5), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)).isNull());
}

TEST(Graphics, FontMeasuresFollowEveryChange) {
    TFont f;
    QImage device(4, 4, QImage::Format_RGB32);
    const QString text = QStringLiteral("Measured caption");
    const int base = f.TextWidth(text, &device);
    const int baseHeight = f.Metrics(&device).height();
    // The widths are compared with fresh Qt metrics, so a measure kept from before a change would
    // show up.
    EXPECT_EQ(base, QFontMetrics(f.ToQFont(), &device).horizontalAdvance(text));
    f.setHeight(-20);
    EXPECT_GT(f.TextWidth(text, &device), base);
    EXPECT_GT(f.Metrics(&device).height(), baseHeight);
    // The height goes back to its first value before bold is set, so that what follows depends on
    // the style alone.
    f.setHeight(-11);
    f.setStyle(fsBold);
    EXPECT_EQ(f.TextWidth(text, &device), QFontMetrics(f.ToQFont(), &device).horizontalAdvance(text));
    EXPECT_TRUE(f.ToQFont().bold());
    TFont other;
    // Assigning a default font undoes the bold style, and the measures must return to the first
    // ones rather than keep those of the bold font.
    f.Assign(&other);
    EXPECT_EQ(f.TextWidth(text, &device), base);
    EXPECT_FALSE(f.ToQFont().bold());
    EXPECT_EQ(f.Metrics(&device).height(), baseHeight);
}

TEST(Graphics, FontSizeHeightAndChangeNotification) {
    TFont f;
    int changes = 0;
    f.OnChange.Code = [&](TObject*) { ++changes; };
    EXPECT_EQ(f.getSize(), 8);
    f.setSize(12);
    // Points become pixels at 96 per inch, stored as a negative height: 12 * 96 / 72 is 16. The
    // default 8 points give 10.67, rounded to 11.
    EXPECT_EQ(f.getHeight(), -16);
    f.setHeight(-16);
    // Setting the height it already has does not notify again, so only the size change counts.
    EXPECT_EQ(changes, 1);
    f.setStyle(fsBold | fsUnderline);
    const QFont q = f.ToQFont();
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.underline());
    EXPECT_FALSE(q.italic());
    EXPECT_EQ(q.pixelSize(), 16);

    TFont copy;
    copy.Assign(&f);
    EXPECT_TRUE(copy == f);
    TPen pen;
    // Only an object of a fitting class can be assigned; a pen given to a font is refused with an
    // error.
    EXPECT_THROW(copy.Assign(&pen), fw::EConvertError);
}

TEST(Graphics, EnumerationsAndSetsStoreByName) {
    struct Case {
        const QMetaObject* Meta;
        const char* Property;
        int Value;
        const char* Key;
    };
    for (Case k : {Case{&TPen::staticMetaObject, "Style", psDashDot, "psDashDot"},
                   Case{&TPen::staticMetaObject, "Mode", pmNotXor, "pmNotXor"},
                   Case{&TBrush::staticMetaObject, "Style", bsDiagCross, "bsDiagCross"},
                   Case{&TFont::staticMetaObject, "Charset", CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
                   Case{&TFont::staticMetaObject, "Style", fsBold | fsStrikeOut, "fsBold|fsStrikeOut"}}) {
        SCOPED_TRACE(k.Key);
        const QMetaProperty p = k.Meta->property(k.Meta->indexOfProperty(k.Property));
        // An unknown property name gives an invalid property, which fails here before its
        // enumerator is used.
        ASSERT_TRUE(p.isEnumType());
        const QMetaEnum e = p.enumerator();
        // Sets need valueToKeys, which joins the names with a bar, while a plain enumeration has a
        // single name for its value.
        EXPECT_EQ(e.isFlag() ? e.valueToKeys(k.Value) : QByteArray(e.valueToKey(k.Value)), QByteArray(k.Key));
    }
}

TEST(Graphics, PictureDataAndFiles) {
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    TPicture pic;
    EXPECT_TRUE(pic.Empty());
    EXPECT_TRUE(pic.getData().isEmpty());
    pic.SetImage(img);
    const QByteArray png = pic.getData();
    // A PNG file starts with these four bytes. The hex escape ends at the P, which is not a hex
    // digit.
    EXPECT_TRUE(png.startsWith("\x89PNG"));

    TPicture back;
    back.setData(png);
    EXPECT_EQ(back.Image().convertToFormat(QImage::Format_RGB32), img);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    // Data carries no file name, so the BMP format has to be recognised from the bytes alone.
    back.setData(bmp);
    EXPECT_EQ(back.getWidth(), 3);
    EXPECT_THROW(back.setData(QByteArray("not an image")), fw::Exception);
    EXPECT_EQ(back.getWidth(), 3) << "a refused value leaves the picture as it was";
    // Empty data is not an error like unreadable data: it clears the picture.
    back.setData(QByteArray());
    EXPECT_TRUE(back.Empty());

    QTemporaryDir dir;
    const QString bmpFile = dir.filePath(QStringLiteral("p.bmp"));
    // The file extension picks the format: data from getData is PNG, but a name ending in .bmp
    // gives a file that starts with "BM".
    pic.SaveToFile(bmpFile);
    QFile f(bmpFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    TBitmap loaded;
    loaded.LoadFromFile(bmpFile);
    EXPECT_EQ(loaded.getHeight(), 2);
    back.Assign(&loaded);
    EXPECT_EQ(back.getWidth(), 3);
    EXPECT_THROW(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.png"))), fw::Exception);
    // An empty picture has nothing to write, so saving it is an error instead of creating an empty
    // file.
    EXPECT_THROW(TPicture().SaveToFile(dir.filePath(QStringLiteral("empty.png"))), fw::Exception);
}

}  // namespace

TEST(SurfaceImage, LargeAndSmallSurfacesDrawAndCopyAlike) {
    // 3000 x 1500 RGB32 is 18 MB: the large-surface path; 300 x 150 the ordinary one.
    for (const QSize size : {QSize(3000, 1500), QSize(300, 150), QSize(1001, 3001)}) {
        SCOPED_TRACE(size.width());
        QImage surface = fw::NewSurfaceImage(size, QImage::Format_RGB32);
        ASSERT_EQ(surface.size(), size);
        ASSERT_EQ(surface.format(), QImage::Format_RGB32);
        surface.fill(Qt::white);
        {
            TCanvas canvas(&surface);
            canvas.Brush()->setColor(clRed);
            // Paints the bottom right corner, so the last rows and columns of the surface are
            // written too. The probe five pixels in from both edges lies inside the outline, in
            // the red fill.
            canvas.Rectangle(size.width() - 20, size.height() - 10, size.width(), size.height());
        }
        EXPECT_EQ(QColor(surface.pixel(size.width() - 5, size.height() - 5)), QColor(Qt::red));
        EXPECT_EQ(QColor(surface.pixel(0, 0)), QColor(Qt::white));
        // A copy drawn on further leaves the surface alone, and outlives it.
        QImage copy = surface;
        copy.fill(Qt::blue);
        EXPECT_EQ(QColor(surface.pixel(0, 0)), QColor(Qt::white));
        // Gives up the surface's own memory. The copy must still be readable to its last pixel
        // afterwards.
        surface = QImage();
        EXPECT_EQ(QColor(copy.pixel(size.width() - 1, size.height() - 1)), QColor(Qt::blue));
    }
    EXPECT_TRUE(fw::NewSurfaceImage(QSize(0, 10), QImage::Format_RGB32).isNull());
}
