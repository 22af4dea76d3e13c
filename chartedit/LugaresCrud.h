#pragma once
// The place and country commands of the main window's menu. Each runs its
// own dialogs, reports its outcome in a box and answers whether the data
// file changed.
#include <string>
#include <vector>

class QWidget;

namespace LugaresCrud {

// False, after the warning, when Path is blank or names no existing file.
bool ExigirArchivoDatos(const std::string& Path);
// The chosen index, or -1 (also at once for an empty list).
int ElegirDeLista(QWidget* Owner, const std::string& Titulo, const std::string& Indicacion,
                  const std::vector<std::string>& Items);
// A place of the file (ids >= 0 only), listed as "country - place".
bool ElegirLugar(QWidget* Owner, const std::string& Path, const std::string& Titulo,
                 const std::string& Indicacion, int& LocID);
// The refusal that lists the charts using a place: 12 names at most, then
// how many more.
std::string TextoCartasQueUsanLugar(const std::vector<std::string>& Nombres);

bool CrearPais(QWidget* Owner, const std::string& Path);
bool ModificarPais(QWidget* Owner, const std::string& Path);
bool BorrarPais(QWidget* Owner, const std::string& Path);
bool CrearLugar(QWidget* Owner, const std::string& Path);
bool ModificarLugar(QWidget* Owner, const std::string& Path);
bool BorrarLugar(QWidget* Owner, const std::string& Path);

}  // namespace LugaresCrud
