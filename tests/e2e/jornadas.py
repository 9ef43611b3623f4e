#!/usr/bin/env python3
"""The operator's day at the counter, journey by journey, on the real terminal.

    python3 tests/e2e/jornadas.py --listar
    python3 tests/e2e/jornadas.py venda_dinheiro [--display :0] [--lento 4]

Each journey starts its own terminal (caixa.Caixa), drives it only by key presses and
releases, and checks what matters: the rows of the company database, the simulator's
records, the texts of the boxes shown, the focused control and the active tab.
"""

import argparse
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from caixa import (OPERADOR, SUPERVISOR, Caixa, Falha, Pulada, igual,  # noqa: E402
                   perto, verifica)
from passos import *  # noqa: E402,F401,F403
from passos import _br, _br2, _permissao  # noqa: E402,F401


@jornada
def entrada_e_sincronia(c):
    """Sign-in and the synchronisation by F5 and Enter."""
    entrar(c)
    login = c.pedidos("login")
    igual(len(login), 1, "pedidos de login")
    campos = dict(login[0]["fields"])
    igual(campos.get("usuario_email"), OPERADOR[0], "e-mail enviado")
    sincronizar(c)
    igual(c.sql("select count(*) n from produtos")[0]["n"], 60, "produtos após a sincronia")
    verifica(c.sql("select count(*) n from clientes")[0]["n"] > 0, "nenhum cliente sincronizado")
    verifica(c.sql("select count(*) n from pagamentos")[0]["n"] == 5, "planos sincronizados")
    c.espera_foco("Edt_Prod_Busca")
    igual(c.aba(), "Tab_Vendas", "aba após a sincronia")
    verifica(os.path.exists(os.path.join(c.home, "Tarvel", "JSONText.txt")),
             "a resposta da sincronia não foi gravada em ~/Tarvel")


def _rajada(c):
    codigos = [c_["cbarra"] for c_ in c.sql(
        "select cbarra from produtos where length(cbarra)=13 and estoque>20 order by id limit 10")]
    igual(len(codigos), 10, "produtos para a rajada")
    for codigo in codigos:
        c.escanear(codigo)
    return codigos


@jornada
def rajada_scanner(c):
    """Ten codes at scanner speed with the quantity and price boxes shown (the default):
    a code scanned in the quantity box enters the item shown and looks the new code up
   ; Enter, Enter then enter the last one. Then a code scanned in
    the price box does the same."""
    no_caixa(c)
    codigos = _rajada(c)
    c.espera_foco("Edt_Prod_Qtd")
    espera_itens(c, 9, "os nove primeiros itens da rajada")
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Valor")
    c.tecla("Return")
    linhas = espera_itens(c, 10, "os dez itens da rajada")
    igual([l["prod_cbarra"] for l in linhas], codigos, "códigos na ordem escaneada")
    for l in linhas:
        p = produto(c, l["prod_cbarra"])
        perto(l["prod_qtd"], 1, "quantidade de %s" % l["prod_cbarra"])
        perto(l["prod_geral"], round(p["venda"], 2), "total do item %s" % l["prod_cbarra"])
    # A code scanned in the price box: the item shown goes in at its price, the new code
    # is looked up.
    c.escanear(ARROZ)
    c.espera_foco("Edt_Prod_Qtd")
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Valor")
    c.escanear(FEIJAO)
    espera_itens(c, 11, "o item da caixa de preço")
    c.espera_foco("Edt_Prod_Qtd")
    c.teclas("Return", "Return")
    linhas = espera_itens(c, 12, "o código escaneado na caixa de preço")
    igual([l["prod_cbarra"] for l in linhas[10:]], [ARROZ, FEIJAO], "itens da caixa de preço")
    perto(linhas[10]["prod_geral"], produto(c, ARROZ)["venda"], "preço do item da caixa de preço")


@jornada(configuracao={"conf": {"prod_qtd": 0, "prod_valor": 0}})
def rajada_scanner_sem_caixas(c):
    """The same burst with the quantity and price boxes hidden: each code is an item."""
    no_caixa(c)
    codigos = _rajada(c)
    linhas = espera_itens(c, 10, "os dez itens da rajada")
    igual([l["prod_cbarra"] for l in linhas], codigos, "códigos na ordem escaneada")
    for l in linhas:
        perto(l["prod_qtd"], 1, "quantidade de %s" % l["prod_cbarra"])
    c.espera_foco("Edt_Prod_Busca")


