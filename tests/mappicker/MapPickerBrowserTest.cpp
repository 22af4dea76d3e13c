// The picker in the embedded browser: the page from the program's scheme with
// Leaflet, tiles from a loopback server, and the page's messages back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "FakeWeb.h"
#include "MapPickerForm.h"
#include "MapPickerGeocoding.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "VigiaEspera.h"

namespace fs = std::filesystem;
using MapPicker::TFormMapPicker;

namespace {

// Generous: a loaded machine may take long to start the browser.
constexpr int kEsperaCarga = 60000;

bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The page answers a script whenever it gets to it, perhaps after the wait
// gave up: the callback writes only into the state it shares.
struct TRespuestaJs {
    QVariant Valor;
    bool Lista = false;
};

std::shared_ptr<const TRespuestaJs> Ejecutar(TFormMapPicker& form, const QString& script, int ms) {
    auto r = std::make_shared<TRespuestaJs>();
    form.Browser()->page()->runJavaScript(script, [r](const QVariant& v) {
        r->Valor = v;
        r->Lista = true;
    });
    WaitFor([&r] { return r->Lista; }, ms);
    return r;
}

QVariant Js(TFormMapPicker& form, const QString& script) {
    const auto r = Ejecutar(form, script, 15000);
    EXPECT_TRUE(r->Lista) << script.toStdString();
    return r->Valor;
}

// Statements whose value is not wanted: inside a function, so that no value
// comes back (a Leaflet object as a script's value is copied whole, which
// takes seconds on a busy machine).
void Hacer(TFormMapPicker& form, const QString& statements) {
    Js(form, "(function(){" + statements + "})()");
}

// Serves one light PNG for every tile request; counts the requests.
class TTileServer {
public:
    TTileServer() {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0xE8, 0xEE, 0xE4));
        QBuffer buf(&png_);
        buf.open(QIODevice::WriteOnly);
        tile.save(&buf, "PNG");
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request_ += s->readAll();
                    if (!request_.contains("\r\n\r\n")) return;
                    for (const QByteArray& line : request_.split('\n'))
                        if (line.toLower().startsWith("user-agent:"))
                            UserAgent = line.mid(11).trimmed().toStdString();
                    request_.clear();
                    ++Requests;
                    s->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: "
                        "image/png\r\nAccess-Control-Allow-Origin: *\r\n"
                        "Content-Length: " +
                        QByteArray::number(png_.size()) + "\r\n\r\n" + png_);
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    std::string UrlTemplate() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/{z}/{x}/{y}.png";
    }
    int Requests = 0;
    std::string UserAgent;

private:
    QTcpServer server_;
    QByteArray png_;
    QByteArray request_;
};

struct TPick {
    std::string Name, Country, Locality;
    double Lat, Lon;
};

class MapPickerBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qv_mappicker_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "map");
        const fs::path leaflet =
            fs::path(QCoreApplication::applicationDirPath().toStdString()) / "map" / "leaflet";
        if (!fs::exists(leaflet / "leaflet.js"))
            GTEST_SKIP() << "Leaflet no instalado (scripts/setup.sh)";
        fs::create_directory_symlink(leaflet, dir_ / "map" / "leaflet");
        std::ofstream(dir_ / "Quorvalind.ini")
            << "[Web]\r\nMapTileUrl=" << tiles_.UrlTemplate() << "\r\n";
        ProgramFolder::SetForTests(dir_);
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            boxes_.push_back(r.Text);
            return true;
        });
        TFormMapPicker::SetExternalOpenerForTests([this](const QUrl& u) { opened_.push_back(u); });
        // A pick asks the geocoding service for the place's name: never the
        // real one, which would also hold the window while it waits.
        auto& geo = MapPicker::Estado();
        geo.Reset();
        geo.Esperar = [](std::chrono::milliseconds) {};
        geo.HttpGet = [](const std::string&) { return std::string(); };
    }
    void TearDown() override {
        form_.reset();
        MapPicker::Estado().Reset();
        TFormMapPicker::SetExternalOpenerForTests(nullptr);
        MsgDlg::SetHandlerForTests(nullptr);
        ProgramFolder::SetForTests({});
        fs::remove_all(dir_);
    }

    // Shows the picker and waits until Leaflet drew the initial marker.
    TFormMapPicker& Open(const std::function<void(TFormMapPicker&)>& setup = {}) {
        form_ = std::make_unique<TFormMapPicker>();
        form_->OnPick = [this](TFormMapPicker*, const std::string& name, double lat, double lon,
                               const std::string& country, const std::string& locality) {
            picks_.push_back({name, country, locality, lat, lon});
        };
        if (setup) setup(*form_);
        form_->show();
        Loaded();
        return *form_;
    }
    void Loaded() {
        // The latest page, not the one it replaces.
        const QString query = form_->PageUrl().query();
        const QString script = "location.search==='?" + query +
                               "'&&typeof mk!=='undefined'&&mk!==null&&!!window.qvChannel";
        // A script sent while the page is replaced may get no answer: ask again.
        bool ready =
            WaitFor([&] { return Ejecutar(*form_, script, 2000)->Valor.toBool(); }, kEsperaCarga);
        ASSERT_TRUE(ready) << "el mapa no se cargó";
    }
    QString Label(const char* name) { return form_->findChild<QLabel*>(name)->text(); }

    fs::path dir_;
    TTileServer tiles_;
    std::unique_ptr<TFormMapPicker> form_;
    std::vector<TPick> picks_;
    std::vector<std::string> boxes_;
    std::vector<QUrl> opened_;
};

}  // namespace

