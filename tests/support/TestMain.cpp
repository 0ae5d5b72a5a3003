#include <QApplication>

#include <gtest/gtest.h>

// Tests run real widgets offscreen; plain-logic tests simply ignore them.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
