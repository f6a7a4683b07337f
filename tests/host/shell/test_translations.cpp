// The host speaks Spanish in Qt's own dialogs as well.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include "QtTranslations.h"

// The application object must exist before the translations are installed on it. Both halves are
// checked: button texts come from the translators, month and day names from the default locale,
// where day 1 is Monday.
TEST(QtTranslations, StandardButtonsAndCalendarNamesAreSpanish) {
    int argc = 1;
    char name[] = "test_host_shell";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ASSERT_TRUE(InstallQtTranslations(app));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nombre de fichero:"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("marzo"));
    EXPECT_EQ(QLocale().dayName(1), QStringLiteral("lunes"));
}
