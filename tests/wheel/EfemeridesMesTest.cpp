// The monthly ephemeris: names, title and year text; the month rows of the
// engine in the three modes (analytic and JPL back-ends); the grid fill and
// print rows; the cell drawing and the grid as a picture.
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "../support/DEInstalado.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "EfemeridesMes.h"
#include "GlyphImages.h"
#include "JPLEngine.h"
#include "RecordingCanvas.h"
#include "ReportTestSupport.h"
#include "WheelFixtures.h"

namespace {

const std::string kDE = std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421";

struct Clean {
    Clean() {
        Efemerides::ResetMes();
        JPLEngine::LiberarCatalogo();
    }
    ~Clean() {
        Efemerides::ResetMes();
        JPLEngine::LiberarCatalogo();
    }
};

size_t GlyphOps(const TRecordingCanvas& rec) {
    return rec.Of(TRecordedOp::Stretch).size() + rec.Of(TRecordedOp::Draw).size();
}

TEST(EfemeridesTexts, NamesTitleAndYearText) {
    EXPECT_EQ(Efemerides::MonthName(1), "Enero");
    EXPECT_EQ(Efemerides::MonthName(9), "Septiembre");
    EXPECT_EQ(Efemerides::MonthName(0) + Efemerides::MonthName(13), "");
    EXPECT_EQ(Efemerides::DayName(1), "Domingo");
    EXPECT_EQ(Efemerides::DayName(4), "Miercoles");
    EXPECT_EQ(Efemerides::DayName(0) + Efemerides::DayName(8), "");
    EXPECT_EQ(Efemerides::Title(2, 2024, 0),
              "Febrero 2024   -   Longitud (transito ecliptico)  (00:00 UT)");
    EXPECT_EQ(Efemerides::Title(12, 7, 1), "Diciembre 7   -   Latitud ecliptica  (00:00 UT)");
    EXPECT_EQ(Efemerides::ModeTitle(2), "Declinacion");
    EXPECT_EQ(Efemerides::ModeTitle(9), "Longitud (transito ecliptico)");

    struct {
        const char* text;
        int year;
    } cases[] = {
        {"", 1999},    {"abc", 1999},    {"0", 1999}, {"10000", 1999}, {"-5", 1999},
        {"12x", 1999}, {" 2024 ", 2024}, {"1", 1},    {"9999", 9999},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Efemerides::ParseYear(k.text, 1999), k.year) << '"' << k.text << '"';
}

TEST(EfemeridesCells, ModesAndTheSignRule) {
    RecPlaneta p;
    p.Longitud = 0;  // exactly 0: Pisces at 29.9999, never 00° beside Pisces
    p.Latitud = -1.5;
    p.Declinacion = 23.25;
    p.Retrogrado = 1;
    const auto lon = Efemerides::CeldaDePunto(p, Efemerides::ModoLongitud);
    EXPECT_EQ((std::tuple{lon.Texto, lon.Signo, lon.ConGlifo, lon.Retrogrado, lon.Valida}),
              (std::tuple{std::string("29° 59' 59\""), 11, Byte(1), Byte(1), Byte(1)}));
    const auto lat = Efemerides::CeldaDePunto(p, Efemerides::ModoLatitud);
    EXPECT_EQ((std::tuple{lat.Texto, lat.ConGlifo, lat.Retrogrado}),
              (std::tuple{std::string("- 01° 30' 00\""), Byte(0), Byte(1)}));
    const auto dec = Efemerides::CeldaDePunto(p, Efemerides::ModoDeclinacion);
    EXPECT_EQ((std::tuple{dec.Texto, dec.ConGlifo}),
              (std::tuple{std::string("+ 23° 15' 00\""), Byte(0)}));
    p.Longitud = 59.99999;  // carries reach 30: 29° 59' 59" of Taurus
    EXPECT_EQ(Efemerides::CeldaDePunto(p, 0).Texto, "29° 59' 59\"");
    EXPECT_EQ(Efemerides::CeldaDePunto(p, 0).Signo, 1);
    p.Longitud = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Efemerides::CeldaDePunto(p, 0).Valida, 0);
}

