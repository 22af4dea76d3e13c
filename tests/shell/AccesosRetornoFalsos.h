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

struct TEstado {
    bool hay = true;
    TCalculoCarta carta;
    double panelLat = 40.4, panelLon = 3.5, zona = 2;
    bool lugarElegido = false;
    std::string textoLugar;
    double momento = 0;
    TCartaData secundaria;
    int seleccionesDoble = 0, sucesosCargados = 0;
    std::vector<std::tuple<double, double>> lugares;
    std::vector<std::string> llamadas;  // the panel writes, in order
    TImageList glifos;
    TSesionCarta cartas;
};

class TAccesosFalsos : public TAccesosRevSolar {
public:
    TAccesosFalsos(TVentanaFalsa& v, TEstado& e) : v_(v), e_(e) {}
    QWidget* Ventana() const override { return &v_.w; }
    TSesionCarta& Sesion() override { return e_.cartas; }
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
    bool HayCartaActiva() const override { return e_.hay; }
    bool AsegurarCartaCalculada() override { return true; }
    TCalculoCarta GetCartaActiva() const override { return e_.carta; }
    TEntradaCartaActiva GetPersonaActiva() const override {
        TEntradaCartaActiva a;
        a.Id = 1;
        a.FechaNac = e_.carta.Radix.FechaLocal;
        a.Hora = e_.carta.Radix.HoraLocal;
        a.TZHoras = 2;
        return a;
    }
    bool LeerPersona(Int32, TPersona& p) const override {
        p.Nombre = "Ana";
        p.FechaNac = e_.carta.Radix.FechaLocal;
        p.Hora = e_.carta.Radix.HoraLocal;
        p.TZHoras = 2;
        return true;
    }
    double GetLatitudPanel() const override { return e_.panelLat; }
    double GetLongitudPanel() const override { return e_.panelLon; }
    double GetZonaHorariaPanel() const override { return e_.zona; }
    bool LugarPanelIdentificado() const override { return e_.lugarElegido; }
    std::string GetTextoLugar() const override { return e_.textoLugar; }
    bool GetFechaPanelSucesos(double& m) const override {
        m = e_.momento;
        return m != 0;
    }
    TTablasOrbes GetTolerancias() const override { return {}; }
    const TImageList* GetImgGlifos() const override { return &e_.glifos; }
    void SeleccionarModoRueda(bool) override { ++e_.seleccionesDoble; }
    void RefrescarRueda() override {}
    void MostrarPaginaRueda() override {}
    void CargarSucesoEnPanel(const TCartaData& c, const InfoCasas&, const InfoCasas&, double m,
                             bool) override {
        e_.secundaria = c;
        e_.momento = m;
        ++e_.sucesosCargados;
        e_.llamadas.push_back("CargarSucesoEnPanel");
    }
    void SetFechaHoraPanel(double m, double) override {
        e_.momento = m;
        e_.llamadas.push_back("SetFechaHoraPanel");
    }
    void SetCartaSuceso(const TCartaData& c, const InfoCasas&, const InfoCasas&, double m,
                        double) override {
        e_.secundaria = c;
        e_.momento = m;
        ++e_.sucesosCargados;
        e_.llamadas.push_back("SetCartaSuceso");
    }
    void CargarLugarEnPanel(const std::string&, double la, double lo, const std::string&,
                            const std::string&) override {
        e_.lugares.emplace_back(la, lo);
    }
    double GetMomentoSuceso() const override { return e_.momento; }
    void SetLatitudSuceso(double) override {}
    void SetLongitudSuceso(double) override {}
    void SetSucesoCalculado(bool) override {}
    void SetMomentoCartaActiva(double) override {}
    TCartaData GetCartaNatal() const override { return e_.carta.Radix; }
    double GetMomentoNatalLocal() const override {
        return e_.carta.Radix.FechaLocal + e_.carta.Radix.HoraLocal;
    }
    TCartaData GetCartaSecundaria() const override { return e_.secundaria; }
    void SetCartaSecundaria(const TCartaData& c) override { e_.secundaria = c; }

private:
    TVentanaFalsa& v_;
    TEstado& e_;
};

}  // namespace
