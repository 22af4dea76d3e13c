#include "MainForm_Reglas.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "AppVersion.h"
#include "CartasCruzadas.h"
#include "TextUtil.h"

namespace MainForm {

namespace fs = std::filesystem;

const std::vector<TEntradaMenu>& EntradasMenu() {
    static const std::vector<TEntradaMenu> entradas = {
        {"mniArchivos", "&Archivos", ""},
        {"mniArchivoCrear", "Crear Archivo de Datos", "mniArchivos"},
        {"mniArchivoAbrir", "Abrir Archivo de Datos", "mniArchivos"},
        {"mniArchivoSep", "-", "mniArchivos"},
        {"mniArchivoRespaldo", "Realizar respaldo Archivo de Datos", "mniArchivos"},
        {"mniArchivoMigrar", "Migrar archivos de datos de otros", "mniArchivos"},

        {"mniLugaresGeo", "&Lugares Geograficos", ""},
        {"mniGeoPaisCrear", "Crear Pais", "mniLugaresGeo"},
        {"mniGeoPaisModificar", "Modificar Pais", "mniLugaresGeo"},
        {"mniGeoPaisBorrar", "Borrar Pais", "mniLugaresGeo"},
        {"mniGeoSep1", "-", "mniLugaresGeo"},
        {"mniGeoLugarCrear", "Crear Lugar Geografico", "mniLugaresGeo"},
        {"mniGeoLugarModificar", "Modificar Lugar Geografico", "mniLugaresGeo"},
        {"mniGeoLugarBorrar", "Borrar Lugar Geografico", "mniLugaresGeo"},

        {"mniCartas", "&Cartas", ""},
        {"mniCartaCrear", "Crear Carta", "mniCartas"},
        {"mniCartaModificar", "Modificar Carta", "mniCartas"},
        {"mniCartaEliminar", "Eliminar Carta", "mniCartas"},
        {"mniCartaSep", "-", "mniCartas"},
        {"mniCartaBuscar", "Buscar Carta", "mniCartas"},
        {"mniCartaImprimir", "Imprimir Carta", "mniCartas"},
        {"mniCartaSepRueda", "-", "mniCartas"},
        {"mniCartaSimple", "Carta Simple", "mniCartas"},
        {"mniCartaDoble", "Carta Doble", "mniCartas"},

        {"mniHerramientas", "&Herramientas", ""},
        {"mniHerramientasIrMapa", "Ir a Mapa", "mniHerramientas"},
        {"mniHerramientasAgenda", "Agenda Astrologica", "mniHerramientas"},
        {"mniHerramientasRevSolar", "Revolucion Solar Geometrica", "mniHerramientas"},
        {"mniHerramientasRevSolarPolich", "Revolucion Solar Polich", "mniHerramientas"},
        {"mniHerramientasRetornoMercurio", "Retorno de Mercurio Geometrico", "mniHerramientas"},
        {"mniHerramientasRetornoVenus", "Retorno de Venus Geometrico", "mniHerramientas"},
        {"mniHerramientasRetornoMarte", "Retorno de Marte Geometrico", "mniHerramientas"},
        {"mniHerramientasRetornoJupiter", "Retorno de Jupiter Geometrico", "mniHerramientas"},
        {"mniHerramientasRetornoSaturno", "Retorno de Saturno Geometrico", "mniHerramientas"},
        {"mniHerramientasSep1", "-", "mniHerramientas"},
        {"mniHerramientasRetornoLunar", "Retorno Lunar Geometrico", "mniHerramientas"},
        {"mniHerramientasLunaciones", "Lunaciones (Luna Nueva/Llena)", "mniHerramientas"},
        {"mniHerramientasRetornoNodo", "Retorno del Nodo Geometrico", "mniHerramientas"},
        {"mniHerramientasAsteroides", "Posiciones de Asteroides", "mniHerramientas"},
        {"mniHerramientasSep3", "-", "mniHerramientas"},
        {"mniHerramientasAsistenteOstrel", "Asistente Astrológico (Sistema Ostrel)",
         "mniHerramientas"},
        {"mniHerramientasPolichPage", "Calculos Polich/Page", "mniHerramientas"},
        {"mniHerramientasRectificacion", "Rectificacion Topocentrica", "mniHerramientasPolichPage"},
        {"mniHerramientasPrediccionTA", "Prediccion - Transitos Ascensionales",
         "mniHerramientasPolichPage"},
        {"mniHerramientasRadixTranscurridoRS", "Radix Transcurrido - Revolucion Solar",
         "mniHerramientasPolichPage"},
        {"mniHerramientasRectificacionDP", "Rectificacion asistida (DP)...",
         "mniHerramientasPolichPage"},
        {"mniHerramientasAsistenteIAPrompt", "Generar prompt de interpretacion (IA)...",
         "mniHerramientasPolichPage"},

        {"mniReportes", "&Reportes", ""},
        {"mniReporteSpeculum", "Speculum", "mniReportes"},
        {"mniReporteRegenciasOcup", "Regencias / Ocupancias", "mniReportes"},
        {"mniReporteDispositores", "Control por Dispositores", "mniReportes"},
        {"mniReporteListProg", "Listado de Progresiones", "mniReportes"},
        {"mniReporteMatrizVectores", "Tabla de Vectores", "mniReportes"},
        {"mniReporteListadosPanel", "Panel de listados", "mniReportes", false},
        {"mniReporteSep", "-", "mniReportes"},
        {"mniReporteEfemerides", "Efemerides por Mes / Año", "mniReportes"},

        {"mniConfiguracion", "&Configuracion", ""},
        {"mniConfigAjustesGenerales", "Ajustes Generales", "mniConfiguracion"},
        {"mniConfigDescargarJpl", "Descargar efemerides JPL/NASA", "mniConfiguracion"},
        {"mniConfigBuscarActualizaciones", "Buscar actualizaciones", "mniConfiguracion"},

        {"mniOtros", "&Otros", ""},
        {"mniOtrosAcercaDe", "Acerca de Quorvalind", "mniOtros"},
        {"mniOtrosRestaurarPaneles", "Restaurar paneles (Filtro/Datos)", "mniOtros"},
        {"mniOtrosSep1", "-", "mniOtros"},
        {"mniOtrosSalir", "Salir de Quorvalind", "mniOtros"},
    };
    return entradas;
}

const std::vector<TBotonBarra>& BotonesBarra() {
    static const std::vector<TBotonBarra> botones = {
        {"sbsAbrirArch", "Abrir archivo de datos", "ico/open-folder.ico"},
        {"sbsAgenda", "Agenda astrologica", "ico/AgendaAstrol.ico"},
        {"sbsRuedaInt", "Rueda simple", "ico/horoscope.ico"},
        {"sbsRuedaDoble", "Rueda Externa", "ico/Biwheel.ico"},
        {"sbsSpeculum", "Speculum", "ico/Speculum.ico"},
        {"sbsRegencias", "Regencias y Ocupancias", "ico/Regencias.ico"},
        {"sbsProgresiones", "Listado de progresiones", "ico/Report.ico"},
        {"sbsMatriz", "Tabla de Vectores", "ico/grid.ico"},
        {"sbsDispositores", "Control por Dispositores", "ico/Dispositores.ico"},
        {"sbsEfemerides", "Efemerides del mes", "ico/Efemerides.ico"},
        {"sbsRevSolar", "Revolucion Solar Geometrica", "ico/sun.ico"},
        {"sbsSetup", "Ajustes Generales", "ico/settings.ico"},
        {"sbsPrinter", "Imprimir", "ico/printer.ico"},
    };
    return botones;
}

const std::vector<TBoton>& BotonesCrud() {
    static const std::vector<TBoton> botones = {
        {"sbsCrudAgregar", "Crear Carta", "Nueva persona"},
        {"sbsCrudModificar", "Modificar Carta", "Editar persona"},
        {"sbsCrudEliminar", "Borrar Carta", "Eliminar persona"},
        {"sbsAstroSinergia", "Sinergia", "Sinergia Astrologica"},
    };
    return botones;
}

const std::vector<std::string>& TiposCarta() {
    static const std::vector<std::string> tipos(std::begin(CartasCruzadas::TextoSelector),
                                                std::end(CartasCruzadas::TextoSelector));
    return tipos;
}

std::string ResolverArchivoDatos(const std::string& appDir, const std::string& configurado) {
    std::error_code ec;
    std::string porDefecto = appDir + "BaseDatosQuorvalind.qvx";
    const std::string minusculas = appDir + "basedatosquorvalind.qvx";
    if (!fs::exists(porDefecto, ec) && fs::exists(minusculas, ec)) porDefecto = minusculas;
    const std::string valor = TextUtil::Trim(configurado);
    if (valor.empty()) return porDefecto;
    if (fs::exists(valor, ec)) return valor;
    return porDefecto;
}

std::string TextoTitulo(const std::string& stamp, const std::string& archivoDatos,
                        const std::string& lineaEstado) {
    std::string titulo = AppVersion::kVersionTitulo;
    if (!AppVersion::EsBuildDesarrollo(stamp)) titulo += " [Build " + TextUtil::Trim(stamp) + "]";
    const std::string archivo = TextUtil::Trim(archivoDatos);
    if (!archivo.empty()) titulo += " [" + fs::path(archivo).stem().string() + "]";
    return titulo + lineaEstado;
}

int AltoClienteDatos(int altoClienteDock, int altoFiltro, int marcoDatos) {
    const int alto = altoClienteDock - altoFiltro - marcoDatos;
    return alto < 100 ? 100 : alto;
}

}  // namespace MainForm
