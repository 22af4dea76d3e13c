#include "MainForm_AgendaHost.h"

#include <cmath>
#include <cstdio>

#include <QStackedWidget>

#include "AgendaAstrologica.h"
#include "AgendaRtf.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "RevSolarGeo.h"
#include "RuedaSidePanel.h"
#include "TextUtil.h"

namespace {

constexpr double Anio1900 = 2.0;  // 1900-01-01 as a date-time
constexpr int PaginaListados = 3;
constexpr int PaginaAgenda = 6;

// The main window's commands and controls the agenda uses.
class TAccesosFormMain : public TAccesosAgenda {
public:
    explicit TAccesosFormMain(TFormMain* f) : f_(f) {}
    void FiltroCambiado() override { f_->FiltroCambiado(); }
    void SetSuspenderRefresco(bool s) override { f_->SetSuspenderRefresco(s); }
    QWidget* GetPaginaAgenda() const override { return f_->Tablas.PaginaAgenda; }
    void MostrarListado(int pagina) override {
        if (f_->nbkMainInfo) f_->nbkMainInfo->setCurrentIndex(PaginaListados);
        if (f_->nbkListado) f_->nbkListado->setCurrentIndex(pagina);
    }
    bool EsModoAgenda() const override {
        return f_->nbkMainInfo && f_->nbkListado &&
               f_->nbkMainInfo->currentIndex() == PaginaListados &&
               f_->nbkListado->currentIndex() == PaginaAgenda;
    }
    QWidget* Ventana() const override { return f_; }
    TCajasFiltroHost CajasFiltro() const override {
        const VectorFiltroPanel::TControlesFiltro& c = f_->Filtro;
        TCajasFiltroHost h;
        h.Planetas = c.Planetas;
        h.Casas = c.Casas;
        h.Vectores = c.Vectores;  // aspect k is the angle 15 k
        return h;
    }

private:
    TFormMain* f_;
};

bool SucesoVigente(const TFormMainServicios& a) {
    return a.HaySucesoCalculado() && a.GetMomentoSuceso() > Anio1900;
}

TCarta Persona(const TFormMainServicios& a) {
    TCarta p;
    a.GetPersonaActiva(p);
    return p;
}

}  // namespace

namespace AgendaHost {

std::string NombrePersona(const TFormMainServicios& a) {
    if (!a.HayCartaActiva()) return "";
    const TCarta p = Persona(a);
    return TextUtil::Trim(p.Nombre + " " + p.Apellidos);
}

double ZonaHoraria(const TFormMainServicios& a) {
    if (SucesoVigente(a)) return a.GetZonaHorariaPanel();
    if (a.HayCartaActiva()) {
        const TCarta p = Persona(a);
        return RevSolarGeo::ZonaHorariaEnHoras(p.TZHoras, p.TZMinutos);
    }
    return 0;
}

std::string EncabezadoRtf(const TFormMainServicios& a) {
    if (!a.HayCartaActiva()) return "";
    const TCarta p = Persona(a);
    const std::string nombre = TextUtil::Trim(p.Nombre + " " + p.Apellidos);
    std::string lugar, pais;
    a.GetPaisYLugar(p.LocID, lugar, pais);
    lugar = TextUtil::Trim(lugar);
    pais = TextUtil::Trim(pais);
    const std::string lugarNac = lugar.empty() ? pais : (pais.empty() ? lugar : lugar + ", " + pais);
    const std::string nacimiento = AgendaRtf::FormatoFechaHoraIdioma(p.FechaNac + p.Hora);
    std::string t = "\\b Natal Ecliptica\\b0\\par \\b " + AgendaRtf::EscaparRtf(nombre) +
                    "\\b0\\par " + AgendaRtf::EscaparRtf(nacimiento + " HL") + "\\par " +
                    AgendaRtf::EscaparRtf(lugarNac) + "\\par\\par \\b Transito Ecliptico\\b0\\par ";
    if (SucesoVigente(a)) {
        const std::string momento = AgendaRtf::FormatoFechaHoraIdioma(
            a.GetMomentoSuceso() + a.GetZonaHorariaPanel() / 24);
        std::string sitio = a.GetTextoLugar();
        if (sitio.empty()) {
            double lat = 0, lon = 0;
            a.GetLugarSuceso(lat, lon);
            char b[96];
            std::snprintf(b, sizeof b, "Lat %.4f  Lon %.4f", lat, lon);
            sitio = b;
        }
        t += AgendaRtf::EscaparRtf(momento + " HL") + "\\par " + AgendaRtf::EscaparRtf(sitio) +
             "\\par\\par ";
    } else {
        t += "\\i (Suceso: panel Control de Sucesos)\\i0\\par\\par ";
    }
    return t;
}

std::string PreguntaLugar(const std::string& lugar, double lat, double lon) {
    std::string texto = TextUtil::Trim(lugar);
    if (texto.empty()) texto = "(sin lugar)";
    return "El calculo usa el LUGAR del suceso:\r\n\r\n  " + texto + "\r\n  Lat: " +
           RuedaSidePanel::FormatCoordinate(true, false, lat) +
           "   Lon: " + RuedaSidePanel::FormatCoordinate(false, false, lon) +
           "\r\n\r\nEs el lugar correcto?  (No = ir a ajustarlo en Control de Sucesos)";
}

std::string MensajeLugar(const TFormMainServicios& a) {
    double lat = 0, lon = 0;
    a.GetLugarSuceso(lat, lon);
    return PreguntaLugar(a.GetTextoLugar(), lat, lon);
}

void RefrescarAbierta() {
    if (auto* w = AgendaAstrologica::GetInstancia()) w->Refrescar();
}

}  // namespace AgendaHost

