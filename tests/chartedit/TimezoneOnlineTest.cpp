// The time-zone look-up: decision rules and readers with a replaced GET, the
// requests as a loopback fake sees them, and the zone texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DateTimeRtl.h"
#include "FakeWeb.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "TempProgramFolder.h"
#include "TimezoneOnline.h"

namespace fs = std::filesystem;
namespace TZ = TimezoneOnline;

namespace {

// Checks the time-zone look-up from three sides: whole look-ups with a replaced GET, the two
// answer readers fed with text, and real requests to loopback servers. A whole look-up goes
// through Consultar into LookupUtcOffset; the replaced GET notes the address in urls_ and hands
// back geonames_ or fallback_, so a test sets those strings before it asks. Today is whatever
// Estado().Hoy returns, here kHoy, so the rules for today and for other days don't depend on the
// real clock. Estado() is shared state, hence the Reset before and after a test.
const TDateTime kHoy = DateTimeRtl::EncodeDate(2026, 3, 10);
// The time of day matters as well as the date: the request test expects to find both 2026-11-01
// and 14:30 in the query.
const TDateTime kOtroDia = DateTimeRtl::EncodeDateTime(2026, 11, 1, 14, 30, 0, 0);

class TimezoneOnlineTest : public testing::Test {
protected:
    // The variable is cleared because it takes precedence over the user file, and a value from the
    // developer's own shell would change the results.
    void SetUp() override {
        ::unsetenv("GEONAMES_USER");
        // Reset goes before the two replacements, since it puts the real GET back; the request
        // test relies on that.
        TZ::Estado().Reset();
        TZ::Estado().Hoy = [] { return kHoy; };
        TZ::Estado().HttpGet = [this](const std::string& url) {
            urls_.push_back(url);
            // An address without /timezoneJSON counts as the fallback service.
            return url.find("/timezoneJSON") != std::string::npos ? geonames_ : fallback_;
        };
        Ini("");
    }
    void TearDown() override { TZ::Estado().Reset(); }
    // Rewrites the whole ini file. The extra text lands inside the [Web] section, so it has to be
    // key lines of that section.
    void Ini(const std::string& web) {
        carpeta_.Ini("[Web]\r\nGeoNamesSite=https://geo.example\r\nFallbackLabel=Respaldo\r\n" +
                     web);
    }
    // The temporary stream closes at the end of the statement, so the name is on disk before the
    // look-up reads it. A second call replaces the first name.
    void Usuario(const std::string& u) { std::ofstream(dir_ / "geonames_user.txt") << u; }

    struct TResultado {
        bool ok;
        double offset;
        std::string tz, fuente, mensaje;
    };
    TResultado Consultar(TDateTime f) {
        TResultado r{};
        // 99 is no possible answer, so a 0 afterwards shows that the look-up itself cleared the
        // offset.
        r.offset = 99;
        r.ok = TZ::LookupUtcOffset(r.offset, r.tz, r.fuente, 40.416775, -3.70379, f, r.mensaje);
        return r;
    }

    TTempProgramFolder carpeta_{"qv_tz"};
    // Refers into carpeta_ and therefore has to be declared after it, as members are built in
    // order of declaration.
    const fs::path& dir_ = carpeta_.Dir();
    std::vector<std::string> urls_;
    std::string geonames_, fallback_;
};

// Closes the messages given when no user name is stored. The address in it is the GeoNamesSite
// written by Ini.
const char* kRegistro =
    "Registre un usuario gratuito en https://geo.example y guardelo en geonames_user.txt junto al "
    "programa "
    "(o variable GEONAMES_USER).";

// With no user name GeoNames can't be asked, and the fallback may ignore historic changes of the
// clock, so another day is refused before a request goes out.
TEST_F(TimezoneOnlineTest, WithoutUserOnlyTodayGoesToTheFallback) {
    auto r = Consultar(kOtroDia);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.offset, 0);
    EXPECT_TRUE(urls_.empty());
    EXPECT_EQ(r.mensaje,
              std::string("Para fechas distintas de hoy hace falta GeoNames (DST historico).\r\n") +
                  kRegistro);

