#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QLineEdit;
class TVendas_Tab;

// The keys of the sale tab's search, quantity and price boxes. Enter in the search box
// searches and moves on to the quantity or price box, or enters the item; Enter in those
// boxes enters it. A code scanned into the quantity or price box (8 digits or more, then
// Enter: no quantity or price needs them) enters the item shown as it stands and is then
// searched itself.
class TVendas_Teclas : public QObject {
public:
    explicit TVendas_Teclas(TVendas_Tab& tab);

    void Focar_Caixa_Seguinte(); // quantity box, else price box
    // Focuses a box with its whole text selected: what is typed replaces the value shown.
    static void Focar_Caixa(QLineEdit* caixa);
    // Enter in the search box with a text: the search, then the next box or the item.
    void Busca_Enter(const QString& texto);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Valor_Editavel() const; // the price box is shown and may be changed
    // Counts the digits typed in a row into a box; true for the Enter that ends them.
    bool Caixa_Contar(int& digitos, QEvent* event);
    // A code scanned into the quantity or price box: the box's text without it, and the
    // code kept to be searched once the shown item is entered.
    QString Caixa_Separar_Codigo(QLineEdit* caixa, int& digitos);
    // A quantity or price that cannot be meant: says so and keeps it in the box.
    bool Caixa_Recusar(const QString& texto, bool quantidade);
    void Buscar_Codigo_Pendente();
    bool Busca_Tecla(QEvent* event);
    bool Qtd_Tecla(QEvent* event);
    bool Valor_Tecla(QEvent* event);

    TVendas_Tab& t;
    bool m_enterNaBusca = false; // the search box saw Enter go down
    bool m_voltar = false;       // Alt in the quantity or price box: the next Tab goes back
    int m_digitos_qtd = 0;       // digits typed in a row into the quantity box
    int m_digitos_valor = 0;     // and into the price box
    QString m_codigo_pendente;   // scanned into a box, searched after the item is entered
};
