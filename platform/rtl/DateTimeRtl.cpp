#include "DateTimeRtl.h"

#include <chrono>
#include <ctime>
#include <cmath>
#include <limits>

namespace DateTimeRtl {
namespace {

constexpr int64_t kMSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t kDateDelta = 693594;
// Last valid day number (9999-12-31) in the same count.
constexpr int64_t kMaxDate = 3652059;

const int kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// Whole value in milliseconds, rounded to the nearest (ties to even) after an
// extended-precision product, as the original runtime's time stamp does. The
// date is the quotient toward zero, the time of day the absolute remainder.
// False when not finite or far outside years 1..9999 (keeps the conversion
// defined); the caller checks the day's range where it matters.
bool ToTimeStamp(TDateTime dt, int64_t& date, int64_t& timeMs) {
    if (!std::isfinite(dt) || std::fabs(dt) > 1.0e7) return false;
    const long double ms = static_cast<long double>(dt) * static_cast<long double>(MSecsPerDay);
    // rint family: ties to even in the default mode, which is never changed;
    // nearbyint would save and restore the FP environment on every call.
    const int64_t total = std::llrintl(ms);
    date = kDateDelta + total / kMSecsPerDay;
    timeMs = (total < 0 ? -total : total) % kMSecsPerDay;
    return true;
}

// Joins a day number (days since 1899-12-30) and a time of day with the
// calendar convention: the time goes away from zero for days before the epoch.
TDateTime JoinDayTime(double day, double time) { return day >= 0 ? day + time : day - time; }

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    const int64_t i = year - 1;
    int64_t d = day;
    for (int m = 1; m < month; ++m) d += DaysInMonth(year, m);
    out = static_cast<double>(i * 365 + i / 4 - i / 100 + i / 400 + d - kDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
        msec >= 1000)
        return false;
    const int64_t ms = ((int64_t(hour) * 60 + min) * 60 + sec) * 1000 + msec;
    out = static_cast<double>(ms) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError("Argumento no válido para codificar la fecha");
    return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError("Argumento no válido para codificar la hora");
    return r;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out) {
    TDateTime d, t;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t))
        return false;
    out = JoinDayTime(d, t);
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeDateTime(year, month, day, hour, min, sec, msec, r))
        throw EConvertError("Argumento no válido para codificar la fecha y hora");
    return r;
}

bool DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    int64_t date, timeMs;
    if (!ToTimeStamp(dt, date, timeMs) || date < 1 || date > kMaxDate) {
        year = month = day = 0;
        return false;
    }
    int64_t t = date - 1;  // days since 0001-01-01
    int64_t y = 1 + 400 * (t / 146097);
    t %= 146097;
    int64_t i = t / 36524, d = t % 36524;
    if (i == 4) {
        --i;
        d += 36524;
    }
    y += i * 100;
    y += (d / 1461) * 4;
    d %= 1461;
    i = d / 365;
    d %= 365;
    if (i == 4) {
        --i;
        d += 365;
    }
    y += i;
    year = static_cast<int>(y);
    int m = 1;
    while (d >= DaysInMonth(year, m)) {
        d -= DaysInMonth(year, m);
        ++m;
    }
    month = m;
    day = static_cast<int>(d) + 1;
    return true;
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
    int64_t date, timeMs;
    if (!ToTimeStamp(dt, date, timeMs)) {
        hour = min = sec = msec = 0;
        return;
    }
    msec = static_cast<int>(timeMs % 1000);
    timeMs /= 1000;
    sec = static_cast<int>(timeMs % 60);
    timeMs /= 60;
    min = static_cast<int>(timeMs % 60);
    hour = static_cast<int>(timeMs / 60);
}

bool DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    if (!DecodeDate(dt, year, month, day)) {
        hour = min = sec = msec = 0;
        return false;
    }
    DecodeTime(dt, hour, min, sec, msec);
    return true;
}

int DayOfWeek(TDateTime dt) {
    int64_t date, timeMs;
    if (!ToTimeStamp(dt, date, timeMs)) return 0;
    return static_cast<int>(((date % 7) + 7) % 7) + 1;
}

int DayOfTheWeek(TDateTime dt) {
    int64_t date, timeMs;
    if (!ToTimeStamp(dt, date, timeMs)) return 0;
    return static_cast<int>((((date - 1) % 7) + 7) % 7) + 1;
}

// Day and time are moved separately, so adding days across 1899-12-30 keeps
// the time of day (plain addition would mirror it).
TDateTime IncDay(TDateTime dt, int days) {
    const double newDay = Trunc(dt) + days;
    if ((dt >= 0 && newDay >= 0) || (dt <= 0 && newDay <= 0)) return dt + days;
    return JoinDayTime(newDay, TimeOf(dt));
}

