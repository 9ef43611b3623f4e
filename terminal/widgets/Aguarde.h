#pragma once

class QLabel;

// The screen's side of a blocking exchange on the user-interface thread: a wait cursor
// and the line "Aguarde… comunicando com o servidor" at the foot of the active window,
// painted at once, since the thread paints nothing more until the exchange ends.
void Aguarde_Instalar();

// The line while it shows (objectName "Lab_Aguarde"); null otherwise.
QLabel* Aguarde_Linha();