@jornada
def quantidade_e_etiqueta(c):
    """"3*" before a code sets the quantity (and reaches the promotion from 3 units);
    a scale label gives the price of a weighed product."""
    no_caixa(c)
    cafe = produto(c, CAFE)
    c.digitar("3*")
    c.escanear(CAFE)
    c.espera_foco("Edt_Prod_Qtd")
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Valor")
    c.tecla("Return")
    item = espera_itens(c, 1)[0]
    perto(item["prod_qtd"], 3, "quantidade dada por 3*")
    perto(item["prod_geral"], round(round(cafe["venda"] * 0.9, 2) * 3, 2), "total com a promoção")

    registrar(c, QUEIJO_ETIQUETA)
    queijo = itens(c)[-1]
    igual(queijo["prod_cbarra"], "2000021", "código do produto pesado")
    perto(queijo["prod_qtd"], 1, "quantidade da etiqueta de valor")
    perto(queijo["prod_geral"], 10.13, "valor lido da etiqueta")


@jornada
def quantidade_e_preco_absurdos(c):
    """A quantity beyond 99.999 or a price with more decimals than the mask gets a
    message and stays in its box; closing the message by Enter enters nothing."""
    no_caixa(c)
    arroz = produto(c, ARROZ)
    c.escanear(ARROZ)
    c.espera_foco("Edt_Prod_Qtd")
    for caixa, texto in (("Edt_Prod_Qtd", "100000"), ("Edt_Prod_Valor", "27,901")):
        c.espera_foco(caixa)
        c.digitar(texto)
        marca = c.marca()
        c.tecla("Return")
        c.espera("mensagem", desde=marca)
        c.tecla("Return")  # closes the message
        c.sossego()
        igual(c.foco()[0], caixa, "foco depois da mensagem sobre %r" % texto)
        igual(len(c.sql("select * from venda_produtos")), 0, "itens depois de %r" % texto)
        c.digitar("2" if caixa == "Edt_Prod_Qtd" else "27,90")
        c.tecla("Return")
    item = espera_itens(c, 1)[0]
    perto(item["prod_qtd"], 2, "quantidade")
    perto(item["prod_geral"], round(arroz["venda"] * 2, 2), "total do item")


@jornada
def lista_de_produtos(c):
    """The product list: a name that several products share opens it, Enter searches and
    Enter chooses; F11 opens it too. After the choice the product is in the entry and
    the focus in the quantity box, so that the quantity typed next is the item's."""
    no_caixa(c)
    # Two of each: below the promotion of "Café Torrado", which starts at three.
    for abrir, quantidade in (("nome", 2), ("F11", 2)):
        antes = itens_em_aberto(c)
        marca = c.marca()
        if abrir == "nome":
            c.digitar("caf")
            c.tecla("Return")
        else:
            c.tecla("F11")
        c.espera("janela+", "Produtos_Lista", desde=marca)
        c.espera_foco("Edt_Prod_Busca")
        if abrir == "F11":
            c.digitar("caf")
        c.tecla("Return")  # searches
        c.sossego(0.3)
        c.tecla("Return")  # chooses the first row
        c.espera("janela-", "Produtos_Lista", desde=marca)
        c.espera_foco("Edt_Prod_Qtd")
        c.digitar(str(quantidade))
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Valor")
        c.tecla("Return")
        item = espera_itens(c, antes + 1, "item escolhido pela lista (%s)" % abrir)[-1]
        verifica("caf" in item["produto"].lower(), "%s: entrou %r", abrir, item["produto"])
        p = c.sql("select * from produtos where id=?", (item["prod_id"],))[0]
        perto(item["prod_qtd"], quantidade, "%s: quantidade digitada após a escolha" % abrir)
        perto(item["prod_geral"], round(p["venda"] * quantidade, 2), "%s: total do item" % abrir)
        c.espera_foco("Edt_Prod_Busca")


