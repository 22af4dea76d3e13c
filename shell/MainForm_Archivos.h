#pragma once
// The data-file commands of the main window: create, open, back up and
// migrate a data file, and the switch to another data file. The file dialogs
// go through a chooser that tests replace, and today's date through a clock
// tests set.
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace MainForm {

// What a command asks of its file dialog.
struct TDialogoArchivo {
    bool Guardar = false;  // a save dialog; an open dialog otherwise
    std::string Titulo;
    std::string Filtro;  // "Texto (*.ext)|*.ext|..." pairs
    std::string ExtensionPorDefecto;
    // True: the dialog opens in the program folder with Nombre there.
    // False: it opens in Carpeta with Nombre.
    bool EnCarpetaPrograma = true;
    std::string Carpeta;
    std::string Nombre;
};

// Runs the dialog; true with the chosen path, false when cancelled.
using TElectorArchivo = std::function<bool(QWidget* padre, const TDialogoArchivo& dialogo,
                                           std::string& elegido)>;
// Empty goes back to the real dialogs.
void SetElectorArchivoForTests(TElectorArchivo elector);
bool ElegirArchivo(QWidget* padre, const TDialogoArchivo& dialogo, std::string& elegido);

// Today as a date-time (local); tests set a fixed day, empty goes back to the clock.
void SetHoyForTests(std::function<double()> hoy);
double Hoy();

// A chosen backup name ends in ".qvx": another extension is replaced, a
// missing one added; ".QVX" stays.
std::filesystem::path ConExtensionQVX(const std::filesystem::path& elegido);
// A dialog's default extension, added when the chosen name has none.
std::filesystem::path ConExtensionPorDefecto(const std::filesystem::path& elegido,
                                             const std::string& extension);

// A new data file holding the header line alone, written atomically; an
// existing file of that name is replaced. False when it cannot be written,
// with the reason in error.
bool CrearArchivoDatos(const std::filesystem::path& ruta, std::string* error = nullptr);
// Copies the data file over the backup through a temporary file; false
// (nothing written) when the backup would be the data file itself, the data
// file cannot be read or the write fails.
bool CopiarRespaldo(const std::filesystem::path& origen, const std::filesystem::path& destino);

// The message after a successful conversion.
std::string TextoConversionExitosa(const std::string& nuevoArchivo);

}  // namespace MainForm
