// A three-page dispositor report of a computed chart, from its recorded
// pages to a finished PDF file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QGuiApplication>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "DispositoresPrint.h"
#include "GlyphImages.h"
#include "PdfExport.h"
#include "Rueda.h"

namespace {

// Fonts and pictures need the GUI application; made on first use, offscreen.
void EnsureGuiApp() {
    if (QCoreApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "qv_bench";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

void InformeDispositoresTresPaginasAPdf(benchmark::State& state) {
    EnsureGuiApp();
    Rueda::DefaultRuedaSettings(Rueda::RuedaCfg);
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
    TDispositoresPrintInfo info;
    info.Cabecera.Titulo = DispositoresPrint::kTitulo;
    info.Cabecera.LineaNombre = "Nombre: Ana Ruiz";
    if (!DispositoresPrint::GatherRows(chart, orbs, info)) {
        state.SkipWithError("chart without bodies");
        return;
    }
    // As many comparison rows as fill three pages.
    TReportDocument doc(29700, 21000);
    for (int n = info.NumComp; n > 0; --n) {
        info.NumComp = n;
        DispositoresPrint::LayoutDispositores(doc, info, &glyphs);
        if (doc.PageCount() <= 3) break;
    }
    if (doc.PageCount() != 3) {
        state.SkipWithError("the chart does not give three pages");
        return;
    }
    const auto file = std::filesystem::temp_directory_path() / "qv_bench_dispositores.pdf";
    for (auto _ : state) {
        const bool ok = PdfExport::ExportPreviewToPdf(&doc, file);
        benchmark::DoNotOptimize(ok);
    }
    std::filesystem::remove(file);
    state.counters["paginas"] = doc.PageCount();
    state.counters["filas"] = info.NumComp;
}
BENCHMARK(InformeDispositoresTresPaginasAPdf)->Unit(benchmark::kMillisecond);

}  // namespace
