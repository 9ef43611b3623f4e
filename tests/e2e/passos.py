"""Steps shared by the journeys: their registry, the seeded products and the operator's
usual moves (sign in, synchronise, scan, conclude in cash, ask the supervisor)."""

import datetime
import time

from caixa import (OPERADOR, SUPERVISOR, Falha, igual, perto,  # noqa: F401
                   verifica)


JORNADAS = {}


def jornada(funcao=None, *, configuracao=None, ambiente=None, disco_empresa=None, prazo=90):
    """Registers a journey; `configuracao` is written into confg.ini before the terminal
    starts ({section: {key: value}}); `ambiente` adds variables to the terminal's;
    `disco_empresa` puts the company folder on a small disk of that size; `prazo` is its
    ctest time-out in seconds."""
    def registrar_jornada(f):
        f.configuracao = configuracao
        f.ambiente = ambiente
        f.disco_empresa = disco_empresa
        f.prazo = prazo
        JORNADAS[f.__name__] = f
        return f
    return registrar_jornada(funcao) if funcao else registrar_jornada


# Seeded products (tools/cloud-sim/README.md).
ARROZ = "7891000100011"
FEIJAO = "7891000100028"
CAFE = "7891000100042"  # 10 % off from 3 units
QUEIJO_ETIQUETA = "2000021012508"  # Queijo Mussarela (2000021), price 10,12508
MARIA_CPF = "12345678909"  # credit granted, 100,00 remaining

SAIR = "Deseja Finalizar o Sistema?"

PULADAS = 77  # exit code of a run whose journeys were all skipped


# ---- steps shared by the journeys ---------------------------------------------------

def entrar(c, conta=OPERADOR):
    """Signs in on the login tab by keys: e-mail, Enter, password, Enter."""
    c.espera_foco("Edt_Usuario_Email")
    c.digitar(conta[0])
    c.tecla("Return")
    c.espera_foco("Edt_Usuario_Password")
    c.digitar(conta[1])
    c.tecla("Return")
    c.espera_aba("Tab_Vendas", prazo=15)
    c.espera_foco("Edt_Prod_Busca")


def _momento_da_sincronia(c):
    secao = {k.lower(): v for k, v in c.ini().get(OPERADOR[0], {}).items()}
    return secao.get("dt_sinc_update")


def sincronizar(c):
    """F5 and Enter: the simple synchronisation; waits until it has ended, which the end
    of a run tells by writing its moment, to the second, into confg.ini."""
    antes = _momento_da_sincronia(c)
    if antes:
        # A second run within the same second would write the same moment.
        try:
            fim = datetime.datetime.strptime(antes, "%d/%m/%Y %H:%M:%S")
            espera = (fim - datetime.datetime.now()).total_seconds() + 1.05
            time.sleep(min(max(espera, 0), 2))
        except ValueError:
            time.sleep(1.05)
    pedidos = len(c.pedidos("sincronia"))
    c.tecla("F5")
    c.tecla("Return")
    c.espera_estado(lambda: len(c.pedidos("sincronia")), pedidos + 1, descricao="pedidos de sincronia")
    c.espera_estado(lambda: _momento_da_sincronia(c) != antes, True, prazo=20,
                    descricao="fim da sincronia")


def no_caixa(c):
    entrar(c)
    sincronizar(c)
    c.espera_foco("Edt_Prod_Busca")


def produto(c, cbarra):
    linhas = c.sql("select * from produtos where cbarra=?", (cbarra,))
    verifica(linhas, "produto %s não sincronizado", cbarra)
    return linhas[0]


def itens(c, venda_id=None):
    if venda_id is None:
        return c.sql("select * from venda_produtos where apagado=0 and venda_id="
                     "(select max(id) from venda) order by id")
    return c.sql("select * from venda_produtos where apagado=0 and venda_id=? order by id",
                 (venda_id,))


def itens_em_aberto(c):
    """How many items the open sale has (0 when none is open)."""
    return c.sql("select count(*) n from venda_produtos where apagado=0 and venda_id in "
                 "(select id from venda where concluido=0)")[0]["n"]


def espera_itens(c, n, descricao="itens da venda"):
    return c.espera_sql("select * from venda_produtos where apagado=0 and venda_id="
                        "(select max(id) from venda) order by id",
                        lambda linhas: len(linhas) == n, descricao=descricao)


