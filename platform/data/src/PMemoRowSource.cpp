#include "data/PMemoRowSource.h"

#include <algorithm>

namespace {

// Separates the parts of a key; it cannot stand in a statement or a value's text
// without being escaped.
constexpr QChar kSeparador(0x1F);

void AddValue(QString& key, const rtl::Variant& v) {
    key += QString::number(v.typeId());
    key += kSeparador;
    if (v.isNull()) {
        key += QLatin1Char('N');
    } else {
        QString text = v.toString();
        if (text.contains(QLatin1Char('\\')) || text.contains(kSeparador)) {
            text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            text.replace(kSeparador, QLatin1String("\\u"));
        }
        key += QLatin1Char('V');
        key += text;
    }
    key += kSeparador;
}

QString KeyOf(const QString& providerName, const QString& commandText, const QVector<PParamValue>& params) {
    QString key;
    key.reserve(providerName.size() + commandText.size() + 32 * params.size() + 8);
    AddValue(key, providerName);
    AddValue(key, commandText);
    for (const PParamValue& p : params) {
        AddValue(key, p.name);
        key += QString::number(static_cast<int>(p.dataType));
        key += kSeparador;
        key += QString::number(static_cast<int>(p.kind));
        key += kSeparador;
        AddValue(key, p.value);
    }
    return key;
}

} // namespace

PMemoRowSource::PMemoRowSource(PRowSource& source, int capacity) : m_source(source), m_capacity(std::max(capacity, 1)) {}

PResultSet PMemoRowSource::Fetch(const QString& providerName, const QString& commandText,
                                 const QVector<PParamValue>& params) {
    const QString key = KeyOf(providerName, commandText, params);
    const auto found = m_answers.constFind(key);
    if (found != m_answers.constEnd()) {
        ++m_hits;
        return *found;
    }
    PResultSet rows = m_source.Fetch(providerName, commandText, params);
    ++m_misses;
    if (m_answers.size() >= m_capacity)
        m_answers.clear();
    m_answers.insert(key, rows);
    return rows;
}
