"""Journeys of the full synchronisation ("Sincr. Completa": F5, right arrow, Enter): a run
that ends whole puts a new company database in the old one's place, with the unsent sales
kept aside in a file; a run the cloud cuts short leaves the old database as it was.
`registrar` adds them to the journeys of jornadas.py, whose steps they use."""

import glob
import json
import os
import re

from caixa import CNPJ

NAO_ENVIADAS = "Existem venda não enviadas no últimos 15 dias."

# The indexes a full run makes at the end, from the whole tables, and the name
# searches' queues and triggers that come with them.
INDICES = ("produtos_cbarra", "produtos_estoque", "clientes_nome", "clientes_rg_ie")
BUSCAS = ("produtos_busca", "clientes_busca")


def registrar(j):
    def caixa_lida(c, evento, padrao, marca, prazo=20):
        """Waits for a message box or question and for its button to hold the keyboard,
        so that the next key reaches it; its text (line breaks as " | ")."""
        achado = c.espera(evento, padrao, desde=marca, prazo=prazo)
        c.espera("foco", "^QPushButton ", desde=c.rastro().index(achado, marca))
        return achado[2]

    def catalogo(c):
        """Rows of each table the synchronisation fills (the sale and cash tables and the
        name searches' own tables left out)."""
        tabelas = [t["name"] for t in c.sql(
            "select name from sqlite_master where type='table' and name not like 'sqlite%' "
            "and name not like 'venda%' and name not like 'caixa%' "
            "and name not like 'produtos_busca%' and name not like 'clientes_busca%' "
            "order by name")]
        return {t: c.sql('select count(*) n from "%s"' % t)[0]["n"] for t in tabelas}

    def arquivos_da_empresa(c, padrao):
        return sorted(glob.glob(os.path.join(c.prog, CNPJ, padrao)))

    def venda_nao_enviada(c):
        """A sale of one item concluded in cash whose upload fails (status 500): it stays
        unsent. The simulator keeps failing uploads until told otherwise."""
        c.sim("/__sim/fail?comando=upload_venda&modo=500", "")
        j.registrar(c, j.ARROZ)
        venda = j.ultima_venda(c)
        marca = c.marca()
        j.concluir_em_dinheiro(c, venda["id"], j.itens(c)[0]["prod_geral"])
        caixa_lida(c, "mensagem", None, marca, prazo=15)
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Busca")
        j.igual(c.sql("select venda_status from venda where id=?", (venda["id"],))[0]
                ["venda_status"], 0, "venda recusada fica por enviar")
        return venda

    def pedir_sincronia_completa(c):
        """F5, right arrow, Enter; the question about the unsent sales answered OK. Gives
        the trace mark from before the keys."""
        marca = c.marca()
        c.tecla("F5")
        c.espera_foco("Img_Update_Simples")
        c.tecla("Right")
        c.espera_foco("Img_Update_Completa")
        c.tecla("Return")
        pergunta = caixa_lida(c, "pergunta", None, marca)
        j.verifica(pergunta.startswith(NAO_ENVIADAS), "pergunta da sincronia completa: %r",
                   pergunta)
        j.igual(c.espera("botoes", desde=marca)[2], "OK | Cancelar", "botões da pergunta")
        c.tecla("Return")
        c.espera("resposta", "^OK ", desde=marca)
        return marca

    def momento(c):
        secao = {k.lower(): v for k, v in c.ini().get(j.OPERADOR[0], {}).items()}
        return secao.get("dt_sinc_update")

    @j.jornada(prazo=150)
    def sincronia_completa(c):
        """A full run with an unsent sale: the question is answered OK, the run ends
        whole and says where the unsent sale was kept. The new database holds the same
        catalogue as the first synchronisation gave, with the lookups' and name searches'
        indexes made and nothing left in the searches' queues; the unsent sale is in its
        file; a scan finds its product by barcode and "feij" lists both beans."""
        j.no_caixa(c)
        antes = catalogo(c)
        j.verifica(antes.get("produtos", 0) > 0, "catálogo vazio após a sincronia: %r", antes)
        venda = venda_nao_enviada(c)
        momento_antes = momento(c)
        pedidos = len(c.pedidos("sincronia"))

        marca = pedir_sincronia_completa(c)
        # The database is not read while the run goes: it ends by replacing the file.
        aviso = caixa_lida(c, "mensagem", "^Sincronia completa concluída", marca, prazo=30)
        c.foto("sincronia_completa_concluida")
        c.tecla("Return")
        c.espera_estado(lambda: momento(c) != momento_antes, True, prazo=20,
                        descricao="fim da sincronia completa")
        c.espera_foco("Edt_Prod_Busca")
        j.igual(c.aba(), "Tab_Vendas", "aba depois da sincronia completa")
        pedido = c.pedidos("sincronia")[pedidos:]
        j.igual(len(pedido), 1, "pedidos de sincronia da sincronia completa")
        j.igual(dict(pedido[0]["fields"]).get("dt_update"), "1982-03-15 00:00:00",
                "a sincronia completa pede o catálogo inteiro")
        j.igual(arquivos_da_empresa(c, "dbase_novo.s3db*"), [], "restos do banco novo")

        # The catalogue whole, its indexes made and their queues empty.
        j.igual(catalogo(c), antes, "catálogo após a sincronia completa")
        nomes = {r["name"]: r["type"] for r in c.sql("select name, type from sqlite_master")}
        for indice in INDICES:
            j.igual(nomes.get(indice), "index", "índice %s" % indice)
        for busca in BUSCAS:
            tabela = busca.split("_")[0]
            j.igual(nomes.get(busca), "table", "índice de nomes %s" % busca)
            for gatilho in ("inserir", "alterar", "excluir"):
                j.igual(nomes.get("%s_%s" % (busca, gatilho)), "trigger",
                        "gatilho %s_%s" % (busca, gatilho))
            j.igual(c.sql("select count(*) n from %s_fila" % busca)[0]["n"], 0,
                    "fila de %s" % busca)
            j.igual(c.sql("select count(*) n from %s_content" % busca)[0]["n"],
                    antes[tabela], "linhas no índice de nomes %s" % busca)
        j.igual(c.sql("pragma integrity_check"), [{"integrity_check": "ok"}], "integridade")

        # The unsent sale, dropped from the new database, is in the file the box named.
        guardadas = arquivos_da_empresa(c, "Vendas_Nao_Enviadas_*.json")
        j.igual(len(guardadas), 1, "arquivos de vendas não enviadas")
        j.verifica(re.fullmatch(r"Vendas_Nao_Enviadas_\d{8}_\d{6}\.json",
                                os.path.basename(guardadas[0])),
                   "nome do arquivo: %s", guardadas[0])
        j.verifica(aviso.endswith(guardadas[0]), "o aviso não nomeia o arquivo: %r", aviso)
        with open(guardadas[0], encoding="utf-8") as f:
            vendas = json.load(f)["vendas"]
        j.igual([v["venda_cod"] for v in vendas], [venda["venda_cod"]], "vendas guardadas")
        j.igual([p["prod_cbarra"] for p in vendas[0]["venda_produtos"]], [j.ARROZ],
                "itens da venda guardada")
        j.igual(c.sql("select count(*) n from venda")[0]["n"], 0, "vendas no banco novo")

        # The sale screen on the new database: a barcode, then part of a name that two
        # products share, through the product list.
        j.registrar(c, j.FEIJAO)
        j.igual([i["prod_cbarra"] for i in j.itens(c)], [j.FEIJAO], "item escaneado")
        feijoes = {p["cbarra"]: p["produto"] for p in c.sql(
            "select cbarra, produto from produtos where produto like 'feij%'")}
        j.igual(len(feijoes), 2, "feijões no catálogo")
        escolhidos = []
        for descer in (False, True):
            n = j.itens_em_aberto(c)
            marca = c.marca()
            c.digitar("feij")
            c.tecla("Return")
            c.espera("janela+", "Produtos_Lista", desde=marca)
            c.espera_foco("Edt_Prod_Busca")
            c.sossego(0.3)
            if descer:
                # The second row: the list holds more than the first.
                c.tecla("Down")
                c.tecla("Return")  # searches its barcode
                c.sossego(0.3)
            else:
                c.tecla("Return")  # searches
                c.sossego(0.3)
                c.foto("lista_feij")
            c.tecla("Return")  # chooses
            c.espera("janela-", "Produtos_Lista", desde=marca)
            c.espera_foco("Edt_Prod_Qtd")
            c.tecla("Return")
            c.espera_foco("Edt_Prod_Valor")
            c.tecla("Return")
            escolhidos.append(j.espera_itens(c, n + 1, "item escolhido na lista")[-1]["prod_cbarra"])
            c.espera_foco("Edt_Prod_Busca")
        j.igual(sorted(escolhidos), sorted(feijoes), "feijões escolhidos na lista")

    @j.jornada(prazo=150)
    def sincronia_completa_cortada(c):
        """A full run whose reply the cloud cuts in half, then one whose connection it
        closes midway: each time the operator reads that the run did not end and the data
        were kept; the old database stays as it was, the unsent sale in it, no file of the
        new one nor of unsent sales is left, and the next scan enters its item."""
        j.no_caixa(c)
        venda = venda_nao_enviada(c)
        antes = catalogo(c)
        vendas_antes = c.sql("select id, venda_cod, venda_status from venda order by id")
        momento_antes = momento(c)
        for modo in ("json", "truncado"):
            c.sim("/__sim/fail?comando=sincronia&modo=%s" % modo, "")
            pedidos = len(c.pedidos("sincronia"))
            marca = pedir_sincronia_completa(c)
            mensagem = caixa_lida(c, "mensagem", "^A sincronia completa não foi concluída",
                                  marca, prazo=30)
            j.verifica("Os dados da empresa foram mantidos como estavam." in mensagem,
                       "%s: a mensagem não diz que os dados ficaram: %r", modo, mensagem)
            if modo == "truncado":
                # What went wrong, in the operator's words.
                j.verifica("a conexão caiu antes do fim da resposta" in mensagem,
                           "truncado: a mensagem não diz que a conexão caiu: %r", mensagem)
            c.foto("sincronia_completa_%s" % modo)
            c.tecla("Return")
            c.espera_foco("Edt_Prod_Busca")
            c.sossego()
            j.igual(len(c.pedidos("sincronia")), pedidos + 1, "%s: pedidos de sincronia" % modo)
            j.igual(c.aba(), "Tab_Vendas", "%s: aba depois da falha" % modo)
            j.igual(arquivos_da_empresa(c, "dbase_novo.s3db*"), [],
                    "%s: restos do banco novo" % modo)
            j.igual(arquivos_da_empresa(c, "Vendas_Nao_Enviadas_*"), [],
                    "%s: arquivo de vendas não enviadas" % modo)
            j.igual(catalogo(c), antes, "%s: catálogo depois da falha" % modo)
            j.igual(c.sql("select id, venda_cod, venda_status from venda order by id"),
                    vendas_antes, "%s: vendas depois da falha" % modo)
            j.igual(c.sql("pragma integrity_check"), [{"integrity_check": "ok"}],
                    "%s: integridade" % modo)
            j.igual(momento(c), momento_antes, "%s: momento da última sincronia" % modo)
        # The sale screen still works on the old database.
        j.registrar(c, j.FEIJAO)
        j.igual([i["prod_cbarra"] for i in j.itens(c)], [j.FEIJAO], "item escaneado")
        j.verifica(j.ultima_venda(c)["id"] != venda["id"], "o item entrou na venda concluída")
