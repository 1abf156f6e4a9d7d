// kivo: the program's window. The current directory is its base folder.
#include "app/CApp.h"

int main(int argc, char** argv)
{
    kivo::CApp app(argc, argv);
    app.InitInstance();
    return 0;
}
