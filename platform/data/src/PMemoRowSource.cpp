/*
 * Stands in front of another row source and answers a repeated request from memory. RequestOf
 * bundles provider, command text and parameters with a hash of them all, and that bundle is the
 * key of the kept answers. Announce passes on only requests that memory cannot answer; Fetch asks
 * the source on a miss and keeps the rows.
 */
#include "data/PMemoRowSource.h"

#include <QHashFunctions>
#include <algorithm>

namespace {

// The hash of a value of its own type: a number is not its text, nor the
// same digits as another type.
size_t HashOf(const rtl::Variant& v, size_t seed) {
    // Must stay in step with SameValue: values equal there have to hash alike, so nulls of one
    // type stop here with the same result.
    seed = qHashMulti(seed, v.typeId(), v.isNull());
    if (v.isNull())
        return seed;
    switch (v.typeId()) {
    case QMetaType::Double:
        return qHash(v.toDouble(), seed);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return qHash(v.toLongLong(), seed);
    case QMetaType::Bool:
        return qHash(v.toBool(), seed);
    case QMetaType::QString:
        return qHash(v.toString(), seed);
    case QMetaType::QByteArray:
        return qHash(v.toByteArray(), seed);
    default:
        return qHash(v.toString(), seed);
    }
}

bool SameValue(const rtl::Variant& a, const rtl::Variant& b) {
    // Checked ahead of ==, so an Int 1 and a Double 1.0 never match, whatever == would say of
    // them.
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    return a.isNull() || a == b;
}

PMemoRowSource::Request RequestOf(const QString& providerName, const QString& commandText,
                                  const QVector<PParamValue>& params) {
    PMemoRowSource::Request r{providerName, commandText, params, 0};
    size_t h = qHashMulti(0, providerName, commandText);
    // The running hash seeds the next parameter, so their order counts, just as operator==
    // compares them by position.
    for (const PParamValue& p : params)
        h = HashOf(p.value, qHashMulti(h, p.name, static_cast<int>(p.dataType), static_cast<int>(p.kind)));
    r.hash = h;
    return r;
}

} // namespace

bool PMemoRowSource::Request::operator==(const Request& other) const {
    // An equal hash proves nothing by itself; it only lets most unequal requests fail early.
    if (hash != other.hash || params.size() != other.params.size() || providerName != other.providerName ||
        commandText != other.commandText)
        return false;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const PParamValue& a = params[i];
        const PParamValue& b = other.params[i];
        if (a.name != b.name || a.dataType != b.dataType || a.kind != b.kind || !SameValue(a.value, b.value))
            return false;
    }
    return true;
}

// A capacity of 0 or less becomes 1, so the latest answer is kept in any case.
PMemoRowSource::PMemoRowSource(PRowSource& source, int capacity) : m_source(source), m_capacity(std::max(capacity, 1)) {}

bool PMemoRowSource::Announce(const QString& providerName, const QString& commandText,
                              const QVector<PParamValue>& params) {
    if (m_answers.contains(RequestOf(providerName, commandText, params)))
        return true; // answered from memory when it comes
    return m_source.Announce(providerName, commandText, params);
}

PResultSet PMemoRowSource::Fetch(const QString& providerName, const QString& commandText,
                                 const QVector<PParamValue>& params) {
    const Request key = RequestOf(providerName, commandText, params);
    const auto found = m_answers.constFind(key);
    if (found != m_answers.constEnd()) {
        ++m_hits;
        return *found;
    }
    // If this throws, no answer is kept and no miss is counted.
    PResultSet rows = m_source.Fetch(providerName, commandText, params);
    ++m_misses;
    // A full memory is emptied at once, not entry by entry: with capacity 3, the fourth distinct
    // request drops three answers and is then kept alone.
    if (m_answers.size() >= m_capacity)
        m_answers.clear();
    m_answers.insert(key, rows);
    return rows;
}
