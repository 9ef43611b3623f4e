/*
 * Starts the terminal: translations, trace, message boxes and wait indicator, then the data module
 * and the full-screen main window. Returns 1 when the program folder check fails; the box backend
 * is cleared before `boxes` is destroyed.
 */
#include "foundation/DModule_Unit.h"
#include "platform/Platform.h"
#include "sale/Principal_Unit.h"
#include "widgets/Aguarde.h"
#include "widgets/Application.h"
#include "widgets/QtMessageBox.h"
#include "widgets/Rastro.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.Carregar_Traducoes();
    Rastro::instalar(app); // only when ONDAVIA_RASTRO names a file (tests/e2e)
    QtMessageBox boxes;
    MessageBox::setBackend(&boxes);
    Aguarde_Instalar();

    TDModule DModule(Platform::programDir());
    if (!DModule.Pasta_Programa_Verificar()) return 1;
    runReported([&] { DModule.DataModuleCreate(); });
    TDModule::Pasta_Troca_Verificar();

    TPrincipal Principal(DModule);
    Principal.showFullScreen();

    const int code = app.exec();
    MessageBox::setBackend(nullptr);
    return code;
}
