#pragma once
// Rounding of amounts, numbers as text, the date and number tests of variants,
// fixed-width texts and the splitting of a phrase into words. None of them
// keeps state.
//
// Amounts are extended precision. The width codes of CorregirLongitud are
// upper case only: "D" and "I" (see there).
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include "rtl/floatmath.h"
#include "rtl/variant.h"

namespace UGnLibre {

using rtl::Extended;

enum TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };

using TArrayPalabras = QStringList;

// To a multiple of 10^p, halves up; a negative amount is always cut towards
// zero (-270 to hundreds gives -200). A step that overflows fails with the
// floating-point error.
Extended RedondearFloat(Extended pExNumero, int16_t pSmPotenciaDiez);
// To a multiple of the unit when the quotient has a positive fraction: half up,
// always up or always down by the mode. Exact multiples and negative amounts
// come back as they are. A unit of 0 fails with the floating-point error
// (invalid operation for 0 / 0, division by zero otherwise).
Extended RedondearValor(Extended pNumeroARedondear, int32_t pNumeroDeRedondeo, TTipoRedondeo pTipoRedondeo);
// To cents in two steps: a third decimal that rounds to 5 or more (everything
// below it counted) first raises the cents, then halves go away from zero
// (12.3449 gives 12.35).
Extended RedondearVenez(Extended pExNumero);

// The amount as the pattern rounds it, read back as a number; a pattern whose
// text is no number (grouping, literal text) fails with the conversion error.
Extended FormatearFloat(const QString& pStFormato, Extended pExNumero);
// The value written with the pattern when it is a number, else the default.
QString FormatFloatDef(const QString& Format, const rtl::Variant& Value, Extended Default);
// The general format with a point as decimal separator whatever the locale.
QString FStFormatearFlotante(Extended PExValFlot);
// Whole digits, the separator, then exactly pSmDecimales digits. The rounding
// is to nearest, halves away from zero, on the decimal that the value stands
// for (its 15 significant digits): 1.005 gives 1,01 although the binary value
// lies just below the half.
QString FormatearNumero(Extended pExNumero, const QString& pStSeparador, int16_t pSmDecimales);

// Whether the variant converts to a date; only conversion errors give false.
bool EsFecha(const rtl::Variant& pVrFecha);
// Whether the variant converts to a number (a number, a date, a Boolean, a text
// in the locale's number format, an unassigned value as 0). Null, and an empty
// text, are no number. Never fails.
bool EsNumero(const rtl::Variant& pVrNumero);

// Fits the text to the width. Longer: truncation "D" keeps the left part, "I"
// the right part. Shorter: justification "D" fills in front, "I" behind. Any
// other code, lower case included, gives an empty text.
QString CorregirLongitud(int16_t pSmLongitud, const QString& pStCadena, QChar pChTruncamiento, QChar pChRelleno,
                         QChar pChJustificacion);

// Words split at blanks (the space character only; tabs stay inside a word),
// in order, without empty words; the phrase is read up to 32,767 characters.
TArrayPalabras SepararPalabras(const QString& pStFrase);

} // namespace UGnLibre
