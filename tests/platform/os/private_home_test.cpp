// The entry every test program shares puts the program on a home and a suite
// root of its own, so no test finds the user's saved signers or settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "os/paths.h"

TEST(PrivateHome, TheHomeTheRootAndTheUserFoldersAreTheRunsOwn) {
    const QString home = qEnvironmentVariable("HOME");
    ASSERT_TRUE(QDir(home).dirName() == QLatin1String("home") && home.contains(QLatin1String("/zn-test-")))
        << qPrintable(home);
    const QString run = QDir(home + QStringLiteral("/..")).canonicalPath();
    os::SetRoot(QString());
    for (const QString& folder : {os::Root(), QStandardPaths::writableLocation(QStandardPaths::ConfigLocation),
                                  QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        EXPECT_TRUE(QDir(folder).canonicalPath().startsWith(run) || folder.startsWith(run)) << qPrintable(folder);
}