    // The two offsets differ on purpose: 3600 s of the current one give 1.0 hours, while the
    // standard one would give 2.0.
    fallback_ =
        R"({"timeZone":"Europe/Madrid","currentUtcOffset":{"seconds":3600},"standardUtcOffset":{"seconds":7200}})";
    // Noon of the same day: the comparison with today goes by the date and ignores the time.
    r = Consultar(kHoy + 0.5);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.offset, 1.0);
    EXPECT_EQ(r.tz, "Europe/Madrid");
    EXPECT_EQ(r.fuente, "Respaldo");
    EXPECT_EQ(r.mensaje,
              "Respaldo (offset puede ignorar fecha historica; preferir GeoNames)\r\n"
              "Solo fiable para la fecha de hoy.");

    // An empty body stands for no response at all, which has a message of its own.
    fallback_ = "";
    r = Consultar(kHoy);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, std::string("Sin respuesta de Respaldo.\r\n") + kRegistro);
}

TEST_F(TimezoneOnlineTest, GeoNamesFailureFallsBackOnlyForToday) {
    Usuario("alguien\r\n");
    // A refusal comes as a readable JSON answer with a status, not as a missing response.
    geonames_ =
        R"({"status":{"message":"the daily limit of 20000 credits has been exceeded","value":18}})";
    fallback_ = R"({"timeZone":"Europe/Madrid","currentUtcOffset":{"seconds":3600}})";
    auto r = Consultar(kOtroDia);
    EXPECT_FALSE(r.ok);
    // One request means that GeoNames was asked and the fallback was not.
    EXPECT_EQ(urls_.size(), 1u);
    // The service's words stand between the Unicode isolate marks U+2068 and U+2069, which keep
    // their writing direction from affecting the text around them.
    EXPECT_EQ(r.mensaje,
              "\u2068the daily limit of 20000 credits has been exceeded\u2069\r\n\r\n"
              "Para fechas con cambio DST (p. ej. nov-2026) no se usa Respaldo.");

    // Cleared so that the two requests counted below belong to this look-up alone.
    urls_.clear();
    r = Consultar(kHoy);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(urls_.size(), 2u);
    EXPECT_EQ(r.fuente, "Respaldo");
    // Once the fallback has answered, the refusal by GeoNames is left out of the message.
    EXPECT_EQ(r.mensaje.find("the daily"), std::string::npos);

    fallback_ = "no es json";
    r = Consultar(kHoy);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, "Respaldo: no se leyo offset.");  // with a user: no registration text

    geonames_ = "";
    r = Consultar(kOtroDia);
    EXPECT_EQ(r.mensaje,
              "Sin respuesta de GeoNames.\r\n\r\nPara fechas con cambio DST (p. ej. nov-2026) no "
              "se usa Respaldo.");
}