TEST_F(MapPickerBrowser, PageLoadsLeafletMarkerPicturesAndLoopbackTiles) {
    TFormMapPicker& f = Open([](TFormMapPicker& f) {
        f.SetCenter(40.4168, -3.7038);
        f.Zoom = 5;
    });
    EXPECT_EQ(f.Browser()->url().scheme().toStdString(), MapPicker::kMapScheme);
    EXPECT_TRUE(WaitFor([&] {
        return Js(f,
                  "(function(){var i=document.querySelector('.leaflet-marker-icon');"
                  "return !!i&&i.complete&&i.naturalWidth>0;})()")
            .toBool();
    }));
    EXPECT_TRUE(WaitFor([&] { return tiles_.Requests > 0; }));
    EXPECT_EQ(tiles_.UserAgent, MapPicker::kGeocodingUserAgent);
    EXPECT_EQ(Js(f, "map.getZoom()").toInt(), 5);
    EXPECT_NEAR(Js(f, "mk.getLatLng().lng").toDouble(), -3.7038, 1e-9);
    // The page is also left on disk, CR LF lines.
    std::ifstream in(dir_ / "map" / "picker.html", std::ios::binary);
    const std::string disk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(disk, f.BuildPage());

    const fs::path artifacts = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(artifacts);
    WaitFor([&] { return false; }, 500);  // the tiles paint
    f.grab().save(QString::fromStdString((artifacts / "FormMapPicker.png").string()));
}

TEST_F(MapPickerBrowser, ClickAndDragEndReachOnPickOnce) {
    TFormMapPicker& f = Open([](TFormMapPicker& f) { f.SetCenter(40, -3); });
    Hacer(f, "map.fire('click',{latlng:L.latLng(41.5,2.25)});");
    ASSERT_TRUE(WaitFor([&] { return !picks_.empty(); }));
    WaitFor([&] { return false; }, 300);
    ASSERT_EQ(picks_.size(), 1u);
    EXPECT_DOUBLE_EQ(picks_[0].Lat, 41.5);
    EXPECT_DOUBLE_EQ(picks_[0].Lon, 2.25);
    EXPECT_DOUBLE_EQ(f.PickLat, 41.5);
    EXPECT_DOUBLE_EQ(f.CenterLat, 40);  // the page is not rewritten for a pick
    EXPECT_TRUE(Label("lblCoord").startsWith("Punto: "));
    EXPECT_TRUE(Label("lblCoord").endsWith(" - aplicado al panel. Cierre cuando termine."));

    Hacer(f, "mk.setLatLng([-33.45,-70.6667]);mk.fire('dragend');");
    ASSERT_TRUE(WaitFor([&] { return picks_.size() == 2; }));
    EXPECT_DOUBLE_EQ(picks_[1].Lat, -33.45);
    EXPECT_DOUBLE_EQ(picks_[1].Lon, -70.6667);
}

TEST_F(MapPickerBrowser, PickOnAWorldCopyIsWrapped) {
    TFormMapPicker& f = Open();
    Hacer(f, "map.fire('click',{latlng:L.latLng(10,200)});");
    ASSERT_TRUE(WaitFor([&] { return !picks_.empty(); }));
    EXPECT_DOUBLE_EQ(picks_[0].Lon, -160);
    EXPECT_DOUBLE_EQ(f.PickLon, -160);
}

