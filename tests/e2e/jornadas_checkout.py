"""The checkout's journeys: cash with change, PIX, credit with a plan for a customer, a
card row reviewed and deleted, and a PIX amount changed after its charge was paid."""

from passos import *  # noqa: F401,F403
from passos import _br, _br2, _permissao  # noqa: F401


@jornada
def venda_dinheiro(c):
    """Cash with change: 100 typed over the suggested total and F3 at once saves the change
    of those 100, after the question that a change larger than the sale asks; the sale row,
    its items concluded, the upload."""
    no_caixa(c)
    for codigo in (ARROZ, FEIJAO):
        registrar(c, codigo)
    venda = ultima_venda(c)
    total = round(sum(i["prod_geral"] for i in itens(c)), 2)
    abrir_checkout(c)
    c.digitar("100")
    marca = c.marca()
    c.tecla("F3")
    troco = _br2(100 - total)
    c.espera("pergunta", "O troco de R\\$ %s " % troco, desde=marca)
    c.tecla("Return")
    c.espera("janela-", "Finalizacao", desde=marca)
    venda = espera_concluida(c, venda["id"])
    perto(venda["venda_total"], total, "total")
    perto(venda["entrada"], total, "entrada (dinheiro menos troco)")
    perto(venda["troco"], 100 - total, "troco")
    igual(venda["vendedor_id"], 1, "vendedor")
    igual({i["concluido"] for i in c.sql("select * from venda_produtos where venda_id=?", (venda["id"],))},
          {1}, "itens concluídos")
    upload = espera_upload(c, venda["venda_cod"])
    campos = dict(upload["fields"])
    igual(campos.get("venda_valor_dinheiro"), _br(total), "dinheiro enviado")
    igual(len(upload["produtos"]), 2, "produtos enviados")
    c.espera_sql("select venda_status from venda where id=?", lambda l: l[0]["venda_status"] == 1,
                 (venda["id"],), descricao="venda marcada como enviada")
    c.espera_foco("Edt_Prod_Busca")
    igual(c.aba(), "Tab_Vendas", "aba depois da venda")


@jornada
def venda_pix(c):
    """PIX: the first F3 asks the charge, the second finds it paid, the third returns to
    the customer page, the fourth saves."""
    no_caixa(c)
    registrar(c, ARROZ)
    venda = ultima_venda(c)
    total = itens(c)[0]["prod_geral"]
    marca = abrir_checkout(c)
    c.digitar("0")
    c.tecla("Return")
    c.espera_foco("Edt_PG_PIX")
    c.digitar(("%.2f" % total).replace(".", ","))
    c.tecla("Return")
    for vez, pedidos in ((1, 1), (2, 2)):
        c.tecla("F3")
        c.espera_estado(lambda: len(c.pedidos("pix")), pedidos, descricao="cobranças PIX (F3 n.º %d)" % vez)
        c.sossego(0.3)
        igual(c.sql("select concluido from venda where id=?", (venda["id"],))[0]["concluido"], 0,
              "venda salva antes da hora (F3 n.º %d)" % vez)
    campos = dict(c.pedidos("pix")[0]["fields"])
    igual(campos.get("valor"), _br(total), "valor da cobrança")
    igual(campos.get("numero_venda"), venda["venda_cod"], "venda da cobrança")
    c.tecla("F3")
    c.espera_foco("Cbx_Vendedor")
    c.tecla("F3")
    venda = espera_concluida(c, venda["id"])
    perto(venda["pix"], total, "PIX")
    perto(venda["entrada"], 0, "entrada")
    igual(len(c.pedidos("pix")), 2, "cobranças PIX")
    espera_upload(c, venda["venda_cod"])


@jornada
def venda_a_prazo(c):
    """Credit with a plan for a customer: F11 from the payment field opens the customer
    search, the CPF and Enter twice choose Maria, F3 asks for the plan with the focus on
    the plan list, Down chooses one, F3 returns to the customer page, F3 saves."""
    no_caixa(c)
    registrar(c, ARROZ)
    venda = ultima_venda(c)
    total = itens(c)[0]["prod_geral"]
    marca = abrir_checkout(c)
    c.digitar("0")
    c.tecla("Return")
    c.espera_foco("Edt_PG_PIX")
    c.tecla("F11")
    c.espera("janela+", "Clientes_Lista", desde=marca)
    c.espera_foco("Edt_Busca")
    c.digitar(MARIA_CPF)
    c.tecla("Return")
    c.sossego(0.3)
    c.tecla("Return")
    c.espera("janela-", "Clientes_Lista", desde=marca)
    c.espera_foco("Cbx_Entregador")
    c.tecla("F3")
    c.espera_foco("Cbx_Rest_Plano")
    c.tecla("Down")
    c.sossego(0.3)
    c.tecla("F3")
    c.espera_foco("Cbx_Vendedor")
    c.tecla("F3")
    venda = espera_concluida(c, venda["id"])
    maria = c.sql("select * from clientes where cpf_cnpj like '%123%'")
    igual(venda["cliente_cpf"], MARIA_CPF, "CPF do cliente")
    igual(venda["cliente_id"], maria[0]["id"], "cliente")
    perto(venda["prazo"], total, "a prazo")
    verifica(venda["plano_id"] > 0, "sem plano: %r", venda["plano_id"])
    plano = c.sql("select * from pagamentos where id=?", (venda["plano_id"],))[0]
    igual(venda["plano_parcelas"], plano["parcelas"], "parcelas")
    espera_upload(c, venda["venda_cod"])