@jornada
def preco_abaixo_do_limite(c):
    """A price below the discount limit (10 % for the demo shop): the message, then the
    price box holds the floor price with the focus, and the next Enter enters the item
    at it."""
    no_caixa(c)
    arroz = produto(c, ARROZ)
    piso = round(arroz["venda"] - arroz["venda"] * 10 / 100, 2)
    c.escanear(ARROZ)
    c.espera_foco("Edt_Prod_Qtd")
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Valor")
    c.digitar("20,00")
    marca = c.marca()
    c.tecla("Return")
    texto = c.espera("mensagem", desde=marca)[2]
    verifica("10%" in texto, "mensagem do limite: %r", texto)
    c.tecla("Return")  # closes the message
    c.sossego()
    igual(c.foco()[0], "Edt_Prod_Valor", "foco depois da mensagem do limite")
    igual(len(c.sql("select * from venda_produtos")), 0, "itens antes do segundo Enter")
    c.tecla("Return")
    item = espera_itens(c, 1, "item no preço mínimo")[0]
    perto(item["prod_venda"], piso, "preço do item")
    perto(item["prod_geral"], piso, "total do item")


@jornada(configuracao={"conf": {"altvalor": 0}})
def preco_travado(c):
    """With the price box shown but locked ("altvalor" other than 1), Enter in the
    quantity box enters the item."""
    no_caixa(c)
    c.escanear(FEIJAO)
    c.espera_foco("Edt_Prod_Qtd")
    c.tecla("Return")
    item = espera_itens(c, 1, "item entrado pelo Enter da quantidade")[0]
    igual(item["prod_cbarra"], FEIJAO, "item")
    c.espera_foco("Edt_Prod_Busca")


def _desconto(c, valor):
    """In an open discount window: Enter to the discount box, the discount in money,
    Enter to the new total, Enter to OK, Enter to confirm."""
    c.espera_foco("Cbx_TipoDesc")
    c.tecla("Return")
    c.espera_foco("Edt_Desconto")
    c.digitar(valor)
    c.tecla("Return")
    c.espera_foco("Edt_Novo_Total")
    c.tecla("Return")
    c.tecla("Return")


@jornada
def descontos_supervisor(c):
    """An item discount and a sale discount beyond the limit, each allowed by the
    supervisor, then cash: the discounts are in the sale and in its upload."""
    no_caixa(c)
    registrar(c, ARROZ)
    arroz = itens(c)[0]
    # F8 with a product in the entry: the discount of the selected item (the last one).
    c.escanear(FEIJAO)
    c.espera_foco("Edt_Prod_Qtd")
    marca = c.marca()
    c.tecla("F8")
    c.espera("janela+", "Desconto_Item", desde=marca)
    _desconto(c, "5")
    _permissao(c)
    c.espera("janela-", "Desconto_Item", desde=marca)
    item = c.espera_sql("select * from venda_produtos where id=?", lambda l: l[0]["prod_desc"] > 0,
                        (arroz["id"],), descricao="desconto do item")[0]
    perto(item["prod_desc"], 5, "desconto do item")
    perto(item["prod_geral"], arroz["prod_total"] - 5, "total do item com desconto")
    pedidos = c.pedidos("seguranca")
    igual(dict(pedidos[-1]["fields"]).get("usuario_email"), SUPERVISOR[0], "quem permitiu")
    # The product left in the entry goes in; then F8 on an empty entry: the sale discount.
    c.espera_foco("Edt_Prod_Busca")
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Qtd")
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Valor")
    c.tecla("Return")
    espera_itens(c, 2, "o feijão da entrada")
    marca = c.marca()
    c.tecla("F8")
    janela = c.espera("janela+", "Desconto_", desde=marca)[2]
    igual(janela, "Desconto_Geral", "F8 com a entrada vazia")
    _desconto(c, "10")
    _permissao(c)
    venda = c.espera_sql("select * from venda where concluido=0", lambda l: l and l[0]["venda_desconto"] > 0,
                         descricao="desconto da venda")[0]
    perto(venda["venda_desconto"], 10, "desconto da venda")
    total = round(sum(i["prod_geral"] for i in itens(c, venda["id"])) - 10, 2)
    concluir_em_dinheiro(c, venda["id"], total)
    venda = espera_concluida(c, venda["id"])
    perto(venda["venda_total"], total, "total da venda com os descontos")
    upload = espera_upload(c, venda["venda_cod"])
    igual(dict(upload["fields"]).get("venda_valor_desconto"), "10", "desconto enviado")


