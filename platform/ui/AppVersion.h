#pragma once
// The program folder and its settings file, the version texts, the build
// stamp and its comparison, the start-up switches, the program icon, and file
// dialogs that open in the program folder.
#include <string>

class QFileDialog;
class QWidget;

namespace AppVersion {

inline constexpr const char* kVersionTitulo = "Quorvalind 2.0";
inline constexpr const char* kVersionSplash = "Quorvalind v. 2.0";
inline constexpr const char* kVersionAcercaDe = "Quorvalind version 2.0";
inline constexpr const char* kNombreIni = "Quorvalind.ini";

// The stamp the program was built with (a build setting).
const char* BuildStamp();
// Base address of the update and ephemeris manifests (a build setting); empty
// means no manifest server: nothing is fetched.
const char* ManifestBase();
// A manifest's address: ManifestUrl of the settings file's section when the
// file exists and the value is not blank, else ManifestBase() + path; empty
// when neither is set.
std::string ManifestUrl(const std::string& section, const std::string& path);
// "dev" in any case, or an empty or blank text.
bool EsBuildDesarrollo(const std::string& stamp);

// The program folder, with a trailing "/".
std::string AppDir();
std::string IniFilePath();

// "d/m/yyyy[ h:m:s]": day 1..31, month 1..12, year >= 1900, time fields in
// range; every output is 0 unless the whole text parses.
bool ParseBuildStamp(const std::string& text, int& day, int& month, int& year, int& hour,
                     int& minute, int& second);
// Sign of A - B by year, month, day, hour, minute, second; an unparsable
// stamp is older than any parsable one, two unparsable ones are equal.
int CompareBuildStamps(const std::string& a, const std::string& b);

// [Startup] switches; true without a settings file or with a value that is
// not an integer.
bool CheckUpdateOnStartup();
bool ShowSplashOnStartup();

// Gives the application the program icon when it has none yet.
void EnsureAppIcon();
// EnsureAppIcon, then the window gets the application's icon.
void ApplyAppIcon(QWidget* form);

// Runs the dialog in the program folder with fileName as its file: any file
// name may be typed, the process's current folder is the program folder while
// it runs and is restored afterwards. True when the user accepted.
bool ExecuteDialogInAppDir(QFileDialog& dialog, const std::string& fileName);

}  // namespace AppVersion
