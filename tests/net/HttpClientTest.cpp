// The GET against loopback fakes: TLS checks, redirects, limits and
// time-outs all end in an empty body, never in a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "FakeWeb.h"
#include "HttpClient.h"
#include "TempProgramFolder.h"

namespace fs = std::filesystem;
using FakeWeb::TServidor;

namespace {

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override { Ini(""); }
    void Ini(const std::string& extra) {
        carpeta_.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                     "\r\nConnectTimeout=1\r\nStallTimeout=1\r\nTotalTimeout=2\r\n" + extra);
    }
    TTempProgramFolder carpeta_{"qv_http"};
};

TEST_F(HttpClientTest, BodyWithUserAgentPathAndQuery) {
    TServidor s;
    s.Rutas(R"({"/a": {"body": "{\"x\": 1}"}, "/e": {"status": 500, "body": "fallo"}})");
    EXPECT_EQ(HttpClient::GetText(s.Url("/a?q=1&r=%C3%A9"), "Prueba/1.0"), "{\"x\": 1}");
    // The status is not examined: the body of an error answer is the answer.
    EXPECT_EQ(HttpClient::GetText(s.Url("/e"), "Prueba/1.0"), "fallo");
    const auto v = s.Vistos();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].Path, "/a");
    EXPECT_EQ(v[0].Query, "q=1&r=%C3%A9");
    EXPECT_EQ(v[0].UserAgent, "Prueba/1.0");
}

TEST_F(HttpClientTest, RedirectsWithinHttpsAreFollowedUpToFive) {
    TServidor s;
    s.Rutas(
        R"({"/r1": {"status": 302, "location": "/r2"}, "/r2": {"status": 301, "location": "/fin"},
               "/fin": {"body": "ok"},
               "/b0": {"status": 302, "location": "/b1"}, "/b1": {"status": 302, "location": "/b2"},
               "/b2": {"status": 302, "location": "/b3"}, "/b3": {"status": 302, "location": "/b4"},
               "/b4": {"status": 302, "location": "/b5"}, "/b5": {"status": 302, "location": "/fin"}})");
    EXPECT_EQ(HttpClient::GetText(s.Url("/r1"), "t"), "ok");
    // Six redirects: one too many.
    EXPECT_EQ(HttpClient::GetText(s.Url("/b0"), "t"), "");
}

TEST_F(HttpClientTest, FailuresGiveAnEmptyBodyWithinTheTimeLimits) {
    TServidor bueno;
    TServidor otraCa({.OtraCa = true});
    TServidor mudo({.Mudo = true});
    TServidor plano({.Tls = false});
    plano.Rutas(R"({"/p": {"body": "plano"}})");
    bueno.Rutas(R"({"/a_http": {"status": 302, "location": "http://)" + plano.Host() + R"(/p"},
                   "/calla": {"silent": 30},
                   "/grande": {"body": "0123456789", "repeat": 200}})");
    Ini("MaxTextBytes=1000\r\n");
    otraCa.Rutas(R"({"/a": {"body": "no"}})");

    const struct {
        const char* caso;
        std::string url;
    } casos[] = {
        {"certificate of another CA", otraCa.Url("/a")},
        {"server that never answers (connect limit)", mudo.Url("/a")},
        {"server silent after the request (stall guard)", bueno.Url("/calla")},
        {"body over the cap", bueno.Url("/grande")},
        {"redirect from https to http", bueno.Url("/a_http")},
        {"plain http not asked for", "http://" + plano.Host() + "/p"},
        {"no server on the port", "https://127.0.0.1:1/a"},
        {"not a web address", "file:///etc/passwd"},
        {"address off loopback in tests", "https://192.0.2.1/a"},
    };
    for (const auto& c : casos) {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(HttpClient::GetText(c.url, "t"), "") << c.caso;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6)) << c.caso;
    }
}

