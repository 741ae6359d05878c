#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Widgets need no screen, also when the test list is read at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test talks to 127.0.0.1 only; a proxy from the environment must not step in.
    qputenv("no_proxy", "*");
    qputenv("NO_PROXY", "*");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pelmora4Tests"));
    QApplication::setApplicationName(QStringLiteral("Pelmora4Tests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
