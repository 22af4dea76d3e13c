#pragma once
// The real main window, started as the program starts it: a temporary program
// folder with its settings, a small data file and the fixture DE file in its
// jpl folder; the window shown offscreen. Charts and the event panel are set
// through their own controls, and the panel is read back the way a user reads
// it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>

#include "../chartedit/CartasFixture.h"
#include "../support/DEInstalado.h"
#include "AgendaAstrologica.h"
#include "BirthDateControls.h"
#include "CalcAstrol.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "IniFile.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "ShellFixtures.h"
#include "SpinEdit.h"

class VentanaReal : public ::testing::Test {
protected:
    void SetUp() override {
        CalcAstrol::Estado().Reiniciar();
        EXPECT_TRUE(AgeFile::AgregarPais(archivo_.Ruta(), "Italia"));
        roma_ = archivo_.Lugar("Roma", "Italia", 1, 41.9, -12.5);
        // Born in Madrid within the fixture DE file's years (1999-2002).
        ana_ = archivo_.Persona("Ana", "Real", DateTimeRtl::EncodeDate(1999, 6, 1),
                                DateTimeRtl::EncodeTime(14, 30, 0, 0), 3);
        carpeta_ = CarpetaParaMainForm(nombre_, archivo_.Ruta(), mensajes_);
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes_.push_back(r.Text);
            return respuesta_;
        });
        TIniFile(carpeta_ / "Quorvalind.ini").WriteInteger("General", "HoraFormato24", 1);
        const auto jpl = carpeta_ / "jpl";
        std::filesystem::create_directories(jpl);
        std::filesystem::copy_file(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421",
                                   jpl / "lnxp1999p2002.421");
        // The DE405 file the set-up installs, over decades, when it is there.
        const std::filesystem::path amplio = ArchivoDEInstalado();
        if (!amplio.empty() && !soloSeries_) {
            std::filesystem::create_symlink(amplio, jpl / amplio.filename());
            hayAmplio_ = true;
        }
        form_ = std::make_unique<TFormMain>();
        form_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form_.reset();
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        CalcAstrol::Estado().Reiniciar();
        std::error_code ec;
        std::filesystem::remove_all(carpeta_, ec);
    }

    template <class T>
    T* Hijo(const char* nombre) const {
        T* c = form_->findChild<T*>(nombre);
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // A double click on the person in the chart list.
    void Activar(Int32 id) {
        form_->GetCartasCrud()->SelectById(id);
        form_->clbListadoCartasDblClick();
        ASSERT_TRUE(form_->HayCartaActiva()) << testing::PrintToString(mensajes_);
    }
    void Menu(const char* entrada) { Hijo<QAction>(entrada)->trigger(); }
    void PaginaSucesos() { form_->PCDatosCartas->setCurrentWidget(form_->TSSucesos); }
    // A stored place chosen in the panel's lists: the country's first place.
    void ElegirPais(const char* pais) {
        PaginaSucesos();
        auto* c = Hijo<QComboBox>("cbPais");
        const int i = c->findText(QString::fromUtf8(pais));
        ASSERT_GE(i, 0) << pais;
        c->setCurrentIndex(i);
    }
    // Date and time typed into the panel (24-hour form); the time waits for
    // the throttle's run.
    void PonerFechaHora(int y, int mes, int d, int h, int mi, int s = 0) {
        PaginaSucesos();
        Hijo<TSpinEdit>("seYear")->SetText(QString::number(y));
        Hijo<QComboBox>("cboMonth")->setCurrentIndex(mes - 1);
        Hijo<TSpinEdit>("seDay")->SetText(QString::number(d));
        Hijo<TSpinEdit>("seHora")->SetText(QString::number(h));
        Hijo<TSpinEdit>("seMin")->SetText(QString::number(mi));
        Hijo<TSpinEdit>("seSeg")->SetText(QString::number(s));
        Hijo<TSpinEdit>("seMS")->SetText("0");
        // The throttle's run brings the event to the panel's moment.
        QElapsedTimer t;
        t.start();
        double panel = 0;
        while (t.elapsed() < 10000 &&
               !(form_->GetFechaPanelSucesos(panel) && form_->GetMomentoSuceso() == panel))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(form_->GetMomentoSuceso(), panel);
    }
    static void Esperar(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The panel's local date-time as its controls show it.
    double PanelLocal() const {
        TFechaPanel f;
        THoraPanel h;
        if (!form_->GetFechaPanelYMD(f) || !form_->GetHoraPanelHMS(h)) return 0;
        return DateTimeRtl::EncodeDateTime(f.Anio, f.Mes, f.Dia, h.Hora, h.Minuto, h.Segundo,
                                           h.Milisegundo);
    }
    double PanelFecha() const { return DateTimeRtl::DateOf(PanelLocal()); }
    // The open agenda's "Desde" and "Hasta" dates, set through their controls.
    static void RangoAgenda(int y1, int m1, int d1, int y2, int m2, int d2) {
        QWidget* w = AgendaAstrologica::GetInstancia();
        ASSERT_NE(w, nullptr);
        const auto fecha = [w](const QString& n) {
            return BirthDateControls::TControlesFecha{w->findChild<TSpinEdit*>(n + "Dia"),
                                                      w->findChild<QComboBox*>(n + "Mes"),
                                                      w->findChild<TSpinEdit*>(n + "Anio")};
        };
        BirthDateControls::SetYMD(fecha("gbDesde"), y1, m1, d1);
        BirthDateControls::SetYMD(fecha("gbHasta"), y2, m2, d2);
    }
    const TCartaData& Anillo() const { return form_->Sesion().Calculo().Transito; }

    std::string nombre_ = "ventana_real";
    TArchivoCartas archivo_{"ventana_real"};
    std::filesystem::path carpeta_;
    std::vector<std::string> mensajes_;
    bool respuesta_ = true;
    bool hayAmplio_ = false;  // a DE file over decades is installed too
    // Set before SetUp: no DE file over decades, so that charts outside the
    // fixture file's years come from the analytic series.
    bool soloSeries_ = false;
    std::unique_ptr<TFormMain> form_;
    Int32 ana_ = 0, roma_ = 0;
};