TEST_F(HttpClientTest, PlainHttpOnlyWhereAskedAndStreamingHasNoTextCap) {
    TServidor plano({.Tls = false});
    plano.Rutas(R"({"/p": {"body": "0123456789", "repeat": 300}})");
    Ini("MaxTextBytes=1000\r\n");
    HttpClient::TPeticion p;
    p.Url = "http://" + plano.Host() + "/p";
    p.PermitirHttp = true;
    p.Texto = false;
    std::string recibido;
    p.AlRecibir = [&](std::string_view d) {
        recibido += d;
        return true;
    };
    HttpClient::TRespuesta r;
    ASSERT_TRUE(HttpClient::Get(p, r)) << r.Error;
    EXPECT_EQ(recibido.size(), 3000u);
    EXPECT_TRUE(r.Cuerpo.empty());

    // The receiver can stop the transfer: a failure.
    p.AlRecibir = [](std::string_view) { return false; };
    EXPECT_FALSE(HttpClient::Get(p, r));
}

// A text request waited for through a TEspera runs on a worker thread: the
// waiting thread is called while the server stalls, a stop from there ends
// the request, and every later request of the scope fails without reaching
// the server. Without a stop the time limits still hold. No wall-clock gap
// is asserted: a busy machine may delay any call.
TEST_F(HttpClientTest, WaitedRequestsServeTheCallerAndStopAtOnce) {
    using Reloj = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    TServidor s;
    s.Rutas(R"({"/calla": {"silent": 60}, "/a": {"body": "ok"}})");
    Ini("StallTimeout=30\r\nTotalTimeout=60\r\n");
    const struct {
        const char* caso;
        bool enHilo;
    } casos[] = {{"worker thread", true}, {"on a worker of its own", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        s.OlvidarVistos();
        const auto t0 = Reloj::now();
        auto parada = t0;
        bool parar = false;
        {
            HttpClient::TEspera espera(
                [&] {
                    const auto ahora = Reloj::now();
                    if (!parar && ahora - t0 > milliseconds(400)) {
                        parar = true;
                        parada = ahora;
                    }
                    return !parar;
                },
                c.enHilo);
            EXPECT_EQ(HttpClient::GetText(s.Url("/calla"), "t"), "");
            const auto fin = Reloj::now();
            EXPECT_TRUE(parar);
            EXPECT_TRUE(espera.Cancelada());
            EXPECT_TRUE(HttpClient::EsperaCancelada());
            // The stop came while the server held the request, and was
            // honoured: left alone the request waits for its 30 s limit.
            EXPECT_LT(fin - parada, std::chrono::seconds(10));
            // Stopped: no further request, no pause.
            EXPECT_EQ(HttpClient::GetText(s.Url("/a"), "t"), "");
            EXPECT_FALSE(HttpClient::Pausa(milliseconds(5000)));
            EXPECT_LT(Reloj::now() - fin, milliseconds(4000));
        }
        EXPECT_FALSE(HttpClient::EsperaCancelada());
        EXPECT_EQ(s.Vistos().size(), 1u);
    }

    // Not stopped: the answer comes through, and a stall ends at its limit.
    Ini("StallTimeout=1\r\nTotalTimeout=60\r\n");
    int llamadas = 0;
    HttpClient::TEspera espera([&] {
        ++llamadas;
        return true;
    });
    EXPECT_EQ(HttpClient::GetText(s.Url("/a"), "t"), "ok");
    llamadas = 0;
    const auto t0 = Reloj::now();
    HttpClient::TPeticion p;
    p.Url = s.Url("/calla");
    HttpClient::TRespuesta r;
    EXPECT_FALSE(HttpClient::GetEsperando(p, r));
    EXPECT_EQ(r.Fallo, HttpClient::TFallo::Conexion);  // no status line came
    EXPECT_LT(Reloj::now() - t0, std::chrono::seconds(6));
    EXPECT_GE(llamadas, 1);  // served while the stall lasted
    EXPECT_FALSE(espera.Cancelada());
}

}  // namespace
