// Dispositors: the table rows and the two-frame comparison with its
// dispositor substitutes, built without painting; then the cells on a
// recording canvas and both grids of a computed chart as pictures.
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "Dispositores.h"
#include "GlyphImages.h"
#include "JPLEngine.h"
#include "NumText.h"
#include "RecordingCanvas.h"
#include "WheelFixtures.h"

namespace {

struct Clean {
    Clean() {
        Dispositores::Reset();
        NumText::SetScreenDecimalSeparator(',');
    }
    ~Clean() {
        Dispositores::Reset();
        NumText::SetScreenDecimalSeparator('.');
    }
};

TVector Vec(Byte a, Byte tipoB, Byte b, Byte aspecto, Byte marco, float desv = 0.5f) {
    TVector v;
    v.TipoA = 0, v.IndiceA = a, v.TipoB = tipoB, v.IndiceB = b;
    v.Aspecto = aspecto, v.Marco = marco, v.Desviacion = desv;
    return v;
}

// Venus at 5 (Aries, ruled by Mars), Mars at 35, Saturn at 95; ascensional
// positions one degree on (FixedChart). Venus-Saturn is a square; Mars
// stands between them and is sextile Saturn in the ascensional frame.
TCartaData SubstituteChart() {
    auto b = SpreadBodies();
    b[3] = 5;   // Venus
    b[4] = 35;  // Mars
    b[6] = 95;  // Saturn
    return FixedChart(0, b);
}

TEST(DispositorRows, SignDegreeAndRulers) {
    Clean c;
    auto b = SpreadBodies();
    b[0] = 0;         // Sun at exactly 0
    b[1] = 29.99999;  // Moon: carries reach 30
    b[2] = 45.5;
    b[3] = std::numeric_limits<double>::quiet_NaN();  // Venus unusable
    b[4] = 2e9;                                       // Mars beyond any chart
    const TCartaData chart = FixedChart(0, b);
    std::array<TFilaDisp, 12> rows{};
    Dispositores::BuildDispositorRows(chart.Planetas, rows);
    struct {
        int p, sign;
        const char* text;
    } cases[] = {{1, 11, "29° 59' 59\""},
                 {2, 0, "29° 59' 59\""},
                 {3, 1, "15° 30' 00\""},
                 {11, 10, "05° 00' 00\" Rx"}};
    for (const auto& k : cases) {
        const TFilaDisp& r = rows[static_cast<size_t>(k.p - 1)];
        EXPECT_EQ(r.Valida, 1) << k.p;
        EXPECT_EQ(r.Signo, k.sign) << k.p;
        EXPECT_EQ(r.TextoGrado, k.text) << k.p;
        Integer r1, r2, n;
        ComunData::RegentesDeSigno(k.sign, r1, r2, n);
        EXPECT_EQ((std::array{r.Regente1, r.Regente2, r.NumRegentes}), (std::array{r1, r2, n}));
    }
    EXPECT_EQ(rows[10].Retrogrado, 1);
    EXPECT_EQ(rows[3].Valida, 0);
    EXPECT_EQ(rows[4].Valida, 0);
    EXPECT_EQ(rows[4].TextoGrado, "");

    // No room or too few bodies: the output stays as it was.
    std::array<TFilaDisp, 11> small{};
    Dispositores::BuildDispositorRows(chart.Planetas, small);
    EXPECT_EQ(small[0].Valida, 0);
    TCartaData few = chart;
    few.Planetas.resize(12);
    std::array<TFilaDisp, 12> untouched{};
    Dispositores::BuildDispositorRows(few.Planetas, untouched);
    EXPECT_EQ(untouched[2].Valida, 0);
}

TEST(DispositorRows, GridTextsAndTooFewBodies) {
    Clean c;
    TStringGrid grid;
    Dispositores::InitGrids(&grid, nullptr);
    EXPECT_EQ((std::array{grid.ColCount(), grid.RowCount(), grid.FixedRows(), grid.FixedCols()}),
              (std::array{4, 13, 1, 0}));
    EXPECT_EQ(grid.Cell(2, 0), "Grado en signo");
    // The given widths are the least; a column grows to its widest text.
    EXPECT_TRUE(AtLeast(std::array{grid.ColWidth(0), grid.ColWidth(1), grid.ColWidth(2), grid.ColWidth(3)}, {60, 56, 100, 80}));
    EXPECT_TRUE(grid.Options() & goTabs);
    auto b = SpreadBodies();
    b[1] = std::numeric_limits<double>::quiet_NaN();
    Dispositores::FillDispositorGrid(&grid, FixedChart(0, b).Planetas);
    EXPECT_EQ(grid.Cell(2, 1), "05° 00' 00\"");
    EXPECT_EQ(grid.Cell(0, 1) + grid.Cell(1, 1) + grid.Cell(3, 1), "");
    EXPECT_EQ(grid.Cell(2, 2), "");  // invalid row: empty
    EXPECT_EQ(Dispositores::Estado().Filas[0].Planeta, 1);
    TCartaData few = FixedChart(0, SpreadBodies());
    few.Planetas.resize(5);
    Dispositores::FillDispositorGrid(&grid, few.Planetas);
    EXPECT_EQ(grid.Cell(2, 1), "05° 00' 00\"");
}

TEST(DispositorComparison, HalvesMarkersAndSubstitutes) {
    Clean c;
    const TCartaData chart = SubstituteChart();
    const TVectores vs = {
        Vec(4, 0, 7, 6, 0, 0.25f),  // Venus square Saturn, ecliptic only: substitute
        Vec(1, 0, 2, 0, 0),         // Sun-Moon conjunction, ecliptic only: never substituted
        Vec(3, 1, 10, 6, 1),        // Mercury-MC, ascensional only
        Vec(6, 0, 8, 4, 1, 1.5f),   // Jupiter-Uranus in both frames
        Vec(6, 0, 8, 4, 0, -0.75f), Vec(6, 0, 8, 4, 0, 9.0f),  // a repeated key adds no row
        Vec(0, 0, 8, 4, 0),                                    // unusable index: skipped
    };
    std::array<TFilaComp, 8> rows{};
    int count = 0;
    Dispositores::BuildCompRows(vs, chart.Planetas, chart.CasasAR, count, rows, WideOrbs(),
                                chart.Casas);
    ASSERT_EQ(count, 4);
    // Sorted by end A, then end B (cusps after bodies), then angle.
    EXPECT_EQ((std::array{rows[0].Ecliptica.IndiceA, rows[1].Ascensional.IndiceA,
                          rows[2].Ecliptica.IndiceA, rows[3].Ecliptica.IndiceA}),
              (std::array{1, 3, 4, 6}));

    const TFilaComp& conj = rows[0];
    EXPECT_EQ(conj.Ascensional.Valida, 0);
    EXPECT_EQ(conj.PorDispositor, 0);

    const TFilaComp& ascOnly = rows[1];
    EXPECT_EQ(ascOnly.Ecliptica.Valida, 0);
    EXPECT_EQ(ascOnly.Ascensional.TipoB, 1);
    EXPECT_EQ(ascOnly.Ascensional.Angulo, 90);
    // Cusp 10 lies at 270 ecliptic, 272 on the right-ascension circle.
    EXPECT_EQ(ascOnly.Ascensional.SignoB, 9);
    EXPECT_EQ(ascOnly.Ascensional.TextoB, "02° 00' 00\"");

    const TFilaComp& sub = rows[2];
    EXPECT_EQ(sub.PorDispositor, 1);
    EXPECT_EQ(
        (std::array{sub.Ascensional.IndiceA, sub.Ascensional.IndiceB, sub.Ascensional.Aspecto}),
        (std::array{5, 7, 4}));
    EXPECT_EQ(sub.Ascensional.Angulo, 60);
    EXPECT_FLOAT_EQ(sub.Ascensional.Desviacion, 0);
    EXPECT_EQ(sub.Ascensional.TextoA, "06° 00' 00\"");  // Mars's ascensional position 36
    EXPECT_FLOAT_EQ(sub.Ecliptica.Desviacion, 0.25f);

    const TFilaComp& both = rows[3];
    EXPECT_FLOAT_EQ(both.Ecliptica.Desviacion, -0.75f);  // the first ecliptic vector of the key
    EXPECT_FLOAT_EQ(both.Ascensional.Desviacion, 1.5f);

    // A full output array stops the rows.
    std::array<TFilaComp, 2> two{};
    Dispositores::BuildCompRows(vs, chart.Planetas, chart.CasasAR, count, two, WideOrbs(),
                                chart.Casas);
    EXPECT_EQ(count, 2);
}

TEST(DispositorComparison, SubstituteSearchRules) {
    Clean c;
    TCartaData chart = SubstituteChart();
    const TTablasOrbes orbs = WideOrbs();
    TMediaComp h;
    // The ruler must stand between the ends (the Moon, ruler of Saturn's sign, kept away).
    chart.Planetas[2].PosicionAscensional = 200;
    chart.Planetas[5].PosicionAscensional = 156;  // Mars beyond Saturn, still sextile to it
    EXPECT_FALSE(Dispositores::FindDispositorSubstitute(4, 0, 7, chart.Planetas, chart.CasasAR,
                                                        chart.Casas, orbs, h));
    // Through B's sign: Saturn in Cancer is ruled by the Moon, sextile Venus and between.
    chart.Planetas[2].PosicionAscensional = 66;
    ASSERT_TRUE(Dispositores::FindDispositorSubstitute(4, 0, 7, chart.Planetas, chart.CasasAR,
                                                       chart.Casas, orbs, h));
    EXPECT_EQ((std::array{h.IndiceA, h.TipoB, h.IndiceB, h.Aspecto}), (std::array{4, 0, 2, 4}));
    // A cusp end: its stored sign's ruler, when unset the sign of its longitude.
    TCartaData cusp = SubstituteChart();
    cusp.CasasAR[4].Longitud = 96;              // cusp 4 on the circle, square Venus
    cusp.Casas[4].Longitud = 95;                // Cancer
    cusp.Planetas[2].PosicionAscensional = 36;  // the Moon, ruler of Cancer: semisextile Venus
    ASSERT_TRUE(Dispositores::FindDispositorSubstitute(4, 1, 4, cusp.Planetas, cusp.CasasAR,
                                                       cusp.Casas, orbs, h));
    EXPECT_EQ((std::array{h.TipoA, h.IndiceA, h.TipoB}),
              (std::array{0, 5, 1}));            // Mars first: it rules Venus's sign
    cusp.Planetas[5].PosicionAscensional = 200;  // Mars out of the way
    ASSERT_TRUE(Dispositores::FindDispositorSubstitute(4, 1, 4, cusp.Planetas, cusp.CasasAR,
                                                       cusp.Casas, orbs, h));
    EXPECT_EQ((std::array{h.IndiceA, h.TipoB, h.IndiceB, h.Aspecto}), (std::array{4, 0, 2, 2}));
    // Bad ends: nothing.
    EXPECT_FALSE(Dispositores::FindDispositorSubstitute(13, 0, 7, chart.Planetas, chart.CasasAR,
                                                        chart.Casas, orbs, h));
    EXPECT_FALSE(
        Dispositores::FindDispositorSubstitute(4, 1, 4, chart.Planetas, {}, chart.Casas, orbs, h));
}

TEST(DispositorComparison, GridTextsAndEmptyChart) {
    Clean c;
    TStringGrid grid;
    Dispositores::InitGrids(nullptr, &grid);
    EXPECT_EQ(grid.ColCount(), 9);
    EXPECT_EQ(grid.Cell(0, 0), "Carta Ecliptica");
    EXPECT_EQ(grid.Cell(5, 0), "Carta Ascensional");
    const TCartaData chart = SubstituteChart();
    const TVectores vs = {Vec(4, 0, 7, 6, 0, 0.25f), Vec(3, 1, 10, 6, 1, -1.126f),
                          Vec(6, 0, 8, 4, 1, 1.5f), Vec(6, 0, 8, 4, 0, 0.757f)};
    Dispositores::FillDispCompGrid(&grid, vs, chart.Planetas, WideOrbs(), chart.CasasAR,
                                   chart.Casas);
    ASSERT_EQ(grid.RowCount(), 4);
    auto row = [&](int r) {
        std::array<std::string, 9> t;
        for (int k = 0; k < 9; ++k) t[static_cast<size_t>(k)] = grid.Cell(k, r);
        return t;
    };
    using R = std::array<std::string, 9>;
    EXPECT_EQ(row(1), (R{"", "", "", "", "", "", "90°", "", "-1,13°"}));
    EXPECT_EQ(row(2), (R{"", "90°", "", "0,25°", "D", "", "60°", "", "0,00°"}));
    EXPECT_EQ(row(3), (R{"", "60°", "", "0,76°", "=>", "", "60°", "", "1,50°"}));
    // No vectors: one empty data row.
    Dispositores::FillDispCompGrid(&grid, {}, chart.Planetas, WideOrbs(), chart.CasasAR,
                                   chart.Casas);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Dispositores::Estado().NumComp, 0);
    EXPECT_EQ(row(1), R{});
}

