#pragma once

class QApplication;

// A diagnostic trace for the end-to-end tests (tests/e2e): when the environment
// variable ONDAVIA_RASTRO names a file, one UTF-8 line is appended to it per event,
//
//   <seconds since start> <event> <details>
//
// with these events:
//   mensagem <text>                 a message box shown (line breaks as " | ")
//   pergunta <text>                 a question (OK and Cancel) shown
//   botoes <caption> | <caption>    the buttons of the box just shown, left to right
//   resposta <OK|Cancelar|nenhuma> <text>   the answer the question got
//   janela+ <name>, janela- <name>  a top-level window shown or hidden (its object
//                                   name, else its title, else its class)
//   foco <control> <window>         the focused control changed (object names; "-" for
//                                   none)
//   aba <tab>                       the main window's tab changed
//
// It only reports: the boxes and windows stay as they are. Without the variable
// nothing is installed.
namespace Rastro {
void instalar(QApplication& app);
}
