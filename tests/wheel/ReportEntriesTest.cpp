// The person header the reports open with, read from the main window, and the
// four report entries that use it: no data, caption, window and PDF.
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "FakeFormMain.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "DispositoresPrint.h"
#include "GlyphImages.h"
#include "ListProgPrint.h"
#include "MsgDlg.h"
#include "PdfCheck.h"
#include "RegenciasPrint.h"
#include "ReportTestSupport.h"
#include "InformePosiciones.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;
using DateTimeRtl::EncodeDate;
using DateTimeRtl::EncodeDateTime;
using DateTimeRtl::EncodeTime;

// Born 10-mar-1985 15:30 local at zone +1, 40.5 N 3.75 W.
TCartaData NatalChart() {
    TCartaData c = FixedChart(10, SpreadBodies());
    c.FechaLocal = EncodeDate(1985, 3, 10);
    c.HoraLocal = EncodeTime(15, 30, 0, 0);
    c.FechaHoraUT = EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    c.Zona = 1;
    c.Latitud = 40.5;
    // West is positive: 3.75 prints as 3° 45' W, and the -3.7 of the event chart below as 3° 42'
    // E.
    c.Longitud = 3.75;
    return c;
}

// A fixed current date keeps the age line stable: from 10-mar-1985 it is 34 years to 10-mar-2019,
// 2 months to 10-may and 11 days to 21-may.
double FixedNow() { return EncodeDate(2019, 5, 21); }

// setup changes a host that already has both charts. expected is filled in the field order of
// TReportPersonHeader, so a field inserted there shifts these lists.
struct THeaderCase {
    const char* name;
    std::function<void(TFakeFormMain&)> setup;
    TReportPersonHeader expected;
};

