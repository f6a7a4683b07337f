#pragma once
// Date rules of the suite: parts and bounds of dates, date arithmetic with
// month-end clamping, the payroll's commercial calendar (30-day months, 360-day
// years), time arithmetic, elapsed-time texts, date formats and month names.
// None of them keeps state.
//
// Units of date arithmetic, any letter case: "A" or "Y" years, "M" months,
// "D" days, "S" weeks. Units of time arithmetic, any case: "H" hours, "M" minutes,
// "S" seconds, "L" milliseconds. Calendar types (first character, upper case
// only): "A" actual days, "C" commercial days.
#include <QChar>
#include <QString>
#include <cstdint>
#include "rtl/datetime.h"

namespace UGnLibre {

using rtl::TDateTime;

uint16_t Year(TDateTime pTDFecha);
uint16_t Month(TDateTime pTDFecha);
uint16_t Day(TDateTime pTDFecha);

// Bounds of the date's month and year, at midnight.
TDateTime PrimerDiaDelMes(TDateTime pDTFecha);
TDateTime UltimoDiaDelMes(TDateTime pDTFecha);
TDateTime EneroPrimero(TDateTime pDTFecha);
TDateTime DiciembreUltimo(TDateTime pDTFecha);

// Every year divisible by 4, centuries included.
bool EsBisiesto(uint16_t Year);

// A month outside 1..12 moves the year; the day is clamped to the month's end
// (29 February in a leap year, 28 otherwise; 30 in April, June, September and
// November). A day that is still no date fails with the date-encoding error.
TDateTime EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia);

// Adds years, months, days or weeks, after moving one day forward when
// pBoAjusteUnDia is set. Years and months give midnight; days and weeks keep the
// time. Another unit fails with "Unidad de Tiempo inválida para la función SumaAFecha".
TDateTime SumaAFecha(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia);
// As SumaAFecha, except that days added in the commercial calendar ("C") skip
// every 31st that the span covers.
TDateTime SumaAFechaComerc(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia,
                           QChar pChTipoCalen);

// The commercial month end: the last day of February and day 31 become 30.
void ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay);
// The commercial start of a span: only day 31 becomes 30.
void ValidarLimFecCalComInic(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay);

// Days of the span, both ends counted, in the actual or commercial calendar; any
// other type gives 0. The count is a signed 16-bit number.
int16_t DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario);
// As DiasEntre, but actual days are signed (an end before the start counts down)
// and a commercial start only has its 31st moved.
int16_t DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario);

// The time of day with hours, minutes, seconds or milliseconds added and carried
// upwards; 24 hours or more fail with the time-encoding error. Another unit adds
// nothing.
TDateTime SumaATiempo(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo);

// "<days>D:<hours>H:<minutes>M:<seconds>S." between two date-times.
QString TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina);

// The date written with the pattern turned to lower case.
QString FormatearFecha(TDateTime pTDFecha, const QString& pStFormato);

// The date in the server's date format, key Formato of section
// FormatoFechaServidor in the suite's settings file. Without one it fails with
// "No se ha configurado un formato para fecha de servidor".
QString FechaServidor(TDateTime pDTFecha);

// The Spanish month name in capitals: full for "C", three letters for any other
// character; empty for a number outside 1..12.
QString NombreMes(int16_t pSmMes, QChar pChTipo);

} // namespace UGnLibre
