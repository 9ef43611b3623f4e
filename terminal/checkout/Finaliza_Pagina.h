#pragma once

#include <QList>
#include <QWidget>

#include <initializer_list>

class QFormLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;

// A page of the checkout's page control (`TbCtrl_Pagamento`): a title, the line under it
// and the page's fields. The checkout routes the keys of every field it lists; a page
// answers only those that are its own.
class TFinaliza_Pagina : public QWidget {
public:
    TFinaliza_Pagina(const QString& nome, const QString& titulo, const QString& linha,
                     QWidget* parent, const QString& nome_titulo = QStringLiteral("Lab_Pag_Titulo"),
                     const QString& nome_linha = QStringLiteral("Lab_Pag_Linha"));

    // Where the page's work starts: Esc and the end of the payment fields bring the focus
    // here. None on the PIX page.
    virtual QWidget* Primeiro_Campo() const { return nullptr; }
    // Enter in this field finalises the sale before moving on.
    virtual bool Enter_Finaliza(QWidget* campo) const;
    // A key pressed in one of the page's fields; true when the page handled it.
    virtual bool Tecla(QWidget* campo, int key);

    // Brings the page to the front of the page control, then Ao_Mostrar.
    void Mostrar();
    bool Mostrada() const;

    // The fields whose keys the checkout routes, in tab order.
    const QList<QWidget*>& Campos() const { return m_campos; }

    QLabel* Lab_Titulo = nullptr;
    QLabel* Lab_Linha = nullptr;

protected:
    // The page shown: lists that depend on the amounts are rebuilt here.
    virtual void Ao_Mostrar() {}

    QVBoxLayout* Layout() const { return m_layout; }
    // A form of caption and field rows, added to the page where the page is at.
    QFormLayout* Formulario();
    // The fields in their tab order; the checkout routes their keys.
    void Registrar(std::initializer_list<QWidget*> campos);

private:
    QVBoxLayout* m_layout = nullptr;
    QList<QWidget*> m_campos;
};

// A text field of the checkout, named as the system names it.
QLineEdit* Finaliza_Campo(const QString& nome, QWidget* pai);
// A caption; `nome` only for the captions that the checkout changes.
QLabel* Finaliza_Rotulo(const QString& texto, QWidget* pai, const QString& nome = QString());
// A list of fixed columns in "Courier New" (the card payments, the instalment schedule):
// `larguras` in pixels, 0 for the column that takes the rest; rows of `altura`; the row
// of the current item stands out, and more so while the list has the focus.
QTableWidget* Finaliza_Tabela(const QString& nome, QWidget* pai,
                              std::initializer_list<int> larguras, int altura, int pontos,
                              bool negrito);

// The look of the pages and the payment rows: captions in #37474F on white (10:1), framed
// fields whose frame and background mark the focus, disabled fields still readable.
extern const char* const Finaliza_Estilo;
