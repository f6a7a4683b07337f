#pragma once
// The forms in which the documents show numbers, amounts and dates, shared by
// the tag filler and the RTF builders, and the escaping of the values they put
// into RTF text.
#include <QString>
#include <algorithm>

#include "rtl/datetime.h"
#include "rtl/formatsettings.h"
#include "rtl/sysutils.h"

namespace formatos {

// Whole number, thousands grouped by the session's separator, halves away from zero.
inline QString Miles(double valor) { return rtl::FormatFloat(QStringLiteral("#,##0"), valor); }

// The session's currency symbol, a blank and the whole amount grouped.
inline QString Moneda(double valor) {
    return rtl::FormatSettings().CurrencyString + rtl::FormatFloat(QStringLiteral(" #,##0"), valor);
}

// "05 de marzo de 2024", with the session's month names.
inline QString FechaPalabras(rtl::TDateTime fecha) {
    return rtl::FormatDateTime(QStringLiteral("dd \"de\" mmmm \"de\" yyyy"), fecha);
}

inline bool EspecialRtf(QChar c) { return c == u'\\' || c == u'{' || c == u'}'; }

// A value from the database or the user placed in RTF text, appended to
// `destino`: the three characters RTF reads as syntax are escaped, so a name
// holding "\" or a brace can neither break the document nor bring control
// words or fields into it. Everything else (accented letters included) goes
// in as it is.
inline void AgregarEscapado(QString& destino, const QString& valor) {
    for (const QChar c : valor) {
        if (EspecialRtf(c))
            destino += u'\\';
        destino += c;
    }
}

inline QString EscaparRtf(const QString& valor) {
    if (std::none_of(valor.begin(), valor.end(), EspecialRtf))
        return valor;
    QString s;
    s.reserve(valor.size() + 8);
    AgregarEscapado(s, valor);
    return s;
}

} // namespace formatos
