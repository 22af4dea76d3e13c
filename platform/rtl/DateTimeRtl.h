#pragma once
// Date-time arithmetic with the conventions of the chart files: TDateTime is
// days since 1899-12-30; before that day the integral part (toward zero) is the
// day and the absolute value of the fraction is the time of day, so
// 1899-12-26 18:00 is -4.75.
#include <string>
#include <string_view>

#include "RtlTypes.h"

namespace DateTimeRtl {

constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int year);             // Gregorian rule
int DaysInMonth(int year, int month);  // 0 when the month is invalid

bool TryEncodeDate(int year, int month, int day, TDateTime& out);  // years 1..9999
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Throw EConvertError (std::runtime_error) on invalid input.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// Date and time joined with the calendar convention (time added away from zero
// for days before 1899-12-30).
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

// Decoding; false (and zeros) when the value is outside years 1..9999 or not finite.
bool DecodeDate(TDateTime dt, int& year, int& month, int& day);
// Time of day from |fraction|. The whole value is first rounded to the nearest
// millisecond (ties to even), so a value a hair before midnight decodes as
// 00:00:00.000 of the next day in DecodeDate and DecodeTime alike.
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
bool DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);
// Monday = 1 .. Sunday = 7.
int DayOfTheWeek(TDateTime dt);

// Keeps the time of day, also when the day crosses 1899-12-30.
TDateTime IncDay(TDateTime dt, int days);
// Adds months keeping the time of day; the day is clipped to the month's length.
TDateTime IncMonth(TDateTime dt, int months);

double Trunc(double x);          // toward zero
double Frac(double x);           // x - Trunc(x), keeps the sign
TDateTime DateOf(TDateTime dt);  // Trunc
double TimeOf(TDateTime dt);     // |Frac|

// Ties to even, as the original's Round.
int64_t Round(double x);
int64_t Round(long double x);

// Text of a date-time by a pattern, case-insensitive: d dd ddd dddd (day,
// weekday name), m mm mmm mmmm (month, "ene".."dic", full name), yy yyyy,
// h hh, n nn (minutes), s ss, z zzz, am/pm (12-hour clock, hour 0 as 12,
// written "am"/"pm" in the pattern's case); text in quotes is copied. Names
// are Spanish. Empty for a value outside years 1..9999.
std::string FormatDateTime(std::string_view format, TDateTime dt);
// Month abbreviation 1..12 ("ene".."dic"); empty outside.
std::string ShortMonthName(int month);

// Current moment from the system clock in UTC.
TDateTime NowUTC();
// The same moment as the wall clock of the user's time zone reads it.
TDateTime NowLocal();

}  // namespace DateTimeRtl