TEST_F(MapPickerBrowser, HoverOnlyChangesItsLabel) {
    TFormMapPicker& f = Open();
    const QString coord = Label("lblCoord");
    Hacer(f, "map.fire('mousemove',{latlng:L.latLng(-33.45,-70.6667)});");
    ASSERT_TRUE(WaitFor([&] { return Label("lblHover") != "Cursor: ---"; }));
    EXPECT_TRUE(Label("lblHover").startsWith("Cursor: "));
    EXPECT_EQ(Label("lblCoord"), coord);
    EXPECT_TRUE(picks_.empty());
}

TEST_F(MapPickerBrowser, GridAndMeridianFollowTheMarker) {
    TFormMapPicker& f = Open([](TFormMapPicker& f) {
        f.Zoom = 2;
        f.ShowLatGrid = true;
        f.ShowMeridian = true;
    });
    const char* lines =
        "(function(){var n=0;map.eachLayer(function(l){if(l instanceof L.Polyline)n++;});return "
        "n;})()";
    EXPECT_EQ(Js(f, lines).toInt(), 34);  // 33 parallels and the meridian
    Hacer(f, "mk.setLatLng([10,30]);mk.fire('dragend');");
    ASSERT_TRUE(WaitFor([&] { return !picks_.empty(); }));
    EXPECT_EQ(Js(f, lines).toInt(), 34);
    EXPECT_DOUBLE_EQ(Js(f, "meridianLine.getLatLngs()[0].lng").toDouble(), 30);
}

// Scripts of the page alone send nobody anywhere; the user's click on a link
// opens it, once, in the system browser, and the view stays on the map.
TEST_F(MapPickerBrowser, OnlyAClickOfTheUserOpensAnOutsideAddress) {
    TFormMapPicker& f = Open();
    const QUrl before = f.Browser()->url();
    Hacer(f, "document.querySelector('.leaflet-control-attribution a').click();");
    Hacer(f, "window.open('https://example.org/x');");
    Hacer(f, "location.href='https://example.org/y';");
    WaitFor([&] { return false; }, 500);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(f.Browser()->url(), before);

    const QVariantList caja =
        Js(f,
           "(function(){var r=document.querySelector('.leaflet-control-attribution a')"
           ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
            .toList();
    ASSERT_EQ(caja.size(), 2);
    const QPoint punto(static_cast<int>(caja[0].toDouble()), static_cast<int>(caja[1].toDouble()));
    QWidget* vista = f.Browser()->focusProxy() ? f.Browser()->focusProxy() : f.Browser();
    QTest::mouseClick(vista, Qt::LeftButton, Qt::NoModifier, punto);
    ASSERT_TRUE(WaitFor([&] { return !opened_.empty(); }));
    EXPECT_EQ(opened_[0].host().toStdString(), "leafletjs.com");
    // The click is spent: a script right after opens nothing more.
    Hacer(f, "window.open('https://example.org/z');");
    WaitFor([&] { return false; }, 300);
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(f.Browser()->url(), before);
    EXPECT_EQ(Js(f, "typeof map").toString().toStdString(), "object");
}

TEST_F(MapPickerBrowser, ShowPointRewritesTheCentre) {
    TFormMapPicker& f = Open();
    f.ShowPoint(51.5, -0.125);
    ASSERT_TRUE(WaitFor([&] { return Js(f, "typeof clat!=='undefined'&&clat===51.5").toBool(); }));
    EXPECT_TRUE(Label("lblCoord").startsWith("Centro: "));
    EXPECT_TRUE(
        Label("lblCoord").endsWith(". Clic en el mapa o busque un lugar; Cerrar al terminar."));
}

TEST_F(MapPickerBrowser, CrashedPageIsReportedAndAShowReloads) {
    TFormMapPicker& f = Open();
    emit f.Browser()->page()->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 11);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind("Navegador integrado: ", 0), 0u) << boxes_[0];
    f.hide();
    f.show();
    Loaded();
}

