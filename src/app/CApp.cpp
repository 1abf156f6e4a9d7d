/*
 * Names the Qt application; InitInstance runs the main dialog modally with its services and
 * returns false once it closes.
 */
#include "app/CApp.h"

#include "app/CDlg.h"
#include "app/ProgramServices.h"

namespace kivo {

CApp::CApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Kivo");
    setApplicationVersion(KIVO_VERSION);
    setDesktopFileName("kivo");
}

bool CApp::InitInstance()
{
    ProgramServices services;
    CDlg dialog(services);
    dialog.exec();
    return false;
}

} // namespace kivo
