#pragma once

#include "cloud/Tarvel_Sincronia_Donwload_Unit.h"

#include <QObject>
#include <QWidget>

class QPushButton;
class QVariantAnimation;
class TPrincipal;

// The picture of the synchronisation button: turns while a run goes on.
class TImagem_Update : public QWidget {
public:
    explicit TImagem_Update(QWidget* botao);
    qreal Opacity() const { return m_opacidade; }
    qreal RotationAngle() const { return m_rotacao; }
    void setOpacity(qreal o);
    void setRotationAngle(qreal graus);
    void Girar(bool ligado);
    bool Girando() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_opacidade = 1;
    qreal m_rotacao = 0;
    QVariantAnimation* m_giro = nullptr;
};

// The synchronisation on the main window: the drop-down with its three entries (also by
// keys: F5, the arrows and Enter), the start of a simple or full run, and the screen
// steps of the worker.
class TSincronia_Tela : public QObject, public ISincronia_Tela {
public:
    explicit TSincronia_Tela(TPrincipal& principal);

    void Img_UpdateClick();     // shows the drop-down
    void Img_Update_Simples();  // simple synchronisation
    void Img_Update_Completa(); // full synchronisation, refused offline or with a sale open
    void Estacionar();          // parks the drop-down above the window
    bool Aberto() const;
    void Alert_Exe_Update(const QDateTime& data);

    void Iniciar_Sincronia() override;
    void Update_Title(const QString& Retorno_Titulo, const QString& Retorno_Mensag) override;
    void Update_Progress(const QString& Retorno_Titulo) override;
    void FinalizaSincronia(bool Ok, const QDateTime& Exe_Update) override;
    void Diagnostico(const QString& texto) override;

    TImagem_Update* Img_Update = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPushButton*> Entradas() const;
    void Iniciar(bool completa);
    // Puts the new database of a full run in place; false (with a message) when it could
    // not, and the old one stays.
    bool Trocar_Banco();
    void Falhou(const QString& mensagem);

    TPrincipal& m_principal;
    QString m_erro; // the failure's message of the last run
    // The full run going on: its new database, and the last sale number before it.
    struct {
        bool ativa = false;
        QString novo;
        qint32 ultimaVenda = 0;
    } m_completa;
};
