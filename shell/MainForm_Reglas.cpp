/*
 * Supplies the main window's menu, toolbar and button tables, and works out the data file path,
 * the title text and the data panel's height. It touches no widget: the tables are plain rows that
 * tie a name and its texts to a TOrden command, and the rules compute from their arguments, with
 * only the path rule looking at the disk. The same command can stand in several tables, as
 * RuedaDoble does in menu and toolbar. The rows for returns take their names and captions from the
 * Retornos table, and OrdenRetorno derives their commands.
 */
#include "MainForm_Reglas.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "AppVersion.h"
#include "CartasCruzadas.h"
#include "Retornos.h"
#include "TextUtil.h"

namespace MainForm {

namespace fs = std::filesystem;

namespace {

// A return's tools entry, from its row of the returns table.
TEntradaMenu Retorno(Retornos::TCuerpo c) {
    // Name and caption come from the body's own row, so a change there reaches the menu without
    // touching the list below.
    const Retornos::TRetorno& r = Retornos::De(c);
    return {r.Entrada, r.Ventana.Titulo, "mniHerramientas", OrdenRetorno(c)};
}

}  // namespace

// Adds the body's index to RetornoVenus: index 0 gives RetornoVenus itself and index 2 the command
// two places after it. The return commands in TOrden must therefore be consecutive and in the
// order of Retornos::Indice. Nothing here checks the range, so a body added to one side must be
// added to the other.
TOrden OrdenRetorno(Retornos::TCuerpo c) {
    return static_cast<TOrden>(static_cast<int>(TOrden::RetornoVenus) + Retornos::Indice(c));
}

// Each row holds a name, a caption, the name of its parent and, where it has one, a command. An
// empty parent marks a top-level menu and "-" a separator. Parents stand before their entries, and
// a new row should keep to that. mniHerramientasPolichPage has a parent but no command because it
// is a submenu: mniHerramientasRectificacion hangs from it, and it hangs from mniHerramientas.
const std::vector<TEntradaMenu>& EntradasMenu() {
    // Built on the first call, not at program start, so the Retorno rows don't depend on the order
    // in which static objects of other units are initialised. Later calls return the same vector,
    // so references to it stay valid.
    static const std::vector<TEntradaMenu> entradas = {
        {"mniArchivos", "&Archivos", ""},
        {"mniArchivoCrear", "Crear Archivo de Datos", "mniArchivos", TOrden::ArchivoCrear},
        {"mniArchivoAbrir", "Abrir Archivo de Datos", "mniArchivos", TOrden::ArchivoAbrir},
        {"mniArchivoSep", "-", "mniArchivos"},
        {"mniArchivoRespaldo", "Realizar respaldo Archivo de Datos", "mniArchivos",
         TOrden::ArchivoRespaldo},
        {"mniArchivoMigrar", "Migrar archivos de datos de otros", "mniArchivos",
         TOrden::ArchivoMigrar},

        {"mniLugaresGeo", "&Lugares Geograficos", ""},
        {"mniGeoPaisCrear", "Crear Pais", "mniLugaresGeo", TOrden::PaisCrear},
        {"mniGeoPaisModificar", "Modificar Pais", "mniLugaresGeo", TOrden::PaisModificar},
        {"mniGeoPaisBorrar", "Borrar Pais", "mniLugaresGeo", TOrden::PaisBorrar},
        {"mniGeoSep1", "-", "mniLugaresGeo"},
        {"mniGeoLugarCrear", "Crear Lugar Geografico", "mniLugaresGeo", TOrden::LugarCrear},
        {"mniGeoLugarModificar", "Modificar Lugar Geografico", "mniLugaresGeo",
         TOrden::LugarModificar},
        {"mniGeoLugarBorrar", "Borrar Lugar Geografico", "mniLugaresGeo", TOrden::LugarBorrar},

        {"mniCartas", "&Cartas", ""},
        {"mniCartaCrear", "Crear Carta", "mniCartas", TOrden::CartaCrear},
        {"mniCartaModificar", "Modificar Carta", "mniCartas", TOrden::CartaModificar},
        {"mniCartaEliminar", "Eliminar Carta", "mniCartas", TOrden::CartaEliminar},
        {"mniCartaSep", "-", "mniCartas"},
        {"mniCartaBuscar", "Buscar Carta", "mniCartas", TOrden::CartaBuscar},
        {"mniCartaImprimir", "Imprimir Carta", "mniCartas", TOrden::CartaImprimir},
        {"mniCartaSepRueda", "-", "mniCartas"},
        {"mniCartaSimple", "Carta Simple", "mniCartas", TOrden::RuedaSimple},
        {"mniCartaDoble", "Carta Doble", "mniCartas", TOrden::RuedaDoble},

        {"mniHerramientas", "&Herramientas", ""},
        {"mniHerramientasIrMapa", "Ir a Mapa", "mniHerramientas", TOrden::IrMapa},
        {"mniHerramientasAgenda", "Agenda Astrologica", "mniHerramientas", TOrden::Agenda},
        {"mniHerramientasRevSolar", "Revolucion Solar Geometrica", "mniHerramientas",
         TOrden::RevSolar},
        {"mniHerramientasRevSolarPolich", "Revolucion Solar Polich", "mniHerramientas",
         TOrden::RevSolarPolich},
        Retorno(Retornos::TCuerpo::Mercurio),
        Retorno(Retornos::TCuerpo::Venus),
        Retorno(Retornos::TCuerpo::Marte),
        Retorno(Retornos::TCuerpo::Jupiter),
        Retorno(Retornos::TCuerpo::Saturno),
        {"mniHerramientasSep1", "-", "mniHerramientas"},
        Retorno(Retornos::TCuerpo::Luna),
        {"mniHerramientasLunaciones", "Lunaciones (Luna Nueva/Llena)", "mniHerramientas",
         TOrden::Lunaciones},
        Retorno(Retornos::TCuerpo::Nodo),
        {"mniHerramientasAsteroides", "Posiciones de Asteroides", "mniHerramientas",
         TOrden::Asteroides},
        {"mniHerramientasSep3", "-", "mniHerramientas"},
        {"mniHerramientasAsistenteOstrel", "Asistente Astrológico (Sistema Ostrel)",
         "mniHerramientas", TOrden::AsistenteOstrel},
        {"mniHerramientasPolichPage", "Calculos Polich/Page", "mniHerramientas"},
        {"mniHerramientasRectificacion", "Rectificacion Topocentrica", "mniHerramientasPolichPage",
         TOrden::Rectificacion},
        {"mniHerramientasPrediccionTA", "Prediccion - Transitos Ascensionales",
         "mniHerramientasPolichPage", TOrden::PrediccionTA},
        {"mniHerramientasRadixTranscurridoRS", "Radix Transcurrido - Revolucion Solar",
         "mniHerramientasPolichPage", TOrden::RadixTranscurridoRS},
        {"mniHerramientasRectificacionDP", "Rectificacion asistida (DP)...",
         "mniHerramientasPolichPage", TOrden::RectificacionDP},
        {"mniHerramientasAsistenteIAPrompt", "Generar prompt de interpretacion (IA)...",
         "mniHerramientasPolichPage", TOrden::AsistenteIAPrompt},

        {"mniReportes", "&Reportes", ""},
        {"mniReporteSpeculum", "Speculum", "mniReportes", TOrden::Speculum},
        {"mniReporteRegenciasOcup", "Regencias / Ocupancias", "mniReportes", TOrden::Regencias},
        {"mniReporteDispositores", "Control por Dispositores", "mniReportes", TOrden::Dispositores},
        {"mniReporteListProg", "Listado de Progresiones", "mniReportes", TOrden::Progresiones},
        {"mniReporteMatrizVectores", "Tabla de Vectores", "mniReportes", TOrden::TablaVectores},
        {"mniReporteListadosPanel", "Panel de listados", "mniReportes", TOrden::PanelListados,
         false},
        {"mniReporteSep", "-", "mniReportes"},
        {"mniReporteEfemerides", "Efemerides por Mes / Año", "mniReportes", TOrden::Efemerides},

        {"mniConfiguracion", "&Configuracion", ""},
        {"mniConfigAjustesGenerales", "Ajustes Generales", "mniConfiguracion",
         TOrden::AjustesGenerales},
        {"mniConfigDescargarJpl", "Descargar efemerides JPL/NASA", "mniConfiguracion",
         TOrden::DescargarJpl},
        {"mniConfigBuscarActualizaciones", "Buscar actualizaciones", "mniConfiguracion",
         TOrden::BuscarActualizaciones},

        {"mniOtros", "&Otros", ""},
        {"mniOtrosAcercaDe", "Acerca de Quorvalind", "mniOtros", TOrden::AcercaDe},
        {"mniOtrosRestaurarPaneles", "Restaurar paneles (Filtro/Datos)", "mniOtros",
         TOrden::RestaurarPaneles},
        {"mniOtrosSep1", "-", "mniOtros"},
        {"mniOtrosSalir", "Salir de Quorvalind", "mniOtros", TOrden::Salir},
    };
    return entradas;
}

// Rows carry a name, a text, an icon path and a command. Most commands are shared with the menu,
// but sbsPrinter carries Imprimir while mniCartaImprimir carries CartaImprimir, so these two are
// separate commands.
const std::vector<TBotonBarra>& BotonesBarra() {
    static const std::vector<TBotonBarra> botones = {
        {"sbsAbrirArch", "Abrir archivo de datos", "ico/open-folder.ico", TOrden::ArchivoAbrir},
        {"sbsAgenda", "Agenda astrologica", "ico/AgendaAstrol.ico", TOrden::Agenda},
        {"sbsRuedaInt", "Rueda simple", "ico/horoscope.ico", TOrden::RuedaSimple},
        {"sbsRuedaDoble", "Rueda Externa", "ico/Biwheel.ico", TOrden::RuedaDoble},
        {"sbsSpeculum", "Speculum", "ico/Speculum.ico", TOrden::Speculum},
        {"sbsRegencias", "Regencias y Ocupancias", "ico/Regencias.ico", TOrden::Regencias},
        {"sbsProgresiones", "Listado de progresiones", "ico/Report.ico", TOrden::Progresiones},
        {"sbsMatriz", "Tabla de Vectores", "ico/grid.ico", TOrden::TablaVectores},
        {"sbsDispositores", "Control por Dispositores", "ico/Dispositores.ico",
         TOrden::Dispositores},
        {"sbsEfemerides", "Efemerides del mes", "ico/Efemerides.ico", TOrden::Efemerides},
        {"sbsRevSolar", "Revolucion Solar Geometrica", "ico/sun.ico", TOrden::RevSolar},
        {"sbsSetup", "Ajustes Generales", "ico/settings.ico", TOrden::AjustesGenerales},
        {"sbsPrinter", "Imprimir", "ico/printer.ico", TOrden::Imprimir},
    };
    return botones;
}

// The first three share their commands with the Cartas menu; Sinergia appears in neither the menu
// nor the toolbar table.
const std::vector<TBoton>& BotonesCrud() {
    static const std::vector<TBoton> botones = {
        {"sbsCrudAgregar", "Crear Carta", "Nueva persona", TOrden::CartaCrear},
        {"sbsCrudModificar", "Modificar Carta", "Editar persona", TOrden::CartaModificar},
        {"sbsCrudEliminar", "Borrar Carta", "Eliminar persona", TOrden::CartaEliminar},
        {"sbsAstroSinergia", "Sinergia", "Sinergia Astrologica", TOrden::Sinergia},
    };
    return botones;
}

const std::vector<std::string>& TiposCarta() {
    // Copied whole from TextoSelector, so position i means the same in both and the length follows
    // that array.
    static const std::vector<std::string> tipos(std::begin(CartasCruzadas::TextoSelector),
                                                std::end(CartasCruzadas::TextoSelector));
    return tipos;
}

// Picks the configured file if it exists, otherwise the default one beside the program. The names
// are joined to appDir as they are, so it must end in a separator: "/opt/app/" works, while
// "/opt/app" would give "/opt/appBaseDatosQuorvalind.qvx". The default is returned even when it
// doesn't exist, so the caller can't take the result as proof of a file.
std::string ResolverArchivoDatos(const std::string& appDir, const std::string& configurado) {
    std::error_code ec;
    std::string porDefecto = appDir + "BaseDatosQuorvalind.qvx";
    const std::string minusculas = appDir + "basedatosquorvalind.qvx";
    // Matters on file systems that tell upper from lower case. If both spellings exist, the
    // mixed-case one wins.
    if (!fs::exists(porDefecto, ec) && fs::exists(minusculas, ec)) porDefecto = minusculas;
    const std::string valor = TextUtil::Trim(configurado);
    if (valor.empty()) return porDefecto;
    // A relative path is looked up from the current working directory, not from appDir, and is
    // returned trimmed.
    if (fs::exists(valor, ec)) return valor;
    return porDefecto;
}

// Joins the version, the build, the data file and the state line. A release stamp of "1234" with
// "/datos/ana.qvx" gives the version followed by " [Build 1234] [ana]". A development build or an
// empty file name leaves out its bracket. lineaEstado is added with no space, so it must bring its
// own.
std::string TextoTitulo(const std::string& stamp, const std::string& archivoDatos,
                        const std::string& lineaEstado) {
    std::string titulo = AppVersion::kVersionTitulo;
    if (!AppVersion::EsBuildDesarrollo(stamp)) titulo += " [Build " + TextUtil::Trim(stamp) + "]";
    const std::string archivo = TextUtil::Trim(archivoDatos);
    // stem drops the folder and only the last extension, so "ana.2.qvx" shows as "ana.2".
    if (!archivo.empty()) titulo += " [" + fs::path(archivo).stem().string() + "]";
    return titulo + lineaEstado;
}

// Gives the data panel what the filter and its own frame leave of the dock, but at least 100. 700
// less 250 and 30 gives 420; 300 less 220 and 20 leaves 60 and becomes 100. The floor also catches
// negative results from a very low dock, and then the parts add up to more than the dock's height.
int AltoClienteDatos(int altoClienteDock, int altoFiltro, int marcoDatos) {
    const int alto = altoClienteDock - altoFiltro - marcoDatos;
    return alto < 100 ? 100 : alto;
}

}  // namespace MainForm
