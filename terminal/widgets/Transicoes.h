#pragma once

class QAction;
class QObject;
class QStackedWidget;
class QString;
class QWidget;

// Slides the page in from the right. The page is current as soon as this returns; only
// the picture moves.
void Deslizar_Aba(QStackedWidget* abas, QWidget* pagina);

// A change-tab action named `nome`: triggered, it slides `pagina` in as Deslizar_Aba
// does, so the page is current as soon as the trigger returns.
QAction* Criar_TabAction(const QString& nome, QStackedWidget* abas, QWidget* pagina, QObject* dono);
