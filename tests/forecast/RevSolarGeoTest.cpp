// The solar-return search against charts cast by the engine: the return
// moment, the birth-moment rules, the re-placed chart and the texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "RevSolarGeo.h"

using namespace RevSolarGeo;

namespace {

TCartaData Cast(double ut, double lat, double lonOeste) {
    TCartaData s;
    CalcAstrol::CalcularCarta(CartasDP::Natal(ut, lat, lonOeste), s);
    return s;
}

// Builds a record as a person stores it: date and time of day in separate fields, and the zone as
// hours and minutes. With the default zone of 0 the stored time is already universal, which lets
// the tests compute the birth moment by hand.
TPersona Persona(int y, int m, int d, int h, int mi, int tzH = 0, int tzM = 0) {
    TPersona p;
    p.Nombre = "Prueba";
    p.FechaNac = DateTimeRtl::EncodeDate(y, m, d);
    p.Hora = DateTimeRtl::EncodeTime(h, mi, 0, 0);
    p.TZHoras = tzH;
    p.TZMinutos = tzM;
    return p;
}

// Natal Sun (apparent) minus the return chart's Sun before aberration.
Extended ErrorGeometrico(double nacimientoContinuo, const TCartaData& retorno) {
    // The birth chart gives its apparent Sun, while the return chart gives the Sun before
    // aberration; that mixed pair is what the geometric search brings together. Both are
    // normalised and then subtracted as angles, so a Sun near 0 Aries does not show an error of
    // almost 360 degrees.
    const Extended s =
        CalcAstron::Normalizar360(Cast(nacimientoContinuo, 0, 0).Planetas[1].Longitud);
    return DiferenciaAngular(s, CalcAstron::Normalizar360(retorno.LongitudSolVerdadero));
}

}  // namespace

TEST(RevSolarGeoBasicos, AngleDifferenceAndZone) {
    // The result is a - b brought into -180..180: 10 - 350 = -340 becomes 20. At exactly half a
    // turn the sign of a - b is kept, so both 180 and -180 can come out.
    struct {
        Extended a, b, r;
    } difs[] = {{10, 350, 20}, {350, 10, -20}, {180, 0, 180}, {0, 180, -180}};
    for (const auto& c : difs) EXPECT_EQ(DiferenciaAngular(c.a, c.b), c.r) << c.a << " " << c.b;

    // Hours are held to -14..15 before the minutes are applied: -20 h 15 min becomes -14 - 0.25 =
    // -14.25. The minutes take the sign of the hours whatever their own, so -3 and -30 give -3.5,
    // and a count of 75 is dropped.
    struct {
        int h, m;
        double r;
    } zonas[] = {{20, 0, 15}, {-20, 15, -14.25}, {5, 75, 5.0}, {-3, -30, -3.5}, {0, 45, 0.75}};
    for (const auto& c : zonas)
        EXPECT_DOUBLE_EQ(ZonaHorariaEnHoras(c.h, c.m), c.r) << c.h << " " << c.m;
}

