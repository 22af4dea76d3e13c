/*
 * Builds a throwaway data file in the temporary folder, lets tests add places and persons to it,
 * and deletes it at the end of its life. The constructor writes the header first, then the
 * countries, then the places, and later calls append to the same path. The process id in the name
 * keeps parallel runs apart. Failed writes are reported as test failures, but do not stop the
 * set-up.
 */
#pragma once
// A small data file for the chart list and the active-chart loader: two
// countries, three places and a few persons, written through the data-file
// operations; removed with the fixture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AgeFile.h"
#include "DateTimeRtl.h"

class TArchivoCartas {
public:
    explicit TArchivoCartas(const std::string& nombre)
        : ruta_(std::filesystem::temp_directory_path() /
                ("qv_" + nombre + "_" + std::to_string(::getpid()) + ".qvx")) {
        AgeFile::ReiniciarEstado();
        // The temporary stream closes at the end of this statement, so the header is on disk
        // before the next call opens the file.
        std::ofstream(ruta_, std::ios::binary) << AgeFile::TextoCabecera() << "\r\n";
        EXPECT_TRUE(AgeFile::AgregarPais(ruta_, "Argentina"));
        EXPECT_TRUE(AgeFile::AgregarPais(ruta_, "España"));
        // The order fixes the ids that tests refer to: Buenos Aires 1, Córdoba 2, Madrid 3.
        // Longitudes are positive towards the west.
        Lugar("Buenos Aires", "Argentina", -3, -34.6, 58.4);
        Lugar("Córdoba", "Argentina", -3, -31.4, 64.2);
        Lugar("Madrid", "España", 1, 40.4, 3.7);
    }
    ~TArchivoCartas() {
        AgeFile::ReiniciarEstado();
        std::error_code ec;
        std::filesystem::remove(ruta_, ec);
    }
    // A copy would share the path, and the first one destroyed would delete the file under the
    // other.
    TArchivoCartas(const TArchivoCartas&) = delete;
    TArchivoCartas& operator=(const TArchivoCartas&) = delete;

    const std::filesystem::path& Ruta() const { return ruta_; }
    std::string Texto() const {
        // Binary mode keeps the bytes as they are, line ends included, for tests that compare the
        // whole file.
        std::ifstream f(ruta_, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    Int32 Lugar(const std::string& nombre, const std::string& pais, double zona, double lat,
                double lonOeste) {
        TAgeLocation l;
        l.Lugar = nombre;
        l.Pais = pais;
        l.Zona = zona;
        l.Latitud = lat;
        l.Longitud = lonOeste;
        EXPECT_TRUE(AgeFile::AgregarLugar(ruta_, l));
        return l.LocID;
    }
    // A person born at Buenos Aires (place 1) unless told otherwise; the new id.
    Int32 Persona(const std::string& nombre, const std::string& apellidos, double fecha = 0,
                  double hora = 0, Int32 locId = 1) {
        TPersona p;
        p.Nombre = nombre;
        p.Apellidos = apellidos;
        p.Sexo = 1;
        p.FechaNac = fecha;
        p.Hora = hora;
        p.LocID = locId;
        p.TZHoras = -3;
        EXPECT_TRUE(AgeFile::AgregarPersona(ruta_, p));
        // The new id is found by listing everyone with an empty filter and taking the highest,
        // which relies on new persons getting ascending ids.
        Int32 max = 0;
        std::vector<TItemLista> l;
        AgeFile::LlenarListaPersonas(ruta_, l, "");
        for (const auto& it : l) max = std::max<Int32>(max, static_cast<Int32>(it.Objeto));
        return max;
    }

private:
    std::filesystem::path ruta_;
};