TEST(EfemeridesMonth, DaysLabelsAndBadInput) {
    Clean c;
    EXPECT_EQ(Efemerides::ComputeMonth(2024, 2, 0), 29);
    const auto& e = Efemerides::EstadoMes();
    EXPECT_EQ(e.NumDias, 29);
    EXPECT_EQ(e.Filas[0].Etiqueta, "1 Jueves");
    EXPECT_EQ(e.Filas[28].Etiqueta, "29 Jueves");
    for (int d = 0; d < 29; ++d)
        for (const auto& cell : e.Filas[static_cast<size_t>(d)].Celdas) {
            EXPECT_EQ(cell.Valida, 1);
            EXPECT_EQ(cell.ConGlifo, 1);
        }
    EXPECT_EQ(Efemerides::ComputeMonth(2023, 2, 0), 28);
    EXPECT_EQ(Efemerides::ComputeMonth(1900, 2, 0), 28);
    EXPECT_EQ(Efemerides::ComputeMonth(2000, 2, 0), 29);
    for (auto [y, m] : {std::pair{2024, 0}, {2024, 13}, {0, 5}, {10000, 5}}) {
        EXPECT_EQ(Efemerides::ComputeMonth(y, m, 0), 0) << y << "-" << m;
        EXPECT_EQ(e.Filas[0].Etiqueta, "");  // emptied
    }
}

// The March equinox of 2024 fell at 03:06 UT: at 00:00 UT of that day the
// Sun stands about 0.13 degrees before Aries, and a day later after it.
TEST(EfemeridesMonth, PositionsAtMidnightUT) {
    Clean c;
    ASSERT_EQ(Efemerides::ComputeMonth(2024, 3, 0), 31);
    const auto& e = Efemerides::EstadoMes();
    const auto& sol20 = e.Filas[19].Celdas[0];
    EXPECT_EQ(sol20.Signo, 11);
    EXPECT_TRUE(sol20.Texto.starts_with("29° 52'")) << sol20.Texto;
    EXPECT_EQ(e.Filas[20].Celdas[0].Signo, 0);
    // Latitude and declination: signed texts, no sign glyph; the Sun's
    // declination crosses from south to north between the two days.
    Efemerides::ComputeMonth(2024, 3, Efemerides::ModoDeclinacion);
    EXPECT_EQ(e.Filas[19].Celdas[0].Texto.substr(0, 2), "- ");
    EXPECT_EQ(e.Filas[20].Celdas[0].Texto.substr(0, 2), "+ ");
    Efemerides::ComputeMonth(2024, 3, Efemerides::ModoLatitud);
    for (const auto& fila : e.Filas)
        for (const auto& cell : fila.Celdas) {
            if (!cell.Valida) continue;
            EXPECT_EQ(cell.ConGlifo, 0);
            EXPECT_TRUE(cell.Texto.starts_with("+ ") || cell.Texto.starts_with("- ")) << cell.Texto;
        }
}

