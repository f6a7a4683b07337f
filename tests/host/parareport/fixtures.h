#pragma once
// An application server that answers the companies statement with a fixed
// GN_EMPRE and remembers what it was asked.
#include <QApplication>
#include <QStringList>
#include "appserver/appserver.h"
#include "rtl/exceptions.h"

class CompaniesServer : public appsrv::IAppServer {
public:
    QStringList providers;
    QStringList statements;
    int paramCount = 0;
    bool fail = false;

    PResultSet Fetch(const QString& provider, const QString& sql, const QVector<PParamValue>& params) override {
        providers << provider;
        statements << sql;
        paramCount += params.size();
        if (fail)
            throw rtl::EDatabaseError("Invalid object name 'GN_EMPRE'");
        PResultSet rs;
        rs.columns = {{"COD_EMPR", PFieldType::SmallInt, 0}, {"NOM_EMPR", PFieldType::FixedChar, 80}};
        rs.rows = {{1, "INSTITUTO UNO   "}, {7, "ENTIDAD SIETE"}, {12, "DOCE"}};
        return rs;
    }
    int EjecutarSQL(const rtl::VariantArray&, const rtl::VariantArray&, QString&) override { return 0; }
    rtl::Variant BuscarFechaServidor() override { return {}; }
    int Generic(rtl::VariantArray&, rtl::Variant&) override { return 0; }
    int DiviPol(const rtl::VariantArray&, rtl::VariantArray&, QString&) override { return 0; }
    void BuscarPathProgramaArreglo(rtl::VariantArray&, const QString&, QString&, QString&, rtl::Variant&) override {}
};

// One application for the whole program, whichever test comes first.
inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "test_parareport";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}