TEST_F(TimezoneOnlineTest, GeoNamesAnswers) {
    // This help follows the message about the free web service not being enabled. The status value
    // doesn't trigger it: two other rows also carry value 10 and get no help.
    const std::string activar =
        "\r\n\r\nActive el webservice gratuito en GeoNames:\r\n1. Entre en "
        "https://geo.example/manageaccount\r\n"
        "2. Marque \"Enable free webservice\" y guarde.\r\n3. Espere 1-2 minutos y pulse Validar "
        "TZ otra vez.";
    // The rows fix the order of reading: a status beats an offset, then offsetToGmt of the date
    // beats gmtOffset. In the first row -2 wins over 1; with "n/a" in its place gmtOffset is used.
    const struct {
        const char* caso;
        std::string respuesta;
        bool ok;
        double offset;
        std::string tz, mensaje;
    } casos[] = {
        {"offset of the date as number",
         R"({"gmtOffset":1,"dates":[{"offsetToGmt":-2,"date":"2026-11-01"}],"timezoneId":"America/Nuuk"})",
         true, -2, "America/Nuuk", "GeoNames"},
        {"offset of the date as text",
         R"({"gmtOffset":1,"dates":[{"offsetToGmt":"-2","date":"2026-11-01"}],"timezoneId":"America/Nuuk"})",
         true, -2, "America/Nuuk", "GeoNames"},
        {"comma decimal in text", R"({"dates":[{"offsetToGmt":" 5,75 "}]})", true, 5.75, "",
         "GeoNames"},
        {"unreadable offsetToGmt: gmtOffset",
         R"({"gmtOffset":"1.0","dates":[{"offsetToGmt":"n/a"}],"timezoneId":"Europe/Madrid"})",
         true, 1, "Europe/Madrid", "GeoNames"},
        {"no dates: gmtOffset", R"({"gmtOffset":-3.5,"timezoneId":"America/St_Johns"})", true, -3.5,
         "America/St_Johns", "GeoNames"},
        {"beyond 15 hours", R"({"gmtOffset":99})", false, 0, "",
         "GeoNames: no se leyo offsetToGmt ni gmtOffset."},
        {"not JSON", "<html>error</html>", false, 0, "",
         "GeoNames: no se leyo offsetToGmt ni gmtOffset."},
        {"status wins over an offset",
         R"({"status":{"message":"invalid lat/lng","value":14},"gmtOffset":1})", false, 0, "",
         "\u2068invalid lat/lng\u2069"},
        {"the service's words quoted",
         "{\"status\":{\"message\":\"bad \u202Euser\\n\\u0007\",\"value\":10}}", false, 0, "",
         "\u2068bad \uFFFDuser \uFFFD\u2069"},
        {"status without message", R"({"status":{"value":10}})", false, 0, "",
         "GeoNames rechazo la consulta."},
        {"free web service not enabled",
         R"({"status":{"message":"user account not enabled to use the free webservice. Please enable it on your account page: https://www.geonames.org/manageaccount ","value":10}})",
         false, 0, "",
         "\u2068user account not enabled to use the free webservice. Please enable it on your "
         "account page: https://www.geonames.org/manageaccount \u2069" +
             activar},
    };
    for (const auto& c : casos) {
        // Both start with values that no row expects, so a refused answer has to reset the offset
        // to 0 and the zone name to empty.
        double off = 99;
        std::string tz = "x", msg;
        EXPECT_EQ(TZ::ReadGeoNamesAnswer(c.respuesta, off, tz, msg), c.ok) << c.caso;
        EXPECT_EQ(off, c.offset) << c.caso;
        EXPECT_EQ(tz, c.tz) << c.caso;
        EXPECT_EQ(msg, c.mensaje) << c.caso;
    }
}

TEST_F(TimezoneOnlineTest, FallbackAnswers) {
    // Seconds become hours, 19800 / 3600 = 5.5. They may also be text or stand outside
    // currentUtcOffset, as in the -3 row, while 1e9 s, about 277778 hours, is refused as out of
    // range.
    const struct {
        std::string respuesta;
        bool ok;
        double offset;
    } casos[] = {
        {R"({"timeZone":"Asia/Kolkata","currentUtcOffset":{"seconds":19800}})", true, 5.5},
        {R"({"standardUtcOffset":{"seconds":3600},"currentUtcOffset":{"seconds":7200}})", true, 2},
        {R"({"currentUtcOffset":{"milliseconds":0},"seconds":"-10800"})", true, -3},
        {R"({"currentUtcOffset":{"seconds":"x"}})", false, 0},
        {R"({"currentUtcOffset":{"seconds":1e9}})", false, 0},
        {R"([1,2])", false, 0},
        {"", false, 0},
    };
    for (const auto& c : casos) {
        double off = 99;
        std::string tz;
        EXPECT_EQ(TZ::ReadFallbackAnswer(c.respuesta, off, tz), c.ok) << c.respuesta;
        EXPECT_EQ(off, c.offset) << c.respuesta;
    }
}

