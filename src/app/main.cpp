// kivo: the program's window. The current directory is its base folder.
#include "app/CApp.h"

int main(int argc, char** argv)
{
    // The browser pane shares its OpenGL context with the application's; this
    // must be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    kivo::CApp app(argc, argv);
    app.InitInstance();
    return 0;
}
