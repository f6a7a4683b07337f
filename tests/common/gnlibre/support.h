#pragma once
// The general services module over a test database with the suite's schema,
// on SQLite and on PostgreSQL, under a temporary root.
#include <QTemporaryDir>
#include <memory>
#include "UGnLibre/TDtmGnLibre.h"
#include "testdb.h"

namespace zntest {

class GnLibreTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // One statement on the fixture's connection; the first value of its first row.
    rtl::Variant Scalar(const QString& sql, const QVector<PParamValue>& params = {});
    void Exec(const QString& sql, const QVector<PParamValue>& params = {});

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TDtmGnLibre> dtm;
};

template <typename Fn>
QString MessageOf(Fn fn)
{
    try {
        fn();
    } catch (const rtl::Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Widgets and the report's fonts need an application object.
void EnsureApp();

inline PParamValue P(const char* name, const rtl::Variant& v) { return {QString::fromLatin1(name), PFieldType::Unknown, PParamType::Input, v}; }

} // namespace zntest
