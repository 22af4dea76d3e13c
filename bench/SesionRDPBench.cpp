// Save and load of a rectification session with a large consolidated list.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "RectificacionDPSesion.h"

namespace {

TRectifDPSesion SesionGrande() {
    TRectifDPSesion s;
    s.Persona = "Ana Prueba";
    TCartaData e;
    e.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    e.Latitud = 40.4168;
    e.Longitud = 3.7038;
    e.ModoDeltaT = 1.0;
    CalcAstrol::CalcularCartaB(e, s.Natal);
    for (Int32 i = 1; i <= 20; ++i)
        s.Eventos.push_back({i, "Trabajo o empleo.", 33000.0 + 200 * i, 0, true});
    for (Int32 i = 0; i < 2000; ++i) {
        DPPCandidato::TCandidatoDP c;
        c.SigEsPlaneta = 1;
        c.SigIndice = 1 + i % 12;
        c.PromIndice = 1 + (i / 12) % 12;
        c.Aspecto = static_cast<Byte>(i % 13);
        c.DARMC = -600 + 0.6L * i;
        c.FechaHora = 31116.6 + i / 1440.0;
        c.EventoId = 1 + i % 20;
        c.Marcado = true;
        s.Candidatos.push_back(c);
    }
    DPPCandidato::TDPPCGrupo g;
    g.Id = 1;
    g.Candidatos.assign(s.Candidatos.begin(), s.Candidatos.begin() + 200);
    s.Grupos.assign(10, g);
    return s;
}

// One save through the ".part" file and one load of the same file.
void BM_SesionRDPGuardarCargar(benchmark::State& state) {
    TRectifDPSesion s = SesionGrande();
    const auto ruta = std::filesystem::temp_directory_path() /
                      ("qv-bench-sesion-" + std::to_string(::getpid()) + ".rdp");
    TRectifDPSesion leida;
    for (auto _ : state) {
        s.Guardar(ruta);
        leida.Cargar(ruta);
        benchmark::DoNotOptimize(leida.Candidatos.data());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ruta));
    std::filesystem::remove(ruta);
}
BENCHMARK(BM_SesionRDPGuardarCargar)->Unit(benchmark::kMillisecond);

}  // namespace