// The heading promises 00:00 UT. The reference is the chart the engine casts
// for 2026-01-01 00:00 UT, whose calculation adds delta T (about 69 s) before
// it asks the ephemeris; the Moon moves some 0.62" a second that day, so a
// table at 00:00 TT is 43" off. That chart was checked once against Debian's
// swetest 2.10.03 (Swiss Ephemeris files, from JPL DE431), apparent
// longitudes of date at 00:00 UT: Moon 66.7155992 (66° 42' 56.16"), Sun
// 280.5685870. The analytic Moon series is 3.7" from it, the installed DE405
// file 0.8".
TEST(EfemeridesMonth, TheFirstOfJanuary2026IsAtMidnightUniversalTime) {
    Clean c;
    constexpr double kSegundo = 1.0 / 3600;
    const struct {
        int Punto;
        double Publicada;
    } puntos[] = {{ComunData::cSol, 280.5685870}, {ComunData::cLuna, 66.7155992}};
    for (const bool jpl : {false, true}) {
        if (jpl) {
            if (ArchivoDEInstalado().empty()) continue;
            JPLEngine::EscanearCarpeta(ArchivoDEInstalado());
            ASSERT_TRUE(JPLEngine::Activo());
        }
        TCartaData carta;
        ASSERT_TRUE(CalcAstrol::CalcularCartaEnRegistro(
            CalcAstrol::TFechaUT(DateTimeRtl::EncodeDate(2026, 1, 1)), CalcAstrol::TLatitud(0),
            CalcAstrol::TLongitudEste(0), CalcAstrol::TModoDeltaT(1.0), carta));
        InfoPlanetas dia;
        ASSERT_TRUE(Efemerides::PuntosDelDia(2026, 1, 1, dia));
        for (const auto& p : puntos) {
            const double lon = static_cast<double>(dia[static_cast<size_t>(p.Punto)].Longitud);
            EXPECT_NEAR(lon, carta.Planetas[static_cast<size_t>(p.Punto)].Longitud, kSegundo)
                << p.Punto << (jpl ? " JPL" : "");
            EXPECT_NEAR(lon, p.Publicada, (jpl ? 1 : 5) * kSegundo) << p.Punto;
        }
        // The month's first row shows that Moon.
        ASSERT_EQ(Efemerides::ComputeMonth(2026, 1, Efemerides::ModoLongitud), 31);
        EXPECT_EQ(Efemerides::EstadoMes().Filas[0].Celdas[1].Texto,
                  Efemerides::CeldaDePunto(dia[ComunData::cLuna], 0).Texto);
    }
}

TEST(EfemeridesMonth, EveryDayOfTheFirstJPLMonth) {
    Clean c;
    EXPECT_EQ(Efemerides::ComputeMonth(1999, 1, 0), 31);
    const auto analytic = Efemerides::EstadoMes();
    JPLEngine::EscanearCarpeta(kDE);
    ASSERT_TRUE(JPLEngine::Activo());
    ASSERT_EQ(Efemerides::ComputeMonth(1999, 1, 0), 31);
    const auto& jpl = Efemerides::EstadoMes();
    int differ = 0;
    for (int d = 0; d < 31; ++d)
        for (int p = 0; p < 11; ++p) {
            const auto& cell = jpl.Filas[static_cast<size_t>(d)].Celdas[static_cast<size_t>(p)];
            EXPECT_EQ(cell.Valida, 1) << d + 1 << " " << p + 1;
            differ += cell.Texto !=
                      analytic.Filas[static_cast<size_t>(d)].Celdas[static_cast<size_t>(p)].Texto;
        }
    EXPECT_GT(differ, 0);  // the file, not the series, served the month
}

