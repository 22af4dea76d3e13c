// The side panel's line formatters and the values it shows: tables of
// cases from the header lines, the cusp and ARMC texts and the score blocks.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "DateTimeRtl.h"
#include "NumText.h"
#include "RuedaSidePanel.h"

namespace {

using namespace RuedaSidePanel;
using DateTimeRtl::EncodeDate;
using DateTimeRtl::EncodeTime;

// Stands for a missing value in the tables below: a date, a longitude or a clock reading that
// cannot be used. NaN never compares equal, so the expected results are texts, counts or flags.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The explicit year is astronomical, with a year 0, so -383 prints as 1 + 383 = 384 AC. Its
// weekday belongs to that year too: 21 March 1900 was a Wednesday, but the proleptic Gregorian day
// number of -383 is 1581252, which leaves 1 modulo 7, a Tuesday, hence martes.
TEST(SidePanelText, DateLine) {
    struct Case {
        // Zero means no explicit year, and the date then gives all parts. A nonzero year does not
        // rescue a NaN date, which still reads as no date.
        Int32 anio;
        double fecha;
        const char* texto;
    } cases[] = {
        {0, EncodeDate(1970, 1, 5), "Fecha: lunes, 05-ene-1970"},
        {0, EncodeDate(2000, 1, 1), "Fecha: sabado, 01-ene-2000"},
        {0, EncodeDate(1800, 12, 3), "Fecha: miercoles, 03-dic-1800"},
        {0, 0.0, "Fecha: (sin fecha)"},
        {0, kNaN, "Fecha: (sin fecha)"},
        {-383, kNaN, "Fecha: (sin fecha)"},
        // Day and month come from the stored date, the year from AnioExplicito.
        {-383, EncodeDate(1900, 3, 21), "Fecha: martes, 21-mar-0384 AC"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateLine(c.anio, c.fecha), c.texto) << c.texto;
    // A negative Julian day still names a weekday (no index out of the table).
    const std::string l = FormatDateLine(-5000, EncodeDate(1900, 1, 1));
    // Year -5000 lies before Julian day 0, and the C++ remainder of a negative number is negative,
    // so the weekday needs care there. Only the prefix, the date and membership in the list of
    // names are checked, not which weekday it is.
    EXPECT_EQ(l.rfind("Fecha: ", 0), 0u);
    EXPECT_NE(l.find(", 01-ene-5001 AC"), std::string::npos) << l;
    // The prefix "Fecha: " is 7 characters long, so this cuts out the word between it and the
    // comma.
    const std::string dia = l.substr(7, l.find(',') - 7);
    const char* dias[] = {"domingo", "lunes", "martes", "miercoles", "jueves", "viernes", "sabado"};
    EXPECT_TRUE(std::find(std::begin(dias), std::end(dias), dia) != std::end(dias)) << l;
}

// Universal time is the local time minus the zone, wrapped into one day. 23:30 with zone -3 gives
// 26:30, shown as 02:30 am; 00:30:15 with zone 1.5 falls below zero and wraps to 23:00:15. The
// first argument picks the label LMT or HL.
TEST(SidePanelText, TimeLine) {
    EXPECT_EQ(FormatTimeLine(false, -3, EncodeTime(23, 30, 0, 0)),
              "HL: 11:30:00 pm, TU: 02:30:00 am");
    EXPECT_EQ(FormatTimeLine(true, 1.5, EncodeTime(0, 30, 15, 0)),
              "LMT: 12:30:15 am, TU: 11:00:15 pm");
    // Midnight stays midnight whatever the zone.
    EXPECT_EQ(UniversalTimeOfDay(0, 5), 0);
    EXPECT_EQ(FormatTimeLine(false, 5, 0), "HL: 12:00:00 am, TU: 12:00:00 am");
    // The date part of a local time does not shift the universal time.
    EXPECT_EQ(FormatTimeLine(false, 2, EncodeDate(1990, 6, 1) + EncodeTime(1, 0, 0, 0)),
              "HL: 01:00:00 am, TU: 11:00:00 pm");
}

// The trimmed place name wins; if it is blank, the label text is used without its "Lugar:" prefix,
// and if that is blank too, the placeholder. A country is appended to any of these after a comma
// and a no-break space, so a plain space in the expected text would not match.
TEST(SidePanelText, PlaceLine) {
    struct Case {
        const char *lugar, *texto, *pais, *linea;
    } cases[] = {
        {" Rosario ", "Lugar: otro", "", "Rosario"},
        {"", "Lugar:  Mendoza ", " Argentina ", "Mendoza,\u00A0Argentina"},
        {"", "Lugar: ", "", "(sin lugar)"},
        {"", "", "Chile", "(sin lugar),\u00A0Chile"},
        {"", "Santiago", "", "Santiago"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPlaceLine(c.lugar, c.texto, c.pais), c.linea);
}

TEST(SidePanelText, Coordinates) {
    struct Case {
        // For a longitude, oeste says that positive values count westward, so 58.38 is W with it
        // and -3.7 is W without it. Zero takes the positive side's letter, W or E. Latitude is
        // positive to the north.
        bool lat, oeste;
        // Seconds are rounded to tenths: 33.8688 leaves 0.8688 * 60 = 52.128 minutes and 0.128 *
        // 60 = 7.68 seconds, printed as 07.7. An infinite value prints as zero instead of reaching
        // the digits.
        Extended v;
        const char* texto;
    } cases[] = {
        {true, true, 40.5L, "40° 30' 00.0\" N"},
        {true, false, -33.8688L, "33° 52' 07.7\" S"},
        {false, true, 58.38L, "58° 22' 48.0\" W"},
        {false, true, -58.38L, "58° 22' 48.0\" E"},
        {false, true, 0.0L, "00° 00' 00.0\" W"},
        {false, false, 0.0L, "00° 00' 00.0\" E"},
        {false, false, -3.7L, "03° 42' 00.0\" W"},
        // Tenths that round to 10 carry up to the degrees.
        {true, false, 10.99999999L, "11° 00' 00.0\" N"},
        {true, false, std::numeric_limits<Extended>::infinity(), "00° 00' 00.0\" N"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCoordinate(c.lat, c.oeste, c.v), c.texto);
    // The arguments are the west-positive flag, the LMT flag, the zone, the longitude and then the
    // latitude, while the text puts latitude first. The zone is in decimal hours, so 0.25 prints
    // as 0:15.
    EXPECT_EQ(FormatCoordinatesLine(true, false, -3, 58.5, -34.5),
              "Lat: 34° 30' 00.0\" S, Lon: 58° 30' 00.0\" W (TZ: -3:00)");
    EXPECT_EQ(FormatCoordinatesLine(false, true, 0.25, 3.75, 51.5),
              "Lat: 51° 30' 00.0\" N, Lon: 03° 45' 00.0\" E (TZ: LMT 0:15)");
}

TEST(SidePanelText, KindTitles) {
    EXPECT_EQ(ChartKindTitle(0), "Natal Ecliptica");
    EXPECT_EQ(ChartKindTitle(8), "Radix Transcurrido");
    EXPECT_EQ(ChartKindTitle(10), "Transito KVL");
    // Numbers on either side of the title table, 11 and -1 here, fall back to the general title
    // instead of indexing past it.
    EXPECT_EQ(ChartKindTitle(11), "Carta");
    EXPECT_EQ(ChartKindTitle(-1), "Carta");
}

TEST(SidePanelText, Age) {
    TCartaData c;
    c.FechaHoraUT = EncodeDate(1990, 3, 15) + 0.5;
    // The current moment is passed in as a callable, so the expected age does not depend on the
    // day the test runs.
    const TClock ahora = [] { return EncodeDate(2024, 5, 26) + 0.25; };
    // From birth to this clock there are 12490.75 days. With a mean year of 365.242197 days, 34
    // years leave about 72.5 days; with a mean month of 30.436875, 2 months leave about 11.6, cut
    // to 11.
    EXPECT_EQ(FormatAgeLine(c, ahora), "34 años, 2 meses, 11 días");
    c.FechaHoraUT = kNaN;
    EXPECT_EQ(FormatAgeLine(c, ahora), "");
    Word a = 9, m = 9, d = 9;
    EXPECT_FALSE(AgeParts(c, a, m, d, [] { return kNaN; }));
    // Explicit years count from the chart's Julian day.
    TCartaData ac;
    ac.AnioExplicito = -383;
    ac.FechaHoraUT = EncodeDate(1900, 3, 21);
    // 2415018.5 is the Julian day of serial date 0, so this is 10 mean years, 3 mean months and
    // 5.5 days before the clock below. The extra half day keeps rounding away from a day boundary.
    // Counting from the stored 1900 date would give 99 years instead.
    ac.DiaJuliano = 2415018.5 + EncodeDate(2000, 1, 1) - 365.242197 * 10 - 30.436875 * 3 - 5.5;
    ASSERT_TRUE(AgeParts(ac, a, m, d, [] { return EncodeDate(2000, 1, 1); }));
    EXPECT_EQ(a, 10);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);
}

TEST(SidePanelValues, CuspAndArmcTexts) {
    // 29° 59' 59.7", just below a sign boundary. Cusp and ARMC seconds are cut, not rounded, so it
    // must print 59" and not spill over to 30°.
    const float casi30 = 29.0f + 59.0f / 60 + 59.7f / 3600;
    struct Case {
        float lon;
        // Counted from 1, with 0 for no stored sign. Sign 5 starts at 120, so a longitude of 132.5
        // prints as 12° 30'.
        Byte signo;
        const char* texto;
    } cases[] = {
        {casi30, 1, "[29° 59' 59\"]"},
        {30.0f * 4 + 12.5f, 5, "[12° 30' 00\"]"},
        {0.0f, 1, "[00° 00' 00\"]"},
        // Without a stored sign the one sign-and-degree rule: 0 reads as Pisces' end.
        {0.0f, 0, "[29° 59' 59\"]"},
        {45.25f, 0, "[15° 15' 00\"]"},
    };
    for (const Case& c : cases) {
        TCuspide cu;
        cu.Longitud = c.lon;
        cu.Signo = c.signo;
        EXPECT_EQ(FormatCuspPosition(cu), c.texto) << c.lon;
    }
    EXPECT_EQ(FormatArmcText(0, 30.0L + casi30), "ARMC: 29° 59' 59\" ");
    // This sign counts from 0, unlike the stored sign of a cusp: just under 60 degrees is the
    // second sign and gives 1.
    EXPECT_EQ(ArmcSign(30.0L + casi30), 1);
    // Kinds 0 and 3 print the degree within the sign, 75.5 - 60 = 15.5, and end in a space. Kind 9
    // prints the whole arc without that space.
    EXPECT_EQ(FormatArmcText(3, 75.5L), "ARMC: 15° 30' 00\" ");
    EXPECT_EQ(FormatArmcText(9, 123.5L), "ARMC: 123° 30' 00\"");
    EXPECT_FALSE(ArmcHasGlyph(10));
    EXPECT_EQ(FormatArmcText(0, kNaN), "ARMC: 00° 00' 00\" ");
    // A negative arc is brought into the circle first: -354.75 + 360 = 5.25.
    EXPECT_EQ(FormatTranspositionArc(-354.75L), "Arco de Transposición: 005° 15' 00\"");
}

TEST(SidePanelValues, ArmcSource) {
    TSidePanelContext ctx;
    ctx.CartaValida = true;
    ctx.Carta.ARMC = 100;
    // Houses are used from 1 to 12, so 13 entries are needed; entry 0 is spare.
    ctx.Carta.CasasAR.resize(13);
    ctx.Carta.CasasAR[10].Longitud = 200;
    // With the default kind the inner value is the longitude of cusp 10 in CasasAR. Kind 8 takes
    // the chart's ARMC field instead, and without a valid chart the result is 0.
    EXPECT_EQ(InnerArmc(ctx), 200);
    ctx.TipoCarta = 8;
    EXPECT_EQ(InnerArmc(ctx), 100);
    ctx.CartaValida = false;
    EXPECT_EQ(InnerArmc(ctx), 0);

    TSidePanelExtContext ext;
    ext.CartaValida = true;
    ext.Carta.ARMC = -30;
    EXPECT_EQ(OuterArmc(ext), 330);
    ext.TieneARMC = true;
    ext.ARMCModo = 725;
    // With TieneARMC set, ARMCModo replaces the chart's own value. Both are reduced to one turn:
    // -30 becomes 330, and 725 - 720 = 5.
    EXPECT_EQ(OuterArmc(ext), 5);
}

TEST(SidePanelValues, DignityMarks) {
    struct Case {
        Integer cuerpo;
        double lon;
        Integer marca;
    } cases[] = {
        {1, 125, 1}, {1, 15, 2},   {1, 310, -1},  {1, 195, -2},
        {1, 75, 0},  {1, kNaN, 0}, {1, 2.0e9, 0},
    };
    for (const Case& c : cases) {
        RecPlaneta p;
        p.Longitud = c.lon;
        // The last argument of DignityMark selects this position in place of the longitude, so
        // with NaN here the second check must give 0 in each row.
        p.PosicionAscensional = kNaN;
        // 2.0e9 would reduce to 200 degrees, in Libra like the 195 that marks -2. The expected 0
        // shows that such a longitude is rejected, not wrapped.
        EXPECT_EQ(DignityMark(c.cuerpo, p, false), c.marca) << c.lon;
        EXPECT_EQ(DignityMark(c.cuerpo, p, true), 0);
    }
    EXPECT_EQ(DignityMarkText(-2), "--");
    EXPECT_EQ(DignityOfMark(2), ComunData::DignidadExaltacion);
}

TEST(SidePanelValues, Scores) {
    // The percent texts below use the screen's decimal separator, so it is set here rather than
    // left to the environment.
    NumText::SetScreenDecimalSeparator('.');
    InfoPlanetas pl(13);
    InfoCasas casas(13), casasAR(13);
    casas[1].Longitud = 10;  // Aries
    casas[1].Signo = 1;
    for (int b = 1; b <= 3; ++b) pl[b].Longitud = 130;  // Leo
    const double agua[] = {100, 230, 340};
    // The remainder spreads bodies 4 to 12 evenly, three each at 100 (Cancer), 230 (Scorpio) and
    // 340 (Pisces).
    for (int b = 4; b <= 12; ++b) pl[b].Longitud = agua[b % 3];
    for (int b = 1; b <= 12; ++b) pl[b].PosicionAscensional = kNaN;

    const TScoreBlock e = ComputeScores(TScoreKind::Elementos, pl, casas, casasAR, false);
    EXPECT_EQ(e.Titulo, "Accion");
    ASSERT_EQ(e.Grupos.size(), 4u);
    // House 1 in Aries brings 2 points and bodies 1 to 3 in Leo bring 6, which makes 8 in fire.
    // The other nine bodies bring 9 in water, for a total of 17.
    EXPECT_EQ(e.Grupos[0].Puntos, 8);
    EXPECT_EQ(e.Grupos[1].Puntos, 0);
    EXPECT_EQ(e.Grupos[2].Puntos, 0);
    EXPECT_EQ(e.Grupos[3].Puntos, 9);
    // 8 / 17 is 47.06%. The bar widths agree with the same share of 60, rounded: 28.2 gives 28 and
    // 31.8 gives 32.
    EXPECT_EQ(FormatScorePercent(8), "47.06%");
    EXPECT_EQ(FormatScorePercent(9), "52.94%");
    EXPECT_EQ(ScoreBarWidth(8), 28);
    EXPECT_EQ(ScoreBarWidth(9), 32);

    // Cardinal Aries, fixed Leo; Cancer/Scorpio/Pisces spread over the three.
    const TScoreBlock m = ComputeScores(TScoreKind::Modalidades, pl, casas, casasAR, false);
    EXPECT_EQ(m.Grupos[0].Puntos, 2 + 3);
    EXPECT_EQ(m.Grupos[1].Puntos, 6 + 3);
    EXPECT_EQ(m.Grupos[2].Puntos, 3);
    const TScoreBlock q = ComputeScores(TScoreKind::Cuartos, pl, casas, casasAR, false);
    // Each group holds three signs in order from Aries, so Cancer and Leo share the second one.
    EXPECT_EQ(q.Grupos[0].Puntos, 2);
    EXPECT_EQ(q.Grupos[1].Puntos, 6 + 3);
    EXPECT_EQ(q.Grupos[2].Puntos, 3);
    EXPECT_EQ(q.Grupos[3].Puntos, 3);

    // Ascensional: invalid positions and an empty circle count nothing.
    const TScoreBlock a = ComputeScores(TScoreKind::Elementos, pl, casas, casasAR, true);
    int total = 0;
    for (const TScoreGroup& g : a.Grupos) total += g.Puntos;
    // The bodies' NaN positions add nothing, so these 2 points are house 1's. Its untouched cusp
    // at 0 reads as the end of Pisces, which puts them in the water group.
    EXPECT_EQ(total, 2);
    EXPECT_EQ(a.Grupos[3].Puntos, 2);
}

TEST(SidePanelValues, PlanetsOfKind) {
    InfoPlanetas radix(13), transito(13), otro(13), vista;
    radix[1].Longitud = 10, radix[1].PosicionAscensional = 20;
    transito[1].Longitud = 30, transito[1].PosicionAscensional = 40;
    otro[1].Longitud = 50;
    struct Case {
        Int32 kind;
        Extended lon;
    } cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 50}, {9, 50}};
    // Kinds 1 and 3 deliver the ascensional position in the Longitud field, so a caller reads the
    // same field for each kind; 4 and 9 take the third list. The output vector is reused, so each
    // call must replace what the one before left.
    for (const Case& c : cases) {
        PlanetsOfKind(c.kind, radix, transito, vista, otro);
        ASSERT_EQ(vista.size(), 13u);
        EXPECT_EQ(vista[1].Longitud, c.lon) << c.kind;
    }
    EXPECT_EQ(radix[1].Longitud, 10);  // the copy is deep
}

}  // namespace
