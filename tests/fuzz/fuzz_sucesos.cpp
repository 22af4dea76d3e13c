// The event panel's text (an event's own place in the data file), and what
// the panel and the calculator make of the values it holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SucesosCalc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    TSucesoPanelState s;
    SucesosCalc::TextoAEventStore(texto, s);
    SucesosCalc::PanelStateATexto(s);
    SucesosCalc::FechaHoraDePanel(s);
    int32_t g, m, seg;
    SucesosCalc::SepararGMS(SucesosCalc::HMSaHoras(s.LatDeg, s.LatMin, s.LatSeg), g, m, seg);
    SucesosCalc::SepararGMS(SucesosCalc::HMSaHoras(s.LonDeg, s.LonMin, s.LonSeg), g, m, seg);
    const double zona = SucesosCalc::HMSaHoras(s.TZGra, s.TZMin, 0);
    SucesosCalc::FormatearZona(zona);
    Int32 anio, mes, dia;
    if (SucesosCalc::LeerFechaDMA(s.Fecha, anio, mes, dia)) {
        double ut;
        SucesosCalc::FechaHoraLocalAUT(anio, mes, dia,
                                       s.Modo24 ? s.Hora : SucesosCalc::Hora12a24(s.Hora, s.PM),
                                       s.Min, s.Seg, s.MSeg, zona, ut);
        bool lmt;
        SucesosCalc::ZonaSegunModoHora(anio, s.Hora % 3, lmt, zona, s.LonDeg, 0);
    }
    return 0;
}