TEST(DispositorLookups, AscensionalOrDispositorAndAspect) {
    Clean c;
    const TCartaData chart = SubstituteChart();
    const TTablasOrbes orbs = WideOrbs();
    const TVectores vs = {Vec(4, 0, 7, 6, 0), Vec(3, 1, 10, 6, 1, -1.25f)};
    int k, flag, pa, pb;
    double dev;
    auto find = [&](int a, int b, double limit, double ref, int aspect) {
        return Dispositores::FindAscensionalOrDispositor(vs, a, b, orbs, chart.CasasAR, chart.Casas,
                                                         chart.Planetas, limit, ref, aspect, k, dev,
                                                         flag, pa, pb);
    };
    // Frame 1, either order; the cusp is point 22.
    ASSERT_TRUE(find(22, 3, 999, 0, 6));
    EXPECT_EQ((std::array{k, flag, pa, pb}), (std::array{6, 0, 3, 22}));
    EXPECT_DOUBLE_EQ(dev, -1.25);
    EXPECT_FALSE(find(3, 22, 1.0, 0.5, 6));  // beyond the orb limit
    EXPECT_FALSE(find(3, 22, 1.0, 2.0, 6));  // limit below the reference
    // The substitute, with its ends as points.
    ASSERT_TRUE(find(7, 4, 999, 0, 6));
    EXPECT_EQ((std::array{k, flag, pa, pb}), (std::array{4, 1, 5, 7}));
    EXPECT_FALSE(find(7, 4, 999, 0, 0));  // a conjunction is never substituted
    for (auto bad :
         {std::array{0, 4, 6}, std::array{25, 4, 6}, std::array{4, 4, 6}, std::array{7, 4, 13}}) {
        EXPECT_FALSE(find(bad[0], bad[1], 999, 0, bad[2]));
        EXPECT_EQ(k, -1);
        EXPECT_EQ(dev, 999);
    }

    Single d;
    EXPECT_TRUE(Dispositores::FindAspect(0, orbs, 10, 71.5, k, d));
    EXPECT_EQ(k, 4);
    EXPECT_FLOAT_EQ(d, 1.5f);
    EXPECT_TRUE(Dispositores::FindAspect(12, orbs, 350, 5, k, d));  // across 0: 15 apart
    EXPECT_EQ(k, 1);
    EXPECT_FALSE(Dispositores::FindAspect(13, orbs, 10, 70, k, d));
    TTablasOrbes narrow;
    narrow.TPA.fill(0.5L);
    EXPECT_FALSE(Dispositores::FindAspect(0, narrow, 10, 17, k, d));
    EXPECT_EQ(k, -1);
    EXPECT_EQ(d, 0);
}

