// The sale screen's barcode scan while the upload queue sends a backlog of unsent sales,
// beside its floor from the same run: the same scans with the queue idle.
//
//     build/bench/bench_fila [--vendas N] [--itens N] [--latencia ms]
//
// The account is a small local server that answers "Status:OK" after `latencia` ms, as a
// shop's line would; the queue runs on its own thread and connection, as in the terminal,
// and its notices reach the window (the badge) between scans.

#include "foundation/Database.h"
#include "foundation/MessageBox.h"
#include "sale/Fila_Envio_Unit.h"
#include "sale/Principal_Unit.h"
#include "sale/Vendas_Tab_Unit.h"
#include "widgets/Application.h"

#include "support/Balcao.h"

#include "Escuta.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Size of the catalogue the shop is built with; every scanned code is drawn from product numbers 1
// to PRODUTOS.
constexpr int PRODUTOS = 100000;

// The account: one request at a time, every upload taken.
pid_t Servir(int& porta, int latencia_ms) {
    // The socket is bound and listening before the fork, so the parent learns the port and the
    // child inherits the descriptor it will accept on.
    const int s = Escutar_Local(porta, 16);
    // Flushing before fork keeps buffered stdio output from being written a second time by the
    // child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // The parent closes its copy and returns the child's pid. The child never leaves the loop
    // below; main ends it with SIGTERM.
    if (pid != 0) {
        close(s);
        return pid;
    }
    // A client that closes early would otherwise kill the server with SIGPIPE on write.
    signal(SIGPIPE, SIG_IGN);
    // Content-Length 9 is the length of "Status:OK". The write below sends sizeof - 1 bytes so the
    // terminating NUL is left out.
    const char resposta[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                            "Content-Length: 9\r\nConnection: close\r\n\r\nStatus:OK";
    for (;;) {
        const int c = accept(s, nullptr, nullptr);
        if (c < 0) continue;
        std::string pedido;
        char buf[8192];
        size_t fim = std::string::npos;
        // Read until the blank line that ends the headers; fim keeps its offset. If the peer
        // closes first, fim stays npos and the body step is skipped.
        while ((fim = pedido.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t r = read(c, buf, sizeof buf);
            if (r <= 0) break;
            pedido.append(buf, size_t(r));
        }
        size_t corpo = 0;
        // The offset 16 is the length of "Content-Length: ". The match is case-sensitive, and a
        // request without that header is taken to have no body.
        if (const size_t i = pedido.find("Content-Length: "); i != std::string::npos)
            corpo = size_t(std::strtoul(pedido.c_str() + i + 16, nullptr, 10));
        // Keep reading until headers, the 4-byte blank line and the body are all in. Example:
        // headers ending at offset 200 with a 500-byte body wait for 704 bytes.
        while (fim != std::string::npos && pedido.size() < fim + 4 + corpo) {
            const ssize_t r = read(c, buf, sizeof buf);
            if (r <= 0) break;
            pedido.append(buf, size_t(r));
        }
        // The delay stands for the shop's line; it comes after the request is fully read and
        // before any answer byte.
        std::this_thread::sleep_for(std::chrono::milliseconds(latencia_ms));
        // The result is ignored: a client that has gone away only ends this connection.
        if (write(c, resposta, sizeof resposta - 1) < 0) {
        }
        // Half-close, then drain until the client closes. Closing a socket with unread input can
        // send a reset instead of a clean end.
        shutdown(c, SHUT_WR);
        while (read(c, buf, sizeof buf) > 0) {
        }
        close(c);
    }
}

// All times are in milliseconds; n is how many scans were measured.
struct Figuras {
    double mediana = 0, p90 = 0, p99 = 0, maximo = 0;
    size_t n = 0;
};

// Taken by value, so the caller's order is kept. Indices for 300 samples: median 150, p90 270, p99
// 297, max 299. An empty list gives all zeros.
Figuras figuras(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms[ms.size() * 99 / 100], ms.back(),
            ms.size()};
}

void mostrar(const char* nome, const Figuras& f) {
    std::printf("%s: median %.2f ms   p90 %.2f ms   p99 %.2f ms   max %.2f ms   (%zu scans)\n",
                nome, f.mediana, f.p90, f.p99, f.maximo, f.n);
}

// The number is zero-padded to ten digits after "789"; for example 42 becomes "7890000000042".
QString cbarra(int i) {
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv) {
    int vendas = 300, itens = 30, latencia = 20;
    // Options are read as flag/value pairs, and a trailing flag with no value is ignored. A
    // non-numeric value reads as 0 and is clamped: to 1 for sales and items, to 0 for latency.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--vendas") vendas = std::max(1, atoi(argv[i + 1]));
        if (a == "--itens") itens = std::max(1, atoi(argv[i + 1]));
        if (a == "--latencia") latencia = std::max(0, atoi(argv[i + 1]));
    }
    int porta = 0;
    // The server is forked before any Qt object exists, so the child carries only the listening
    // socket.
    const pid_t servidor = Servir(porta, latencia);
    // Points the program's API host at the local server's port.
    qputenv("ONDAVIA_API_HOST", QByteArray("127.0.0.1:") + QByteArray::number(porta));
    // Offscreen rendering lets the window be built and painted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drops messages starting with that prefix; every other message goes to stderr.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (!m.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    Application app(argc, argv);

    Balcao b(
        [](TSettings& s) {
            s.conf_prod_qtd = false; // Enter in the search box enters the item
            // Price confirmation is also off, so Enter adds the item with no dialog.
            s.conf_prod_valor = false;
            // Turns on the upload queue that the second phase measures.
            s.conf_fila_envio = true;
        },
        [](db::Connection& c) { Balcao::Catalogo_Grande(c, PRODUTOS); });
    TPrincipal& w = b.w();
    // The queue is configured before the backlog is written and before Enviar_Agora starts it.
    w.Fila().Configurar();
    {
        // The backlog: concluded sales that did not go up.
        db::Connection& c = b.dm().FDConnection1;
        // Every backlog row is written in one transaction and committed at once.
        db::Transaction t(c);
        db::Query v(c), p(c);
        // concluido=1 with venda_status=0 is exactly the condition pendentes() counts. The sale
        // total of 2 × itens matches its items, each with prod_total 2.
        v.setSql(QStringLiteral("insert into venda (id, venda_cod, Dt_Venda, venda_dt_pedido,"
                                " venda_status, concluido, venda_total, entrada) values (:id,"
                                " :cod, date('now'), NOW(), 0, 1, :total, :total)"));
        p.setSql(QStringLiteral(
            "insert into venda_produtos (venda_id, venda_cod, prod_id, produto, prod_cbarra,"
            " prod_medida, prod_venda, prod_qtd, prod_total, prod_geral, concluido) values"
            " (:id, :cod, :prod, 'Produto', '789', 'UN', 2, 1, 2, 2, 1)"));
        for (int id = 1; id <= vendas; ++id) {
            // Sale codes are "PDV1" plus the id padded to four digits; id 7 gives "PDV10007".
            const QString cod = QStringLiteral("PDV1%1").arg(id, 4, 10, QLatin1Char('0'));
            v.bind(QStringLiteral(":id"), id);
            v.bind(QStringLiteral(":cod"), cod);
            v.bind(QStringLiteral(":total"), 2.0 * itens);
            v.exec();
            for (int k = 1; k <= itens; ++k) {
                p.bind(QStringLiteral(":id"), id);
                p.bind(QStringLiteral(":cod"), cod);
                p.bind(QStringLiteral(":prod"), k);
                p.exec();
            }
        }
        t.commit();
    }
    TVendas_Tab& tela = w.Vendas();
    // A new sale is opened so each Enter below adds an item to it.
    tela.Venda_Nova();
    QComboBox* busca = tela.Edt_Prod_Busca;
    int seguinte = 0;
    // One scan as the operator's: what the window has to do first (the queue's notices),
    // then the code and Enter, until the list and total are shown.
    auto escanear = [&] {
        // The timer starts before processEvents, so queue notices waiting to reach the window
        // count against the scan that delivers them.
        QElapsedTimer t;
        t.start();
        QCoreApplication::processEvents();
        tela.Focar_Busca();
        // Successive scans step through the catalogue by 7919 modulo PRODUTOS: scan 0 is product
        // 1, scan 1 is product 7920, scan 2 is product 15839.
        busca->setEditText(cbarra(1 + (seguinte++ * 7919) % PRODUTOS));
        QTest::keyClick(busca, Qt::Key_Return);
        // Repainting the list and total synchronously puts drawing time inside the measurement.
        tela.Lbx_Cupom->viewport()->repaint();
        tela.Lab_Cupom_Total->repaint();
        // Nanoseconds to milliseconds.
        return t.nsecsElapsed() / 1e6;
    };
    // The number of backlog sales still matching the inserted state; the loop below waits for it
    // to reach zero.
    auto pendentes = [&] {
        return b
            .sql(QStringLiteral("select count(*) from venda where concluido=1 and"
                                " venda_status=0"))
            .toInt();
    };
    std::printf("catalogue of %d products, %d unsent sales of %d items, account answering in"
                " %d ms\n\n",
                PRODUTOS, vendas, itens, latencia);

    std::vector<double> piso;
    // The floor: 300 scans with the queue idle, 5 ms apart, on the same window and connection.
    for (int i = 0; i < 300; ++i) {
        piso.push_back(escanear());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::vector<double> durante;
    QElapsedTimer relogio;
    relogio.start();
    // Starts sending the backlog. Scans then run until nothing is pending or 600000 ms (ten
    // minutes) have passed.
    w.Fila().Enviar_Agora();
    while (pendentes() > 0 && relogio.elapsed() < 600000) {
        durante.push_back(escanear());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double segundos = relogio.elapsed() / 1000.0;
    const int restam = pendentes();
    // The server is stopped and reaped before the result is checked, so both the failure and
    // success paths leave no child behind.
    kill(servidor, SIGTERM);
    waitpid(servidor, nullptr, 0);
    if (restam > 0) {
        std::printf("falhou: %d vendas não foram enviadas\n", restam);
        return 1;
    }
    const Figuras fp = figuras(piso), fd = figuras(durante);
    mostrar("piso_scan", fp);
    mostrar("scan_durante_fila", fd);
    // Ratios of the busy figures to the idle floor; 1.00 means the queue costs the scan nothing.
    std::printf("razao_scan: %.2f (median)   %.2f (p99)\n", fd.mediana / fp.mediana,
                fd.p99 / fp.p99);
    std::printf("fila: %d vendas em %.1f s\n", vendas, segundos);
    MessageBox::clearShown();
    return 0;
}
