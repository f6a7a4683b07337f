// Every window of the module shown on the demo database with real texts: no two
// visible labels overlap, no label is cut, every grid column is as wide as what
// it shows, and read-only boxes show the beginning of their text. With
// ZN_LAYOUT_SHOTS set to a folder, each window is also saved there as a picture.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QProgressBar>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <functional>

#include "UINFOP50.h"
#include "controls/ZorvanDBgrid.h"
#include "lookups_fixture.h"

namespace {

using zntest::DemoServer;
using zntest::LookupsTest;

// The widest a grid column needs to be to show its texts, before the user widens it.
constexpr int kAnchoMaximoColumna = 400;

QRect EnVentana(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

bool Visible(const QWidget* w) { return w->isVisibleTo(w->window()) && w->width() > 0 && w->height() > 0; }

void Fotografiar(QWidget& ventana, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("ZN_LAYOUT_SHOTS");
    if (!carpeta.isEmpty())
        ventana.grab().save(QDir(carpeta).filePath(nombre + ".png"));
}

// What a user would find unreadable in the window as it stands.
QStringList Defectos(QWidget& ventana) {
    QStringList defectos;
    QList<QLabel*> etiquetas;
    for (QLabel* l : ventana.findChildren<QLabel*>())
        if (Visible(l) && !l->text().isEmpty())
            etiquetas << l;
    for (int i = 0; i < etiquetas.size(); ++i) {
        QLabel* l = etiquetas[i];
        const QString nombre = l->objectName().isEmpty() ? l->text() : l->objectName();
        // A wrapped label keeps the lines its window gives it.
        if (!l->wordWrap() && l->width() < l->sizeHint().width())
            defectos << QStringLiteral("label '%1' cut: %2 wide of %3").arg(nombre).arg(l->width()).arg(l->sizeHint().width());
        for (int j = i + 1; j < etiquetas.size(); ++j)
            if (EnVentana(l).intersects(EnVentana(etiquetas[j])))
                defectos << QStringLiteral("labels '%1' and '%2' overlap").arg(l->text(), etiquetas[j]->text());
        // Nor does a control cover it.
        for (QWidget* c : ventana.findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c) ||
                                 qobject_cast<QProgressBar*>(c) || qobject_cast<QComboBox*>(c);
            if (control && Visible(c) && !c->isAncestorOf(l) && !l->isAncestorOf(c) &&
                EnVentana(l).intersects(EnVentana(c)))
                defectos << QStringLiteral("label '%1' under %2").arg(l->text(), c->objectName());
        }
    }
    for (QTableView* g : ventana.findChildren<QTableView*>()) {
        if (!Visible(g) || !g->model())
            continue;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const int necesita =
                std::max(g->horizontalHeader()->sectionSizeHint(c), std::min(static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c), kAnchoMaximoColumna));
            if (g->columnWidth(c) < necesita)
                defectos << QStringLiteral("%1 column %2 (%3) is %4 wide, needs %5")
                                .arg(g->objectName())
                                .arg(c)
                                .arg(g->model()->headerData(c, Qt::Horizontal).toString())
                                .arg(g->columnWidth(c))
                                .arg(necesita);
        }
    }
    for (QLineEdit* e : ventana.findChildren<QLineEdit*>())
        if (Visible(e) && e->isReadOnly() && !e->text().isEmpty() && e->cursorPosition() != 0)
            defectos << QStringLiteral("read-only box %1 shows the end of '%2'").arg(e->objectName(), e->text());
    return defectos;
}

class LayoutTest : public LookupsTest {
protected:
    DemoServer demo;

    // The list of a look-up button, as it opens.
    QStringList Lista(QPushButton& boton, const QString& nombre) {
        QStringList defectos;
        ScopedCapturaScript script([&](TCaptura& d) {
            defectos = Revisar(d, nombre);
            d.BitBtn2->click();
        });
        boton.click();
        return defectos;
    }

    // Shows the window at the size it opens with, settles it and lists its faults.
    QStringList Revisar(QWidget& ventana, const QString& nombre) {
        ventana.show();
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        QApplication::processEvents();
        Fotografiar(ventana, nombre);
        return Defectos(ventana);
    }
};

TEST_F(LayoutTest, TheWindowsShowEveryTextWhole) {
    TFrmNmVexla& w = Open(demo.server());
    w.resize(900, 620);
    Salir(w.EdtCodDocu, "1");
    Salir(w.EdtIdentSubDire, w.EdtIdentSubDire->text().isEmpty() ? "79100001" : w.EdtIdentSubDire->text());
    w.DBQbe1->Ejecutar({{"COD_EMPL", ">", "0", {}}});
    ASSERT_GT(DtmNmVexla->QryNmVexla->RecordCount(), 0);

    const struct {
        const char* nombre;
        std::function<QStringList()> revisar;
    } ventanas[] = {
        {"workspace", [&] { return Revisar(w, "workspace"); }},
        {"workspace after a company change",
         [&] {
             w.cmbEmpresa->setCurrentIndex(w.cmbEmpresa->findData(2));
             w.DBQbe1->Ejecutar({{"COD_EMPL", ">", "0", {}}});
             return Revisar(w, "workspace-company2");
         }},
        {"lookup dialog of the signers", [&] { return Lista(*w.ZPFldSubDire, "lookup-signers"); }},
        {"lookup dialog of the documents", [&] { return Lista(*w.ZPFldCodDocu, "lookup-documents"); }},
        {"progress window",
         [&] {
             TFrmInfoP50& p = *FrmInfoP50;
             p.Inicializar(1250, true);
             p.EmpleadoActual(79100001, "MARIA FERNANDA DEL PILAR RODRIGUEZ DE LAS CASAS");
             p.MensajeDelProceso("Validando Empleados...");
             p.UltimoError("No existe el concepto 1234 en el protocolo");
             p.EmpleadoActualTerminado();
             // During the run the window paints itself between items only.
             p.Finalizar();
             return Revisar(p, "progress");
         }},
    };
    for (const auto& v : ventanas) {
        SCOPED_TRACE(v.nombre);
        const QStringList defectos = v.revisar();
        EXPECT_TRUE(defectos.isEmpty()) << qPrintable(defectos.join('\n'));
    }
    EXPECT_TRUE(dialogs.errors().isEmpty()) << qPrintable(dialogs.errors().join('\n'));
}

} // namespace