TEST_F(TimezoneOnlineTest, UserNameFromEnvironmentOrFileAndSaved) {
    EXPECT_EQ(TZ::GetGeoNamesUser(), "");
    Usuario("");
    EXPECT_EQ(TZ::GetGeoNamesUser(), "");
    // The first line counts, without its outer blanks; the second name is ignored.
    Usuario("  primero  \r\nsegundo\r\n");
    EXPECT_EQ(TZ::GetGeoNamesUser(), "primero");
    ::setenv("GEONAMES_USER", "  delentorno ", 1);
    EXPECT_EQ(TZ::GetGeoNamesUser(), "delentorno");
    ::setenv("GEONAMES_USER", "   ", 1);
    // A variable holding nothing but blanks counts as unset, so the file's name is used again.
    EXPECT_EQ(TZ::GetGeoNamesUser(), "primero");
    ::unsetenv("GEONAMES_USER");

    // Saving trims the outer blanks and keeps the one inside the name.
    ASSERT_TRUE(TZ::SaveGeoNamesUser("  nuevo usuario "));
    std::ifstream f(dir_ / "geonames_user.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "nuevo usuario\r\n");
    // The folder doesn't exist, so the file can't be created and saving has to report it.
    ProgramFolder::SetForTests(dir_ / "no" / "existe");
    EXPECT_FALSE(TZ::SaveGeoNamesUser("x"));
}

TEST_F(TimezoneOnlineTest, ZoneTexts) {
    // Minutes are rounded and carried: 5.9999 h is 359.994 min, which gives 6:00 and not 5:60. For
    // -0.25 the hour is 0 and has no sign, so the text takes its minus from the value itself.
    const struct {
        double h;
        int hh, mm;
        const char* texto;
    } casos[] = {
        {-3.5, -3, 30, "UTC-3:30"}, {5.9999, 6, 0, "UTC+6:00"}, {5.75, 5, 45, "UTC+5:45"},
        {0, 0, 0, "UTC+0:00"},      {-0.25, 0, 15, "UTC-0:15"}, {-9.99999, -10, 0, "UTC-10:00"},
        {14, 14, 0, "UTC+14:00"},
    };
    for (const auto& c : casos) {
        int h = 99, m = 99;
        TZ::HoursToHM(c.h, h, m);
        EXPECT_EQ(h, c.hh) << c.h;
        EXPECT_EQ(m, c.mm) << c.h;
        EXPECT_EQ(TZ::FormatUtcOffset(c.h), c.texto) << c.h;
    }
    EXPECT_TRUE(TZ::IsZeroOffset(0.0009));
    EXPECT_TRUE(TZ::IsZeroOffset(-0.0009));
    // The limit is exclusive: 0.001 already counts as a real offset.
    EXPECT_FALSE(TZ::IsZeroOffset(0.001));
    // Both being zero means no coordinates; one value off zero is enough to have them.
    EXPECT_FALSE(TZ::HasCoordinates(0, 0));
    EXPECT_TRUE(TZ::HasCoordinates(0, 0.00001));
    EXPECT_EQ(TZ::FormatDecimal(-3.70379), "-3.703790");

    std::vector<MsgDlg::TRequest> vistos;
    // Answers no in place of the user. It holds a reference to vistos, so it is taken out again
    // right after the call.
    MsgDlg::SetHandlerForTests([&](const MsgDlg::TRequest& r) {
        vistos.push_back(r);
        return false;
    });
    EXPECT_FALSE(TZ::ConfirmZeroZone());
    MsgDlg::SetHandlerForTests({});
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].Text,
              "La zona horaria quedara en 0:00. Se puede completar despues, al usar \r\n"
              "este lugar en una carta o suceso.\r\n\r\nGuardar asi?");
}

