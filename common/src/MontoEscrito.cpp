#include "MontoEscrito.h"

#include <cmath>
#include <cstdint>
#include "os/files.h"
#include "os/paths.h"
#include "rtl/exceptions.h"
#include "rtl/inifile.h"

namespace MontoEscrito {

namespace {

const char* const kArchivoTextos = "C:\\Zorvan\\Version\\Textos.ini";
// "MONTO" followed by the company number, "MONTO" alone for company 1. Nothing
// sets the number in this module, so it stays 0.
const int kNumeroEmpresa = 0;

const char* const kUnidades[10] = {"", "UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
const char* const kDecenas[10] = {"",          "DIEZ",    "VEINTE",  "TREINTA", "CUARENTA",
                                  "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const kCentenas[10] = {"",           "CIEN",         "DOSCIENTOS", "TRESCIENTOS",
                                   "CUATROCIENTOS", "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS",
                                   "OCHOCIENTOS",   "NOVECIENTOS"};
const char* const kOnceADiecinueve[9] = {"ONCE",      "DOCE",       "TRECE",     "CATORCE",   "QUINCE",
                                         "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};

const QLatin1String kCero("CERO ");
const QLatin1String kMenos("MENOS ");
const QLatin1String kCon("CON ");
const QLatin1String kVeinti("VEINTI");
const QLatin1String kY(" Y ");
const QLatin1String kCienSolo("CIEN ");
const QLatin1String kCiento("CIENTO  "); // two blanks, as the printed resolutions have it
const QLatin1String kMil("MIL ");
const QLatin1String kMillon("MILLON ");
const QLatin1String kMillones("MILLONES ");
const QLatin1String kBillon("BILLON ");
const QLatin1String kBillones("BILLONES ");
const QLatin1String kDe("DE ");
const QLatin1String kAsteriscos(" *****");

constexpr uint64_t kLimite = 1000000000000000ULL; // 10^15: five groups of three digits

// The currency words survive a call that finds no settings file.
struct TextosMonto {
    QString unidades;
    QString centavos;
    QString terminal;
    QString formatoCentavo;
};
TextosMonto gTextos;

QString SeccionMonto()
{
    return kNumeroEmpresa == 1 ? QStringLiteral("MONTO") : QStringLiteral("MONTO%1").arg(kNumeroEmpresa);
}

void CargarTextosMonto()
{
    const QString archivo = os::MapPath(QString::fromLatin1(kArchivoTextos));
    if (!os::FileExists(archivo))
        return;
    const rtl::TIniFile ini(archivo);
    const QString seccion = SeccionMonto();
    gTextos.unidades = ini.ReadString(seccion, QStringLiteral("unidades"), QStringLiteral("PESOS"));
    gTextos.centavos = ini.ReadString(seccion, QStringLiteral("Centavos"), QStringLiteral("CENTAVOS"));
    gTextos.terminal = ini.ReadString(seccion, QStringLiteral("terminal"), QStringLiteral("MCTE"));
    gTextos.formatoCentavo = ini.ReadString(seccion, QStringLiteral("formato_centavo"), QStringLiteral("$U"));
}

// The decimal digits of n, most significant first (none for 0).
QString DescomponerDigitos(uint64_t n)
{
    return n == 0 ? QString() : QString::number(n);
}

QString TextoOnceADiecinueve(int n)
{
    return QLatin1String(kOnceADiecinueve[n - 11]);
}

// Words of one group of three digits, 1 to 999; nothing for 0.
QString GrupoEnLetras(int grupo)
{
    QString texto;
    const int centena = grupo / 100;
    const int resto = grupo % 100;
    if (centena == 1)
        texto += resto == 0 ? kCienSolo : kCiento;
    else if (centena > 1)
        texto += QLatin1String(kCentenas[centena]) + QLatin1Char(' ');

    if (resto == 0)
        return texto;
    const int decena = resto / 10;
    const int unidad = resto % 10;
    if (resto < 10)
        texto += QLatin1String(kUnidades[resto]);
    else if (resto == 10 || resto == 20)
        texto += QLatin1String(kDecenas[decena]);
    else if (resto < 20)
        texto += TextoOnceADiecinueve(resto);
    else if (resto < 30)
        texto += kVeinti + QLatin1String(kUnidades[unidad]);
    else {
        texto += QLatin1String(kDecenas[decena]);
        if (unidad != 0)
            texto += kY + QLatin1String(kUnidades[unidad]);
    }
    return texto + QLatin1Char(' ');
}

// The words of a whole number below 10^15, nothing for 0.
QString DigitosEnLetras(uint64_t numero)
{
    const QString digitos = DescomponerDigitos(numero);
    // Groups of three digits counted from the right: [0] units ... [4] billions.
    int grupos[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < digitos.size(); ++i) {
        const int posicion = static_cast<int>(digitos.size()) - 1 - i; // 0 = units digit
        const int valor = digitos.at(i).digitValue();
        static const int kPeso[3] = {1, 10, 100};
        grupos[posicion / 3] += valor * kPeso[posicion % 3];
    }
    const int unidades = grupos[0], miles = grupos[1], millones = grupos[2], milesDeMillones = grupos[3],
              billones = grupos[4];

    QString texto;
    if (billones != 0)
        texto += GrupoEnLetras(billones) + (billones == 1 ? kBillon : kBillones);
    if (milesDeMillones != 0)
        texto += GrupoEnLetras(milesDeMillones) + kMil;
    if (millones != 0)
        texto += GrupoEnLetras(millones);
    if (millones != 0 || milesDeMillones != 0)
        texto += (numero >= 1000000 && numero <= 1999999) ? kMillon : kMillones;
    if (miles != 0)
        texto += GrupoEnLetras(miles) + kMil;
    if (unidades != 0)
        texto += GrupoEnLetras(unidades);
    if (numero >= 1000000 && numero % 1000000 == 0)
        texto += kDe;
    return texto;
}

// Whole hundredths of a fraction in [0, 1), halves to the even neighbour.
uint64_t RedondearCentavos(long double fraccion)
{
    const long double x = fraccion * 100.0L;
    const long double base = std::floor(x);
    const long double resto = x - base;
    uint64_t centavos = static_cast<uint64_t>(base);
    if (resto > 0.5L || (resto == 0.5L && centavos % 2 == 1))
        ++centavos;
    return centavos;
}

QString ParteCentavos(uint64_t centavos)
{
    if (centavos == 0)
        return QString();
    const QString& formato = gTextos.formatoCentavo;
    if (formato == QLatin1String("$U"))
        return kCon + DigitosEnLetras(centavos) + gTextos.centavos + QLatin1Char(' ');
    QString cifra = QString::number(centavos);
    const qsizetype u = formato.indexOf(QLatin1Char('U'));
    if (u >= 0)
        cifra = QString(formato).replace(u, 1, cifra);
    return kCon + cifra + QLatin1Char(' ') + gTextos.centavos + QLatin1Char(' ');
}

[[noreturn]] void FueraDeRango()
{
    throw rtl::EConvertError(QString::fromUtf8(kMontoFueraDeRango));
}

} // namespace

QString MontoEnLetras(long double monto)
{
    CargarTextosMonto();

    if (monto == 0)
        return kCero + gTextos.unidades + QLatin1Char(' ') + gTextos.terminal;

    const QString signo = monto < 0 ? QString(kMenos) : QString();
    const long double magnitud = std::fabs(monto);
    if (!(magnitud < static_cast<long double>(kLimite)))
        FueraDeRango();

    const long double parteEntera = std::trunc(magnitud);
    uint64_t entero = static_cast<uint64_t>(parteEntera);
    uint64_t centavos = RedondearCentavos(magnitud - parteEntera);
    // .995 and above would read as a hundred cents: it is one more unit instead.
    if (centavos == 100) {
        centavos = 0;
        ++entero;
        if (entero >= kLimite)
            FueraDeRango();
    }

    return signo + DigitosEnLetras(entero) + gTextos.unidades + QLatin1Char(' ') + ParteCentavos(centavos)
           + QLatin1Char(' ') + gTextos.terminal + kAsteriscos;
}

} // namespace MontoEscrito