def registrar(c, codigo):
    """A code scanned and the item entered with both boxes shown (the default): the
    scan puts the product in the entry with the focus in the quantity box, Enter goes to
    the price box, Enter enters the item."""
    n = itens_em_aberto(c)
    c.escanear(codigo)
    c.espera_foco("Edt_Prod_Qtd")
    c.tecla("Return")
    c.espera_foco("Edt_Prod_Valor")
    c.tecla("Return")
    espera_itens(c, n + 1)
    c.espera_foco("Edt_Prod_Busca")


def ultima_venda(c):
    linhas = c.sql("select * from venda order by id desc limit 1")
    verifica(linhas, "nenhuma venda no banco")
    return linhas[0]


def espera_concluida(c, venda_id):
    return c.espera_sql("select * from venda where id=? and concluido=1", lambda l: len(l) == 1,
                        (venda_id,), prazo=15, descricao="venda concluída")[0]


def sem_pergunta_de_sair(c, marca, onde):
    perguntas = c.desde(marca, "pergunta", SAIR)
    verifica(not perguntas, "%s: o terminal perguntou %r sem que o operador pedisse", onde, SAIR)
    verifica(not c.desde(marca, "aba", "Tab_Login"), "%s: o operador foi desconectado", onde)


def reflexo_enter(c, marca, onde, aba="Tab_Vendas", foco="Edt_Prod_Busca"):
    """The Enter an operator presses by reflex after a window closes: it must not reach
    a question that signs him out."""
    reflexo = c.marca()
    c.tecla("Return")
    c.sossego()
    sem_pergunta_de_sair(c, marca, onde)
    if c.desde(reflexo, "janela+", "Produtos_Lista"):
        # Enter in the empty search box opens the product list ("Buscar pressionando
        # tecla [Enter]"); Esc closes it and nothing else.
        c.tecla("Escape")
        c.espera("janela-", "Produtos_Lista", desde=reflexo)
        c.sossego()
        sem_pergunta_de_sair(c, marca, onde + ", Esc na lista de produtos do Enter")
    igual(c.aba(), aba, "%s: aba depois do Enter" % onde)
    if foco:
        igual(c.foco()[0], foco, "%s: foco depois do Enter" % onde)


# ---- the journeys ---------------------------------------------------------------------

def _permissao(c, conta=SUPERVISOR):
    """The permission window: the supervisor's e-mail over the operator's, Enter, the
    password, Enter."""
    c.espera("janela+", "Seguranca")
    c.espera_foco("Edt_Usuario_Email")
    c.tecla("ctrl+a")
    c.digitar(conta[0])
    c.tecla("Return")
    c.espera_foco("Edt_Usuario_Password")
    c.digitar(conta[1])
    c.tecla("Return")
    c.espera("janela-", "Seguranca")


def abrir_checkout(c):
    """F3 on the sale screen: the checkout opens with the focus in the cash field. Gives
    the mark taken before the key."""
    marca = c.marca()
    c.tecla("F3")
    c.espera("janela+", "Finalizacao", desde=marca)
    c.espera_foco("Edt_PG_Dinheiro")
    return marca


def concluir_em_dinheiro(c, venda_id, total, entregue=None):
    """F3, the cash handed over (or the total proposed), Enter, F3."""
    marca = abrir_checkout(c)
    if entregue is not None:
        c.digitar(entregue)
    c.tecla("Return")
    c.tecla("F3")
    c.espera("janela-", "Finalizacao", desde=marca)
    return espera_concluida(c, venda_id)


def espera_upload(c, venda_cod):
    fim = time.monotonic() + 10
    while time.monotonic() < fim:
        achados = [u for u in c.uploads() if u["numero_venda"] == venda_cod]
        if achados:
            return achados[-1]
        time.sleep(0.1)
    raise Falha("a venda %s não chegou ao simulador" % venda_cod)


def _br2(valor):
    # The money mask "0.00,": two decimals, decimal comma.
    return ("%.2f" % valor).replace(".", ",")


def _br(valor):
    # FloatToString: decimal comma, no grouping, no trailing zeros.
    texto = ("%.2f" % valor).rstrip("0").rstrip(".")
    return texto.replace(".", ",")
