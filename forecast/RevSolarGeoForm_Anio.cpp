// The solar-return window's tools for the return's year: the ascensional
// prediction and the natal vectors with support.
#include "MsgDlg.h"
#include "RevSolarGeoForm.h"
#include "RevSolarPrediccionSucesos.h"
#include "RevSolarPrediccionSucesosForm.h"

using namespace RevSolarGeoForm;

void TRevSolarGeoForm::PrediccionSucesos() {
    if (!m_.HayCartaRS) {
        MsgDlg::Information(this, TextoCalculePrimero);
        return;
    }
    if (m_.CuspidesRS.size() < 13) {
        MsgDlg::Information(this, TextoSinCuspides);
        return;
    }
    TCartaData rs = m_.CartaRS;
    rs.Casas = m_.CuspidesRS;
    rs.CasasAR = m_.CirculoARRS;
    RevSolarPrediccionSucesos::TSucesosRSPrediccionArray lista;
    RevSolarPrediccionSucesos::CalcularSucesosRS(rs, m_.CartaNatal, lista, m_.MomentoRS);
    RevSolarPrediccionSucesosForm::MostrarPrediccionRS(this, lista, m_.Persona.Nombre,
                                                       ImagenesGlifos, m_.CartaNatal, rs, m_.Zona,
                                                       m_.MomentoRS);
}

void TRevSolarGeoForm::BuscarProgresiones() { EnDesarrollo("Buscar progresiones", false, false); }
