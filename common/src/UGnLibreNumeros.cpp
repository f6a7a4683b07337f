#include "UGnLibre/Numeros.h"

#include "rtl/exceptions.h"
#include "rtl/sysutils.h"

#include <algorithm>
#include <cmath>

namespace UGnLibre {

namespace {

constexpr int kMaxFrase = 32767;

Extended Entero(Extended x) { return std::trunc(x); }
Extended Fraccion(Extended x) { return x - std::trunc(x); }

// The session's profile with a point as decimal separator, for texts that
// must not depend on the locale.
const rtl::TFormatSettings& PerfilPunto()
{
    static thread_local rtl::TFormatSettings fs;
    fs = rtl::FormatSettings();
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    return fs;
}

} // namespace

Extended RedondearFloat(Extended pExNumero, int16_t pSmPotenciaDiez)
{
    const Extended paso = rtl::IntPower(10, pSmPotenciaDiez);
    const Extended q = rtl::FloatDiv(pExNumero, paso);
    const Extended r = Fraccion(q) >= 0.5L ? Entero(q) + 1 : Entero(q);
    return rtl::CheckFloat(r * paso);
}

Extended RedondearValor(Extended pNumeroARedondear, int32_t pNumeroDeRedondeo, TTipoRedondeo pTipoRedondeo)
{
    const Extended unidad = pNumeroDeRedondeo;
    double q = static_cast<double>(rtl::FloatDiv(pNumeroARedondear, unidad));
    const double f = q - std::trunc(q);
    if (f > 0) {
        switch (pTipoRedondeo) {
        case trNormal: q = f >= 0.5 ? std::trunc(q) + 1 : std::trunc(q); break;
        case trPorArriba: q = std::trunc(q) + 1; break;
        case trPorAbajo: q = std::trunc(q); break;
        }
    }
    return rtl::CheckFloat(q * unidad);
}

Extended RedondearVenez(Extended pExNumero)
{
    Extended numero = pExNumero;
    const Extended centavos = Fraccion(numero) * 100;
    // Halves to even, as the platform's rounding does; the default rounding
    // mode of nearbyint is exactly that.
    const Extended tercero = std::nearbyint(Fraccion(centavos) * 10);
    if (tercero >= 5)
        numero = Entero(numero) + (Entero(centavos) + 1) / 100;
    const Extended y = numero * 100;
    return (Entero(y) + Entero(2 * Fraccion(y))) / 100;
}

Extended FormatearFloat(const QString& pStFormato, Extended pExNumero)
{
    return rtl::StrToFloat(rtl::FormatFloat(pStFormato, static_cast<double>(pExNumero)));
}

QString FormatFloatDef(const QString& Format, const rtl::Variant& Value, Extended Default)
{
    const double v = EsNumero(Value) ? rtl::VarToFloat(Value) : static_cast<double>(Default);
    return rtl::FormatFloat(Format, v);
}

QString FStFormatearFlotante(Extended PExValFlot)
{
    QString s = rtl::FloatToStr(static_cast<double>(PExValFlot));
    const int coma = s.indexOf(QLatin1Char(','));
    if (coma >= 0)
        s[coma] = QLatin1Char('.');
    return s;
}

QString FormatearNumero(Extended pExNumero, const QString& pStSeparador, int16_t pSmDecimales)
{
    const int decimales = std::max<int>(pSmDecimales, 0);
    QString patron = QStringLiteral("0");
    if (decimales > 0)
        patron += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
    QString texto = rtl::FormatFloat(patron, static_cast<double>(pExNumero), PerfilPunto());
    // A value that rounds to zero has no sign.
    if (texto.startsWith(QLatin1Char('-')) &&
        std::all_of(texto.begin() + 1, texto.end(), [](QChar c) { return c == u'0' || c == u'.'; }))
        texto.remove(0, 1);
    const int punto = texto.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return texto + pStSeparador;
    return texto.left(punto) + pStSeparador + texto.mid(punto + 1);
}

bool EsFecha(const rtl::Variant& pVrFecha)
{
    try {
        if (rtl::VarIsStr(pVrFecha)) {
            rtl::TDateTime d = 0;
            return rtl::TryStrToDateTime(pVrFecha.toString(), d);
        }
        rtl::VarToDateTime(pVrFecha);
        return true;
    } catch (const rtl::EConvertError&) {
        return false;
    } catch (const rtl::EVariantError&) {
        return false;
    }
}

bool EsNumero(const rtl::Variant& pVrNumero)
{
    if (rtl::VarIsNull(pVrNumero))
        return false;
    try {
        if (rtl::VarIsStr(pVrNumero)) {
            double d = 0;
            return rtl::TryStrToFloat(pVrNumero.toString(), d);
        }
        rtl::VarToFloat(pVrNumero);
        return true;
    } catch (...) {
        return false;
    }
}

QString CorregirLongitud(int16_t pSmLongitud, const QString& pStCadena, QChar pChTruncamiento, QChar pChRelleno,
                         QChar pChJustificacion)
{
    const int ancho = std::max<int>(pSmLongitud, 0);
    const int largo = static_cast<int>(pStCadena.size());
    if (largo == ancho)
        return pStCadena;
    if (largo > ancho) {
        if (pChTruncamiento == QLatin1Char('D'))
            return pStCadena.left(ancho);
        if (pChTruncamiento == QLatin1Char('I'))
            return pStCadena.right(ancho);
        return QString();
    }
    const QString relleno(ancho - largo, pChRelleno);
    if (pChJustificacion == QLatin1Char('D'))
        return relleno + pStCadena;
    if (pChJustificacion == QLatin1Char('I'))
        return pStCadena + relleno;
    return QString();
}

TArrayPalabras SepararPalabras(const QString& pStFrase)
{
    TArrayPalabras palabras;
    QString actual;
    auto cerrar = [&] {
        if (!actual.trimmed().isEmpty())
            palabras.append(actual);
        actual.clear();
    };
    const int n = std::min<int>(static_cast<int>(pStFrase.size()), kMaxFrase);
    for (int i = 0; i < n; ++i) {
        if (pStFrase[i] == QLatin1Char(' '))
            cerrar();
        else
            actual += pStFrase[i];
    }
    cerrar();
    return palabras;
}

} // namespace UGnLibre
