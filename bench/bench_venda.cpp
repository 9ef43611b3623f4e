// Speed of the sale screen and of the customer search on a shop's catalogue, through the
// real windows and statements, with the default settings. One line per figure, the median
// of its runs:
//
//   produtos, clientes  the catalogue built (Portuguese names with groups and brands), written
//                  as a full synchronisation writes it
//   scan           a barcode scan on an open sale of 1,000 items: Enter in the search box,
//                  then in the quantity box and in the price box (the default settings show
//                  both), until the item is stored, in the list and in the total
//   scan_pintado   the same until the window is laid out again and painted
//   scan_busca, scan_quantidade, scan_valor  the part of the scan each Enter takes: the
//                  product found and shown, the quantity taken, the item stored and listed
//   piso_scan      its floor, measured in turn with it on the same connection: one lookup
//                  of the barcode and one insert with its durable commit, both prepared
//   razao_scan     scan / piso_scan
//   busca_nome     the sale screen's search for a brand and a size, as an operator names a
//                  product ("Vale Verde 500g": one product in 4,800)
//   busca_lista    the product list's search for it: 80 rows sorted as the settings say
//   busca_marca    the product list's search for a brand alone (one product in 320)
//   busca_ampla    the product list's search for a word found in one product in ten
//   busca_ampla_venda  the sale screen's search for that word
//   clientes_abrir the customer search opened: made, shown and painted with its list
//   clientes_busca the customer search for a first name and a surname
//   clientes_busca_ampla  the customer search for the commonest surname
//
//     build/bench/bench_venda [--produtos N] [--clientes N] [--scans N]
//
// 100,000 products and 50,000 customers by default; --produtos 1000000 is the long run.

#include "checkout/Clientes_Core.h"
#include "checkout/Clientes_Lista_Unit.h"
#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "foundation/Schema.h"
#include "sale/Listas_Core.h"
#include "sale/Produto_Core.h"
#include "sale/Vendas_Tab_Unit.h"
#include "widgets/Application.h"

#include "support/Balcao.h"
#include "support/Catalogo.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int ITENS = 1000;

double mediana(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Milliseconds of each run of the action.
std::vector<double> medir(int vezes, const std::function<void(int)>& acao) {
    std::vector<double> ms;
    ms.reserve(vezes);
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        acao(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

void figura(const char* nome, double ms) {
    std::printf("%s: %.2f ms\n", nome, ms);
    std::fflush(stdout);
}

int argumento(int argc, char** argv, const char* nome, int padrao) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], nome) == 0) return std::max(1, std::atoi(argv[i + 1]));
    return padrao;
}

