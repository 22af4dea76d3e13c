// The "Archivos" and "Lugares Geograficos" menus: the data-file commands,
// the switch to another data file and the place commands.
#include "MainForm_Archivos.h"

#include <exception>
#include <system_error>

#include <QFileDialog>
#include <QStringList>

#include "AgeFile.h"
#include "AppVersion.h"
#include "AtomicFile.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "FormMain_ConversorQVX.h"
#include "LugaresCrud.h"
#include "MainForm.h"
#include "MainForm_SucesosPanel.h"
#include "MsgDlg.h"
#include "Sinergia.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFiltroQVX = "Archivos QVX (*.qvx)|*.qvx";
constexpr const char* kArchivoPorDefecto = "BaseDatosQuorvalind.qvx";

MainForm::TElectorArchivo& Elector() {
    static MainForm::TElectorArchivo e;
    return e;
}

std::function<double()>& RelojHoy() {
    static std::function<double()> r;
    return r;
}

// "Texto (*.a)|*.a|Otro (*.*)|*.*" -> the descriptions, which carry their patterns.
QStringList FiltrosQt(const std::string& filtro) {
    QStringList partes = QString::fromStdString(filtro).split(QLatin1Char('|'));
    QStringList r;
    for (int i = 0; i < partes.size(); i += 2) r << partes[i];
    return r;
}