TAgendaHostBinder::TAgendaHostBinder(TFormMain* owner)
    : TAgendaHostBinder(*owner, std::make_unique<TAccesosFormMain>(owner)) {
}

TAgendaHostBinder::TAgendaHostBinder(TFormMainServicios& f, std::unique_ptr<TAccesosAgenda> accesos)
    : f_(f), accesos_(std::move(accesos)) {
    // An open agenda drops its results when another chart set becomes active.
    suscripcion_ = f.Suscribir([](TCambioSesion c) {
        if (c == TCambioSesion::CartaElegida || c == TCambioSesion::ArchivoCambiado)
            AgendaHost::RefrescarAbierta();
    });
}

TAgendaHostBinder::~TAgendaHostBinder() {
    // The agenda keeps callbacks into this binder: a host-less agenda does nothing.
    if (auto* w = AgendaAstrologica::GetInstancia()) w->AsignarHost(THostAgenda{});
}

THostAgenda TAgendaHostBinder::Registro() {
    TAccesosAgenda* a = accesos_.get();
    TFormMainServicios* f = &f_;
    THostAgenda h;
    h.Host = a->Ventana();
    h.Cajas = a->CajasFiltro();
    h.GetCartaNatal = [f](TCartaData& c) { c = f->GetCartaNatal(); };
    h.HayCartaActiva = [f] { return f->HayCartaActiva(); };
    h.LeerFiltro = [f](TFiltroAgenda& fi) { fi = f->LeerFiltroRueda(); };
    h.GetTolerancias = [f](TTablasOrbes& o) { f->GetTolerancias(o); };
    h.GetLugarSuceso = [f](double& lat, double& lon) { f->GetLugarSuceso(lat, lon); };
    h.RefrescarSucesos = [f] { f->ActualizarSucesoDesdePanel(); };
    h.ConfirmarLugarSuceso = [a, f] {
        f->ActualizarSucesoDesdePanel();
        return MsgDlg::Confirm(a->Ventana(), AgendaHost::MensajeLugar(*f));
    };
    h.RefrescarVista = [a] { a->FiltroCambiado(); };
    h.SetSuspenderRefresco = [a](bool s) { a->SetSuspenderRefresco(s); };
    h.GetImagenesGlifos = [f] { return f->GetImgGlifos(); };
    h.GetNombrePersona = [f](std::string& n) { n = AgendaHost::NombrePersona(*f); };
    h.GetEncabezadoRtf = [f](std::string& t) { t = AgendaHost::EncabezadoRtf(*f); };
    h.GetZonaHoraria = [f] { return AgendaHost::ZonaHoraria(*f); };
    h.GetPaginaAgenda = [a] { return a->GetPaginaAgenda(); };
    h.MostrarListadoAgenda = [a] { a->MostrarListado(PaginaAgenda); };
    h.EsModoAgenda = [a] { return a->EsModoAgenda(); };
    return h;
}

void TAgendaHostBinder::OpenAgenda() {
    if (!f_.HayCartaActiva()) {
        MsgDlg::Information(accesos_->Ventana(),
                            "Seleccione una carta (doble clic en la lista) antes de abrir la agenda.");
        return;
    }
    AgendaAstrologica::MostrarAgendaEnHost(Registro());
}
