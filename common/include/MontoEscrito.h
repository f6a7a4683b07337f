#pragma once
// Amounts of money in upper-case Spanish words, as resolutions print them beside
// the figures: integer words, currency word, cents, closing word and a row of
// asterisks that keeps the line from being extended by hand.
//
//   1500.50  ->  "UN MIL QUINIENTOS PESOS CON CINCUENTA CENTAVOS  MCTE *****"
//   0        ->  "CERO PESOS MCTE"
//
// The currency words come from the suite's settings file
// "C:\Zorvan\Version\Textos.ini", section [MONTO0] (the section name is "MONTO"
// followed by the company number, which is always 0 here), keys and defaults:
//   unidades        = PESOS      plural currency word after the integer words
//   Centavos        = CENTAVOS   cents word
//   terminal        = MCTE       closing word before the asterisks
//   formato_centavo = $U         "$U": cents in words; any other text is a pattern
//                                whose first "U" stands for the cents as digits
//                                ("U/100" gives "CON 50/100 CENTAVOS")
// The file is read again at every call. While it does not exist the words keep
// the values of the last successful read (empty before the first one).
//
// Callers that write counts of days rely on the plural word being "PESOS": they
// keep the text before the first " PESOS".
//
// The words are kept between calls: one call at a time, from the UI thread.
#include <QString>

namespace MontoEscrito {

// The refusal of an amount whose magnitude has more than 15 integer digits.
inline constexpr const char* kMontoFueraDeRango =
    "El monto es demasiado grande para escribirlo en letras (máximo 999.999.999.999.999)";

// The amount in words. Cents are the fraction rounded to whole hundredths (halves
// to the even neighbour); a fraction that rounds to 100 cents carries into the
// integer part. A magnitude of 10^15 or more (or no number at all) fails with
// rtl::EConvertError(kMontoFueraDeRango).
QString MontoEnLetras(long double monto);

} // namespace MontoEscrito
