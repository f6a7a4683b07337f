#pragma once
// What a data set asks of whoever feeds it rows: a provider of the application
// server (client data sets) or the module's own database connection (queries).
#include <QString>
#include <QVector>
#include "rtl/variant.h"

enum class PFieldType {
    Unknown, String, FixedChar, WideString, SmallInt, Integer, Word, LargeInt, ShortInt, Byte, LongWord,
    Float, Currency, Single, BCD, Boolean, Date, Time, DateTime, Memo, WideMemo, Blob, Graphic
};

enum class PParamType { Unknown, Input, Output, InputOutput, Result };

// One column of a result: its name, type and, for texts, its size in characters.
struct PColumnDef {
    QString name;
    PFieldType type = PFieldType::Unknown;
    int size = 0;
};

// A parameter as it travels to the feeder: by name, in the order it stands in the statement.
struct PParamValue {
    QString name;
    PFieldType dataType = PFieldType::Unknown;
    PParamType kind = PParamType::Input;
    rtl::Variant value;
};

struct PResultSet {
    QVector<PColumnDef> columns;
    QVector<QVector<rtl::Variant>> rows;
};

class PRowSource {
public:
    virtual ~PRowSource() = default;
    // providerName is empty for the module's own queries. Failures throw rtl::EDatabaseError
    // (or a subclass) with the server's or database's text.
    virtual PResultSet Fetch(const QString& providerName, const QString& commandText,
                             const QVector<PParamValue>& params) = 0;

    // Fetches told ahead. A feeder across a network can start a fetch the
    // caller says will come soon with exactly these arguments, and answer it
    // from what it got when it comes; the answer is the one the fetch would
    // get when made (or fails as it would). Whether this feeder can at all:
    virtual bool SendsAhead() const { return false; }
    // A fetch that will come soon; true when the feeder started it. Fetches
    // told and never made cost the feeder's work and nothing else.
    virtual bool Announce(const QString& /*providerName*/, const QString& /*commandText*/,
                          const QVector<PParamValue>& /*params*/) {
        return false;
    }
    // Fetches started by Announce and not made yet (0 once the feeder dropped them).
    virtual int Announced() const { return 0; }
};
