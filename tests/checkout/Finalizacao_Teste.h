#pragma once

// The checkout's window tests share a sale screen with a catalogue, a sale with one item
// and a way to act inside the checkout while it is open.

#include "checkout/Finaliza_Pagamentos_Unit.h"
#include "checkout/Finalizacao_Unit.h"
#include "foundation/Database.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"

#include "support/Balcao.h"
#include "support/Teclas.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace checkout_teste {

// The default catalogue and a product at 73,50.
inline void catalogo(db::Connection& c) {
    Balcao::Catalogo_Padrao(c);
    c.exec(QStringLiteral(
        "insert into produtos (id, ativo, produto, cbarra, medida, venda, estoque, grupo, marca,"
        " promocao, promocao_min, dt_promocao) values (50, 1, 'Cesta Basica', '7891000100500',"
        " 'UN', 73.50, 100, 'Mercearia', 'X', 0, 0, '2024-01-01 00:00:00')"));
}

// The catalogue, a monthly plan in 3 and customers with their credit.
inline void comCrediario(db::Connection& c) {
    catalogo(c);
    c.exec(QStringLiteral("insert into pagamentos (id, plano, parcelas, periodicidade, carencia,"
                          " alt_carencia) values (7, '3X MENSAL', 3, 30, 30, 1)"));
    c.exec(QStringLiteral(
        "insert into clientes (id, nome, cpf_cnpj, credito, cred_limite, cred_restante) values"
        " (10, 'MARIA', '12345678909', 'Concedido', 500, 100),"
        " (11, 'JOAO', '98765432100', 'Negativado', 1000, 1000)"));
}

inline void semSugestao(TSettings& s) {
    s.conf_sugerir_valor = false;
}

// The signed-in operator is no employee: the seller comes from the last checkout.
inline void anaVendeu(Balcao& b) {
    b.w().Config.Vendedor_Nome_Old = QStringLiteral("Ana");
}

// Opens a sale with one item by barcode.
inline void venda(Balcao& b, const char* cbarra = "7891000100500") {
    b.teclar(Qt::Key_F2);
    b.w().Vendas().Produto_Busca(QString::fromLatin1(cbarra));
    b.w().Vendas().Produto_Insert();
}

// Presses F3 on the sale screen and runs `acao` on the checkout window once it is shown
// and holds the keyboard; a window still open afterwards is closed with Esc. True when the
// checkout opened.
inline bool checkout(Balcao& b, const std::function<void(TFinalizacao&)>& acao) {
    bool aberto = false;
    Teclas::Quando_Abrir([&](QWidget* janela) {
        auto* f = dynamic_cast<TFinalizacao*>(janela);
        if (!f) return;
        aberto = true;
        acao(*f);
        if (f->isVisible()) QTest::keyClick(f->Lbx_PG_Formas->Edt_PG_Dinheiro, Qt::Key_Escape);
    });
    b.teclar(Qt::Key_F3);
    if (!aberto) Teclas::Esquecer_Esperas();
    return aberto;
}

inline void digitar(QLineEdit* e, const QString& texto) {
    e->setText(texto);
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace checkout_teste