bool EjecutarDialogo(QWidget* padre, const MainForm::TDialogoArchivo& d, std::string& elegido) {
    QFileDialog dlg(padre, QString::fromStdString(d.Titulo));
    dlg.setObjectName(d.Guardar ? "SaveDialog" : "OpenDialog");
    dlg.setAcceptMode(d.Guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(FiltrosQt(d.Filtro));
    if (!d.ExtensionPorDefecto.empty())
        dlg.setDefaultSuffix(QString::fromStdString(d.ExtensionPorDefecto));
    bool ok;
    if (d.EnCarpetaPrograma) {
        ok = AppVersion::ExecuteDialogInAppDir(dlg, d.Nombre);
    } else {
        // Qt's own dialog matches name filters without regard to case.
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setDirectory(QString::fromStdString(d.Carpeta));
        dlg.selectFile(QString::fromStdString(d.Nombre));
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (!ok || dlg.selectedFiles().isEmpty()) return false;
    elegido = dlg.selectedFiles().front().toStdString();
    return !elegido.empty();
}

bool MismaExtension(const fs::path& p, const char* ext) {
    return TextUtil::SameText(p.extension().string(), ext);
}

std::string DosCifras(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

namespace MainForm {

void SetElectorArchivoForTests(TElectorArchivo elector) { Elector() = std::move(elector); }

bool ElegirArchivo(QWidget* padre, const TDialogoArchivo& dialogo, std::string& elegido) {
    elegido.clear();
    if (Elector()) return Elector()(padre, dialogo, elegido) && !elegido.empty();
    return EjecutarDialogo(padre, dialogo, elegido);
}

void SetHoyForTests(std::function<double()> hoy) { RelojHoy() = std::move(hoy); }

double Hoy() { return RelojHoy() ? RelojHoy()() : DateTimeRtl::NowLocal(); }

fs::path ConExtensionQVX(const fs::path& elegido) {
    if (MismaExtension(elegido, ".qvx")) return elegido;
    fs::path r = elegido;
    r.replace_extension(".qvx");
    return r;
}

fs::path ConExtensionPorDefecto(const fs::path& elegido, const std::string& extension) {
    if (extension.empty() || elegido.has_extension()) return elegido;
    fs::path r = elegido;
    r += "." + extension;
    return r;
}

bool CrearArchivoDatos(const fs::path& ruta, std::string* error) {
    AgeFile::TLineas lineas{AgeFile::TextoCabecera()};
    const bool ok = AgeFile::GuardarLineas(lineas, ruta, error);
    AgeFile::InvalidarCache();
    return ok;
}

bool CopiarRespaldo(const fs::path& origen, const fs::path& destino) {
    std::error_code ec;
    // Replacing the data file with itself would lose it if the write failed
    // half-way; links and hard links count as the same file.
    if (fs::exists(destino, ec) && fs::equivalent(origen, destino, ec)) return false;
    if (ec) return false;
    std::string bytes;
    if (!AtomicFile::ReadFile(origen, bytes)) return false;
    return AtomicFile::WriteFileAtomic(destino, bytes);
}

std::string TextoConversionExitosa(const std::string& nuevoArchivo) {
    return "Conversion exitosa!\r\nNuevo archivo: " + fs::path(nuevoArchivo).filename().string() +
           "\r\n\r\nAbrelo desde Menu Archivo > Abrir";
}

}  // namespace MainForm

// ---------------------------------------------------------------------------
// The commands

std::string TFormMain::EsArchivoQVX(const std::string& archivoDatos, double hoy) {
    int anio = 0, mes = 0, dia = 0;
    DateTimeRtl::DecodeDate(hoy, anio, mes, dia);
    fs::path nombre = fs::path(archivoDatos).filename();
    if (MismaExtension(nombre, ".qvx")) nombre.replace_extension();
    return "Respaldo_" + DosCifras(dia) + DosCifras(mes) + std::to_string(anio) + "_" +
           nombre.string() + ".qvx";
}

void TFormMain::ArchivoCrearClick() {
    MainForm::TDialogoArchivo d;
    d.Guardar = true;
    d.Titulo = "Crear nuevo archivo de cartas";
    d.Filtro = kFiltroQVX;
    d.ExtensionPorDefecto = "qvx";
    d.Nombre = "Nuevo.qvx";
    std::string elegido;
    if (!MainForm::ElegirArchivo(this, d, elegido)) return;
    const fs::path ruta = MainForm::ConExtensionPorDefecto(elegido, d.ExtensionPorDefecto);
    std::string motivo;
    if (!MainForm::CrearArchivoDatos(ruta, &motivo)) {
        // The reason (permission, missing folder, full disk), as every save gives it.
        MsgDlg::Information(this, "No se pudo crear el archivo de datos: " +
                                      TextUtil::CitarExterno(ruta.filename().string()) +
                                      (motivo.empty() ? "" : "\r\n\r\n" + motivo));
        return;
    }
    CambiarArchivoDatos(ruta.string());
}

void TFormMain::ArchivoAbrirClick() {
    MainForm::TDialogoArchivo d;
    d.Titulo = "Abrir archivo de cartas";
    d.Filtro = std::string(kFiltroQVX) + "|Todos (*.*)|*.*";
    d.ExtensionPorDefecto = "qvx";
    d.Nombre = kArchivoPorDefecto;
    std::string elegido;
    if (!MainForm::ElegirArchivo(this, d, elegido)) return;
    CambiarArchivoDatos(MainForm::ConExtensionPorDefecto(elegido, d.ExtensionPorDefecto).string());
}

void TFormMain::ArchivoRespaldoClick() {
    const std::string origen = CartasCrud ? CartasCrud->Path : ArchivoDatos;
    std::error_code ec;
    if (origen.empty() || !fs::exists(origen, ec)) {
        MsgDlg::Information(this, "El archivo de datos no existe aun (sin datos guardados)");
        return;
    }
    MainForm::TDialogoArchivo d;
    d.Guardar = true;
    d.Titulo = "Guardar respaldo como";
    d.Filtro = kFiltroQVX;
    d.ExtensionPorDefecto = "qvx";
    d.EnCarpetaPrograma = false;
    d.Carpeta = fs::path(origen).parent_path().string();
    d.Nombre = EsArchivoQVX(origen, MainForm::Hoy());
    std::string elegido;
    if (!MainForm::ElegirArchivo(this, d, elegido)) return;
    bool ok = false;
    fs::path destino;
    try {
        destino = MainForm::ConExtensionQVX(elegido);
        ok = MainForm::CopiarRespaldo(origen, destino);
    } catch (const std::exception&) {
        ok = false;
    }
    MsgDlg::Information(
        this, ok ? "Respaldo guardado: " + TextUtil::CitarExterno(destino.filename().string())
                 : "Error al crear respaldo");
}

void TFormMain::ArchivoMigrarClick() {
    MainForm::TDialogoArchivo d;
    d.Titulo = "Migrar archivo .qvx antiguo a binario";
    d.Filtro = "Archivos QVX antiguos (*.qvx)|*.qvx|Todos (*.*)|*.*";
    d.Nombre = kArchivoPorDefecto;
    std::string elegido;
    if (!MainForm::ElegirArchivo(this, d, elegido)) return;
    std::string nuevo;
    bool ok = false;
    try {
        ok = TConversorQVX::Convertir(elegido, nuevo);
    } catch (const std::exception&) {
        ok = false;
    }
    MsgDlg::Information(this, ok ? MainForm::TextoConversionExitosa(nuevo)
                                 : "Error en la conversion del archivo");
}

void TFormMain::CambiarArchivoDatos(const std::string& ruta) {
    // Synastry is left while its list and chart A still belong to the old
    // file: leaving it re-selects chart A in the list and recomputes it.
    if (Sinergia::ModeActive()) Sinergia::Toggle();

    ArchivoDatos = ruta;
    if (CartasCrud) CartasCrud->Path = ruta;
    AgeFile::ArchivoDatosActual() = ruta;
    if (CartasCrud) CartasCrud->Reload(-1);
    GuardarArchivoDatos(ruta);
    ConfigurarListaCartas();
    Sinergia::RefreshAfterListChange();
    PanelSucesos().FillCountries();

    // The active chart belonged to the old file: the events window and
    // synastry would otherwise read its id in the new one.
    sesion_.Olvidar();
    IniciarCartaDelMomento();
    sesion_.LimpiarModos();
    // The event chart for the panel, before anybody is told.
    ActualizarSucesoDesdePanel();
    sesion_.Avisar(TCambioSesion::ArchivoCambiado);
}

void TFormMain::FijarOperacionesArchivos() {
    FijarOperacion(TOrden::ArchivoCrear, [this] { ArchivoCrearClick(); });
    FijarOperacion(TOrden::ArchivoAbrir, [this] { ArchivoAbrirClick(); });
    FijarOperacion(TOrden::ArchivoRespaldo, [this] { ArchivoRespaldoClick(); });
    FijarOperacion(TOrden::ArchivoMigrar, [this] { ArchivoMigrarClick(); });

    const std::pair<TOrden, bool (*)(QWidget*, const std::string&)> lugares[] = {
        {TOrden::PaisCrear, LugaresCrud::CrearPais},
        {TOrden::PaisModificar, LugaresCrud::ModificarPais},
        {TOrden::PaisBorrar, LugaresCrud::BorrarPais},
        {TOrden::LugarCrear, LugaresCrud::CrearLugar},
        {TOrden::LugarModificar, LugaresCrud::ModificarLugar},
        {TOrden::LugarBorrar, LugaresCrud::BorrarLugar},
    };
    for (const auto& lugar : lugares) {
        const auto comando = lugar.second;
        FijarOperacion(lugar.first, [this, comando] {
            if (comando(this, ArchivoDatos)) PanelSucesos().FillCountries();
        });
    }
}
