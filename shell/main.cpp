// The program: no command line; the main window runs until it is closed.
#include <clocale>

#include <QApplication>

#include "AppVersion.h"
#include "GlyphFontLoad.h"
#include "HttpClient.h"
#include "MainForm.h"
#if __has_include("MapPickerForm.h")
#include "MapPickerForm.h"
#define QV_ESQUEMA_MAPA 1
#endif

namespace {
// The embedded map page's URL scheme must be known before the application exists.
void RegistrarEsquemas() {
#ifdef QV_ESQUEMA_MAPA
    MapPicker::RegisterMapScheme();
#endif
}
}  // namespace

int main(int argc, char** argv) {
    // libcurl's global set-up before any other thread exists.
    HttpClient::Inicializar();
    RegistrarEsquemas();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    GlyphFontLoad::LoadGlyphFonts();
    AppVersion::EnsureAppIcon();
    QApplication::setApplicationName(QStringLiteral("Quorvalind"));
    TFormMain form;
    form.show();
    return app.exec();
}