TEST(RevSolarGeoBasicos, BirthMomentOfChartAndRecord) {
    const double ut = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 0, 0, 0);
    TCartaData c;
    c.FechaHoraUT = ut;
    EXPECT_EQ(MomentoUTDeCarta(c), ut);
    TCartaData tt;
    tt.FechaHoraUT = -40000;  // before 1800: the terrestrial moment is read
    tt.FechaHoraTT = ut;
    tt.DeltaT = 86.4;
    EXPECT_DOUBLE_EQ(MomentoUTDeCarta(tt), ut);  // mode 0: delta T not taken off
    // With mode 1 the chart's delta T comes off the terrestrial moment: 86.4 s / 86400 = 0.001
    // day.
    tt.ModoDeltaT = 1.0;
    EXPECT_DOUBLE_EQ(MomentoUTDeCarta(tt), ut - 0.001);
    // Zero stands for "no usable moment", both for an empty chart and for one not later than
    // 1800-01-01.
    EXPECT_EQ(MomentoUTDeCarta(TCartaData{}), 0);
    TCartaData antigua;
    antigua.FechaHoraUT = DateTimeRtl::EncodeDate(1800, 1, 1);  // not strictly later
    EXPECT_EQ(MomentoUTDeCarta(antigua), 0);

    // Local candidates against the chart's moment (zone +2 h).
    struct {
        const char* nombre;
        double desplazamientoHoras;
        bool gana;
    } casos[] = {{"10 h away wins", 10, true},
                 {"12 h 10 min after wins", 12 + 10 / 60.0, true},
                 {"12 h 10 min before loses", -(12 + 10 / 60.0), false},
                 {"11 h 30 min away loses", 11.5, false}};
    // The outcome is not a plain limit on distance: 10 h wins and 11 h 30 min loses, yet 12 h 10
    // min wins again when the candidate is later than the chart and loses when it is earlier.
    // Changing the rule to a single threshold would break one of these cases.
    for (const auto& k : casos) {
        TDatosNatalesRetorno d;
        d.UsarHoraLocal = true;
        d.ZonaHoras = 2;
        const double c1 = ut + k.desplazamientoHoras / 24;
        // The resolver takes the zone off again, so adding 2 h here makes its candidate exactly
        // c1.
        d.MomentoLocal = c1 + 2.0 / 24;
        EXPECT_NEAR(ResolverMomentoNatal(d, c), k.gana ? c1 : ut, 1e-9) << k.nombre;
    }
    // ZonaHoras is left at its default. A local moment with no zone given cannot be turned into
    // universal time, so the chart's moment stands although the two are just 0.1 day (2.4 h)
    // apart.
    TDatosNatalesRetorno sinZona;
    sinZona.UsarHoraLocal = true;
    sinZona.MomentoLocal = ut + 0.1;
    EXPECT_EQ(ResolverMomentoNatal(sinZona, c), ut);

    const TCartaData natal = Cast(ut, 40.4, 3.7);
    TDatosNatalesRetorno d;
    // The local moment is given at zone +1 h, so removing 1/24 leaves ut + 0.1. That candidate is
    // preferred to the chart's own ut, while the place and the natal Sun still come from the
    // chart.
    PrepararDatosNatales(natal, true, d, ut + 0.1 + 1.0 / 24, 1);
    EXPECT_TRUE(d.Valido && d.TieneLugar && d.TieneSolNatal && d.UsarHoraLocal);
    EXPECT_NEAR(d.MomentoUT, ut + 0.1, 1e-9);
    EXPECT_EQ(d.Longitud, 3.7);
    EXPECT_EQ(d.SolNatal, CalcAstron::Normalizar360(natal.Planetas[1].Longitud));
    // d is still filled from the call above, so this checks that an empty chart clears the old
    // flags instead of leaving them set.
    DatosNatalesDeCarta(TCartaData{}, d);
    EXPECT_FALSE(d.TieneSolNatal || d.UsarHoraLocal);
}

TEST(RevSolarGeoBasicos, NatalSunShown) {
    const double ut = DateTimeRtl::EncodeDateTime(1990, 3, 21, 6, 0, 0, 0);
    TDatosNatalesRetorno d;
    d.TieneSolNatal = true;
    // Deliberately out of range: asked for the apparent Sun, the function returns the stored value
    // normalised, 370 - 360 = 10. Asked for the other Sun, it ignores the stored value and agrees
    // with a chart cast for the moment.
    d.SolNatal = 370;
    EXPECT_EQ(LongitudSolNatal(d, true, ut), 10);
    const TCartaData c = Cast(ut, 0, 0);
    EXPECT_EQ(LongitudSolNatal(d, false, ut), CalcAstron::Normalizar360(c.LongitudSolVerdadero));
    // A moment before 1800 gives 0 even though a natal Sun is stored, so the date is a condition
    // for using the stored value too.
    EXPECT_EQ(LongitudSolNatal(d, true, -40000), 0);
    EXPECT_EQ(LongitudSolEnLugar(true, 0, 0, ut),
              CalcAstron::Normalizar360(c.Planetas[1].Longitud));
    EXPECT_EQ(LongitudSolEnLugar(true, 0, 0, -40000), 0);
}