TEST(ReportPersonHeader, FromTheMainWindow) {
    // The header joins place and country with a no-break space; a plain one would look the same in
    // a failure message but not compare equal.
    const std::string nbsp = "\u00A0";
    const char* kCarta = "Carta ecliptica";
    const char* kCasas = "Casas: Topocentricas";
    const std::vector<THeaderCase> cases = {
        {"natal, active chart: the person's place",
         [](TFakeFormMain& h) {
             h.CartaActiva = true;
             h.NombreCompleto = "Ruiz Ana";
             // Both ids get the same value, and the place and country are printed. The next case
             // sets neither ids nor place and expects "(sin lugar)".
             h.PersonaActiva.LocID = h.LugarIdConocido = 7;
             h.Lugar = "Madrid";
             h.Pais = "España";
         },
         {"Ruiz Ana", "Natal Ecliptica", "Nombre: Ruiz Ana", "34 años, 2 meses, 11 días",
          "Fecha: domingo, 10-mar-1985", "HL: 03:30:00 pm, TU: 02:30:00 pm",
          "Madrid," + nbsp + "España", "Lat: 40° 30' 00.0\" N, Lon: 03° 45' 00.0\" W (TZ: 1:00)",
          kCarta, kCasas}},
        {"blank name",
         [](TFakeFormMain& h) {
             h.CartaActiva = true;
             // Nombre keeps the blanks as they are; the printed line replaces them with "(sin
             // persona)".
             h.NombreCompleto = "   ";
         },
         {"   ", "Natal Ecliptica", "Nombre: (sin persona)", "34 años, 2 meses, 11 días",
          "Fecha: domingo, 10-mar-1985", "HL: 03:30:00 pm, TU: 02:30:00 pm", "(sin lugar)",
          "Lat: 40° 30' 00.0\" N, Lon: 03° 45' 00.0\" W (TZ: 1:00)", kCarta, kCasas}},
        {"no chart at 0, 0",
         [](TFakeFormMain& h) {
             // Latitude, longitude and zone at 0 give Greenwich. FechaHoraUT still says 14:30, yet
             // the expected TU is 03:30 pm: the header works it out from the local time and the
             // zone, 15:30 - 0.
             h.Carta.Radix.Latitud = 0;
             h.Carta.Radix.Longitud = 0;
             h.Carta.Radix.Zona = 0;
         },
         {"Carta del Dia", "Natal Ecliptica", "Nombre: Carta del Dia", "34 años, 2 meses, 11 días",
          "Fecha: domingo, 10-mar-1985", "HL: 03:30:00 pm, TU: 03:30:00 pm",
          "Greenwich," + nbsp + "Reino Unido",
          "Lat: 00° 00' 00.0\" N, Lon: 00° 00' 00.0\" W (TZ: 0:00)", kCarta, kCasas}},
        {"no chart elsewhere",
         [](TFakeFormMain&) {},
         {"Carta del Dia", "Natal Ecliptica", "Nombre: Carta del Dia", "34 años, 2 meses, 11 días",
          "Fecha: domingo, 10-mar-1985", "HL: 03:30:00 pm, TU: 02:30:00 pm", "(sin lugar)",
          "Lat: 40° 30' 00.0\" N, Lon: 03° 45' 00.0\" W (TZ: 1:00)", kCarta, kCasas}},
        {"event, chart zone 0: the panel's zone",
         [](TFakeFormMain& h) {
             h.FechaSuceso = true;
             h.ZonaPanel = 2;
             // The moment is in UT: 10:00 plus the panel's zone 2 gives 12:00 pm local. The age
             // line of an event is empty.
             h.MomentoSuceso = EncodeDateTime(2020, 6, 1, 10, 0, 0, 0);
         },
         {"Carta del Dia", "Transito Ecliptico", "Nombre: Carta del Dia", "",
          "Fecha: lunes, 01-jun-2020", "HL: 12:00:00 pm, TU: 10:00:00 am", "Greenwich",
          "Lat: 40° 24' 00.0\" N, Lon: 03° 42' 00.0\" E (TZ: 2:00)", kCarta, kCasas}},
        {"event without a moment: the panel's date, time and place",
         [](TFakeFormMain& h) {
             h.FechaSuceso = true;
             h.ZonaPanel = 2;
             h.FechaValida = true;
             h.Fecha = {2021, 2, 3};
             h.HoraValida = true;
             // Here the panel gives local time, so UT is 08:15:30 less 2 hours. The 900
             // milliseconds are cut off, not rounded up to 31 seconds.
             h.Hora = {8, 15, 30, 900};
             h.LugarIdentificado = true;
             h.PaisPanel = "España";
             h.LugarPanel = "Sevilla";
         },
         {"Carta del Dia", "Transito Ecliptico", "Nombre: Carta del Dia", "",
          "Fecha: miercoles, 03-feb-2021", "HL: 08:15:30 am, TU: 06:15:30 am",
          "Sevilla," + nbsp + "España", "Lat: 40° 24' 00.0\" N, Lon: 03° 42' 00.0\" E (TZ: 2:00)",
          kCarta, kCasas}},
    };
    for (const THeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeFormMain host;
        host.Carta.Radix = NatalChart();
        host.Carta.Transito = FixedChart(20, SpreadBodies());
        host.Carta.Transito.Latitud = 40.4;
        host.Carta.Transito.Longitud = -3.7;
        // setup runs after the charts are filled in, because some cases overwrite their fields.
        c.setup(host);
        TReportPersonHeader h;
        ASSERT_TRUE(ReportLayout::BuildPersonHeader(&host, h, FixedNow));
        const TReportPersonHeader& e = c.expected;
        EXPECT_EQ(h.Nombre, e.Nombre);
        EXPECT_EQ(h.Titulo, e.Titulo);
        EXPECT_EQ(h.LineaNombre, e.LineaNombre);
        EXPECT_EQ(h.LineaEdad, e.LineaEdad);
        EXPECT_EQ(h.LineaFecha, e.LineaFecha);
        EXPECT_EQ(h.LineaHora, e.LineaHora);
        EXPECT_EQ(h.LineaLugar, e.LineaLugar);
        EXPECT_EQ(h.LineaCoordenadas, e.LineaCoordenadas);
        EXPECT_EQ(h.LineaCarta, e.LineaCarta);
        EXPECT_EQ(h.LineaCasas, e.LineaCasas);
        // The host's counter must stand at 1 after an event header and at 0 after a natal one.
        EXPECT_EQ(host.LlamadasActualizar, host.FechaSuceso ? 1 : 0);
    }
}