TEST(DispositorLookups, SidePanelRows) {
    auto b = SpreadBodies();
    b[0] = 29.5;  // Aries ecliptic, Taurus ascensional (30.5)
    b[2] = std::numeric_limits<double>::quiet_NaN();
    const TCartaData chart = FixedChart(0, b);
    std::array<TFilaDispositor, 12> ecl, asc;
    Dispositores::ComputeDispositorRows(chart, false, ecl);
    Dispositores::ComputeDispositorRows(chart, true, asc);
    Integer r1, r2, n;
    ComunData::RegentesDeSigno(ComunData::cAries, r1, r2, n);
    EXPECT_EQ((std::array{ecl[0].Valida, Byte(ecl[0].Regente1), Byte(ecl[0].NumRegentes)}),
              (std::array{Byte(1), Byte(r1), Byte(n)}));
    ComunData::RegentesDeSigno(ComunData::cTauro, r1, r2, n);
    EXPECT_EQ(asc[0].Regente1, r1);
    EXPECT_EQ(ecl[2].Valida, 0);
    TCartaData few = chart;
    few.Planetas.resize(3);
    Dispositores::ComputeDispositorRows(few, false, ecl);
    EXPECT_EQ(ecl[0].Valida, 0);
}

struct Drawn {
    RuedaDefaults d;
    Clean c;
    TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid disp, comp;
    TRecordingCanvas rec;
    Drawn() {
        Rueda::RuedaCfg.UseWindowsGlyphs = false;  // glyphs from the image list
        Dispositores::InitGrids(&disp, &comp);
        const TCartaData chart = SubstituteChart();
        Dispositores::FillDispositorGrid(&disp, chart.Planetas);
        Dispositores::FillDispCompGrid(
            &comp,
            {Vec(4, 0, 7, 6, 0), Vec(3, 1, 10, 6, 1), Vec(6, 0, 8, 4, 1), Vec(6, 0, 8, 4, 0)},
            chart.Planetas, WideOrbs(), chart.CasasAR, chart.Casas);
        disp.SetCanvas(&rec);
        comp.SetCanvas(&rec);
    }
    size_t Glyphs() const {
        return rec.Of(TRecordedOp::Stretch).size() + rec.Of(TRecordedOp::Draw).size();
    }
    // A picture glyph measures 20 (within 19..the 20-pixel row): its 17-pixel
    // picture sits one pixel into the box.
    std::vector<int> BoxLefts() const {
        std::vector<int> x;
        for (const auto& op : rec.Of(TRecordedOp::Draw)) x.push_back(op.a - 1);
        return x;
    }
};

