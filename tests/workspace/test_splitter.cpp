#include <gtest/gtest.h>

#include "CNmVexla_p.h"
#include "parareport/Upararep.h"

namespace {

struct SplitCase {
    const char* parametros;
    QStringList tokens;
    const char* filtro;
};

std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << '[' << c.parametros << ']'; }

class Splitter : public ::testing::TestWithParam<SplitCase> {};

} // namespace

TEST_P(Splitter, TokensAndFilter) {
    const SplitCase& c = GetParam();
    SepararParametros(QString::fromUtf8(c.parametros));
    ASSERT_NE(gSlParams, nullptr);
    EXPECT_EQ(*gSlParams, c.tokens);
    EXPECT_EQ(gStParHpv, QString::fromUtf8(c.filtro));
}

INSTANTIATE_TEST_SUITE_P(
    Parametros, Splitter,
    ::testing::Values(
        // An unquoted condition is split at its blanks, so the filter is the lone AND.
        SplitCase{"Juan \"Pedro Perez\" AND COD_EMPL>0", {"Juan", "Pedro Perez", "AND", "COD_EMPL>0"}, "AND"},
        // A quoted condition is one token and keeps its letter case.
        SplitCase{"x \"and cod_empl = 5\"", {"x", "and cod_empl = 5"}, "and cod_empl = 5"},
        SplitCase{"\"AND A.COD_EMPL = 1\" \"and B.NRO_CONT = 2\"", {"AND A.COD_EMPL = 1", "and B.NRO_CONT = 2"},
                  "and B.NRO_CONT = 2"},
        SplitCase{"AND ANDREA", {"AND", "ANDREA"}, "ANDREA"},
        SplitCase{"BAND uno", {"BAND", "uno"}, ""},
        // Leading blanks give an empty first token.
        SplitCase{"  uno dos", {"", "uno", "dos"}, ""},
        SplitCase{"uno    dos   ", {"uno", "dos"}, ""},
        SplitCase{"\"solo\"", {"solo"}, ""}));

TEST(SplitterLists, ASecondSplitKeepsNothingOfTheFirst) {
    SepararParametros("a AND b");
    SepararParametros("c");
    ASSERT_NE(gSlParams, nullptr);
    EXPECT_EQ(*gSlParams, QStringList{"c"});
    EXPECT_EQ(gStParHpv, "");
}