TEST(ReportPersonHeader, EventBefore1900DecodesAtTheZone) {
    // 31-dic-1850 23:00 UT at zone +2 is 01:00 on the first of January.
    TFakeFormMain host;
    host.FechaSuceso = true;
    host.Carta.Transito = FixedChart(20, SpreadBodies());
    host.Carta.Transito.Zona = 2;
    // In the TDateTime convention days before 30-dic-1899 are negative and the time fraction
    // counts away from zero: this moment is -17896.958. Adding 2/24 as a plain number gives
    // -17896.875, which reads as 21:00 on the same day instead of 01:00 on the next.
    host.MomentoSuceso = EncodeDateTime(1850, 12, 31, 23, 0, 0, 0);
    TReportPersonHeader h;
    // No clock is passed, as the age line of an event stays empty.
    ASSERT_TRUE(ReportLayout::BuildPersonHeader(&host, h));
    EXPECT_EQ(h.LineaFecha, "Fecha: miercoles, 01-ene-1851");
    EXPECT_NE(h.LineaHora.find(": 01:00:00 am, TU: 11:00:00 pm"), std::string::npos) << h.LineaHora;
}

TEST(ReportPersonHeader, NoHostOrNoBodiesFails) {
    TReportPersonHeader h;
    EXPECT_FALSE(ReportLayout::BuildPersonHeader(nullptr, h));
    TFakeFormMain host;
    host.CartaActiva = true;
    EXPECT_FALSE(ReportLayout::BuildPersonHeader(&host, h));  // radix never computed
    host.Carta.Radix = NatalChart();
    host.FechaSuceso = true;  // the event chart is the one read
    // The radix is complete by now, so only the empty event chart can cause the refusal.
    EXPECT_FALSE(ReportLayout::BuildPersonHeader(&host, h));
}

// A computed chart set for the entries, with Ana Ruiz born in Madrid.
void ComputedHost(TFakeFormMain& host) {
    host.CartaActiva = true;
    host.NombreCompleto = "Ana Ruiz";
    host.PersonaActiva.LocID = host.LugarIdConocido = 3;
    host.Lugar = "Madrid";
    host.Pais = "España";
    TCalculoCarta& set = host.Carta;
    set.Radix = ComputedMadridChart(1985);
    set.FechaObjetivo = EncodeDateTime(2024, 6, 1, 12, 0, 0, 0);
    using namespace CalcAstrol;
    // The calculation takes east longitude and MomentoYLugar the west-positive one, so Madrid is
    // -3.7038 here and 3.7038 below.
    CalcularCalculoCarta(set, false, TLatitud(40.4168), TLongitudEste(-3.7038), TFechaLocal(0),
                         TZona(0));
    // The local date and time the chart list would have stored.
    set.Radix.FechaLocal = EncodeDate(1985, 3, 10);
    set.Radix.HoraLocal = EncodeTime(15, 30, 0, 0);
    set.Radix.Zona = 1;
    ComunData::OrbesPorDefecto(host.Orbes);
    host.MomentoYLugar = {set.FechaObjetivo, 40.4168, 1.0, 3.7038};
}

struct TEntry {
    const char* file;
    // The four entries share this signature, so one loop can run them; the second argument is the
    // glyph list.
    std::function<void(TFormMainServicios*, const TImageList*)> show;
    const char* noData;
    const char* caption;
    // Expected caption when the name is blank; caption is the short form with the name.
    const char* fullTitle;
};