TEST(DispositorCells, DispositorTable) {
    Drawn t;
    // The retrograde node: degree text without " Rx" at left + 4, then the mark in maroon.
    Dispositores::DrawDispositorCell(&t.disp, &t.glyphs, 2, 11, {117, 231, 217, 251}, 0);
    auto texts = t.rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QString::fromUtf8("05° 00' 00\""));
    EXPECT_EQ((std::pair{texts[0].a, texts[0].b}), (std::pair{121, 231 + 3}));
    EXPECT_EQ(texts[1].text, "Rx");
    EXPECT_EQ(texts[1].font.Color, clMaroon);
    EXPECT_GE(texts[1].a, 121 + 11 * 7 + 3);
    // A direct body: plain cell text at left + 2, and the focus frame last.
    t.rec.ops.clear();
    Dispositores::DrawDispositorCell(&t.disp, &t.glyphs, 2, 1, {117, 21, 217, 41}, gdFocused);
    EXPECT_EQ(t.rec.Of(TRecordedOp::Text).at(0).a, 119);
    EXPECT_EQ(t.rec.ops.back().kind, TRecordedOp::Rectangle);
    EXPECT_EQ(t.rec.ops.back().pen.Style, TPenStyle::Dot);
    // Glyph cells: one picture each; none without the image list.
    t.rec.ops.clear();
    Dispositores::DrawDispositorCell(&t.disp, &t.glyphs, 0, 4, {0, 81, 60, 101}, 0);
    Dispositores::DrawDispositorCell(&t.disp, &t.glyphs, 1, 4, {61, 81, 117, 101}, 0);
    EXPECT_EQ(t.Glyphs(), 2u);
    t.rec.ops.clear();
    Dispositores::DrawDispositorCell(&t.disp, nullptr, 0, 4, {0, 81, 60, 101}, 0);
    Dispositores::DrawDispositorCell(&t.disp, nullptr, 3, 4, {218, 81, 298, 101}, 0);
    EXPECT_EQ(t.Glyphs(), 0u);
}

