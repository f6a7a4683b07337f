// A process that never found the settings file: the currency words are still
// empty. Kept in its own program so that no earlier read fills them.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "MontoEscrito.h"
#include "os/paths.h"

TEST(MontoEnLetrasSinArchivo, WordsStayEmptyUntilTheFileIsRead)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    os::SetRoot(root.path());
    EXPECT_EQ(MontoEscrito::MontoEnLetras(0).toStdString(), "CERO  ");
    // An empty cents format is not "$U": the cents go as digits.
    EXPECT_EQ(MontoEscrito::MontoEnLetras(15.25).toStdString(), "QUINCE  CON 25    *****");
    os::SetRoot(QString());
}