@jornada
def desconto_maior_que_a_venda(c):
    """F8 on an empty sale, then on a sale of one item: a discount larger than what is
    there is refused with a message before any supervisor is asked, the window stays on
    the discount box, Esc leaves it; nothing is stored. The whole of the sale is still
    allowed, by the supervisor."""
    no_caixa(c)
    c.tecla("F2")
    c.espera_sql("select * from venda where concluido=0", lambda l: len(l) == 1,
                 descricao="venda aberta com F2")
    for caso, valor, texto in (("venda vazia", "5", "A venda ainda não tem itens para descontar"),
                               ("maior que a venda", "1000", "O desconto é maior que o total da venda")):
        if caso == "maior que a venda":
            registrar(c, ARROZ)
        marca = c.marca()
        c.tecla("F8")
        c.espera("janela+", "Desconto_Geral", desde=marca)
        _desconto(c, valor)
        mensagem = c.espera("mensagem", desde=marca)[2]
        verifica(mensagem.startswith(texto), "%s: %r", caso, mensagem)
        c.tecla("Return")
        c.espera_foco("Edt_Desconto")
        c.tecla("Escape")
        c.espera("janela-", "Desconto_Geral", desde=marca)
        c.espera_foco("Edt_Prod_Busca")
        venda = c.sql("select * from venda where concluido=0")[0]
        perto(venda["venda_desconto"], 0, "desconto guardado (%s)" % caso)
    # All of it, beyond the account's limit: the supervisor allows it, the total is zero.
    total = itens(c)[0]["prod_geral"]
    marca = c.marca()
    c.tecla("F8")
    c.espera("janela+", "Desconto_Geral", desde=marca)
    _desconto(c, ("%.2f" % total).replace(".", ","))
    _permissao(c)
    c.espera("janela-", "Desconto_Geral", desde=marca)
    c.espera_sql("select * from venda where concluido=0",
                 lambda l: abs(l[0]["venda_desconto"] - total) < 0.005, descricao="desconto total")
    igual(c.mensagens(marca), [], "mensagens do desconto de toda a venda")


@jornada(configuracao={"conf": {"enviar_venda": 0}})
def lista_de_vendas(c):
    """The sales list (F12): empty (the account unreachable), F7 says that no sale is
    selected and opens nothing; then the unsent sale first; F7 and Enter print its
    receipt once and leave the operator on the list; F8 refused by the account says so,
    and the sale stays unsent; F8 again uploads it and shows the reply page, and Esc
    leaves that page; Esc returns to the sale tab."""
    no_caixa(c)
    c.sim("/__sim/fail?comando=venda_consultas&modo=recusar", "")
    c.tecla("F12")
    c.espera_aba("Tab_Lista")
    c.sossego()
    marca = c.marca()
    c.tecla("F7")
    mensagem = c.espera("mensagem", desde=marca)[2]
    igual(mensagem, "Selecione um item na lista!", "F7 sem venda na lista")
    c.tecla("Return")
    c.sossego()
    igual(c.desde(marca, "janela+", "Print_Options"), [], "opções de impressão sem venda")
    verifica(not os.path.exists(os.path.join(c.prog, "PreImpressao.txt")),
             "F7 sem venda compôs um recibo")
    c.tecla("Escape")
    c.espera_aba("Tab_Vendas")
    c.sim("/__sim/fail?comando=venda_consultas&modo=nenhum", "")
    c.espera_foco("Edt_Prod_Busca")
    registrar(c, ARROZ)
    venda = ultima_venda(c)
    concluir_em_dinheiro(c, venda["id"], itens(c)[0]["prod_geral"])
    c.espera_foco("Edt_Prod_Busca")
    c.tecla("F12")
    c.espera_aba("Tab_Lista")
    c.sossego()
    marca = c.marca()
    c.tecla("F7")
    c.espera("janela+", "Print_Options", desde=marca)
    c.sossego(0.3)
    c.tecla("Return")  # the entry shown as chosen: "Cupom Não Fiscal"
    c.espera("pergunta", "Deseja Imprimir o Cupom", desde=marca)
    c.tecla("Return")
    c.espera("resposta", "^OK ", desde=marca)
    c.espera_estado(lambda: any("PreImpressao.txt" in a for a in c.abertos_pelo_sistema()), True,
                    descricao="recibo enviado ao Bloco de Notas")
    c.sossego()
    igual(len(c.desde(marca, "janela+", "Print_Options")), 1, "aberturas das opções de impressão")
    igual(c.aba(), "Tab_Lista", "aba depois da impressão")
    with open(os.path.join(c.prog, "PreImpressao.txt"), encoding="utf-8", errors="replace") as f:
        recibo = f.read()
    verifica("ARROZ" in recibo.upper(), "o recibo não traz o item:\n%s", recibo)
    # F8 refused by the account: a message on the list gives the account's answer;
    # the sale stays unsent. Enter closes it, the reply page shows, Esc comes back.
    c.sim("/__sim/upload_venda?modo=erro", "")
    marca = c.marca()
    c.tecla("F8")
    mensagem = c.espera("mensagem", desde=marca, prazo=15)[2]
    verifica(mensagem.startswith("A venda não foi aceita pela conta na nuvem: a conta respondeu")
             and "lista de vendas (F12, depois F8)" in mensagem, "mensagem da recusa: %r", mensagem)
    c.tecla("Return")
    c.espera_aba("Tab_WebBrozer", prazo=15)
    igual(c.sql("select venda_status from venda where id=?", (venda["id"],))[0]["venda_status"], 0,
          "venda recusada fica por enviar")
    c.sossego()
    c.tecla("Escape")
    c.espera_aba("Tab_Lista")
    c.sossego()
    c.sim("/__sim/upload_venda?modo=ok", "")
    # F8: the unsent sale goes up and the web tab shows the reply; Esc leaves it.
    marca = c.marca()
    c.tecla("F8")
    espera_upload(c, venda["venda_cod"])
    c.espera_aba("Tab_WebBrozer", prazo=15)
    c.sossego()
    c.tecla("Escape")
    c.espera_estado(lambda: c.aba() != "Tab_WebBrozer", True, descricao="Esc deixa a aba web")
    if c.aba() == "Tab_Lista":
        c.tecla("Escape")
    c.espera_aba("Tab_Vendas")
    marca = c.marca()
    reflexo_enter(c, marca, "Esc da lista de vendas")


