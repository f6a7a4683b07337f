// The data grid over a data source: columns by field, calculated values on every
// row, the cursor followed both ways, and what the grid shows after the data set
// opens, closes, moves and posts.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>

#include "fixtures.h"
#include "appserver/recordingserver.h"
#include "controls/ZorvanDBgrid.h"
#include "data/PClientDataSet.h"
#include "data/PDataSource.h"

namespace {

class GridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        ds.AddField("COD_EMPR", PFieldType::SmallInt).SetVisible(false);
        ds.AddField("COD_EMPL", PFieldType::Float, 0, QString::fromUtf8("Identificación"));
        ds.AddField("NOM_EMPL", PFieldType::String, 30, "Nombres");
        ds.AddCalcField("DtfEtiqueta", PFieldType::String, 40, "Etiqueta");
        ds.OnCalcFields = [](PDataSet& d) {
            d.FieldByName("DtfEtiqueta").SetAsString(d.FieldByName("NOM_EMPL").AsString() + "/" +
                                                     d.FieldByName("COD_EMPL").AsString());
        };
        PResultSet rs;
        rs.columns = {{"COD_EMPR", PFieldType::SmallInt, 0}, {"COD_EMPL", PFieldType::Float, 0},
                      {"NOM_EMPL", PFieldType::String, 30}};
        rs.rows = {{1, 79100001.0, "HERNANDO"}, {1, 79100002.0, "LUCIA"}, {1, 79100003.0, "ALIRIO"}};
        server.ScriptFetch("DtsPTemporal", rs);
        ds.SetRemoteServer(&server);
        ds.SetProviderName("DtsPTemporal");
        ds.SetCommandText("SELECT COD_EMPR, COD_EMPL, NOM_EMPL FROM BI_EMPLE");
        src.SetDataSet(&ds);
        grid.SetDataSource(&src);
    }

    QStringList Headers() const {
        QStringList out;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            out << grid.model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    QStringList Column(int c) const {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.CellText(r, c);
        return out;
    }

    appsrv::RecordingServer server;
    PClientDataSet ds{"QryPrueba"};
    PDataSource src;
    TZorvanDBgrid grid;
};

TEST_F(GridTest, ColumnsAreNamedByFieldAndShowCalculatedValuesOnEveryRow) {
    grid.SetColumns({{"COD_EMPL", {}, 0}, {"DtfEtiqueta", {}, 0}, {"NOM_EMPL", "Nombre del empleado", 0},
                     {"NO_EXISTE", {}, 0}});
    ds.Open();
    EXPECT_EQ(Headers(), (QStringList{QString::fromUtf8("Identificación"), "Etiqueta", "Nombre del empleado",
                                      "NO_EXISTE"}));
    EXPECT_EQ(Column(0), (QStringList{"79100001", "79100002", "79100003"}));
    // Rows other than the current one are calculated for the grid without moving the cursor.
    EXPECT_EQ(Column(1), (QStringList{"HERNANDO/79100001", "LUCIA/79100002", "ALIRIO/79100003"}));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(Column(3), (QStringList{"", "", ""}));

    // Without columns of its own the grid shows the visible fields in order.
    grid.ClearColumns();
    EXPECT_EQ(Headers(), (QStringList{QString::fromUtf8("Identificación"), "Nombres", "Etiqueta"}));
}

TEST_F(GridTest, CurrentRowFollowsTheCursorBothWays) {
    ds.Open();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    ds.Last();
    EXPECT_EQ(grid.currentIndex().row(), 2);

    grid.selectionModel()->setCurrentIndex(grid.model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("NOM_EMPL").AsString(), "LUCIA");
}

TEST_F(GridTest, FollowsOpenPostAndClose) {
    EXPECT_EQ(grid.model()->rowCount(), 0);
    ds.Open();
    ASSERT_EQ(grid.model()->rowCount(), 3);

    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName("NOM_EMPL").SetAsString("LUCIA FERNANDA");
    EXPECT_EQ(grid.CellText(1, 1), "LUCIA FERNANDA"); // the edit shows before the post
    ds.Post();
    EXPECT_EQ(grid.CellText(1, 2), "LUCIA FERNANDA/79100002");

    ds.Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_FALSE(grid.currentIndex().isValid());
    ds.Open();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.CellText(1, 1), "LUCIA"); // fresh rows from the server
}

} // namespace

namespace {

// Columns without a width of their own fit their field's width and the texts
// they show, up to a cap the user can widen past; a width given stays.
TEST_F(GridTest, ColumnsAreAsWideAsTheirFieldsAndTexts) {
    grid.SetColumns({{"COD_EMPL", {}, 0}, {"NOM_EMPL", {}, 0}, {"DtfEtiqueta", {}, 0}, {"COD_EMPR", "Empresa", 33}});
    grid.resize(300, 200);
    PResultSet rs;
    rs.columns = {{"COD_EMPR", PFieldType::SmallInt, 0}, {"COD_EMPL", PFieldType::Float, 0},
                  {"NOM_EMPL", PFieldType::String, 30}};
    rs.rows = {{1, 79100001.0, "MARIA DE LOS ANGELES CONSTANZ"}};
    server.ScriptFetch("DtsPTemporal", rs);
    ds.Open();
    const QFontMetrics fm = grid.fontMetrics();
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(grid.columnWidth(c), fm.horizontalAdvance(grid.CellText(0, c)));
        EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c));
    }
    // NOM_EMPL holds 30 characters: room for them even where the text is short.
    EXPECT_GE(grid.columnWidth(1), 30 * fm.averageCharWidth());
    EXPECT_LT(grid.columnWidth(1), 60 * fm.horizontalAdvance(QLatin1Char('M')));
    EXPECT_EQ(grid.columnWidth(3), 33);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
}

} // namespace
