#pragma once

#include "cloud/Vendas_Lista_Core.h"
#include "printing/Cupom_NaoFiscal.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QScrollArea;
class TPrincipal;
class TPrint_Options;
class VendasListaDelegate;
class VendasListaModel;

// The sales-list tab: the day's sales of this terminal not yet sent, in red, then those
// the cloud account holds, grouped by courier; beside them the receipt of the selected
// row. Every button has its key, and the arrows move the selection and the preview.
class TLista_Tab : public QWidget {
public:
    TLista_Tab(TPrincipal& principal, QWidget* tab);
    ~TLista_Tab() override;

    QDateEdit* Dt_Venda_Busca = nullptr;
    QComboBox* Edt_Venda_Busca = nullptr;
    QPushButton* Bt_Vendas_List = nullptr;
    QListView* Lbx_Vendas_Lista = nullptr;
    QPushButton* Rct_Bt_EdtVenda = nullptr;
    QPushButton* Rct_Bt_DelVenda = nullptr;
    QPushButton* Rct_Bt_Entregador = nullptr;
    QPushButton* Rct_Bt_PrintVenda = nullptr;
    QPushButton* Rct_Bt_UpLoad = nullptr;
    QScrollArea* VertScrollBox1 = nullptr;
    QFrame* Lyt_Cupom2 = nullptr;
    QListWidget* Lbx_Vendas_ListCup = nullptr;
    QPushButton* Circ_Cupom_Print = nullptr; // prints the receipt shown
    QLabel* Lab_Lista_Vazia = nullptr;
    // Hidden pictures whose images the rows copy: a sale not sent, sent, sent and billed
    // (kinds 0, 1, 2), and the courier group.
    QLabel* Img_BtLoad0 = nullptr;
    QLabel* Img_BtLoad1 = nullptr;
    QLabel* Img_BtLoad2 = nullptr;
    QLabel* Img_Entrg_Grupo = nullptr;

    // Rebuilds the list, selects its first row and shows that row's receipt; the
    // unsent-sales badge is counted again.
    void Venda_Lista_Listar();
    // The unsent sales again, from the database only, the cloud's rows and the selection
    // kept: what the upload queue changed shows without asking the cloud account.
    void Venda_Lista_Locais_Atualizar();
    // The receipt of the row on screen; null (or a row with tag 0) empties the preview.
    void Venda_Lista_Visualizar(const TLista_Linha* linha);
    // A click on a row, the selected one included: its receipt, composed again.
    void Lbx_Vendas_ListaItemClick();
    // A key released in the search text: Enter rebuilds the list. True when it did.
    bool Edt_Venda_BuscaKeyUp(int key);
    void Img_Bt_EdtVendaClick();
    void Rct_Bt_DelVendaClick();
    void Rct_Bt_EntregadorClick();
    void Rct_Bt_PrintVendaClick();
    void Venda_Lista_UpLoadBt();
    // The arrows then walk the list.
    void Focar_Lista();
    // The list's day back to today and its search text emptied.
    void Reiniciar();

    // The selected row, null when none.
    const TLista_Linha* Selecionada() const;
    const VendasListaModel& Modelo() const { return *m_modelo; }
    void Selecionar(int row);

    // The tab's keys on release; true when the key was the tab's.
    bool FormKeyUp(int key);

    // The purchase order of a local sale, opened on the web tab.
    void Imprime_Cupom_Pedido001(qint32 Venda_ID);
    // The prints the cloud account lays out, for the receipt routing and the report.
    TImpressao_Nuvem Impressao_Nuvem();

    // Composes the receipt of a row into the preview file and gives its lines; false when
    // there is nothing to show. Tests replace it.
    std::function<bool(const TLista_Linha& linha, QStringList& linhas)> Compor_Cupom;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The controls made and laid out (Lista_Tab_Paineis.cpp).
    void Criar_Barra();
    void Criar_Visualizacao(QWidget* pai);
    void Criar_Botoes(); // the actions, in m_botoes, which Arrumar_Botoes fills
    void Linha_Atual_Mudou();
    // The buttons in as few rows as the preview's width allows.
    void Arrumar_Botoes();

    TPrincipal& m_principal;
    VendasListaModel* m_modelo = nullptr;
    VendasListaDelegate* m_delegate = nullptr;
    QGridLayout* m_botoes = nullptr;
    QHBoxLayout* m_corpo = nullptr; // the list and the preview
    QString m_arranjo;              // the buttons' arrangement now: columns and the ones shown
    std::unique_ptr<TPrint_Options> m_print_options;
    bool m_listando = false;
    bool m_clicando = false; // a mouse button is down on the list: its release previews
};