void enter() {
    QWidget* alvo = QApplication::focusWidget();
    if (alvo) QTest::keyClick(alvo, Qt::Key_Return);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every scan that it cannot raise a window.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (!m.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    Application app(argc, argv);
    const int produtos = argumento(argc, argv, "--produtos", 100000);
    const int clientes = argumento(argc, argv, "--clientes", 50000);
    const int scans = argumento(argc, argv, "--scans", 300);

    QElapsedTimer preparo;
    preparo.start();
    Balcao b({}, [&](db::Connection& c) {
        // As a full synchronisation writes its new database: the rows without the name
        // indexes' triggers, the indexes made from them at the end.
        Busca_Indices_Suspender(c);
        Catalogo::Produtos(c, produtos);
        Catalogo::Clientes(c, clientes);
        Schema_Atualizar(c);
    });
    std::fprintf(stderr, "catalogue written in %.1f s\n", preparo.elapsed() / 1000.0);
    std::printf("produtos: %d\nclientes: %d\n", produtos, clientes);

    TVendas_Tab& v = b.w().Vendas();
    db::Connection& c = b.dm().FDConnection1;
    v.Venda_Nova();
    {
        // An open sale of 1,000 items.
        db::Transaction t(c);
        db::Query q(c);
        q.setSql(QStringLiteral(
            "insert into venda_produtos (venda_id, venda_cod, prod_id, produto, prod_cbarra,"
            " prod_medida, prod_venda, prod_qtd, prod_total, prod_geral) values (:venda_id,"
            " :venda_cod, :prod_id, :produto, :prod_cbarra, 'UN', :venda, 1, :venda, :venda)"));
        for (int i = 1; i <= ITENS; ++i) {
            const Catalogo::Produto p = Catalogo::produto(1 + (i * 104729) % produtos);
            q.bind(QStringLiteral(":venda_id"), b.w().Venda.Venda_ID);
            q.bind(QStringLiteral(":venda_cod"), b.w().Venda.Venda_COD);
            q.bind(QStringLiteral(":prod_id"), p.id);
            q.bind(QStringLiteral(":produto"), p.produto);
            q.bind(QStringLiteral(":prod_cbarra"), p.cbarra);
            q.bind(QStringLiteral(":venda"), p.venda);
            q.exec();
        }
        t.commit();
    }
    v.Cupom_Busca();

    // The scan: the barcode put into the search box at once (a scanner's burst is not
    // what is timed), then Enter in each box until the item is stored, listed and
    // totalled, then until the window is painted. The floor runs in turn with it, on the
    // same connection, against a sale of its own.
    db::Query& achar =
        c.cachedQuery(QStringLiteral("select * from produtos where cbarra = :cbarra"));
    db::Query& inserir = c.cachedQuery(QStringLiteral(
        "insert into venda_produtos (venda_id, venda_cod, prod_id, produto, prod_cbarra, "
        "prod_medida, prod_venda, prod_qtd, prod_total, prod_geral) values (-1, 'PISO', :prod_id, "
        ":produto, :prod_cbarra, :prod_medida, :prod_venda, 1, :prod_venda, :prod_venda)"));
    std::vector<double> scan, pintado, piso, busca_enter, qtd_enter, valor_enter;
    QComboBox* busca = v.Edt_Prod_Busca;
    QApplication::processEvents();
    for (int i = 0; i < scans; ++i) {
        const QString codigo = Catalogo::produto(1 + (i * 7919) % produtos).cbarra;
        QElapsedTimer t;
        t.start();
        v.Focar_Busca();
        busca->setEditText(codigo);
        enter(); // the search box: the product is found
        const double t1 = t.nsecsElapsed() / 1e6;
        enter(); // the quantity box
        const double t2 = t.nsecsElapsed() / 1e6;
        enter(); // the price box: the item is entered, listed and totalled
        scan.push_back(t.nsecsElapsed() / 1e6);
        busca_enter.push_back(t1);
        qtd_enter.push_back(t2 - t1);
        valor_enter.push_back(scan.back() - t2);
        QApplication::processEvents(); // laid out again and painted, as the event loop does
        pintado.push_back(t.nsecsElapsed() / 1e6);

        const QString outro = Catalogo::produto(1 + (i * 6007) % produtos).cbarra;
        t.start();
        achar.bind(QStringLiteral(":cbarra"), outro);
        achar.open();
        inserir.bind(QStringLiteral(":prod_id"), achar.field("id").asInteger());
        inserir.bind(QStringLiteral(":produto"), achar.field("produto").asString());
        inserir.bind(QStringLiteral(":prod_cbarra"), outro);
        inserir.bind(QStringLiteral(":prod_medida"), achar.field("medida").asString());
        inserir.bind(QStringLiteral(":prod_venda"), achar.field("venda").asFloat());
        achar.close();
        inserir.exec();
        piso.push_back(t.nsecsElapsed() / 1e6);
    }
    const int linhas = v.Lbx_Cupom->model()->rowCount();
    if (linhas != ITENS + scans) {
        std::fprintf(stderr, "bench: the list holds %d rows, not %d\n", linhas, ITENS + scans);
        return 1;
    }
    figura("scan", mediana(scan));
    figura("scan_pintado", mediana(pintado));
    figura("scan_busca", mediana(busca_enter));
    figura("scan_quantidade", mediana(qtd_enter));
    figura("scan_valor", mediana(valor_enter));
    figura("piso_scan", mediana(piso));
    std::printf("razao_scan: %.2f\n", mediana(scan) / mediana(piso));

    const QString ordem = b.w().Config.conf_Buscar_OrderBy;
    auto nome = [](int i) { return Catalogo::marca_tamanho(i * 977); };
    auto marca = [](int i) { return Catalogo::marca((i * 37) % Catalogo::Marcas); };
    figura("busca_nome", mediana(medir(50, [&](int i) { Produto_Pesquisar(c, nome(i), 7, 2); })));
    figura("busca_lista",
           mediana(medir(50, [&](int i) { Produtos_Lista_Pesquisar(c, nome(i), ordem); })));
    figura("busca_marca",
           mediana(medir(50, [&](int i) { Produtos_Lista_Pesquisar(c, marca(i), ordem); })));
    const QString ampla = QString::fromLatin1(Catalogo::Palavra_Ampla);
    figura("busca_ampla",
           mediana(medir(20, [&](int) { Produtos_Lista_Pesquisar(c, ampla, ordem); })));
    figura("busca_ampla_venda",
           mediana(medir(20, [&](int) { Produto_Pesquisar(c, ampla, 7, 2); })));

    // The customer search as the checkout opens it, on the main window.
    figura("clientes_abrir", mediana(medir(30, [&](int) {
               auto* lista = new TClientes_Lista(b.dm(), b.w().Config, b.w().Venda, &b.w());
               lista->show();
               QApplication::processEvents();
               lista->close();
               delete lista;
           })));
    const char* const pessoas[] = {"Maria Cavalcanti", "José Monteiro",  "Ana Gonçalves",
                                   "Pedro Araújo",     "Júlia Teixeira", "Carlos Ramos"};
    figura("clientes_busca", mediana(medir(30, [&](int i) {
               Clientes_Pesquisar(c, QString::fromUtf8(pessoas[i % 6]));
           })));
    figura("clientes_busca_ampla",
           mediana(medir(30, [&](int) { Clientes_Pesquisar(c, QStringLiteral("Silva")); })));
    MessageBox::clearShown();
    return 0;
}
