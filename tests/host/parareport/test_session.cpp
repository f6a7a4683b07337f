/*
 * Covers two pieces of process-wide state behind the report windows: the table of remote
 * functions, called by name through a window, and the current parameter list. A called function
 * gives back a code, a result and an error text, and both an unknown name and a thrown exception
 * become code -1 with a message.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>

#include "fixtures.h"
#include "parareport/FormaReporte.h"
#include "parareport/RemoteFunctions.h"
#include "parareport/Upararep.h"

TEST(RemoteFunctions, ExecRemoteFunctionDispatchesByNameAndReportsFailures) {
    RegisterRemoteFunction("EnvioCorreo", [](const rtl::VariantArray& params, rtl::Variant& result, QString&) {
        result = params.value(0).toString() + "@ok";
        return 0;
    });
    RegisterRemoteFunction("Rechaza", [](const rtl::VariantArray&, rtl::Variant&, QString& error) {
        error = "buzón lleno";
        return 3;
    });
    RegisterRemoteFunction("Revienta", [](const rtl::VariantArray&, rtl::Variant&, QString&) -> int {
        throw std::runtime_error("sin conexión SMTP");
    });

    struct Case {
        QString name;
        int answer;
        QString error;
        QString result;
    };
    // Upper and lower case are taken as equal, so ENVIOCORREO is found; an accent is not ignored,
    // so envíocorreo is unknown.
    const Case cases[] = {
        {"EnvioCorreo", 0, "", "ana@ok"},
        {"envíocorreo", -1, "Función remota no registrada: envíocorreo", ""},
        {"ENVIOCORREO", 0, "", "ana@ok"},
        {"Rechaza", 3, "buzón lleno", ""},
        {"Revienta", -1, "sin conexión SMTP", ""},
        {"NoExiste", -1, "Función remota no registrada: NoExiste", ""},
    };
    EnsureApp();
    TfrmFormaReporte w;
    for (const Case& c : cases) {
        // New for each case, so a result or error from the case before cannot satisfy a check.
        rtl::Variant result;
        QString error;
        EXPECT_EQ(w.ExecRemoteFunction(c.name, {"ana"}, result, error), c.answer) << c.name.toStdString();
        EXPECT_EQ(error, c.error) << c.name.toStdString();
        EXPECT_EQ(result.toString(), c.result) << c.name.toStdString();
    }
    UnregisterRemoteFunction("EnvioCorreo");
    rtl::Variant result;
    QString error;
    EXPECT_NE(w.ExecRemoteFunction("EnvioCorreo", {}, result, error), 0);
}

// The global follows the latest list. The first pointer is not used again after the second call,
// as nothing here shows that it is still valid.
TEST(Session, EachParamsListIsFreshAndEmpty) {
    QStringList* first = NewParamsList();
    first->append("x");
    EXPECT_EQ(gSlParams, first);
    QStringList* second = NewParamsList();
    EXPECT_EQ(gSlParams, second);
    EXPECT_TRUE(second->isEmpty());
}
