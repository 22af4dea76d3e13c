#pragma once
// A fresh program folder per test and the window pictures the tests leave.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"

inline std::filesystem::path CarpetaTemporal(const std::string& nombre) {
    static std::atomic<int> n{0};
    const auto p = std::filesystem::temp_directory_path() /
                   ("qv_" + nombre + "_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// A program folder for a real main window: its settings open `datos` with no
// splash and no update check, the ephemeris catalogue is scanned afresh and
// every message box is recorded in `mensajes` (answered yes).
inline std::filesystem::path CarpetaParaMainForm(const std::string& nombre,
                                                 const std::filesystem::path& datos,
                                                 std::vector<std::string>& mensajes) {
    const auto carpeta = CarpetaTemporal(nombre);
    ProgramFolder::SetForTests(carpeta);
    {
        TIniFile ini(carpeta / "Quorvalind.ini");
        ini.WriteString("Archivos", "Data", datos.string());
        ini.WriteInteger("Startup", "ShowSplash", 0);
        ini.WriteInteger("Startup", "CheckUpdateOnStartup", 0);
    }
    JPLEngine::LiberarCatalogo();
    MsgDlg::SetHandlerForTests([&mensajes](const MsgDlg::TRequest& r) {
        mensajes.push_back(r.Text);
        return true;
    });
    return carpeta;
}

// The window at its design size, as <build>/tests/artifacts/<name>.png.
inline void GuardarVentana(QWidget& w, const std::string& nombre) {
    const auto dir = std::filesystem::path(QV_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    w.grab().save(QString::fromStdString((dir / (nombre + ".png")).string()));
}

// Runs accion; the modal window of class TVentana it opens goes to
// inspeccionar and is then closed (any other modal window is refused). The
// count of such windows seen.
template <class TVentana>
int EnModal(const std::function<void()>& accion,
            const std::function<void(TVentana&)>& inspeccionar) {
    int abiertas = 0;
    QTimer t;
    t.setSingleShot(true);
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* v = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* w = dynamic_cast<TVentana*>(v)) {
            ++abiertas;
            inspeccionar(*w);
        }
        if (v) v->reject();
    });
    t.start();
    accion();
    t.stop();
    return abiertas;
}

// Runs the operation the window holds the entry or button of that name
// under, as its click would; false when none is held so or it failed.
inline bool Ordenar(TFormMain& form, const std::string& nombre) {
    for (int i = 1; i < MainForm::NumOrdenes; ++i) {
        const auto o = static_cast<MainForm::TOrden>(i);
        const QObject* a = form.Accion(o);
        const QObject* b = form.Boton(o);
        if ((a && a->objectName().toStdString() == nombre) ||
            (b && b->objectName().toStdString() == nombre))
            return form.Ejecutar(o);
    }
    ADD_FAILURE() << "no entry or button " << nombre;
    return false;
}
