// The program: no command line; the main window runs until it is closed.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <QApplication>

#include "Actualizador.h"
#include "AgendaAstrologica.h"
#include "AppVersion.h"
#include "Arranque.h"
#include "GlyphFontLoad.h"
#include "HttpClient.h"
#include "MainForm.h"
#include "ProgramFolder.h"

namespace {
// The executable under its own name in the program folder, started anew.
void ReiniciarPrograma(char** argv) {
    std::error_code ec;
    std::string nombre = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    constexpr std::string_view kBorrado = " (deleted)";
    if (nombre.ends_with(kBorrado)) nombre.resize(nombre.size() - kBorrado.size());
    const std::filesystem::path programa = ProgramFolder::Path() / nombre;
    if (!ec && !nombre.empty()) ::execv(programa.c_str(), argv);
}
}  // namespace

int main(int argc, char** argv) {
    // An update killed half-way is finished or undone before anything else
    // runs; when that changed the program files, this process starts again
    // as the program now on disk.
    const std::filesystem::path carpeta = ProgramFolder::Path();
    if (Actualizador::HayQueRecuperar(carpeta) &&
        Actualizador::Recuperar(carpeta, [](const std::string&) {}))
        ReiniciarPrograma(argv);
    // libcurl's global set-up before any other thread exists.
    HttpClient::Inicializar();
    QApplication app(argc, argv);
    Arranque::PrepararPrograma();
    GlyphFontLoad::LoadGlyphFonts();
    // Date texts of the tools follow the user's language.
    AgendaAstrologica::IdiomaDelSistema();
    AppVersion::EnsureAppIcon();
    QApplication::setApplicationName(QStringLiteral("Quorvalind"));
    TFormMain form;
    form.show();
    return app.exec();
}
