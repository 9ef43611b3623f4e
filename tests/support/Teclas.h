#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QWidget;

// Keys as the window system delivers them: the press to whatever has the focus, the
// release to whatever has the focus once the press was handled. A window that the press
// opened gets the release; a window that the press closed does not, and the one under
// it does (where the key router must keep it from acting twice).
namespace Teclas {

// The control keys go to now: the focused control, else the modal window in front, the
// active window, or the main window.
QWidget* Alvo();

void Tecla(int key, Qt::KeyboardModifiers mod = Qt::NoModifier);
// Each character a press and a release, as a scanner or a hand types.
void Digitar(const QString& texto);

// Runs `acao` with the next modal window that shows over `atual` (nullptr: over none),
// once it is shown; for keys typed inside a window's own event loop.
void Quando_Abrir(std::function<void(QWidget* janela)> acao);
// Drops the waits that found no window (at the end of a test: what they hold is gone).
void Esquecer_Esperas();

// Real message boxes, answered by keys, for as long as it lives.
class Caixas_Reais {
public:
    Caixas_Reais();
    ~Caixas_Reais();
};

} // namespace Teclas