def _valores(c, dinheiro, pix, cartao):
    """Types cash, PIX and card, each with Enter; the cheque's Enter leaves the rows."""
    for campo, valor in (("Edt_PG_Dinheiro", dinheiro), ("Edt_PG_PIX", pix),
                         ("Edt_PG_Cartao", cartao)):
        c.espera_foco(campo)
        c.digitar(valor)
        c.tecla("Return")
    c.espera_foco("Edt_PG_Cheque")
    c.tecla("Return")


def _adicionar_cartao(c, tabs_ate_o_valor=2, valor=None):
    """From the card form: Tab to the value, the value (or the one proposed), Tab to
    "Adicionar", Enter."""
    for _ in range(tabs_ate_o_valor):
        c.tecla("Tab")
    c.espera_foco("Edt_Cart_Valor")
    if valor is not None:
        c.digitar(valor)
    c.tecla("Tab")
    c.espera_foco("Bt_Cart_Adicionar")
    c.tecla("Return")


@jornada
def cartao_revisado(c):
    """A card payment typed wrong is reviewed and deleted by keys: PgDn brings the card
    page back, Tab reaches the list, Delete removes the row; F3 then asks for the missing
    amount on the card page, which proposes it; a debit card covers it."""
    no_caixa(c)
    registrar(c, ARROZ)
    venda = ultima_venda(c)
    total = itens(c)[0]["prod_geral"]
    abrir_checkout(c)
    _valores(c, "0", "0", _br2(total))
    c.espera_foco("Cbx_Vendedor")
    c.tecla("F3")
    c.espera_foco("Cbx_Cart_Forma")
    _adicionar_cartao(c, valor="5")  # meant for the debit card
    c.espera_foco("Cbx_Cart_Forma")
    _adicionar_cartao(c)  # the rest, proposed: covered, back to the customer page
    c.espera_foco("Cbx_Vendedor")
    # Reviewed: the 5,00 by credit goes.
    c.tecla("Next")
    c.espera_foco("Cbx_Cart_Forma")
    for _ in range(6):
        c.tecla("Tab")
    c.espera_foco("Lbx_Cartao")
    c.tecla("Up")  # from the last payment added to the first
    c.tecla("Delete")
    marca = c.marca()
    c.tecla("F3")
    c.espera("mensagem", "não atingiu sua totalidade", desde=marca)
    c.tecla("Return")
    c.espera_foco("Cbx_Cart_Forma")
    c.tecla("Down")  # Débito
    _adicionar_cartao(c)  # 5,00 proposed
    c.espera_foco("Cbx_Vendedor")
    c.tecla("F3")
    venda = espera_concluida(c, venda["id"])
    perto(venda["cartao"], total, "cartão")
    cartoes = c.sql("select forma, valor, parcelas from venda_cartao where venda_id=? "
                    "order by rowid", (venda["id"],))
    igual([(k["forma"], round(k["valor"], 2)) for k in cartoes],
          [("Crédito", round(total - 5, 2)), ("Débito", 5.0)], "pagamentos em cartão")


@jornada
def pix_valor_mudou(c):
    """A PIX of 5,00 paid, then the customer pays 15,00 by PIX: F3 says a new charge was
    made for 15,00 and does not save; once that one is paid the sale is saved with 15,00."""
    no_caixa(c)
    registrar(c, ARROZ)
    venda = ultima_venda(c)
    total = itens(c)[0]["prod_geral"]
    abrir_checkout(c)
    _valores(c, _br2(total - 5), "5", "0")
    for pedidos in (1, 2):
        c.tecla("F3")
        c.espera_estado(lambda: len(c.pedidos("pix")), pedidos, descricao="cobranças PIX")
    c.sossego(0.3)
    # The customer pays 15,00 by PIX instead: back to the cash field.
    c.espera_foco("Edt_PG_PIX")
    c.tecla("shift+Tab")
    c.espera_foco("Edt_PG_Dinheiro")
    _valores(c, _br2(total - 15), "15", "0")
    marca = c.marca()
    c.tecla("F3")
    c.espera("mensagem", "Uma nova cobrança de R\\$ 15,00 foi gerada", desde=marca)
    c.tecla("Return")
    igual(c.sql("select concluido from venda where id=?", (venda["id"],))[0]["concluido"], 0,
          "venda salva com o PIX de outro valor")
    c.tecla("F3")
    c.espera_estado(lambda: len(c.pedidos("pix")), 4, descricao="cobranças PIX")
    c.sossego(0.3)
    c.tecla("F3")  # back to the customer page
    c.espera_foco("Cbx_Vendedor")
    c.tecla("F3")
    venda = espera_concluida(c, venda["id"])
    perto(venda["pix"], 15, "PIX")
    igual([dict(p["fields"]).get("valor") for p in c.pedidos("pix")], ["5", "5", "15", "15"],
          "valores das cobranças")
