#include <gtest/gtest.h>

#include <QApplication>

// Widgets and the web engine need one QApplication for the whole run.
int main(int argc, char** argv)
{
    // Qt WebEngine shares its OpenGL context with the application's; this
    // must be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