TEST(DispositorCells, TwoRulersSideBySideCentred) {
    Drawn t;
    // A body of the fixture in a sign with two rulers, found from the rows.
    int row = -1;
    for (int p = 1; p <= 12; ++p)
        if (Dispositores::Estado().Filas[static_cast<size_t>(p - 1)].NumRegentes == 2) row = p;
    if (row < 0) GTEST_SKIP() << "no body of the fixture stands in a sign with two rulers";
    Dispositores::DrawDispositorCell(&t.disp, &t.glyphs, 3, row, {218, 0, 298, 20}, 0);
    const auto boxes = t.BoxLefts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], 218 + (80 - (20 + 4 + 20)) / 2);
    EXPECT_EQ(boxes[1], boxes[0] + 20 + 4);
}

TEST(DispositorCells, ComparisonTable) {
    Drawn t;
    // Row 1: ascensional only; "X" for the missing ecliptic end B, nothing at end A.
    Dispositores::DrawDispCompCell(&t.comp, &t.glyphs, 2, 1, {131, 21, 261, 41}, 0);
    Dispositores::DrawDispCompCell(&t.comp, &t.glyphs, 0, 1, {0, 21, 130, 41}, 0);
    auto texts = t.rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "X");
    EXPECT_EQ((std::pair{texts[0].a, texts[0].b}), (std::pair{131 + 65 - 4, 24}));
    t.rec.ops.clear();
    Dispositores::DrawDispCompCell(&t.comp, &t.glyphs, 4, 1, {293, 21, 319, 41}, 0);
    EXPECT_TRUE(t.rec.Of(TRecordedOp::Text).empty());
    // Markers: "D" black, "=>" navy, centred 3 pixels below the top.
    Dispositores::DrawDispCompCell(&t.comp, &t.glyphs, 4, 2, {293, 41, 319, 61}, 0);
    Dispositores::DrawDispCompCell(&t.comp, &t.glyphs, 4, 3, {293, 61, 319, 81}, 0);
    texts = t.rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ((std::tuple{texts[0].text, texts[0].a, texts[0].b, texts[0].font.Color}),
              (std::tuple{QString("D"), 293 + (26 - 7) / 2, 44, clBlack}));
    EXPECT_EQ((std::tuple{texts[1].text, texts[1].font.Color}),
              (std::tuple{QString("=>"), clNavy}));
    // An end: body glyph from left + 8, sign glyph after it, then the degree text.
    t.rec.ops.clear();
    Dispositores::DrawDispCompCell(&t.comp, &t.glyphs, 5, 2, {320, 41, 450, 61}, 0);
    const auto boxes = t.BoxLefts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], 328);
    EXPECT_EQ(boxes[1], 328 + 20 + 1);
    EXPECT_EQ(t.rec.Of(TRecordedOp::Text).at(0).a, 328 + 20 + 1 + 20 + 2);
    // A cusp end is "C" and its number.
    t.rec.ops.clear();
    Dispositores::DrawCompHalf(&t.rec, &t.glyphs, {0, 0, 130, 20}, 0, "02° 00' 00\"", 9, 10, 1);
    EXPECT_EQ(t.rec.Of(TRecordedOp::Text).at(0).text, "C10");
}