namespace {

// The geocoding service's answers, by request kind; the URLs asked for.
class MapPickerGeocoder : public MapPickerBrowser {
protected:
    void SetUp() override {
        MapPickerBrowser::SetUp();
        MapPicker::Estado().HttpGet = [this](const std::string& url) {
            urls_.push_back(url);
            if (duringRequest_) duringRequest_();
            return url.find("/reverse?") != std::string::npos ? reverse_ : search_;
        };
    }
    // Answers the hit chooser when it shows.
    void AnswerChooser(bool accept) {
        auto* timer = new QTimer(form_.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer, accept] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg || dlg == form_.get()) return;
            timer->stop();
            chooserShown_ = true;
            // A pick arriving while the chooser is open is dropped.
            form_->DispatchWebMessage(R"({"type":"pick","lat":1,"lon":1})");
            accept ? dlg->accept() : dlg->reject();
        });
        timer->start(20);
    }
    void SearchFromPage(const QString& query) {
        Hacer(*form_,
              "document.getElementById('mq').value=" + QString::fromStdString(Quoted(query)) +
                  ";document.getElementById('btnS').click();");
    }
    static std::string Quoted(const QString& s) {
        std::string out = "'";
        for (QChar c : s) {
            if (c == '\'' || c == '\\') out += '\\';
            out += QString(c).toStdString();
        }
        return out + "'";
    }

    std::string reverse_, search_;
    std::vector<std::string> urls_;
    std::function<void()> duringRequest_;
    bool chooserShown_ = false;
};

const char* kReverseMadrid =
    R"({"place_id":1,"lat":"40.4168","lon":"-3.7038","display_name":"Gran Vía, Centro, Madrid, España",)"
    R"("address":{"road":"Gran Vía","city":"Madrid","country":"España","country_code":"es"}})";
const char* kHitLisboa =
    R"({"lat":"38.7077507","lon":"-9.1365919","display_name":"Lisboa, Portugal",)"
    R"("boundingbox":["38.6913994","38.7967584","-9.2298356","-9.0863328"],)"
    R"("address":{"city":"Lisboa","country":"Portugal"}})";
const char* kHitLisbon =
    R"({"lat":"44.01","lon":"-70.11","display_name":"Lisbon, Androscoggin County, Maine, United States",)"
    R"("address":{"town":"Lisbon","country":"United States"}})";

}  // namespace

TEST_F(MapPickerGeocoder, ClickGivesTheReverseNames) {
    reverse_ = kReverseMadrid;
    TFormMapPicker& f = Open();
    Hacer(f, "map.fire('click',{latlng:L.latLng(40.4168,356.2962)});");
    ASSERT_TRUE(WaitFor([&] { return !picks_.empty(); }));
    ASSERT_EQ(picks_.size(), 1u);
    EXPECT_EQ(picks_[0].Name, "Gran Vía, Centro, Madrid, España");
    EXPECT_EQ(picks_[0].Country, "España");
    EXPECT_EQ(picks_[0].Locality, "Madrid");
    EXPECT_NEAR(picks_[0].Lon, -3.7038, 1e-9);  // a world copy, wrapped before the look-up
    ASSERT_EQ(urls_.size(), 1u);
    EXPECT_NE(urls_[0].find("lon=-3.7038"), std::string::npos) << urls_[0];
    EXPECT_EQ(Label("lblCoord").toStdString(),
              MapPicker::AppliedText("Gran Vía, Centro, Madrid, España", 40.4168, picks_[0].Lon));
}

TEST_F(MapPickerGeocoder, OneHitIsAppliedWithoutTheChooserAndItsBoxHolds) {
    search_ = std::string("[") + kHitLisboa + "]";
    TFormMapPicker& f = Open();
    SearchFromPage("Lisboa");
    ASSERT_TRUE(WaitFor([&] { return !picks_.empty(); }));
    EXPECT_FALSE(chooserShown_);
    EXPECT_EQ(picks_[0].Name, "Lisboa, Portugal");
    EXPECT_EQ(picks_[0].Locality, "Lisboa");
    EXPECT_DOUBLE_EQ(picks_[0].Lat, 38.7077507);
    EXPECT_TRUE(f.HasBBox);
    Loaded();
    EXPECT_TRUE(Js(f, "map.getBounds().contains([38.70,-9.14])").toBool());
    EXPECT_EQ(Label("lblCoord").toStdString(),
              MapPicker::AppliedText("Lisboa, Portugal", 38.7077507, -9.1365919));
    // A rewrite keeps the box; a new centre drops it.
    EXPECT_NE(f.BuildPage().find("fitBounds([[38.6913994,-9.2298356],[38.7967584,-9.0863328]]"),
              std::string::npos);
    f.ShowPoint(10, 10);
    EXPECT_FALSE(f.HasBBox);
    EXPECT_EQ(f.BuildPage().find("fitBounds"), std::string::npos);
}

