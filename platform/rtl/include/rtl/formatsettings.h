#pragma once
// The session's format settings: date and time formats, separators, currency and
// the names of months and days. The process keeps one mutable profile, Spanish
// (Colombia) by default; it is never read from the Linux locale, so documents come
// out the same on every machine.
#include <QChar>
#include <QString>
#include <array>

namespace rtl {

struct TFormatSettings {
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("a. m.");
    QString TimePMString = QStringLiteral("p. m.");

    QString CurrencyString = QStringLiteral("$");
    // Placement of the symbol: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 2;
    // Negative amounts: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
    // 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
    // 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 9;
    int CurrencyDecimals = 2;
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DecimalSeparator = QLatin1Char(',');

    // A two-digit year read from text lies within this many years before the
    // current year and the years after it.
    int TwoDigitYearCenturyWindow = 50;

    // Index 0 is January.
    std::array<QString, 12> LongMonthNames{
        QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"),
        QStringLiteral("abril"), QStringLiteral("mayo"), QStringLiteral("junio"),
        QStringLiteral("julio"), QStringLiteral("agosto"), QStringLiteral("septiembre"),
        QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    std::array<QString, 12> ShortMonthNames{
        QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
        QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
        QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
        QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    // Index 0 is Sunday.
    std::array<QString, 7> LongDayNames{
        QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"),
        QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
        QStringLiteral("sábado")};
    std::array<QString, 7> ShortDayNames{
        QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"),
        QStringLiteral("mié"), QStringLiteral("jue"), QStringLiteral("vie"),
        QStringLiteral("sáb")};
};

// The process-wide profile. Everything runs on the UI thread; the host may change
// fields (for example a blank short date format) and the change holds for all.
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);
// Back to the Spanish (Colombia) defaults.
void ResetFormatSettings();

} // namespace rtl