TEST(DispositorCells, ComputedChartPictures) {
    RuedaDefaults d;
    Clean c;
    JPLEngine::LiberarCatalogo();
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TCartaData in;
    in.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    in.Latitud = 40.4168;
    in.Longitud = 3.7038;
    in.ModoDeltaT = 1.0;
    TCartaData chart;
    CalcAstrol::CalcularCarta(in, chart);
    TTablasOrbes orbs;
    ComunData::OrbesPorDefecto(orbs);
    TVectores vs;
    CalcAstrol::CalcularVectores(chart.Planetas, chart.Casas, chart.CasasAR, orbs, vs);
    ASSERT_FALSE(vs.empty());

    TStringGrid disp, comp;
    disp.setObjectName("sgDispositores");
    comp.setObjectName("sgDispComp");
    Dispositores::InitGrids(&disp, &comp);
    disp.OnDrawCell = [&](TStringGrid& g, int col, int row, const TRect& r, TGridDrawState s) {
        Dispositores::DrawDispositorCell(&g, &glyphs, col, row, r, s);
    };
    comp.OnDrawCell = [&](TStringGrid& g, int col, int row, const TRect& r, TGridDrawState s) {
        Dispositores::DrawDispCompCell(&g, &glyphs, col, row, r, s);
    };
    Dispositores::FillDispositorGrid(&disp, chart.Planetas);
    Dispositores::FillDispCompGrid(&comp, vs, chart.Planetas, orbs, chart.CasasAR, chart.Casas);
    const auto& rows = Dispositores::Estado().Comp;
    ASSERT_GT(rows.size(), 3u);
    for (size_t i = 1; i < rows.size(); ++i) {
        const TMediaComp& a =
            rows[i - 1].Ecliptica.Valida ? rows[i - 1].Ecliptica : rows[i - 1].Ascensional;
        const TMediaComp& b = rows[i].Ecliptica.Valida ? rows[i].Ecliptica : rows[i].Ascensional;
        EXPECT_LE(a.IndiceA, b.IndiceA);
        if (rows[i].PorDispositor) EXPECT_NE(rows[i].Ecliptica.Aspecto, 0);
    }
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(disp.Cell(2, r).find("300"), std::string::npos);
    disp.setFrameShape(QFrame::NoFrame);
    comp.setFrameShape(QFrame::NoFrame);
    disp.resize(300, 273);
    comp.resize(832, 400);
    const std::filesystem::path dir = std::filesystem::path(QV_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(disp.grab().save(QString::fromStdString((dir / "sgDispositores.png").string())));
    EXPECT_TRUE(comp.grab().save(QString::fromStdString((dir / "sgDispComp.png").string())));
}

}  // namespace
