// The solar-return window's tools for the return's year: the ascensional
// prediction and the natal vectors with support.
#include <memory>

#include "AgendaProgress.h"
#include "MsgDlg.h"
#include "RevSolarGeoForm.h"
#include "RevSolarPrediccionSucesos.h"
#include "RevSolarPrediccionSucesosForm.h"
#include "RevSolarProgresionesForm.h"
#include "RevSolarSucesos.h"
#include "SearchGuard.h"

using namespace RevSolarGeoForm;

namespace {

constexpr const char* TituloRespaldo = "Verificando respaldo DP/DS/AS...";
constexpr const char* TextoSinRespaldo =
    "Ningún planeta ni cúspide tiene respaldo (DP/DS/AS) en el año de esta RS.";

}  // namespace

// Both checks must pass before the chart is built: a return has to exist, and its cusp list needs
// 13 entries because cusps are read at 1..12 and entry 0 is not a cusp.
void TRevSolarGeoForm::PrediccionSucesos() {
    if (!m_.HayCartaRS) {
        MsgDlg::Information(this, TextoCalculePrimero);
        return;
    }
    if (m_.CuspidesRS.size() < 13) {
        MsgDlg::Information(this, TextoSinCuspides);
        return;
    }
    // Works on a copy, so putting the separately kept cusps and right-ascension circle into the
    // chart leaves the model's own CartaRS untouched.
    TCartaData rs = m_.CartaRS;
    rs.Casas = m_.CuspidesRS;
    rs.CasasAR = m_.CirculoARRS;
    RevSolarPrediccionSucesos::TSucesosRSPrediccionArray lista;
    RevSolarPrediccionSucesos::CalcularSucesosRS(rs, m_.CartaNatal, lista, m_.MomentoRS);
    RevSolarPrediccionSucesosForm::MostrarPrediccionRS(this, lista, m_.Persona.Nombre,
                                                       ImagenesGlifos, m_.CartaNatal, rs, m_.Zona,
                                                       m_.MomentoRS);
}

// Gathers the bodies and cusps that have support during the return year, then builds the vectors
// among them. "Detener" keeps the points already done and goes on with them, while a close request
// leaves without showing anything.
void TRevSolarGeoForm::BuscarProgresiones() {
    if (!m_.HayCartaRS) {
        MsgDlg::Information(this, TextoCalculePrimero);
        return;
    }
    // 366 days cover the whole span to the next return, which comes after about 365.24 days.
    const double desde = m_.MomentoRS, hasta = m_.MomentoRS + 366;
    RevSolarSucesos::TDatosProgresiones d;
    d.CartaNatal = m_.CartaNatal;
    d.Orbes = m_.Tolerancias;
    {
        // Only "Detener" takes input meanwhile; a close of this window waits.
        auto progreso = std::make_unique<TFormAgendaCalcProgress>(this);
        SearchGuard guardia(this, progreso.get());
        progreso->ProcesarEventos = [&guardia] { guardia.ProcesarEventos(); };
        progreso->setWindowTitle(QString::fromUtf8(TituloRespaldo));
        progreso->Preparar(TituloRespaldo, false);
        progreso->show();
        std::vector<RevSolarSucesos::TPuntoRespaldo> puntos;
        // Bodies 1..12 come first, then cusps 1..12. Results are matched to this list by index,
        // and the 24 in the progress fraction is its length, so a change here must be carried
        // there.
        for (bool cuspide : {false, true})
            for (int n = 1; n <= 12; ++n) puntos.push_back({n, cuspide});
        const std::vector<RevSolarSucesos::TRespaldoPunto> r = RevSolarSucesos::CalcularRespaldos(
            d.CartaNatal, puntos, desde, hasta, [&](Integer hechos, Integer con, Integer) {
                progreso->Actualizar(hechos / 24.0, con);
                // Returning false asks the calculation to stop, either for the button or for a
                // pending close.
                return !(progreso->Detenido || guardia.CierrePedido());
            });
        for (std::size_t k = 0; k < puntos.size(); ++k) {
            // The first point not done ends the reading, so after a stop only the finished leading
            // points count.
            if (!r[k].Hecho) break;
            const int n = puntos[k].Indice;
            // Flags are stored for each finished point, but only points with support enter the
            // lists that feed the vectors.
            const bool cuspide = puntos[k].EsCasa;
            (cuspide ? d.BanderasCuspides : d.BanderasPlanetas)[static_cast<std::size_t>(n)] =
                r[k].Banderas;
            if (r[k].Hay) (cuspide ? d.Cuspides : d.Planetas).push_back(n);
        }
        // The window goes when the guard ends; nothing more is shown.
        if (guardia.CierrePedido()) return;
    }
    if (d.Planetas.empty() && d.Cuspides.empty()) {
        MsgDlg::Information(this, TextoSinRespaldo);
        return;
    }
    RevSolarSucesos::VectoresConRespaldo(d.CartaNatal, d.Orbes, d.Planetas, d.Cuspides,
                                         d.Vectores);
    RevSolarProgresionesForm::MostrarProgresionesRS(this, d);
}