TEST_F(MapPickerGeocoder, ChooserCancelledLeavesTheMap) {
    search_ = std::string("[") + kHitLisboa + "," + kHitLisbon + "]";
    TFormMapPicker& f = Open([](TFormMapPicker& f) { f.SetCenter(1, 2); });
    AnswerChooser(false);
    SearchFromPage("Lisboa");
    ASSERT_TRUE(
        WaitFor([&] { return Label("lblCoord") == "Busqueda cancelada. Mapa sin cambios."; }));
    EXPECT_TRUE(chooserShown_);
    EXPECT_TRUE(picks_.empty());
    EXPECT_DOUBLE_EQ(f.CenterLat, 1);
    EXPECT_FALSE(f.HasBBox);
}

TEST_F(MapPickerGeocoder, ChooserAcceptedAppliesTheSelectedHit) {
    search_ = std::string("[") + kHitLisbon + "," + kHitLisboa + "]";
    TFormMapPicker& f = Open();
    AnswerChooser(true);
    SearchFromPage("Lisbon");
    ASSERT_TRUE(WaitFor([&] { return !picks_.empty(); }));
    ASSERT_EQ(picks_.size(), 1u);  // not the pick sent while the chooser was open
    EXPECT_EQ(picks_[0].Locality, "Lisbon");
    EXPECT_FALSE(f.HasBBox);
    EXPECT_TRUE(f.UseHitZoom);
    Loaded();
    EXPECT_EQ(Js(f, "map.getZoom()").toInt(), 18);
}

TEST_F(MapPickerGeocoder, NoAnswerAndNoHitsHaveTheirTextsAndBoxes) {
    const struct {
        std::string Answer, Label, Box;
    } cases[] = {
        {"", "Sin respuesta del servidor. Revise internet e intente de nuevo.",
         "No hubo respuesta de OpenStreetMap. Compruebe la conexion a internet."},
        {"[]", "Sin resultados para esa busqueda.",
         "No se encontraron resultados. Pruebe otra busqueda o mas detalle (ciudad, pais)."},
    };
    TFormMapPicker& f = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        search_ = c.Answer;
        boxes_.clear();
        f.DispatchWebMessage(R"({"type":"nominatim","q":"Nowhere"})");
        EXPECT_EQ(Label("lblCoord").toStdString(), c.Label);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], c.Box);
        EXPECT_TRUE(picks_.empty());
    }
}

TEST_F(MapPickerGeocoder, ReverseWithoutAnswerStillReportsThePick) {
    TFormMapPicker& f = Open();
    f.DispatchWebMessage(R"({"type":"pick","lat":40.5,"lon":-3.5})");
    ASSERT_EQ(picks_.size(), 1u);
    EXPECT_EQ(picks_[0].Name, "");
    EXPECT_EQ(picks_[0].Country, "");
    EXPECT_EQ(Label("lblCoord").toStdString(), "Punto: " + MapPicker::CoordinateText(40.5, -3.5) +
                                                   " - aplicado al panel. Cierre cuando termine.");
}

TEST_F(MapPickerGeocoder, LongQueryIsCutOnlyInTheLabel) {
    const std::string query =
        "Calle de Alcalá número 123, Salamanca, Madrid, Comunidad de Madrid, España";
    std::string during;
    duringRequest_ = [&] { during = Label("lblCoord").toStdString(); };
    search_ = "[]";
    TFormMapPicker& f = Open();
    f.DispatchWebMessage("{\"type\":\"nominatim\",\"q\":\"" + query + "\"}");
    EXPECT_EQ(during,
              "Buscando \"" + QString::fromStdString(query).left(48).toStdString() + "\"...");
    ASSERT_EQ(urls_.size(), 1u);
    EXPECT_NE(urls_[0].find(MapPicker::UrlEncodeUtf8(query)), std::string::npos) << urls_[0];
}

