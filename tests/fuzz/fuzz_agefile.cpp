// The chart data file: a person with its places, the chart listing, the place
// and country readers, and the writers that read the file before they change it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "FuzzFile.h"
#include "SucesosCalc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AgeFile::ReiniciarEstado();
    const auto path = FuzzFile::Escribir("datos.qvx", data, size);

    TAgeLocationList lugares;
    AgeFile::CargarLugares(path, lugares);
    for (int32_t i = 0; i < lugares.Count() && i < 20; ++i) {
        TAgeLocation l;
        lugares.GetItem(i, l);
        // What the place editors show of a place.
        int32_t g, m, s;
        SucesosCalc::SepararGMS(l.Latitud, g, m, s);
        SucesosCalc::SepararGMS(l.Longitud, g, m, s);
        SucesosCalc::FormatearZona(l.Zona);
        std::vector<std::string> usan;
        AgeFile::ListarCartasQueUsanLugar(path, l.LocID, &usan);
    }

    std::vector<TItemLista> lista;
    AgeFile::LlenarListaPersonas(path, lista, "");
    AgeFile::LlenarListaPersonas(path, lista, "a");
    AgeFile::LlenarListaPersonas(path, lista, "");
    for (size_t i = 0; i < lista.size() && i < 20; ++i) {
        TPersona p;
        const auto id = static_cast<Int32>(lista[i].Objeto);
        if (!AgeFile::LeerPersona(path, id, &lugares, p)) continue;
        AgeFile::NombreCarta(p, id);
        AgeFile::FechaHoraPersona(p);
        AgeFile::SucesosATexto(p.Eventos);
        for (const auto& e : p.Eventos) {
            TSucesoPanelState st;
            if (e.TipoLugar == 2 && SucesosCalc::TextoAEventStore(e.DatosLugar, st))
                SucesosCalc::FechaHoraDePanel(st);
        }
    }

    std::vector<std::string> paises;
    AgeFile::ListarPaises(path, paises);
    const std::string pais = paises.empty() ? std::string("X") : paises.front();

    // Writers, each on the file as the input gave it.
    TPersona nueva;
    nueva.Nombre = "N";
    TAgeLocation lugar;
    lugar.Lugar = "L";
    lugar.Pais = pais;
    const Int32 id = lista.empty() ? 1 : static_cast<Int32>(lista.front().Objeto);
    const auto deNuevo = [&] {
        AgeFile::ReiniciarEstado();
        FuzzFile::Escribir("datos.qvx", data, size);
    };
    AgeFile::AgregarPersona(path, nueva);
    deNuevo();
    AgeFile::ActualizarPersona(path, id, nueva);
    deNuevo();
    AgeFile::EliminarPersona(path, id);
    deNuevo();
    AgeFile::AgregarPais(path, "P");
    deNuevo();
    if (AgeFile::AgregarLugar(path, lugar)) AgeFile::ActualizarLugar(path, lugar);
    deNuevo();
    if (lugares.Count() > 0) {
        TAgeLocation l;
        lugares.GetItem(0, l);
        AgeFile::BorrarLugar(path, l.LocID);
        deNuevo();
        AgeFile::BorrarPais(path, AgeFile::BuscarIdPais(path, l.Pais));
    }
    return 0;
}