TEST(EfemeridesGrid, FillKeepsRowsOnBadMonthAndPrintRowsFit) {
    Clean c;
    TStringGrid grid;
    Efemerides::InitGrid(&grid);
    EXPECT_EQ((std::array{grid.ColCount(), grid.FixedCols(), grid.FixedRows()}),
              (std::array{12, 1, 1}));
    // The given widths are the least; a column grows to its widest text.
    EXPECT_TRUE(AtLeast(std::array{grid.ColWidth(0), grid.ColWidth(11)}, {80, 105}));
    EXPECT_EQ(grid.Cell(0, 0), "Dia");
    EXPECT_FALSE(grid.DefaultDrawing());
    Efemerides::FillGrid(&grid, 2024, 2, 0);
    EXPECT_EQ(grid.RowCount(), 30);
    EXPECT_EQ(grid.Cell(0, 1), "1 Jueves");
    EXPECT_EQ(grid.Cell(1, 1), "");  // drawn from the rows
    Efemerides::FillGrid(&grid, 2024, 13, 0);
    EXPECT_EQ(grid.RowCount(), 30);
    EXPECT_EQ(grid.Cell(0, 29), "29 Jueves");

    std::array<TEfemeridesPrintRow, 31> rows{};
    int n = -1;
    Efemerides::BuildPrintRows(2024, 2, 1, rows, n);
    EXPECT_EQ(n, 29);
    EXPECT_EQ(rows[28].Etiqueta, "29 Jueves");
    EXPECT_EQ(rows[0].Celdas[1].ConGlifo, 0);
    std::array<TEfemeridesPrintRow, 30> small{};
    Efemerides::BuildPrintRows(2024, 1, 0, small, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(small[0].Etiqueta, "");
    Efemerides::BuildPrintRows(2024, 0, 0, rows, n);
    EXPECT_EQ(n, 0);
}

// Retrograde glyphs only where the point's flag is set, in every mode; sign
// glyphs only in longitude mode.
TEST(EfemeridesDraw, GlyphsPerMode) {
    Clean c;
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid grid;
    Efemerides::InitGrid(&grid);
    TRecordingCanvas rec;
    grid.SetCanvas(&rec);
    const TRect cell{81, 21, 186, 41};
    // Mercury was retrograde from 1 to 25 April 2024; the mean node always is.
    for (int mode : {0, 1, 2}) {
        Efemerides::FillGrid(&grid, 2024, 4, mode);
        int retro = 0, direct = 0;
        for (int p = 1; p <= 11; ++p) {
            const auto& data = Efemerides::EstadoMes().Filas[9].Celdas[static_cast<size_t>(p - 1)];
            rec.ops.clear();
            Efemerides::DrawCell(&grid, &glyphs, p, 10, cell, 0);
            // The sign glyph is a picture, the retrograde mark the text "Rx".
            EXPECT_EQ(GlyphOps(rec), mode == 0 ? 1u : 0u) << "mode " << mode << " point " << p;
            const auto texts = rec.Of(TRecordedOp::Text);
            ASSERT_EQ(texts.size(), data.Retrogrado ? 2u : 1u) << "mode " << mode << " point " << p;
            EXPECT_EQ(texts[0].a, 81 + 4);
            if (data.Retrogrado) {
                EXPECT_EQ(texts[1].text, "Rx");
                EXPECT_EQ(texts[1].font.Color, clBlack);
            }
            (data.Retrogrado ? retro : direct)++;
        }
        EXPECT_GE(retro, 2) << mode;
        EXPECT_GE(direct, 5) << mode;
    }
    // Header: the point glyph; column 0 its text. Beyond the month: fill only.
    rec.ops.clear();
    Efemerides::DrawCell(&grid, &glyphs, 3, 0, {0, 0, 105, 20}, gdFixed);
    EXPECT_EQ(GlyphOps(rec), 1u);
    EXPECT_EQ(rec.Of(TRecordedOp::FillRect).at(0).brush.Color, clBtnFace);
    rec.ops.clear();
    Efemerides::DrawCell(&grid, &glyphs, 3, 31, cell, 0);
    EXPECT_EQ(GlyphOps(rec) + rec.Of(TRecordedOp::Text).size(), 0u);
    rec.ops.clear();
    Efemerides::DrawCell(&grid, nullptr, 2, 10, cell, 0);
    EXPECT_EQ(GlyphOps(rec), 0u);
    EXPECT_EQ(rec.Of(TRecordedOp::Text).size(), 1u);
}

TEST(EfemeridesDraw, SavesThePicture) {
    Clean c;
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid grid;
    grid.setObjectName("sgEfemerides");
    grid.setFrameShape(QFrame::NoFrame);
    Efemerides::InitGrid(&grid);
    grid.OnDrawCell = [&](TStringGrid& g, int col, int row, const TRect& rect, TGridDrawState st) {
        Efemerides::DrawCell(&g, &glyphs, col, row, rect, st);
    };
    Efemerides::FillGrid(&grid, 2024, 4, 0);
    grid.resize(1248, 651);
    const QImage img = grid.grab().toImage();
    EXPECT_TRUE(
        img.save(QString::fromStdString((ReportArtifactDir() / "sgEfemerides.png").string())));
}

}  // namespace
