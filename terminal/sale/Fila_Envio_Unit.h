#pragma once

#include "cloud/Fila_Envio.h"

#include <QObject>

#include <memory>

class TPrincipal;

// The main window's side of the upload queue: it hands the worker the signed-in session
// and the setting, and takes the worker's notices on the user-interface thread, where the
// badge and the sales list's unsent rows are brought up to date.
class TFila_Envio_Tela : public QObject {
public:
    explicit TFila_Envio_Tela(TPrincipal& principal);
    ~TFila_Envio_Tela() override;

    // After a sign-in on the company's database: a pass now.
    void Iniciar();
    // Sign-out.
    void Encerrar();
    // The settings were read again: the switch and the credentials the worker uses.
    void Configurar();
    // The operator asked for the unsent sales to go up.
    void Enviar_Agora();
    // An upload of the window failed: the queue tries again at its back-off.
    void Falhou();

    TFila_Envio& Fila() { return *m_fila; }

private:
    TFila_Sessao Sessao() const;
    void Avisado(const TFila_Aviso& aviso);

    TPrincipal& m_principal;
    std::unique_ptr<TFila_Envio> m_fila;
};