// Through the real GET, against loopback fakes.
TEST_F(TimezoneOnlineTest, RequestsAsTheServiceSeesThem) {
    // Two servers, so that what one has seen can't be mistaken for the other's requests.
    FakeWeb::TServidor geo, respaldo;
    geo.Rutas(
        R"({"/timezoneJSON": {"body": "{\"dates\":[{\"offsetToGmt\":-2}],\"timezoneId\":\"America/Nuuk\"}"}})");
    respaldo.Rutas(
        R"({"/api/TimeZone/coordinate": {"body": "{\"currentUtcOffset\":{\"seconds\":3600}}"}})");
    // CAFile names the fakes' own certificate authority, without which the real GET would not
    // accept their certificates.
    Ini("GeoNamesHost=" + geo.Host() + "\r\nFallbackHost=" + respaldo.Host() +
        "\r\nCAFile=" + FakeWeb::Certificados().Ca.string() + "\r\n");
    // Drops the replaced GET, so the requests below go over the network. It drops the fixed date
    // too, which is why Hoy is set again.
    TZ::Estado().Reset();
    TZ::Estado().Hoy = [] { return kHoy; };
    Usuario(" a&b \r\n");

    auto r = Consultar(kOtroDia);
    EXPECT_TRUE(r.ok) << r.mensaje;
    EXPECT_EQ(r.offset, -2);
    auto v = geo.Vistos();
    ASSERT_EQ(v.size(), 1u);
    // The name was stored as " a&b " and arrives trimmed, with & written as %26; left bare it
    // would end the parameter.
    EXPECT_EQ(v[0].Query, "lat=40.416775&lng=-3.703790&date=2026-11-01&time=14:30&username=a%26b");
    EXPECT_EQ(v[0].UserAgent, TZ::kUserAgent);

    // Without the file there is no user, which sends the look-up for today to the fallback. The
    // added 0.75 of a day is 18:00 in its query.
    fs::remove(dir_ / "geonames_user.txt");
    r = Consultar(kHoy + 0.75);
    EXPECT_TRUE(r.ok) << r.mensaje;
    v = respaldo.Vistos();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Path, "/api/TimeZone/coordinate");
    EXPECT_EQ(v[0].Query, "latitude=40.416775&longitude=-3.703790&datetime=2026-03-10T18:00:00");
}

TEST_F(TimezoneOnlineTest, SilentServerAndForeignCertificateGiveNoAnswer) {
    FakeWeb::TServidor mudo({.Mudo = true});
    FakeWeb::TServidor ajeno({.OtraCa = true});
    // A good answer waits behind the foreign certificate, so an offset of 1 would show that the
    // certificate had been accepted.
    ajeno.Rutas(R"({"/timezoneJSON": {"body": "{\"gmtOffset\":1}"}})");
    TZ::Estado().HttpGet = {};
    TZ::Estado().Reset();
    TZ::Estado().Hoy = [] { return kHoy; };
    for (const auto* s : {&mudo, &ajeno}) {
        // Short limits keep the silent server from holding up the test: 2 s in total, against the
        // 5 s allowed below.
        Ini("GeoNamesHost=" + s->Host() + "\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
            "\r\nConnectTimeout=1\r\nStallTimeout=1\r\nTotalTimeout=2\r\n");
        double off = 5;
        std::string tz, msg;
        const auto t0 = std::chrono::steady_clock::now();
        // Asks GeoNames directly, past the choice of service, so the fallback can't hide the
        // failure.
        EXPECT_FALSE(TZ::LookupGeoNames("u", off, tz, 1, 2, kOtroDia, msg));
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
        EXPECT_EQ(msg, "Sin respuesta de GeoNames.");
        EXPECT_EQ(off, 0);
    }
    // The connection ended before the request was sent, so the user name didn't reach the foreign
    // server.
    EXPECT_TRUE(ajeno.Vistos().empty());
}

}  // namespace