TEST(ReportEntries, NoDataCaptionWindowAndPdf) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    const std::vector<TEntry> entries = {
        {"reporte_speculum_entrada.pdf", SpeculumPrint::ShowSpeculumReport,
         "No hay datos de Speculum para imprimir.", "Speculum | Ana Ruiz", "Speculum"},
        {"reporte_dispositores_entrada.pdf", DispositoresPrint::ShowDispositoresReport,
         "No hay datos de Dispositores para imprimir.", "Dispositores | Ana Ruiz",
         "Control por Dispositores"},
        {"reporte_progresiones_entrada.pdf", ListProgPrint::ShowListProgReport,
         "No hay datos de Progresiones para imprimir.", "Progresiones | Ana Ruiz",
         "Listado de Progresiones"},
        {"reporte_regencias_entrada.pdf", RegenciasPrint::ShowRegenciasReport,
         "No hay datos de Regencias para imprimir.", "Regencias | Ana Ruiz",
         "Regencias y Ocupancias"},
    };
    TFakeFormMain computed;
    ComputedHost(computed);
    for (const TEntry& e : entries) {
        SCOPED_TRACE(e.file);
        // No chart computed: the information box and no window.
        TFakeFormMain empty;
        std::vector<MsgDlg::TRequest> seen;
        // The handler takes the place of the box and records each request. It holds a reference to
        // seen, so it must be removed before seen goes out of scope at the end of the pass.
        MsgDlg::SetHandlerForTests([&](const MsgDlg::TRequest& r) {
            seen.push_back(r);
            return false;
        });
        bool shown = false;
        // An entry without data must stop before this point; the flag tells whether a window was
        // about to open.
        ReportPrintWindow::SetShowForTests([&](TFormReportPrint&) { shown = true; });
        e.show(&empty, &glyphs);
        ReportPrintWindow::SetShowForTests(nullptr);
        MsgDlg::SetHandlerForTests(nullptr);
        EXPECT_FALSE(shown);
        // Exactly one box, and ASSERT because seen[0] is read next.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Text, e.noData);

        // A copy for each entry, since the name is blanked further down and the next entry needs
        // Ana Ruiz again.
        TFakeFormMain host = computed;
        std::string caption;
        const fs::path pdf = ReportArtifactDir() / e.file;
        EXPECT_GE(CaptureReportWindow([&] { e.show(&host, &glyphs); }, pdf, &caption), 1);
        EXPECT_EQ(caption, e.caption);
        const TPdfCheck check = CheckPdf(pdf);
        if (!check.Available) continue;  // the PDF tools are checked elsewhere
        EXPECT_TRUE(check.QpdfOk) << check.Output;
        EXPECT_EQ(check.PageSize.rfind("842 x 595 pts", 0), 0u) << check.PageSize;

        // A name of blanks counts as no name: the caption becomes the full report title, without
        // the bar.
        host.NombreCompleto = " ";
        EXPECT_GE(CaptureReportWindow([&] { e.show(&host, &glyphs); }, pdf, &caption), 1);
        EXPECT_EQ(caption, e.fullTitle);
    }
}

TEST(ReportEntries, GatherReadsThePageControls) {
    TFakeFormMain host;
    ComputedHost(host);
    TRegenciasPrintInfo reg;
    host.NatalAscensional = true;
    ASSERT_TRUE(RegenciasPrint::Gather(&host, reg));
    EXPECT_EQ(reg.Subtitulo, "Natal Ascensional");
    EXPECT_EQ(reg.Cabecera.Titulo, "Regencias y Ocupancias");
    EXPECT_EQ(reg.Cabecera.LineaLugar, "Madrid,\u00A0España");

    // The speculum of the event chart keeps the kind title.
    host.FechaSuceso = true;
    TSpeculumPrintInfo espejo;
    ASSERT_TRUE(SpeculumPrint::Gather(&host, espejo));
    EXPECT_EQ(espejo.Cabecera.Titulo, "Transito Ecliptico");
    // Comparing the moment tells that the event chart, and not the radix, was gathered.
    EXPECT_EQ(espejo.Carta.FechaHoraUT, host.Carta.Transito.FechaHoraUT);

    TDispositoresPrintInfo disp;
    ASSERT_TRUE(DispositoresPrint::Gather(&host, disp));
    // FechaSuceso is still on, yet this report keeps its own title, unlike the speculum, whose
    // title names the chart kind.
    EXPECT_EQ(disp.Cabecera.Titulo, "Control por Dispositores");
    EXPECT_EQ(disp.Cabecera.LineaNombre, "Nombre: Ana Ruiz");
    EXPECT_GT(disp.NumComp, 0);
}

}  // namespace