TEST(RevSolarGeoTextos, DegreeTexts) {
    // Angles are normalised first, so -30 shows as 330 and 360 as 0. For 12.5125 the fraction
    // gives 30.75 minutes, that is 30' 45".
    EXPECT_EQ(FormatoGMS(-30), "330\xC2\xB0 00' 00\"");
    EXPECT_EQ(FormatoGMS(12.5125), "12\xC2\xB0 30' 45\"");
    EXPECT_EQ(FormatoGMS(360), "00\xC2\xB0 00' 00\"");
    // A difference keeps its sign, unlike a position: the sign comes first, then the magnitude in
    // degrees, minutes and seconds, then the signed decimal degrees in brackets.
    const std::string d = FormatoDiferenciaSol(-0.5);
    EXPECT_EQ(d.rfind("- 00\xC2\xB0 30' 00.000\"", 0), 0u) << d;
    EXPECT_TRUE(d.ends_with("( -0.5000000 )")) << d;
    EXPECT_EQ(FormatoDiferenciaSol(1.25).substr(0, 1), "+");
    // The limit is one arcsecond, 1/3600 of a degree, on the magnitude; a difference of -1.01
    // seconds must not pass just because it is negative.
    EXPECT_TRUE(DiferenciaMenorQueSegundo(0.9 / 3600));
    EXPECT_FALSE(DiferenciaMenorQueSegundo(-1.01 / 3600));

    TCartaData c;
    c.ARMC = 0;
    c.Oblicuidad = 23.5;
    c.DeltaT = 69.25;
    std::string sn, sr, ob, dt, armc;
    FormatearResumenRS(c, sn, sr, ob, dt, armc, 15.5, 359.75);
    EXPECT_EQ(sn, "15\xC2\xB0 30' 00.0000\"");
    EXPECT_EQ(sr, "359\xC2\xB0 45' 00.0000\"");
    EXPECT_EQ(ob, "23\xC2\xB0 30' 00.0000\"");
    EXPECT_EQ(dt, "69.2500000s");
    EXPECT_TRUE(armc.ends_with("( 00\xC2\xB0 00' 00\" Ari )")) << armc;
    // 275.5 is nine signs of 30 degrees plus 5.5, shown as 5 degrees 30' of Capricorn. The bracket
    // cuts the ARMC itself into signs; it is not the Midheaven's ecliptic longitude, which at this
    // obliquity would be nearer 5 degrees 3'.
    c.ARMC = 275.5;
    FormatearResumenRS(c, sn, sr, ob, dt, armc, 0, 0);
    EXPECT_TRUE(armc.ends_with("( 05\xC2\xB0 30' 00\" Cap )")) << armc;
}

TEST(RevSolarGeoTextos, DecimalsTakeTheUsersSeparator) {
    // All texts are built while the comma is set, and the dot is restored before the first check,
    // because the setting is shared with the other tests.
    NumText::SetScreenDecimalSeparator(',');
    TCartaData c;
    c.ARMC = 10.25;
    c.DeltaT = 69.25;
    std::string sn, sr, ob, dt, armc;
    FormatearResumenRS(c, sn, sr, ob, dt, armc, 15.5, 0);
    const std::string d = FormatoDiferenciaSol(-0.5);
    NumText::SetScreenDecimalSeparator('.');
    EXPECT_EQ(sn, "15\xC2\xB0 30' 00,0000\"");
    EXPECT_EQ(dt, "69,2500000s");
    EXPECT_EQ(armc, "10\xC2\xB0 15' 00,0000\" ( 10\xC2\xB0 15' 00\" Ari )");
    EXPECT_EQ(d, "- 00\xC2\xB0 30' 00,000\" ( -0,5000000 )");
}

// Births 1850-2020 against returns 1900-2100: the Sun before aberration is
// back on the natal Sun within a thousandth of an arcsecond, near the birthday.
TEST(RevSolarGeoBusqueda, ReturnMomentOverBirthsAndYears) {
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same births on each
    // run, so a failure can be repeated. The shift drops the low bits, which in such a generator
    // repeat after short cycles.
    uint32_t semilla = 12345;
    auto azar = [&](uint32_t n) {
        semilla = semilla * 1103515245u + 12345u;
        return (semilla >> 8) % n;
    };
    struct Caso {
        int y, m, d, h, mi, anio;
    };
    // The hard dates are fixed by hand: a leap-day birth returning in a common year, births on
    // both sides of the day count's zero at 1899-12-30, and a birth on the last day of a year.
    std::vector<Caso> casos = {{2000, 2, 29, 10, 0, 2027},
                               {1850, 1, 1, 0, 30, 1900},
                               {1899, 12, 31, 23, 50, 2100},
                               {2020, 12, 31, 12, 0, 2021}};
    // Days stop at 28 so that the date exists in whichever month is drawn. azar(171) gives
    // 1850..2020 and azar(201) gives 1900..2100, independently, so a return may precede the birth.
    // Braces fix the order of the draws from left to right.
    for (int i = 0; i < 12; ++i)
        casos.push_back({1850 + static_cast<int>(azar(171)), 1 + static_cast<int>(azar(12)),
                         1 + static_cast<int>(azar(28)), static_cast<int>(azar(24)),
                         static_cast<int>(azar(60)), 1900 + static_cast<int>(azar(201))});
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << k.y << "-" << k.m << "-" << k.d << " " << k.h << ":"
                                        << k.mi << " year " << k.anio);
        const TPersona p = Persona(k.y, k.m, k.d, k.h, k.mi);
        double momento = 0;
        InfoCasas cus, ar;
        TCartaData carta;
        CalcularRevolucionSolar(p, k.anio, momento, cus, ar, TDatosNatalesRetorno{}, 40.4, -3.7,
                                nullptr, false, carta);
        ASSERT_NE(momento, 0);
        // The time is added as a positive fraction also where the date's number is negative, which
        // keeps the count continuous before 1899-12-30.
        const double nac = DateTimeRtl::EncodeDate(k.y, k.m, k.d) + (k.h + k.mi / 60.0) / 24;
        EXPECT_LT(std::fabs(ErrorGeometrico(nac, carta)) * 3600, 0.001);
        // A birth on 29 February is compared with 28 February when the return year has no leap
        // day.
        const int dia = (k.m == 2 && k.d == 29 && !DateTimeRtl::IsLeapYear(k.anio)) ? 28 : k.d;
        // The anniversary is taken at midnight, so the allowance has to cover the hour of birth as
        // well as the calendar's drift against the Sun.
        EXPECT_LE(std::fabs(momento - DateTimeRtl::EncodeDate(k.anio, k.m, dia)), 2.25);
        EXPECT_EQ(carta.FechaHoraUT, momento);
        EXPECT_EQ(carta.Longitud, -3.7);  // east positive, as given
        EXPECT_EQ(carta.Latitud, 40.4);
        // Houses are numbered from 1, so both lists hold 13 entries with slot 0 as filler.
        ASSERT_EQ(cus.size(), 13u);
        ASSERT_EQ(ar.size(), 13u);
        EXPECT_EQ(carta.Casas.size(), 13u);
        // In this list the Longitud field holds right ascensions, and that of the tenth cusp is
        // the ARMC.
        EXPECT_NEAR(ar[10].Longitud, carta.ARMC, 1e-4);
    }
}

