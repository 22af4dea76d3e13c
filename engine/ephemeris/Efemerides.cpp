#include "Efemerides.h"

#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "JPLAstro.h"
#include "JPLEngine.h"

namespace Efemerides {

TMomento Decidir(double jd) {
    TMomento m;
    m.JD = jd;
    if (!JPLEngine::Activo()) return m;
    m.Archivo = JPLEngine::ElegirArchivo(jd);
    if (m.Archivo) {
        const JPLBin::TDE431Header& h = m.Archivo->Header();
        if (!(jd - LecturaAntes < h.PrimerDia || jd + LecturaDespues > h.UltimoDia))
            m.ArchivoCuerpos = m.Archivo;
    }
    return m;
}

Extended OblicuidadVerdadera(const TMomento& m) {
    if (m.Archivo) return JPLAstro::OblicuidadVerdaderaGrados(*m.Archivo, m.JD);
    return CalcAstron::Oblicuidad(true, m.JD);
}

Extended NutacionLongitud(const TMomento& m) {
    if (m.Archivo) return JPLAstro::NutacionLongitudGrados(*m.Archivo, m.JD);
    return CalcAstron::NutacionLongitud(m.JD);
}

Extended CalcularPlanetas(const TMomento& m, InfoPlanetas& planetas, TDateTime fechaTT, Extended jd,
                          Extended oblicuidad) {
    if (m.ArchivoCuerpos)
        return JPLEngine::CuerposDeCarta(*m.ArchivoCuerpos, planetas, m.JD, oblicuidad);
    return CalcAstron::CalcularPlanetasAnaliticos(planetas, fechaTT, jd, oblicuidad);
}

std::uint16_t CalcularCuerpos(const TMomento& m, InfoPlanetas& planetas, Extended jd,
                              Extended oblicuidad, std::uint16_t mascara) {
    if (m.ArchivoCuerpos) {
        JPLEngine::CuerposDeCarta(*m.ArchivoCuerpos, planetas, m.JD, oblicuidad);
        return 0x0FFE;
    }
    return CalcAstron::CuerposAnaliticos(planetas, jd, oblicuidad, mascara);
}

}  // namespace Efemerides