@jornada
def configuracoes_f10(c):
    """F10 opens the settings once; Esc cancels without reaching the sale tab; Enter
    saves what the keys changed."""
    no_caixa(c)
    marca = c.marca()
    c.tecla("F10")
    c.espera("janela+", "Configuracoes", desde=marca)
    c.espera_foco("Cbx_TerminalTipo")
    c.sossego(0.3)
    igual(len(c.desde(marca, "janela+", "Configuracoes")), 1, "aberturas das configurações")
    c.tecla("Escape")
    c.espera("janela-", "Configuracoes", desde=marca)
    reflexo_enter(c, marca, "Esc nas configurações")
    marca = c.marca()
    c.tecla("F10")
    c.espera("janela+", "Configuracoes", desde=marca)
    c.espera_foco("Cbx_TerminalTipo")
    c.tecla("Down")  # "CAIXA" becomes "ENTREGA"
    c.tecla("Return")
    c.espera("janela-", "Configuracoes", desde=marca)
    c.espera_estado(lambda: c.ini().get("conf", {}).get("Terminal_Tipo"), "ENTREGA",
                    descricao="tipo de terminal salvo")
    reflexo_enter(c, marca, "Enter nas configurações")


# Windows that Esc closes, each with the key that opens it, and whether it needs an open
# sale with an item. Esc closes the window and nothing else; the reflex Enter after it
# must not reach the sale tab's sign-out question.
JANELAS = (
    ("F10", "Configuracoes", False),
    ("F1", "Ajuda", False),
    ("F11", "Produtos_Lista", False),
    ("F9", "Devolucao", False),
    ("F3", "Finalizacao", True),
    ("F4", "Cancelar_Item", True),
    ("F8", "Desconto_Geral", True),
)


@jornada
def esc_de_cada_janela(c):
    """Esc from every window, then a reflex Enter: the operator stays signed in, on the
    sale tab, with the focus in the search box."""
    no_caixa(c)
    for com_venda in (False, True):
        if com_venda:
            registrar(c, ARROZ)
        for tecla, janela, precisa_venda in JANELAS:
            if precisa_venda != com_venda:
                continue
            marca = c.marca()
            c.tecla(tecla)
            c.espera("janela+", janela, desde=marca)
            c.sossego(0.3)
            c.tecla("Escape")
            c.espera("janela-", janela, desde=marca)
            reflexo_enter(c, marca, "Esc em %s (%s)" % (janela, tecla))
    # The print options of the sales list: Esc closes them and leaves the list shown.
    cancelar_venda(c)
    c.tecla("F12")
    c.espera_aba("Tab_Lista")
    c.sossego()
    marca = c.marca()
    c.tecla("F7")
    c.espera("janela+", "Print_Options", desde=marca)
    c.sossego(0.3)
    c.tecla("Escape")
    c.espera("janela-", "Print_Options", desde=marca)
    c.sossego()
    igual(c.aba(), "Tab_Lista", "aba depois do Esc nas opções de impressão")
    igual(len(c.desde(marca, "janela+", "Print_Options")), 1, "aberturas das opções de impressão")
    c.tecla("Escape")
    c.espera_aba("Tab_Vendas")
    reflexo_enter(c, marca, "Esc na lista de vendas")


