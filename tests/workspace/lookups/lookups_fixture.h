#pragma once
// The workspace on the demo database with the user's side of the look-ups: leaving
// an edit, and a look-up button whose list a script reads and picks from.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <functional>

#include "DLLUFORM.h"
#include "URichEditor.h"
#include "data/PClientDataSet.h"
#include "fixture.h"

namespace zntest {

// What the list dialog showed: the column names and captions, and each row's texts.
struct ListaVista {
    QStringList columnas;
    QStringList titulos;
    QList<QStringList> filas;
    bool mostrada = false;

    // The rows whose column `columna` reads `valor`.
    int Contar(const QString& columna, const QString& valor) const {
        const int c = columnas.indexOf(columna);
        int n = 0;
        for (const QStringList& f : filas)
            n += f.value(c) == valor ? 1 : 0;
        return n;
    }
    QStringList Columna(const QString& columna) const {
        QStringList out;
        for (const QStringList& f : filas)
            out << f.value(columnas.indexOf(columna));
        return out;
    }
};

class LookupsTest : public WorkspaceTest {
protected:
    // Leaves the edit with `text` in it, as the user does by moving to another control.
    static void Salir(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    // Clicks a look-up button; `elegir` answers the row to accept (from 0) of what
    // the list showed, or -1 to cancel.
    static ListaVista Buscar(QPushButton* boton, const std::function<int(const ListaVista&)>& elegir) {
        ListaVista vista;
        ScopedCapturaScript script([&](TCaptura& d) {
            vista.mostrada = true;
            PClientDataSet& ds = *d.CdsTmp;
            for (const PField* f : ds.Fields()) {
                vista.columnas << f->FieldName().toUpper();
                vista.titulos << f->DisplayLabel();
            }
            for (int r = 1; r <= ds.RecordCount(); ++r) {
                ds.SetRecNo(r);
                QStringList fila;
                for (const PField* f : ds.Fields())
                    fila << f->AsString();
                vista.filas << fila;
            }
            const int fila = elegir(vista);
            if (fila < 0) {
                d.BitBtn2->click();
                return;
            }
            ds.SetRecNo(fila + 1);
            d.BitBtnAceptar->click();
        });
        boton->click();
        return vista;
    }
    // The first row whose column reads `valor`.
    static std::function<int(const ListaVista&)> Fila(const QString& columna, const QString& valor) {
        return [=](const ListaVista& v) { return static_cast<int>(v.Columna(columna).indexOf(valor)); };
    }
    static int Cancelar(const ListaVista&) { return -1; }

    // A row the demo does not have, written through the server with bound values.
    static void Ejecutar(appsrv::IAppServer& server, const QString& sql, const rtl::VariantArray& valores) {
        rtl::VariantArray sentencia{sql};
        sentencia += valores;
        QString error;
        ASSERT_NE(server.EjecutarSQL(sentencia, {}, error), 1) << qPrintable(error);
    }
};

} // namespace zntest
