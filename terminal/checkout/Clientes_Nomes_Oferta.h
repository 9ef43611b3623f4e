#pragma once

#include <QObject>

#include <functional>

class QComboBox;
class QCompleter;

namespace db {
class Connection;
}

// The names offered under the customer form's name field as the operator types, a few at
// a time from the database (Clientes_Nomes_Iniciados): loading every customer's name made
// the window slow to open. Down and Up go into the list; Enter there takes the name moved
// to and then runs `avancar`, as Enter in the field does. Enter without going into the
// list keeps the text typed.
class TNomes_Oferta : public QObject {
public:
    TNomes_Oferta(db::Connection& conexao, QComboBox* campo, std::function<void()> avancar,
                  QObject* parent);

    // The name moved to, if any, into the field; the list closed.
    void Aceitar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Completar(const QString& texto);

    db::Connection& m_conexao;
    QComboBox* m_campo;
    std::function<void()> m_avancar;
    QCompleter* m_oferta;
    bool m_escolhido = false; // the operator moved into the list
};
