#pragma once
// A loopback web server for the tests (fake_web.py), with certificates made
// by openssl: one of "our" CA, which the test's [Web] CAFile trusts, and one
// of another CA. Started on a free port, stopped by the destructor.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace FakeWeb {

namespace fs = std::filesystem;

struct TCertificados {
    fs::path Dir;
    fs::path Ca;  // the trusted certificate (self-signed, for 127.0.0.1)
    fs::path CaKey;
    fs::path Otra;  // a certificate of another CA
    fs::path OtraKey;
};

// Made once per test program.
inline const TCertificados& Certificados() {
    static const TCertificados c = [] {
        TCertificados r;
        r.Dir = fs::temp_directory_path() / ("qv_fakeweb_" + std::to_string(::getpid()));
        // Process ids come round again: a folder left by an earlier process of the
        // same id would hand this one its request logs.
        fs::remove_all(r.Dir);
        fs::create_directories(r.Dir);
        static const struct TLimpieza {
            fs::path Dir;
            ~TLimpieza() {
                std::error_code ec;
                fs::remove_all(Dir, ec);
            }
        } limpieza{r.Dir};
        r.Ca = r.Dir / "ca.pem";
        r.CaKey = r.Dir / "ca.key";
        r.Otra = r.Dir / "otra.pem";
        r.OtraKey = r.Dir / "otra.key";
        for (auto [cert, key] : {std::pair{r.Ca, r.CaKey}, std::pair{r.Otra, r.OtraKey}}) {
            const std::string cmd =
                "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                " -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
                " -keyout '" +
                key.string() + "' -out '" + cert.string() + "' 2>/dev/null";
            if (std::system(cmd.c_str()) != 0)
                throw std::runtime_error("openssl no pudo crear el certificado de prueba");
        }
        return r;
    }();
    return c;
}

struct TVisto {
    std::string Path, Query, UserAgent;
};

struct TOpciones {
    bool Tls = true;
    bool OtraCa = false;  // serve the certificate of the other CA
    bool Mudo = false;    // accept and never answer
};

class TServidor {
public:
    explicit TServidor(TOpciones o = {}) {
        static int serie = 0;
        const auto& c = Certificados();
        base_ = c.Dir / ("srv" + std::to_string(++serie));
        fs::create_directories(base_);
        rutas_ = base_ / "routes.json";
        log_ = base_ / "log.jsonl";
        Rutas("{}");
        std::vector<std::string> args = {"python3", QV_FAKE_WEB_SCRIPT, "--routes", rutas_.string(),
                                         "--log",   log_.string()};
        if (o.Mudo)
            args.push_back("--silent");
        else if (o.Tls) {
            args.insert(args.end(), {"--cert", (o.OtraCa ? c.Otra : c.Ca).string(), "--key",
                                     (o.OtraCa ? c.OtraKey : c.CaKey).string()});
        }
        int tubo[2];
        if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, tubo[1], 1);
        posix_spawn_file_actions_addclose(&fa, tubo[0]);
        std::vector<char*> argv;
        for (auto& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, "python3", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(tubo[1]);
        if (rc != 0) {
            ::close(tubo[0]);
            throw std::runtime_error("no se pudo iniciar el servidor de prueba");
        }
        std::string linea;
        pollfd p{tubo[0], POLLIN, 0};
        while (linea.find('\n') == std::string::npos && ::poll(&p, 1, 15000) > 0) {
            char b[64];
            const ssize_t n = ::read(tubo[0], b, sizeof b);
            if (n <= 0) break;
            linea.append(b, static_cast<size_t>(n));
        }
        ::close(tubo[0]);
        puerto_ = std::atoi(linea.c_str());
        if (puerto_ <= 0) {
            Detener();
            throw std::runtime_error("el servidor de prueba no dio su puerto");
        }
    }
    ~TServidor() { Detener(); }
    TServidor(const TServidor&) = delete;
    TServidor& operator=(const TServidor&) = delete;

    int Puerto() const { return puerto_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(puerto_); }
    std::string Url(const std::string& path) const { return "https://" + Host() + path; }

    // The routes as JSON text (see fake_web.py).
    void Rutas(const std::string& json) const { std::ofstream(rutas_) << json; }

    std::vector<TVisto> Vistos() const {
        std::vector<TVisto> v;
        std::ifstream f(log_);
        std::string l;
        while (std::getline(f, l)) {
            v.push_back({Campo(l, "path"), Campo(l, "query"), Campo(l, "ua")});
        }
        return v;
    }
    void OlvidarVistos() const { std::ofstream(log_, std::ios::trunc); }

private:
    // The log's fields are plain ASCII in the tests; json.dumps escapes only quotes there.
    static std::string Campo(const std::string& l, const std::string& k) {
        const std::string clave = "\"" + k + "\": \"";
        const auto i = l.find(clave);
        if (i == std::string::npos) return {};
        std::string r;
        for (size_t j = i + clave.size(); j < l.size() && l[j] != '"'; ++j) {
            if (l[j] == '\\' && j + 1 < l.size()) ++j;
            r += l[j];
        }
        return r;
    }
    void Detener() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int st = 0;
            ::waitpid(pid_, &st, 0);
            pid_ = -1;
        }
    }

    fs::path base_, rutas_, log_;
    pid_t pid_ = -1;
    int puerto_ = 0;
};

}  // namespace FakeWeb
