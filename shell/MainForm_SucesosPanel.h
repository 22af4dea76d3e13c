#pragma once
// What the main window asks of the event panel ("Control de Sucesos"). The
// panel's controller implements it; until it is attached the window talks to
// a panel with no moment at 0°, 0°, and tests hand in a fake.
#include <string>

#include "ComunData.h"

class TSucesosPanelServicios {
public:
    virtual ~TSucesosPanelServicios() = default;

    // The panel's moment as universal time; false when the panel holds none.
    virtual bool ReadEventJD(double& momento) const = 0;
    virtual bool ReadDate(Word& anio, Word& mes, Word& dia) const = 0;
    virtual bool ReadTime(Int32& hora, Int32& minuto, Int32& segundo, Int32& ms) const = 0;
    virtual double GetLatitude() const = 0;   // north positive
    virtual double GetLongitude() const = 0;  // west positive
    virtual double GetTZHours() const = 0;
    // The zone valid at the panel's date; esLMT when it is a local mean time.
    virtual double TZForEventDate(bool& esLMT) const = 0;
    virtual bool HasPlaceSelected() const = 0;
    virtual std::string GetStatusText() const = 0;
    // The country and place boxes' texts, trimmed.
    virtual std::string GetPaisTexto() const = 0;
    virtual std::string GetLugarTexto() const = 0;

    virtual void ResetToNow() = 0;
    // The one pull: the event moved to what the panel reads (nobody told).
    virtual void ActualizarSucesoDesdePanel() = 0;
    virtual void ShowDateTimeOfJD(double momento, double zona) = 0;
    virtual void LoadEventRecord(const TCartaData& carta, double momento) = 0;
    virtual void ApplyPlace(const std::string& texto, double lat, double lonEste,
                            const std::string& pais, const std::string& lugar) = 0;
    // Refills the country list, keeping the chosen country.
    virtual void FillCountries() = 0;
    // Refills the country list when it holds fewer than two items.
    virtual void FillCountriesIfEmpty() = 0;
    virtual void TimerFired() = 0;
    // The date controls again after the settings changed (hour form, year range).
    virtual void RefrescarFormatoFecha() {}
};

// The panel before its controller is attached: no moment, place 0°, 0°.
class TSucesosPanelNulo : public TSucesosPanelServicios {
public:
    bool ReadEventJD(double& momento) const override {
        momento = 0;
        return false;
    }
    bool ReadDate(Word& anio, Word& mes, Word& dia) const override {
        anio = mes = dia = 0;
        return false;
    }
    bool ReadTime(Int32& hora, Int32& minuto, Int32& segundo, Int32& ms) const override {
        hora = minuto = segundo = ms = 0;
        return false;
    }
    double GetLatitude() const override { return 0; }
    double GetLongitude() const override { return 0; }
    double GetTZHours() const override { return 0; }
    double TZForEventDate(bool& esLMT) const override {
        esLMT = false;
        return 0;
    }
    bool HasPlaceSelected() const override { return false; }
    std::string GetStatusText() const override { return {}; }
    std::string GetPaisTexto() const override { return {}; }
    std::string GetLugarTexto() const override { return {}; }
    void ResetToNow() override {}
    void ActualizarSucesoDesdePanel() override {}
    void ShowDateTimeOfJD(double, double) override {}
    void LoadEventRecord(const TCartaData&, double) override {}
    void ApplyPlace(const std::string&, double, double, const std::string&,
                    const std::string&) override {}
    void FillCountries() override {}
    void FillCountriesIfEmpty() override {}
    void TimerFired() override {}
};