TEST(RevSolarGeoBusqueda, StoredTimeAndZoneGiveTheRecordsMoment) {
    // Stored 1975-08-14 21:40 at zone -5 h 30 min = 1975-08-15 03:10 UT.
    const TPersona p = Persona(1975, 8, 14, 21, 40, -5, 30);
    double m1 = 0, m2 = 0;
    InfoCasas c, a;
    TCartaData r1, r2;
    CalcularRevolucionSolar(p, 2026, m1, c, a, TDatosNatalesRetorno{}, 10, 20, nullptr, false, r1);
    TDatosNatalesRetorno d;
    d.Valido = true;
    d.MomentoUT = DateTimeRtl::EncodeDateTime(1975, 8, 15, 3, 10, 0, 0);
    CalcularRevolucionSolar(p, 2026, m2, c, a, d, 10, 20, nullptr, false, r2);
    ASSERT_NE(m1, 0);
    EXPECT_NEAR(m1, m2, 1e-9);
    // The local moment of the record, when the record is not valid.
    TDatosNatalesRetorno local;
    // Valido stays unset, so the moment must come from the local time and its zone: 21:40 + 5:30
    // is 03:10 the next day. The person passed below has 00:00 at zone 0, which would give another
    // return if it were used instead.
    local.UsarHoraLocal = true;
    local.MomentoLocal = DateTimeRtl::EncodeDateTime(1975, 8, 14, 21, 40, 0, 0);
    local.ZonaHoras = -5.5;
    double m3 = 0;
    CalcularRevolucionSolar(Persona(1975, 8, 14, 0, 0), 2026, m3, c, a, local, 10, 20, nullptr,
                            false, r2);
    EXPECT_NEAR(m3, m2, 1e-9);
}

TEST(RevSolarGeoBusqueda, NoResultLeavesTheChart) {
    TCartaData previa;
    previa.ARMC = 123;
    previa.Latitud = 7;
    struct {
        const char* nombre;
        TPersona p;
        int anio;
    } casos[] = {{"year 0", Persona(1980, 5, 5, 5, 5), 0},
                 {"negative year", Persona(1980, 5, 5, 5, 5), -3},
                 {"no birth data", TPersona{}, 2020}};
    for (const auto& k : casos) {
        // The outputs start with values that could not pass the checks, so a search that returned
        // early without touching them would fail. On refusal the moment becomes 0 and both lists
        // are emptied, while the caller's chart must stay as it was.
        double m = 99;
        InfoCasas c(13), a(13);
        TCartaData carta = previa;
        CalcularRevolucionSolar(k.p, k.anio, m, c, a, TDatosNatalesRetorno{}, 0, 0, nullptr, false,
                                carta);
        EXPECT_EQ(m, 0) << k.nombre;
        EXPECT_TRUE(c.empty() && a.empty()) << k.nombre;
        EXPECT_EQ(carta.ARMC, 123) << k.nombre;
        EXPECT_EQ(carta.Latitud, 7) << k.nombre;
    }
}

