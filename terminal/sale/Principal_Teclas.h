#pragma once

class TPrincipal;

// The main window's keys: one action per release, chosen by the tab that is active when
// the key comes up. The application's key router calls it only for releases whose press
// came to the main window and that no control took.
class TPrincipal_Teclas {
public:
    explicit TPrincipal_Teclas(TPrincipal& principal) : m_principal(principal) {}
    void FormKeyUp(int key);

private:
    void Abrir_Ajuda();
    void Abrir_Calculadora();

    TPrincipal& m_principal;
};
