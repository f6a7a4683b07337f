#pragma once
// Date-time values are day counts: day 0 is 30 December 1899, the fraction is
// the time of day, and adding 1.0 adds one day.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>

namespace rtl {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

// Day count of a calendar date (midnight). Invalid dates fail with EConvertError.
TDateTime EncodeDate(int year, int month, int day);
// Fails with EConvertError("Invalid argument to time encode") past 23:59:59.999.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);
TDateTime DateOf(TDateTime dt);   // the date part (midnight)
TDateTime TimeOf(TDateTime dt);   // the time-of-day part

QDate ToQDate(TDateTime dt);
QDateTime ToQDateTime(TDateTime dt);
TDateTime FromQDate(const QDate& d);
TDateTime FromQDateTime(const QDateTime& dt);

} // namespace rtl
