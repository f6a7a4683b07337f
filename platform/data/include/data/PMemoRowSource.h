#pragma once
// A feeder that answers a request it has answered before from memory: the same
// provider, statement and parameter values give the rows the first request got.
// Meant for a pass that reads the same catalogues again and again (names of
// concepts, levels, classes), never for what the pass itself writes. Failures
// are not remembered. Past `capacity` requests it forgets everything and starts
// again, so memory stays bounded whatever the pass reads.
#include <QHash>
#include "data/rowsource.h"

class PMemoRowSource : public PRowSource {
public:
    explicit PMemoRowSource(PRowSource& source, int capacity = 4096);

    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override;
    // The source's; a request already in memory is never sent.
    bool SendsAhead() const override { return m_source.SendsAhead(); }
    bool Announce(const QString& providerName, const QString& commandText,
                  const QVector<PParamValue>& params) override;
    int Announced() const override { return m_source.Announced(); }

    // Requests that reached the source, and those answered from memory.
    int Misses() const { return m_misses; }
    int Hits() const { return m_hits; }

    // A request as it was made: compared and hashed by its values themselves,
    // with no text made of them.
    struct Request {
        QString providerName;
        QString commandText;
        QVector<PParamValue> params;
        size_t hash = 0;
        bool operator==(const Request& other) const;
    };

private:
    PRowSource& m_source;
    int m_capacity;
    QHash<Request, PResultSet> m_answers;
    int m_misses = 0;
    int m_hits = 0;
};

inline size_t qHash(const PMemoRowSource::Request& r, size_t seed = 0) { return r.hash ^ seed; }
