#pragma once
// The main window's rules that need no window: the menu structure, the
// toolbar buttons, the chart kinds of the wheel lists, the data file chosen at
// start-up, the caption, and the height of the docked "Datos" window.
#include <string>
#include <vector>

#include "Retornos.h"

namespace MainForm {

// The window's operations. A menu entry and the button that does the same
// share one value; separators and submenus have none.
enum class TOrden {
    Ninguna,
    ArchivoCrear,
    ArchivoAbrir,
    ArchivoRespaldo,
    ArchivoMigrar,
    PaisCrear,
    PaisModificar,
    PaisBorrar,
    LugarCrear,
    LugarModificar,
    LugarBorrar,
    CartaCrear,
    CartaModificar,
    CartaEliminar,
    CartaBuscar,
    CartaImprimir,
    RuedaSimple,
    RuedaDoble,
    IntercambiarRuedas,
    Sinergia,
    SinergiaEcliptica,
    SinergiaAscensional,
    SinergiaOrbe2,
    IrMapa,
    Agenda,
    RevSolar,
    RevSolarPolich,
    // The seven returns, in the order of the returns table.
    RetornoVenus,
    RetornoMercurio,
    RetornoLunar,
    RetornoJupiter,
    RetornoSaturno,
    RetornoMarte,
    RetornoNodo,
    Lunaciones,
    Asteroides,
    AsistenteOstrel,
    Rectificacion,
    PrediccionTA,
    RadixTranscurridoRS,
    RectificacionDP,
    AsistenteIAPrompt,
    Speculum,
    Regencias,
    Dispositores,
    Progresiones,
    TablaVectores,
    PanelListados,
    Efemerides,
    Imprimir,
    SeleccionarCasas,
    DeseleccionarCasas,
    SeleccionarPlanetas,
    DeseleccionarPlanetas,
    SeleccionarVectores,
    DeseleccionarVectores,
    AjustesGenerales,
    DescargarJpl,
    BuscarActualizaciones,
    AcercaDe,
    RestaurarPaneles,
    Salir,
    Cantidad
};
constexpr int NumOrdenes = static_cast<int>(TOrden::Cantidad);
// The tools entry of a return.
TOrden OrdenRetorno(Retornos::TCuerpo c);

// One menu entry of the window, in menu order. Parent is the top-level menu
// or the submenu holding it; an empty parent marks a top-level menu. A
// caption "-" is a separator.
struct TEntradaMenu {
    const char* Nombre;
    const char* Titulo;
    const char* Padre;
    TOrden Orden = TOrden::Ninguna;
    bool Visible = true;  // as the window is designed (before the release switch)
};
const std::vector<TEntradaMenu>& EntradasMenu();

// One button of the window: its name, caption and hint.
struct TBoton {
    const char* Nombre;
    const char* Titulo;
    const char* Sugerencia;
    TOrden Orden;
};
// The thirteen icon buttons of the toolbar, left to right, with their icon
// files relative to the program folder.
struct TBotonBarra {
    const char* Nombre;
    const char* Sugerencia;
    const char* Icono;
    TOrden Orden;
};
const std::vector<TBotonBarra>& BotonesBarra();
// The buttons of the chart list page.
const std::vector<TBoton>& BotonesCrud();

// The eleven chart kinds; the item index is the kind.
const std::vector<std::string>& TiposCarta();

// The data file to start on: the configured one when it exists, otherwise
// the default file of the program folder (its lower-case spelling when only
// that exists). appDir ends with "/".
std::string ResolverArchivoDatos(const std::string& appDir, const std::string& configurado);

// "Quorvalind 2.0", the build part unless a development stamp, the data
// file's name without folder and extension, then the ephemeris status line.
std::string TextoTitulo(const std::string& stamp, const std::string& archivoDatos,
                        const std::string& lineaEstado);

// Client height of "Datos" below "Filtro" in the dock, at least 100.
int AltoClienteDatos(int altoClienteDock, int altoFiltro, int marcoDatos);

}  // namespace MainForm
