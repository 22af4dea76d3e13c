/*
 * Keeps the assistant's texts in memory and moves them to and from a marked text file. The first
 * access loads the file through Leer, the Get, Buscar, Set and Agregar functions then work on that
 * one shared copy, and only Guardar puts changes on disk. Memory holds UTF-8 and the file
 * Windows-1252, so saving refuses characters that would be lost. Lines that fit no table are
 * carried along and written back. After a failed read the lists are empty and saving is blocked,
 * which protects the file that could not be read.
 */
#include "AsistenteOstrelData.h"

#include <algorithm>
#include <system_error>

#include "AtomicFile.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "TextUtil.h"
#include "Win1252.h"

namespace AsistenteOstrelData {

const std::array<const char*, 12> NombresSignos = {
    "Aries", "Tauro",    "Géminis",   "Cáncer",      "Leo",     "Virgo",
    "Libra", "Escorpio", "Sagitario", "Capricornio", "Acuario", "Piscis"};
const std::array<const char*, 12> NombresPlanetas = {"Sol",     "Luna",    "Mercurio", "Venus",
                                                     "Marte",   "Júpiter", "Saturno",  "Urano",
                                                     "Neptuno", "Plutón",  "Nodo",     "Fortuna"};
const std::array<const char*, 6> TablasGenericas = {"Elemento", "Modalidad", "Cuadruplicidad",
                                                    "Dignidad", "Casa",      "TipoSuceso"};

namespace {

constexpr const char* TextoNoLeido =
    "No se pudo leer el archivo del asistente; no se guardarán cambios para no reemplazarlo.";

// Splits at CR, LF or CR LF without copying: the views point into the argument, which must outlive
// them. A line break at the very end adds no empty line, so "a\r\n\r\nb\r\n" gives "a", "" and
// "b".
std::vector<std::string_view> Lineas(std::string_view s) {
    std::vector<std::string_view> r;
    size_t i = 0, inicio = 0;
    while (i < s.size()) {
        if (s[i] == '\r' || s[i] == '\n') {
            r.push_back(s.substr(inicio, i - inicio));
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            inicio = ++i;
        } else {
            ++i;
        }
    }
    if (inicio < s.size()) r.push_back(s.substr(inicio));
    return r;
}

bool EsGenerica(std::string_view t) {
    return std::find(TablasGenericas.begin(), TablasGenericas.end(), t) != TablasGenericas.end();
}

// What each line of a record turned out to be; Almacenar uses it to decide which lines must be
// kept as they are.
enum class TClase { Vacia, Comentario, Desc, Emo, Clave, Otra };

// Keys a stored record of that table takes from the file.
bool ClaveDeTabla(std::string_view clave, std::string_view tabla) {
    // A key not accepted here is kept as a raw line. METAL in a "PlanetaSigno" record, for
    // example, has no field there and would otherwise vanish on the next save.
    if (clave == "TABLA" || clave == "ORDEN") return true;
    if (tabla == "Planeta")
        return clave == "NOMBRE" || clave == "RIGE" || clave == "METAL" || clave == "COLOR" ||
               clave == "GLANDULA";
    if (tabla == "PlanetaSigno")
        return clave == "PLANETA" || clave == "SIGNO" || clave == "DIGNIDAD";
    return clave == "NOMBRE";
}

// The record being read. The vectors lineas, clases and claves run in parallel, one entry per
// line, and their views point into the bytes given to Leer.
struct TTrabajo {
    std::string tabla, nombre, rige, metal, color, glandula, planeta, signo, dignidad;
    Int32 orden = 0;
    std::vector<std::string_view> desc, emo;
    bool enDesc = false, enEmo = false;
    std::vector<std::string_view> lineas;
    std::vector<TClase> clases;
    std::vector<std::string_view> claves;
};

// Tells whether a line inside a block would be read back as a marker: one beginning with "###", or
// the block's own end tag.
bool Marca(std::string_view linea, std::string_view fin) {
    return linea.substr(0, 3) == "###" || linea == fin;
}

// Lines joined by CR LF and trimmed; when trimming would turn the first or
// last line into a marker of its block, only whole blank lines are cut, so
// the text still saves.
std::string Unir(const std::vector<std::string_view>& ls, std::string_view fin) {
    std::string r;
    for (size_t i = 0; i < ls.size(); ++i) {
        if (i) r += "\r\n";
        r += ls[i];
    }
    std::string t = TextUtil::Trim(r);
    // Trimming strips the indent of an outer line, so " DESC_END" would turn into the real end
    // tag. The views in partes point into t, so they must not be used once t is cleared below.
    const auto partes = Lineas(t);
    if (!partes.empty() && (Marca(partes.front(), fin) || Marca(partes.back(), fin))) {
        size_t a = 0, b = ls.size();
        while (a < b && TextUtil::Trim(ls[a]).empty()) ++a;
        while (b > a && TextUtil::Trim(ls[b - 1]).empty()) --b;
        t.clear();
        for (size_t i = a; i < b; ++i) {
            if (i > a) t += "\r\n";
            t += ls[i];
        }
    }
    return Win1252::ToUtf8(t);
}

void Almacenar(TTrabajo& w, TContenido& c) {
    const bool planeta = w.tabla == "Planeta";
    // False for an unknown table, whose record is then kept whole as raw lines instead of going
    // into a list.
    const bool guardado = planeta || w.tabla == "PlanetaSigno" || EsGenerica(w.tabla);
    auto u = [](const std::string& s) { return Win1252::ToUtf8(s); };
    if (planeta)
        c.Planetas.push_back({u(w.nombre), w.orden, u(w.rige), u(w.metal), u(w.color),
                              u(w.glandula), Unir(w.desc, "DESC_END"), Unir(w.emo, "EMO_END")});
    else if (w.tabla == "PlanetaSigno")
        c.PlanetaSignos.push_back(
            {u(w.planeta), u(w.signo), w.orden, u(w.dignidad), Unir(w.desc, "DESC_END")});
    else if (guardado)
        c.Categorias.push_back({w.tabla, u(w.nombre), w.orden, Unir(w.desc, "DESC_END")});

    // What the tables do not hold is kept, each record's share closed by "###"
    // so that a reload finds no record in it.
    std::vector<std::string_view> resto;
    bool conTexto = false;
    for (size_t i = 0; i < w.lineas.size(); ++i) {
        const auto l = w.lineas[i];
        bool guardar;
        switch (w.clases[i]) {
        // Escribir writes the header line itself, so keeping it here would add another copy on
        // every save.
        case TClase::Comentario: guardar = l != Cabecera; break;
        case TClase::Desc: guardar = !guardado; break;
        // Only planets have a field for this block; in the other records its lines are kept raw,
        // markers included.
        case TClase::Emo: guardar = !planeta; break;
        case TClase::Clave: guardar = !guardado || !ClaveDeTabla(w.claves[i], w.tabla); break;
        case TClase::Vacia: guardar = !guardado; break;
        default: guardar = true; break;
        }
        if (!guardar) continue;
        resto.push_back(l);
        conTexto = conTexto || w.clases[i] != TClase::Vacia;
    }
    // A remainder made up only of blank lines is dropped.
    if (conTexto) {
        for (auto l : resto) c.Conservadas.emplace_back(l);
        c.Conservadas.emplace_back("###");
    }
    // A fresh record also clears the block flags, so a block left open does not run into the next
    // record.
    w = TTrabajo{};
}

// Stores a value whatever the table, since TABLA may come after other keys; Almacenar picks the
// fields that apply. A repeated key overwrites the earlier value, and an unknown one is ignored
// here.
void Aplicar(TTrabajo& w, std::string_view clave, std::string_view valor) {
    const std::string v(valor);
    if (clave == "TABLA")
        w.tabla = v;
    else if (clave == "NOMBRE")
        w.nombre = v;
    else if (clave == "ORDEN") {
        // A malformed number counts as order 0 and does not reject the record.
        if (!NumText::TryParseInt32(valor, w.orden)) w.orden = 0;
    } else if (clave == "RIGE")
        w.rige = v;
    else if (clave == "METAL")
        w.metal = v;
    else if (clave == "COLOR")
        w.color = v;
    else if (clave == "GLANDULA")
        w.glandula = v;
    else if (clave == "PLANETA")
        w.planeta = v;
    else if (clave == "SIGNO")
        w.signo = v;
    else if (clave == "DIGNIDAD")
        w.dignidad = v;
}

// Converts to the file's code page and throws if a character has no place in it, so that text is
// not silently altered.
std::string Archivo(std::string_view utf8) {
    bool sinPerdida = true;
    std::string r = Win1252::FromUtf8(utf8, &sinPerdida);
    if (!sinPerdida)
        throw EAsistenteOstrel(
            "El texto contiene caracteres que el archivo del asistente no puede guardar.");
    return r;
}

void Linea(std::string& o, std::string_view l) {
    o += l;
    o += "\r\n";
}

void Campo(std::string& o, const char* clave, std::string_view utf8) {
    // The format gives a field one line; the rest of a broken value would be read back as a line
    // of its own.
    if (utf8.find_first_of("\r\n") != std::string_view::npos)
        throw EAsistenteOstrel("Este campo no admite saltos de línea.");
    o += clave;
    o += '=';
    Linea(o, Archivo(utf8));
}

void Bloque(std::string& o, const char* tag, std::string_view utf8) {
    // A blank text writes no block, and reading the record back leaves the field empty.
    if (TextUtil::Trim(utf8).empty()) return;
    const std::string bytes = Archivo(utf8);
    // These views point into bytes, which therefore has to stay alive until the last line is
    // written.
    const auto ls = Lineas(bytes);
    for (auto l : ls)
        if (Marca(l, std::string(tag) + "_END"))
            throw EAsistenteOstrel(
                "El texto no puede tener líneas que empiecen por \"###\" ni las líneas "
                "\"DESC_END\" o \"EMO_END\".");
    Linea(o, std::string(tag) + "_BEGIN");
    for (auto l : ls) Linea(o, l);
    Linea(o, std::string(tag) + "_END");
}

// The flag cargado means that a load was tried, not that it succeeded; fallida marks one that
// could not read the file.
struct TEstado {
    TContenido c;
    bool cargado = false;
    bool fallida = false;
};

TEstado& E() {
    static TEstado e;
    return e;
}

// Loads on demand, so the category functions that go through it need no check of their own.
std::vector<TAsistenteCategoria>& Cats() {
    AsegurarCargado();
    return E().c.Categorias;
}

}  // namespace

// Reads line by line, collecting a record in w until "###" hands it to Almacenar. The lines
// "TABLA=Casa", "NOMBRE=1" and "###" give one category record of table Casa with order 0 and no
// text.
TContenido Leer(std::string_view bytes) {
    TContenido c;
    c.Planetas.reserve(16);
    c.PlanetaSignos.reserve(160);
    c.Categorias.reserve(16);
    TTrabajo w;
    for (const auto l : Lineas(bytes)) {
        // Tested before the block flags, so a missing end tag costs at most its own record and not
        // those after it.
        if (l == "###") {
            Almacenar(w, c);
            continue;
        }
        TClase clase = TClase::Otra;
        std::string_view clave;
        // A longer line beginning with "###" is a comment even inside a block, which is why Bloque
        // refuses such lines in a text.
        if (l.size() >= 3 && l.substr(0, 3) == "###") {
            clase = TClase::Comentario;
        } else if (w.enDesc) {
            // Block text is recognised before keys, so a line such as "a=b" within a description
            // stays text.
            clase = TClase::Desc;
            if (l == "DESC_END")
                w.enDesc = false;
            else
                w.desc.push_back(l);
        } else if (w.enEmo) {
            clase = TClase::Emo;
            if (l == "EMO_END")
                w.enEmo = false;
            else
                w.emo.push_back(l);
        } else if (l == "DESC_BEGIN") {
            clase = TClase::Desc;
            w.enDesc = true;
        } else if (l == "EMO_BEGIN") {
            clase = TClase::Emo;
            w.enEmo = true;
        } else if (const auto p = l.find('='); p != std::string_view::npos) {
            clase = TClase::Clave;
            // Only the first "=" separates: "COLOR=a=b" has the key COLOR and the value "a=b".
            clave = l.substr(0, p);
            Aplicar(w, clave, l.substr(p + 1));
        } else if (TextUtil::Trim(l).empty()) {
            clase = TClase::Vacia;
        }
        // The three lists must grow together, because Almacenar reads them with one index.
        w.lineas.push_back(l);
        w.clases.push_back(clase);
        w.claves.push_back(clave);
    }
    // The last record may lack its closing "###". When nothing is pending, this call adds nothing.
    Almacenar(w, c);
    c.Planetas.shrink_to_fit();
    c.PlanetaSignos.shrink_to_fit();
    c.Categorias.shrink_to_fit();
    return c;
}

// Builds the whole file in memory and throws on the first value that cannot be stored. Records are
// grouped by kind, so a file with mixed kinds comes back in a different order.
std::string Escribir(const TContenido& c) {
    std::string o;
    Linea(o, Cabecera);
    const auto orden = [&](Int32 n) { Linea(o, "ORDEN=" + std::to_string(n)); };
    for (const auto& p : c.Planetas) {
        Linea(o, "TABLA=Planeta");
        Campo(o, "NOMBRE", p.Nombre);
        orden(p.Orden);
        Campo(o, "RIGE", p.Rige);
        Campo(o, "METAL", p.Metal);
        Campo(o, "COLOR", p.Color);
        Campo(o, "GLANDULA", p.Glandula);
        Bloque(o, "DESC", p.Desc);
        Bloque(o, "EMO", p.Emo);
        Linea(o, "###");
    }
    for (const auto& s : c.PlanetaSignos) {
        Linea(o, "TABLA=PlanetaSigno");
        Campo(o, "PLANETA", s.Planeta);
        Campo(o, "SIGNO", s.Signo);
        orden(s.Orden);
        if (!s.Dignidad.empty()) Campo(o, "DIGNIDAD", s.Dignidad);
        Bloque(o, "DESC", s.Desc);
        Linea(o, "###");
    }
    for (const auto& g : c.Categorias) {
        Campo(o, "TABLA", g.Tabla);
        Campo(o, "NOMBRE", g.Nombre);
        orden(g.Orden);
        Bloque(o, "DESC", g.Desc);
        Linea(o, "###");
    }
    // Kept lines are still in the file's own bytes, so they go out without conversion.
    for (const auto& l : c.Conservadas) Linea(o, l);
    return o;
}

std::string RutaArchivo() { return (ProgramFolder::Path() / NombreArchivo).string(); }

void AsegurarCargado() {
    // A failed load is not repeated: the first call throws, and later ones carry on with empty
    // lists.
    if (!E().cargado) Cargar();
}

void Cargar() {
    auto& e = E();
    e = TEstado{};
    e.cargado = true;  // first, so a bad file is tried once per run
    const std::filesystem::path ruta = RutaArchivo();
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link goes on to the read and
    // fails there. A missing file is no error: the lists start empty and Guardar may create it.
    if (std::filesystem::symlink_status(ruta, ec).type() == std::filesystem::file_type::not_found)
        return;
    std::string bytes;
    if (!AtomicFile::ReadFile(ruta, bytes, LimiteArchivo)) {
        // Set before the throw, so that a caller who catches the error still cannot save over the
        // file.
        e.fallida = true;
        throw EAsistenteOstrel("No se pudo leer el archivo del asistente \"" +
                               TextUtil::CitarExterno(RutaArchivo()) + "\".");
    }
    e.c = Leer(bytes);
}

void Guardar() {
    AsegurarCargado();
    if (E().fallida) throw EAsistenteOstrel(TextoNoLeido);
    // The text is complete before the file is touched, so a value refused by Escribir leaves the
    // old file as it was.
    const std::string bytes = Escribir(E().c);
    std::string error;
    if (!AtomicFile::WriteFileAtomic(RutaArchivo(), bytes, &error))
        throw EAsistenteOstrel("No se pudo guardar el archivo del asistente \"" +
                               TextUtil::CitarExterno(RutaArchivo()) + "\"." +
                               (error.empty() ? std::string() : " " + error));
}

// A trial run of saving: the text is built and thrown away, and only the exceptions matter. It
// lets an edit be checked before it enters the shared copy.
void ComprobarEdicion(const TContenido& registros) {
    AsegurarCargado();
    if (E().fallida) throw EAsistenteOstrel(TextoNoLeido);
    (void)Escribir(registros);
}

Int32 NumPlanetas() {
    AsegurarCargado();
    return static_cast<Int32>(E().c.Planetas.size());
}

// Returns a copy, blank when the index is out of range. Changing it has no effect until it is
// passed to SetPlaneta.
TAsistentePlaneta GetPlaneta(Int32 i) {
    return i >= 0 && i < NumPlanetas() ? E().c.Planetas[i] : TAsistentePlaneta{};
}

// The first match wins. Without one, reg is blanked, so no earlier contents remain in it.
bool BuscarPlaneta(std::string_view nombre, TAsistentePlaneta& reg) {
    AsegurarCargado();
    for (const auto& p : E().c.Planetas)
        if (TextUtil::SameText(p.Nombre, nombre)) {
            reg = p;
            return true;
        }
    reg = {};
    return false;
}

void SetPlaneta(Int32 i, const TAsistentePlaneta& reg) {
    // An index out of range is ignored without notice, and a valid one changes memory only.
    if (i >= 0 && i < NumPlanetas()) E().c.Planetas[i] = reg;
}

void AgregarPlaneta(const TAsistentePlaneta& reg) {
    AsegurarCargado();
    E().c.Planetas.push_back(reg);
}

Int32 NumPlanetaSigno() {
    AsegurarCargado();
    return static_cast<Int32>(E().c.PlanetaSignos.size());
}

TAsistentePlanetaSigno GetPlanetaSigno(Int32 i) {
    return i >= 0 && i < NumPlanetaSigno() ? E().c.PlanetaSignos[i] : TAsistentePlanetaSigno{};
}

bool BuscarPlanetaSigno(std::string_view planeta, std::string_view signo,
                        TAsistentePlanetaSigno& reg) {
    AsegurarCargado();
    // Both names must match within the same record; the first such pair is returned.
    for (const auto& s : E().c.PlanetaSignos)
        if (TextUtil::SameText(s.Planeta, planeta) && TextUtil::SameText(s.Signo, signo)) {
            reg = s;
            return true;
        }
    reg = {};
    return false;
}

void SetPlanetaSigno(Int32 i, const TAsistentePlanetaSigno& reg) {
    if (i >= 0 && i < NumPlanetaSigno()) E().c.PlanetaSignos[i] = reg;
}

void AgregarPlanetaSigno(const TAsistentePlanetaSigno& reg) {
    AsegurarCargado();
    E().c.PlanetaSignos.push_back(reg);
}

Int32 NumCategoria(std::string_view tabla) {
    return static_cast<Int32>(std::count_if(Cats().begin(), Cats().end(), [&](const auto& g) {
        return TextUtil::SameText(g.Tabla, tabla);
    }));
}

// Turns a position within one table into an index in the common list. With the tables Casa,
// Elemento, Casa, position 1 of Casa is index 2. The counter advances only on a matching row, and
// -1 means there is no such position.
Int32 IndiceCategoria(std::string_view tabla, Int32 n) {
    const auto& cs = Cats();
    Int32 visto = 0;
    for (size_t i = 0; i < cs.size(); ++i)
        if (TextUtil::SameText(cs[i].Tabla, tabla) && visto++ == n) return static_cast<Int32>(i);
    return -1;
}

TAsistenteCategoria GetCategoria(std::string_view tabla, Int32 n) {
    const Int32 i = n < 0 ? -1 : IndiceCategoria(tabla, n);
    return i < 0 ? TAsistenteCategoria{} : Cats()[i];
}

bool BuscarCategoria(std::string_view tabla, std::string_view nombre, TAsistenteCategoria& reg) {
    for (const auto& g : Cats())
        if (TextUtil::SameText(g.Tabla, tabla) && TextUtil::SameText(g.Nombre, nombre)) {
            reg = g;
            return true;
        }
    reg = {};
    return false;
}

void SetCategoria(std::string_view tabla, Int32 n, const TAsistenteCategoria& reg) {
    const Int32 i = n < 0 ? -1 : IndiceCategoria(tabla, n);
    // The record brings its own table name; if that differs from tabla, the row changes table and
    // later positions in both shift.
    if (i >= 0) Cats()[i] = reg;
}

Int32 AgregarCategoria(const TAsistenteCategoria& reg) {
    Cats().push_back(reg);
    // The new record is the last of its table, so the count less one is its position, ready for
    // GetCategoria or SetCategoria.
    return NumCategoria(reg.Tabla) - 1;
}

// Drops unsaved changes and the failure mark alike; the next access reads the file again.
void Reset() { E() = TEstado{}; }

}  // namespace AsistenteOstrelData
