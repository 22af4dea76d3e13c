#pragma once
// A fake main window for the return controllers: its named widgets and a
// host that records what the controller asked of it.
#include <string>
#include <tuple>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "../support/FakeFormMain.h"
#include "ImageList.h"
#include "MainForm_RevSolar.h"
#include "SesionCarta.h"

namespace {

const char* const kEtiquetas[5] = {"lblSucesosRsSolNatalVal", "lblSucesosRsSolVerVal",
                                   "lblSucesosRsEclipVal", "lblSucesosRsDTVal",
                                   "lblSucesosRsARMCVal"};

// The main window's named widgets and what the controller asked of it.
struct TVentanaFalsa {
    QWidget w;
    QTabWidget* paginas = new QTabWidget(&w);
    QWidget* carta = new QWidget;
    QWidget* sucesos = new QWidget;
    QRadioButton* doble = new QRadioButton(&w);
    QToolButton* sbsDoble = new QToolButton(&w);
    QComboBox* externa = new QComboBox(&w);
    TVentanaFalsa() {
        paginas->setObjectName("PCDatosCartas");
        sucesos->setObjectName("TSSucesos");
        paginas->addTab(carta, "Carta");
        paginas->addTab(sucesos, "Control de Sucesos");
        doble->setObjectName("rbTablaVectoresDoble");
        sbsDoble->setObjectName("sbsRuedaDoble");
        sbsDoble->setCheckable(true);
        externa->setObjectName("cmbRuedaExterna");
        for (int i = 0; i < 9; ++i) externa->addItem(QString::number(i));
        for (const char* n : kEtiquetas) (new QLabel(&w))->setObjectName(n);
    }
    QString Etiqueta(int i) const { return w.findChild<QLabel*>(kEtiquetas[i])->text(); }
};

// What the controllers read (lee) and what they asked of the window.
struct TEstado {
    TFakeFormMain lee;
    int seleccionesDoble = 0, sucesosCargados = 0;
    std::vector<std::tuple<double, double>> lugares;
    std::vector<std::string> llamadas;  // the panel writes, in order
    TImageList glifos;
    TSesionCarta cartas;
    TEstado() {
        lee.CartaActiva = true;
        lee.LatitudPanel = 40.4;
        lee.LongitudPanel = 3.5;
        lee.ZonaPanel = 2;
        lee.Glifos = &glifos;
        lee.PersonaLegible = true;
        lee.Persona.Nombre = "Ana";
        lee.PersonaActiva.Id = lee.PersonaId;
        lee.PersonaActiva.TZHoras = lee.Persona.TZHoras = 2;
    }
    // The active entry and its stored person take the natal chart's local birth.
    void PersonaDeLaCarta() {
        const TCartaData& radix = lee.Carta.Radix;
        lee.PersonaActiva.FechaNac = lee.Persona.FechaNac = radix.FechaLocal;
        lee.PersonaActiva.Hora = lee.Persona.Hora = radix.HoraLocal;
    }
    // A panel write: the panel's date and the event cache move together.
    void Momento(double m) { lee.MomentoSuceso = lee.MomentoPanel = m; }
};

class TAccesosFalsos : public TAccesosRevSolar {
public:
    TAccesosFalsos(TVentanaFalsa& v, TEstado& e) : v_(v), e_(e) {}
    QWidget* Ventana() const override { return &v_.w; }
    TControlesRetorno Controles() const override {
        TControlesRetorno c;
        c.Paginas = v_.paginas;
        c.Sucesos = v_.sucesos;
        c.TablaDoble = v_.doble;
        c.RuedaDoble = v_.sbsDoble;
        c.RuedaExterna = v_.externa;
        for (int i = 0; i < 5; ++i) c.ResumenRS[i] = v_.w.findChild<QLabel*>(kEtiquetas[i]);
        return c;
    }
    bool AsegurarCartaCalculada() override { return true; }
    void SeleccionarModoRueda(bool) override { ++e_.seleccionesDoble; }
    void RefrescarRueda() override {}
    void MostrarPaginaRueda() override {}
    void CargarSucesoEnPanel(const TCartaData& c, const InfoCasas&, const InfoCasas&, double m,
                             bool) override {
        e_.lee.Carta.Transito = c;
        e_.Momento(m);
        ++e_.sucesosCargados;
        e_.llamadas.push_back("CargarSucesoEnPanel");
    }
    void SetFechaHoraPanel(double m, double) override {
        e_.Momento(m);
        e_.llamadas.push_back("SetFechaHoraPanel");
    }
    void ColocarRetorno(TModoCarta modo, const std::string& titulo, const TCartaData& c,
                        const InfoCasas&, const InfoCasas&, double m, double) override {
        e_.cartas.ActivarModo(modo);
        if (modo == TModoCarta::Lunacion) e_.cartas.SetTituloLunacion(titulo);
        e_.lee.Carta.Transito = c;
        e_.Momento(m);
        ++e_.sucesosCargados;
        e_.llamadas.push_back("ColocarRetorno");
    }
    void ActivarModoRevSolar() override { e_.cartas.ActivarModo(TModoCarta::RevSolar); }
    void CargarLugarEnPanel(const std::string&, double la, double lo, const std::string&,
                            const std::string&) override {
        e_.lugares.emplace_back(la, lo);
    }
    void FijarSuceso(double, double, double) override {}
    void SetMomentoCartaActiva(double) override {}
    void SetCartaSecundaria(const TCartaData& c) override { e_.lee.Carta.Transito = c; }

private:
    TVentanaFalsa& v_;
    TEstado& e_;
};

}  // namespace