TEST(RevSolarGeoBusqueda, PlaceAbsentAndProgressAndPolich) {
    const TPersona p = Persona(1985, 4, 2, 8, 15);
    double m = 0, mProg = 0, mPolich = 0;
    InfoCasas c, a;
    TCartaData carta, cartaProg, cartaPolich;
    // -999 marks an absent coordinate, and the chart is then cast for latitude 0 and longitude 0.
    CalcularRevolucionSolar(p, 2026, m, c, a, TDatosNatalesRetorno{}, -999, -999, nullptr, false,
                            carta);
    EXPECT_EQ(carta.Latitud, 0);
    EXPECT_EQ(carta.Longitud, 0);

    // These starting values would fail the checks below if the callback never ran. Steps must
    // start at 0 and reach at least 13, and the last reported difference must be under 1/3600 of a
    // degree, one arcsecond.
    int pasos = 0, primero = -1, ultimo = -1;
    Extended ultimaDif = 1;
    CalcularRevolucionSolar(
        p, 2026, mProg, c, a, TDatosNatalesRetorno{}, 0, 0,
        [&](Integer paso, Extended dif) {
            if (pasos++ == 0) primero = paso;
            ultimo = paso;
            ultimaDif = dif;
        },
        false, cartaProg);
    EXPECT_EQ(mProg, m);  // reporting changes nothing
    EXPECT_EQ(primero, 0);
    EXPECT_GE(ultimo, 13);
    EXPECT_LT(std::fabs(ultimaDif), 1.0 / 3600);

    // Polich: the corrected candidate, no refinement; within the equation of
    // time of the exact return.
    CalcularRevolucionSolar(p, 2026, mPolich, c, a, TDatosNatalesRetorno{}, 0, 0, nullptr, true,
                            cartaPolich);
    ASSERT_NE(mPolich, 0);
    // The difference in days times 1440 is minutes, so the limit is 20 minutes.
    EXPECT_LT(std::fabs(mPolich - m) * 1440, 20);
}

TEST(RevSolarGeoReubicar, KeepsBodiesAndShiftsTheARMCWithTheLongitude) {
    const TPersona p = Persona(1966, 10, 20, 17, 5);
    const double nac = DateTimeRtl::EncodeDate(1966, 10, 20) + (17 + 5 / 60.0) / 24;
    double m = 0;
    InfoCasas c, a;
    TCartaData rs;
    CalcularRevolucionSolar(p, 2030, m, c, a, TDatosNatalesRetorno{}, 40.4, -3.7, nullptr, false,
                            rs);
    ASSERT_NE(m, 0);

    // Same place and moment: the search's own chart comes back.
    TCartaData igual = rs;
    InfoCasas c2, a2;
    // The place is passed as longitude, then latitude, the reverse of CalcularRevolucionSolar.
    // Swapping them would still compile, as both are plain numbers. The chart is changed in place,
    // hence the copy.
    ReubicarCartaRS(false, igual, c2, a2, -3.7, 40.4, m, nac);
    EXPECT_NEAR(igual.ARMC, rs.ARMC, 1e-9);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(c2[i].Longitud, c[i].Longitud) << i;

    struct {
        double lat, lon;
    } lugares[] = {{-33.9, 151.2}, {64.1, -21.9}, {0, 180}, {19.4, -99.1}};
    for (const auto& l : lugares) {
        // A fresh copy for each place, so that the bodies and ARMC are compared with the search's
        // chart and not with the previous place's result.
        TCartaData otra = rs;
        ReubicarCartaRS(false, otra, c2, a2, l.lon, l.lat, m, nac);
        for (int b = 1; b <= 11; ++b)
            EXPECT_EQ(otra.Planetas[b].Longitud, rs.Planetas[b].Longitud) << b;
        EXPECT_EQ(otra.Latitud, l.lat);
        EXPECT_EQ(otra.Longitud, l.lon);
        // The ARMC grows by one degree for each degree of east longitude: moving from -3.7 to
        // 151.2 adds 154.9. It is compared as an angle, since a value just under 360 and one just
        // over 0 are close.
        const Extended esperado = CalcAstron::Normalizar360(rs.ARMC + (l.lon - -3.7));
        EXPECT_NEAR(std::fabs(DiferenciaAngular(otra.ARMC, esperado)), 0, 1e-6) << l.lon;
        ASSERT_EQ(c2.size(), 13u);
        EXPECT_EQ(otra.Casas.size(), 13u);
        EXPECT_NEAR(std::fabs(DiferenciaAngular(a2[10].Longitud, otra.ARMC)), 0, 1e-4);
    }
}