// The search and the pick's name with the real requests, against a
// geocoding server that accepts and stalls: each waits in a window with
// "Cancelar" while the map is served; "Cancelar" or Esc end it at once (a
// cancelled search leaves the map); left alone, the stall ends at its limit
// and the no-answer texts follow.
TEST_F(MapPickerBrowser, LookUpsAgainstAStallingServerKeepTheMapServed) {
    FakeWeb::TServidor s;
    s.Rutas(R"({"/search": {"silent": 60}, "/reverse": {"silent": 60}})");
    const auto ini = [&](int estancado) {
        std::ofstream(dir_ / "Quorvalind.ini")
            << "[Web]\r\nMapTileUrl=" << tiles_.UrlTemplate()
            << "\r\nCAFile=" << FakeWeb::Certificados().Ca.string()
            << "\r\nConnectTimeout=2\r\nStallTimeout=" << estancado
            << "\r\nGeocodingHost=" << s.Host() << "\r\n";
    };
    MapPicker::Estado().Reset();
    MapPicker::Estado().IntervaloMinimo = std::chrono::milliseconds(0);
    TFormMapPicker& f = Open();
    const std::string buscar = R"({"type":"nominatim","q":"Lisboa"})";
    const std::string elegir = R"({"type":"pick","lat":40.5,"lon":-3.5})";
    const std::string punto =
        "Punto: " + MapPicker::CoordinateText(40.5, -3.5) +
        " - aplicado al panel. Cierre cuando termine.";
    const struct {
        const char* caso;
        std::string mensaje;
        int estancado;
        TVigiaEspera::TCancelar cancelar;
        std::string etiqueta;
        std::vector<std::string> cajas;
    } casos[] = {
        {"search, cancelled", buscar, 30, TVigiaEspera::TCancelar::Boton,
         "Busqueda cancelada. Mapa sin cambios.", {}},
        {"search, stall limit", buscar, 1, TVigiaEspera::TCancelar::No,
         "Sin respuesta del servidor. Revise internet e intente de nuevo.",
         {"No hubo respuesta de OpenStreetMap. Compruebe la conexion a internet."}},
        {"pick, cancelled", elegir, 30, TVigiaEspera::TCancelar::Esc, punto, {}},
        {"pick, stall limit", elegir, 1, TVigiaEspera::TCancelar::No, punto, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ini(c.estancado);
        boxes_.clear();
        picks_.clear();
        s.OlvidarVistos();
        // Cancelled once the server holds the request.
        TVigiaEspera vigia(c.cancelar, 300, "FormEsperaRed", [&] { return !s.Vistos().empty(); });
        f.DispatchWebMessage(c.mensaje);
        vigia.Fin();
        EXPECT_TRUE(vigia.VioVentana());
        // Served while the server held the request: it ran on another thread.
        EXPECT_GE(vigia.TicsEnEspera(), 1);
        if (c.cancelar != TVigiaEspera::TCancelar::No) {
            // Honoured: left alone the request would wait for its 30 s limit.
            EXPECT_GE(vigia.FinTrasCancelarMs(), 0);
            EXPECT_LT(vigia.FinTrasCancelarMs(), 10000);
        }
        EXPECT_EQ(Label("lblCoord").toStdString(), c.etiqueta);
        EXPECT_EQ(boxes_, c.cajas);
        EXPECT_EQ(picks_.size(), c.mensaje == elegir ? 1u : 0u);
    }
}

TEST_F(MapPickerBrowser, UnwritableMapFolderStillShowsTheMap) {
    // Where the page's copy cannot be written, the view is served from memory.
    fs::create_directory(dir_ / "map" / "picker.html");
    TFormMapPicker& f = Open([](TFormMapPicker& f) { f.SetCenter(-33.45, -70.6667); });
    EXPECT_NEAR(Js(f, "mk.getLatLng().lat").toDouble(), -33.45, 1e-9);
    EXPECT_TRUE(fs::is_directory(dir_ / "map" / "picker.html"));
}

TEST_F(MapPickerBrowser, SchemeServesOnlyTheMapFolder) {
    TFormMapPicker& f = Open();
    const struct {
        const char* Path;
        bool Served;
    } cases[] = {
        {"leaflet/leaflet.css", true},    {"leaflet/leaflet.js", true},
        {"%2e%2e/Quorvalind.ini", false}, {"leaflet/%2e%2e/%2e%2e/Quorvalind.ini", false},
        {"..%2fQuorvalind.ini", false},   {"nada.js", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        // A script element loads whatever the scheme serves, and fails on a refusal.
        Hacer(
            f,
            QString(
                "window.qvGot=null;var s=document.createElement('script');s.src='qvmapa://mapa/%1';"
                "s.onload=function(){window.qvGot='ok';};s.onerror=function(){window.qvGot='no';};"
                "document.head.appendChild(s);")
                .arg(c.Path));
        ASSERT_TRUE(WaitFor([&] { return !Js(f, "window.qvGot").isNull(); }));
        EXPECT_EQ(Js(f, "window.qvGot").toString().toStdString(), c.Served ? "ok" : "no");
    }
}