def cancelar_venda(c):
    """F6 and OK: the open sale is cancelled."""
    marca = c.marca()
    c.tecla("F6")
    c.espera("pergunta", "CANCELAR esta venda", desde=marca)
    c.tecla("Return")
    c.espera("resposta", "^OK ", desde=marca)
    c.espera_sql("select * from venda where concluido=0", lambda l: not l, descricao="venda cancelada")
    c.espera_foco("Edt_Prod_Busca")


@jornada
def sair_do_sistema(c):
    """Esc on the sale tab without a sale asks "Deseja Finalizar o Sistema?" with the
    buttons in Portuguese; Esc answers Cancel and the question does not come back; Esc
    and OK sign the operator out, keeping his e-mail."""
    no_caixa(c)
    marca = c.marca()
    c.tecla("Escape")
    c.espera("pergunta", SAIR, desde=marca)
    igual(c.espera("botoes", desde=marca)[2], "OK | Cancelar", "botões da pergunta")
    c.tecla("Escape")
    c.espera("resposta", "^Cancelar ", desde=marca)
    c.sossego()
    igual(len(c.desde(marca, "pergunta", SAIR)), 1, "vezes que a pergunta apareceu")
    igual(c.aba(), "Tab_Vendas", "aba depois de Cancelar")
    igual(c.foco()[0], "Edt_Prod_Busca", "foco depois de Cancelar")
    marca = c.marca()
    c.tecla("Escape")
    c.espera("pergunta", SAIR, desde=marca)
    c.tecla("Return")
    c.espera("resposta", "^OK ", desde=marca)
    c.espera_aba("Tab_Login")
    c.espera_foco("Edt_Usuario_Email")
    c.sossego()
    igual(c.aba(), "Tab_Login", "aba depois de sair")


@jornada
def cancelamento_e_devolucao(c):
    """Item cancellation by "-" and a barcode, and F4; the returns window (F9)
    with its "ok" and Esc."""
    no_caixa(c)
    for codigo in (ARROZ, FEIJAO, CAFE):
        registrar(c, codigo)
    venda = ultima_venda(c)
    # "-" and the barcode: the window opens on that item; Enter deletes it.
    marca = c.marca()
    c.digitar("-" + FEIJAO)
    c.tecla("Return")
    c.espera("janela+", "Cancelar_Item", desde=marca)
    c.sossego(0.3)
    c.tecla("Return")
    c.espera("janela-", "Cancelar_Item", desde=marca)
    linhas = espera_itens(c, 2, "item cancelado")
    igual([l["prod_cbarra"] for l in linhas], [ARROZ, CAFE], "itens depois do cancelamento")
    c.espera_foco("Edt_Prod_Busca")
    # F4: the first item shown; Enter deletes it.
    marca = c.marca()
    c.tecla("F4")
    c.espera("janela+", "Cancelar_Item", desde=marca)
    c.sossego(0.3)
    c.tecla("Return")
    c.espera("janela-", "Cancelar_Item", desde=marca)
    linhas = espera_itens(c, 1, "item cancelado pelo F4")
    igual([l["prod_cbarra"] for l in linhas], [CAFE], "itens depois do F4")
    reflexo_enter(c, marca, "F4")
    # F9: the returns window, filled by keys; Enter in the sale code answers "ok".
    marca = c.marca()
    c.tecla("F9")
    c.espera("janela+", "Devolucao", desde=marca)
    c.espera_foco("Edt_Client_CPF")
    c.digitar(MARIA_CPF)
    c.teclas("Tab", "Tab", "Tab")
    c.espera_foco("Edt_Venda_Cod")
    c.digitar(venda["venda_cod"])
    c.tecla("Return")
    c.espera("mensagem", "^ok$", desde=marca)
    c.tecla("Return")  # closes "ok"
    c.sossego()
    igual(len(c.desde(marca, "mensagem", "^ok$")), 1, "vezes que o ok apareceu")
    # Enter in an input box also moves on, as Tab would.
    igual(c.foco(), ("Edt_Prod_CBarra", "Devolucao"), "foco depois do ok")
    c.digitar(FEIJAO)
    c.tecla("Tab")  # leaving the box looks the product up
    c.espera_foco("Edt_Prod_Unitario")
    c.tecla("Escape")
    c.espera("janela-", "Devolucao", desde=marca)
    reflexo_enter(c, marca, "Esc na devolução")
    igual(len(itens(c, venda["id"])), 1, "a devolução não mexe na venda")


