#include "Efemerides.h"

#include <mutex>

#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "JPLAstro.h"
#include "JPLEngine.h"

namespace Efemerides {

namespace {

struct TAvisos {
    std::mutex Cerrojo;
    TManejadorAviso Manejador;
};

TAvisos& Avisos() {
    static TAvisos a;
    return a;
}

// The user hears of a damaged file once, whichever thread found it.
void AvisarDanado(JPLBin::TDE431Reader& r) {
    if (!r.TomarAviso()) return;
    const JPLBin::TRegistroDanado d = r.PrimerDanado();
    const std::string archivo = r.Archivo().string();
    Avisar(JPLEngine::TextoArchivoDanado(
        archivo, d, JPLEngine::OtroArchivoQueCubre(archivo, d.Desde, d.Hasta)));
}

bool Sirve(JPLBin::TDE431Reader& r, double desde, double hasta) {
    if (r.TramoSano(desde, hasta)) return true;
    AvisarDanado(r);
    return false;
}

}  // namespace

void EstablecerManejadorAviso(TManejadorAviso Manejador) {
    const std::lock_guard<std::mutex> l(Avisos().Cerrojo);
    Avisos().Manejador = std::move(Manejador);
}

void Avisar(const std::string& Texto) {
    TManejadorAviso m;
    {
        const std::lock_guard<std::mutex> l(Avisos().Cerrojo);
        m = Avisos().Manejador;
    }
    if (m) m(Texto);
}

JPLBin::TDE431Reader* ArchivoSano(double jd, double desde, double hasta) {
    if (!JPLEngine::Activo()) return nullptr;
    // A file damaged there gives way to the next covering file.
    return JPLEngine::ElegirArchivo(
        jd, [&](JPLBin::TDE431Reader& r) { return Sirve(r, desde, hasta); });
}

TMomento Decidir(double jd) {
    TMomento m;
    m.JD = jd;
    m.Archivo = ArchivoSano(jd, jd, jd);
    if (!m.Archivo) return m;
    // Near either end of a file a chart's bodies are analytic.
    const auto holgado = [jd](const JPLBin::TDE431Reader& r) {
        const JPLBin::TDE431Header& h = r.Header();
        return !(jd - LecturaAntes < h.PrimerDia || jd + LecturaDespues > h.UltimoDia);
    };
    if (!holgado(*m.Archivo)) return m;
    if (Sirve(*m.Archivo, jd - LecturaAntes, jd + LecturaDespues)) {
        m.ArchivoCuerpos = m.Archivo;
        return m;
    }
    // A damaged record within the chart's reach: another file that holds all
    // of it serves the whole moment.
    JPLBin::TDE431Reader* otro = JPLEngine::ElegirArchivo(jd, [&](JPLBin::TDE431Reader& r) {
        return &r != m.Archivo && holgado(r) && Sirve(r, jd - LecturaAntes, jd + LecturaDespues);
    });
    if (otro) m.Archivo = m.ArchivoCuerpos = otro;
    return m;
}

Extended OblicuidadVerdadera(const TMomento& m) {
    if (m.Archivo) {
        try {
            return JPLAstro::OblicuidadVerdaderaGrados(*m.Archivo, m.JD);
        } catch (const JPLBin::EDE431Error&) {
            AvisarDanado(*m.Archivo);
        }
    }
    return CalcAstron::Oblicuidad(true, m.JD);
}

Extended NutacionLongitud(const TMomento& m) {
    if (m.Archivo) {
        try {
            return JPLAstro::NutacionLongitudGrados(*m.Archivo, m.JD);
        } catch (const JPLBin::EDE431Error&) {
            AvisarDanado(*m.Archivo);
        }
    }
    return CalcAstron::NutacionLongitud(m.JD);
}

Extended CalcularPlanetas(const TMomento& m, InfoPlanetas& planetas, TDateTime fechaTT, Extended jd,
                          Extended oblicuidad) {
    if (m.ArchivoCuerpos) {
        try {
            return JPLEngine::CuerposDeCarta(*m.ArchivoCuerpos, planetas, m.JD, oblicuidad);
        } catch (const JPLBin::EDE431Error&) {
            AvisarDanado(*m.ArchivoCuerpos);
        }
    }
    return CalcAstron::CalcularPlanetasAnaliticos(planetas, fechaTT, jd, oblicuidad);
}

std::uint16_t CalcularCuerpos(const TMomento& m, InfoPlanetas& planetas, Extended jd,
                              Extended oblicuidad, std::uint16_t mascara) {
    if (m.ArchivoCuerpos) {
        try {
            return JPLEngine::CuerposDeCartaParciales(*m.ArchivoCuerpos, planetas, m.JD,
                                                      oblicuidad, mascara);
        } catch (const JPLBin::EDE431Error&) {
            AvisarDanado(*m.ArchivoCuerpos);
            // The caller takes a file's bodies with their equatorial
            // coordinates: give the series' bodies theirs.
            const std::uint16_t hechos =
                CalcAstron::CuerposAnaliticos(planetas, jd, oblicuidad, mascara);
            for (int n = 1; n <= 11; ++n)
                if (hechos & (1u << n))
                    CalcAstron::EclipticaAEcuatorial(planetas[n].AscensionRecta,
                                                     planetas[n].Declinacion, planetas[n].Longitud,
                                                     planetas[n].Latitud, oblicuidad);
            return hechos;
        }
    }
    return CalcAstron::CuerposAnaliticos(planetas, jd, oblicuidad, mascara);
}

}  // namespace Efemerides