TDateTime IncMonth(TDateTime dt, int months) {
    int y, m, d;
    if (!DecodeDate(dt, y, m, d)) return dt;
    int64_t total = int64_t(y) * 12 + (m - 1) + months;
    int64_t ny = total >= 0 ? total / 12 : -((-total + 11) / 12);
    int nm = static_cast<int>(total - ny * 12) + 1;
    if (ny < 1 || ny > 9999) return dt;
    const int dim = DaysInMonth(static_cast<int>(ny), nm);
    if (d > dim) d = dim;
    TDateTime nd;
    TryEncodeDate(static_cast<int>(ny), nm, d, nd);
    return JoinDayTime(nd, TimeOf(dt));
}

double Trunc(double x) { return std::trunc(x); }

double Frac(double x) { return x - std::trunc(x); }

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }

double TimeOf(TDateTime dt) { return std::fabs(Frac(dt)); }

// NaN gives 0; values beyond the 64-bit range saturate.
int64_t Round(long double x) {
    if (std::isnan(x)) return 0;
    const long double r = std::rintl(x);
    if (r >= 9223372036854775807.0L) return std::numeric_limits<int64_t>::max();
    if (r <= -9223372036854775808.0L) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

int64_t Round(double x) { return Round(static_cast<long double>(x)); }

TDateTime NowUTC() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // 1970-01-01 is day 25569.
    return 25569.0 + static_cast<double>(ms) / MSecsPerDay;
}

TDateTime NowLocal() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    // tm_gmtoff carries the zone and its summer time for that very moment.
    if (!localtime_r(&t, &tm)) return NowUTC();
    return 25569.0 + (static_cast<double>(ms) + static_cast<double>(tm.tm_gmtoff) * 1000.0) /
                         MSecsPerDay;
}

}  // namespace DateTimeRtl

namespace DateTimeRtl {
namespace {

const char* const kShortMonths[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                      "jul", "ago", "sep", "oct", "nov", "dic"};
const char* const kLongMonths[12] = {"enero",      "febrero", "marzo",     "abril",
                                     "mayo",       "junio",   "julio",     "agosto",
                                     "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kShortDays[7] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
const char* const kLongDays[7] = {"domingo", "lunes",   "martes", "miércoles",
                                  "jueves",  "viernes", "sábado"};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, size_t i, std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (Lower(s[i + k]) != word[k]) return false;
    return true;
}

void Padded(std::string& out, int v, int width) {
    std::string d = std::to_string(v < 0 ? -v : v);
    if (v < 0) out += '-';
    if (static_cast<int>(d.size()) < width) out.append(static_cast<size_t>(width) - d.size(), '0');
    out += d;
}

}  // namespace

std::string ShortMonthName(int month) {
    return month >= 1 && month <= 12 ? kShortMonths[month - 1] : std::string();
}

std::string FormatDateTime(std::string_view f, TDateTime dt) {
    int y, mo, d, h, mi, se, ms;
    if (!DecodeDateTime(dt, y, mo, d, h, mi, se, ms)) return {};
    bool twelve = false;
    for (size_t i = 0; i < f.size(); ++i)
        if (StartsWithNoCase(f, i, "am/pm")) twelve = true;
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < f.size() && Lower(f[i + n]) == c) ++n;
        return n;
    };
    while (i < f.size()) {
        const char c = Lower(f[i]);
        if (f[i] == '"' || f[i] == '\'') {
            const char q = f[i++];
            while (i < f.size() && f[i] != q) out += f[i++];
            if (i < f.size()) ++i;
            continue;
        }
        if (StartsWithNoCase(f, i, "am/pm")) {
            const bool upper = f[i] == 'A';
            out += h < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        size_t n = 0;
        switch (c) {
        case 'y':
            n = run('y');
            if (n <= 2)
                Padded(out, y % 100, 2);
            else
                Padded(out, y, 4);
            break;
        case 'm':
            n = run('m');
            if (n >= 4)
                out += kLongMonths[mo - 1];
            else if (n == 3)
                out += kShortMonths[mo - 1];
            else
                Padded(out, mo, static_cast<int>(n));
            break;
        case 'd':
            n = run('d');
            if (n >= 4)
                out += kLongDays[DayOfWeek(dt) - 1];
            else if (n == 3)
                out += kShortDays[DayOfWeek(dt) - 1];
            else
                Padded(out, d, static_cast<int>(n));
            break;
        case 'h': {
            n = run('h');
            int hh = h;
            if (twelve) {
                hh = h % 12;
                if (hh == 0) hh = 12;
            }
            Padded(out, hh, n >= 2 ? 2 : 1);
            break;
        }
        case 'n':
            n = run('n');
            Padded(out, mi, n >= 2 ? 2 : 1);
            break;
        case 's':
            n = run('s');
            Padded(out, se, n >= 2 ? 2 : 1);
            break;
        case 'z':
            n = run('z');
            Padded(out, ms, n >= 3 ? 3 : 1);
            break;
        default:
            out += f[i];
            n = 1;
            break;
        }
        i += n;
    }
    return out;
}

}  // namespace DateTimeRtl