@jornada
def envio_falhou(c):
    """An upload that fails (status 500): its message closes with Enter and the keyboard
    is back at once, with no window manager: F5 and Enter synchronise, the next scan
    goes into the entry."""
    no_caixa(c)
    c.sim("/__sim/fail?comando=upload_venda&modo=500", "")
    registrar(c, ARROZ)
    venda = ultima_venda(c)
    marca = c.marca()
    concluir_em_dinheiro(c, venda["id"], itens(c)[0]["prod_geral"])
    c.espera("mensagem", desde=marca, prazo=15)
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Busca")
    igual(c.sql("select venda_status from venda where id=?", (venda["id"],))[0]["venda_status"], 0,
          "venda recusada fica por enviar")
    sincronizar(c)
    registrar(c, FEIJAO)
    igual(itens(c)[-1]["prod_cbarra"], FEIJAO, "item escaneado depois da mensagem")


# The checkout's journeys register themselves as their module is read.
import jornadas_checkout  # noqa: E402,F401

# Journeys of failures the operator must see, in a module of their own.
import jornadas_falhas  # noqa: E402

jornadas_falhas.registrar(sys.modules[__name__])

# The upload queue's journey, in a module of its own.
import jornadas_fila  # noqa: E402

jornadas_fila.registrar(sys.modules[__name__])

# The cash session's journeys, in a module of their own.
import jornadas_caixa  # noqa: E402

jornadas_caixa.registrar(sys.modules[__name__])

# The full synchronisation's journeys, in a module of their own.
import jornadas_sincronia  # noqa: E402

jornadas_sincronia.registrar(sys.modules[__name__])


# ---- running ---------------------------------------------------------------------------

def rodar(nome, **opcoes):
    funcao = JORNADAS[nome]
    inicio = time.monotonic()
    try:
        with Caixa(nome, configuracao=funcao.configuracao, ambiente=funcao.ambiente,
                   disco_empresa=funcao.disco_empresa, **opcoes) as c:
            funcao(c)
    except Pulada as e:
        print("pulada %s: %s" % (nome, e))
        return None
    except Exception:
        print("FALHOU %s (%.1f s)" % (nome, time.monotonic() - inicio))
        traceback.print_exc()
        return False
    print("ok %s (%.1f s)" % (nome, time.monotonic() - inicio))
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("jornadas", nargs="*", help="nomes (nenhum: todas)")
    ap.add_argument("--listar", action="store_true", help="lista as jornadas e sai")
    ap.add_argument("--display", help="usa esta tela em vez de um Xvfb próprio (para assistir)")
    ap.add_argument("--lento", type=float,
                    help="multiplica as pausas entre teclas, para assistir (ou ONDAVIA_E2E_LENTO)")
    ap.add_argument("--bin", help="pasta do programa (padrão: build/bin)")
    ap.add_argument("--saida", help="pasta das evidências de uma falha")
    args = ap.parse_args()
    if args.listar:
        # One line per journey, with its ctest time-out: read by tests/e2e/CMakeLists.txt.
        print("\n".join("%s %d" % (n, f.prazo) for n, f in JORNADAS.items()))
        return 0
    nomes = args.jornadas or list(JORNADAS)
    desconhecidas = [n for n in nomes if n not in JORNADAS]
    if desconhecidas:
        ap.error("jornada desconhecida: %s" % ", ".join(desconhecidas))
    resultados = [rodar(n, tela=args.display, lento=args.lento, programa=args.bin,
                        saida=os.path.join(args.saida, n) if args.saida else None)
                  for n in nomes]
    if any(r is False for r in resultados):
        return 1
    # Every journey asked for was skipped: ctest counts it so (SKIP_RETURN_CODE).
    return PULADAS if resultados and all(r is None for r in resultados) else 0


if __name__ == "__main__":
    sys.exit(main())
