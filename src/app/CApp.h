#pragma once

#include <QApplication>

namespace kivo {

/// The application object: runs the main window modally; the program ends
/// when it closes.
class CApp final : public QApplication {
    Q_OBJECT

public:
    CApp(int& argc, char** argv);

    /// Creates the main window, runs it and returns false once it has closed.
    bool InitInstance();
};

} // namespace kivo
