#!/usr/bin/env python3
"""The operator's day at the counter, journey by journey, on the real terminal.

    python3 tests/e2e/jornadas.py --listar
    python3 tests/e2e/jornadas.py venda_dinheiro [--display :0] [--lento 4]

Each journey starts its own terminal (caixa.Caixa), drives it only by key presses and
releases, and checks what matters: the rows of the company database, the simulator's
records, the texts of the boxes shown, the focused control and the active tab. The
expectations are those of the spec's Parts (shared/spec.md) and of issue 15.
"""

import argparse
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from caixa import (CNPJ, OPERADOR, SUPERVISOR, Caixa, Falha, igual, perto,  # noqa: E402
                   verifica)

JORNADAS = {}


def jornada(funcao):
    JORNADAS[funcao.__name__] = funcao
    return funcao


# Seeded products (tools/cloud-sim/README.md).
ARROZ = "7891000100011"
FEIJAO = "7891000100028"
CAFE = "7891000100042"  # 10 % off from 3 units
QUEIJO_ETIQUETA = "2000021012508"  # Queijo Mussarela (2000021), price 10,12508
MARIA_CPF = "12345678909"  # credit granted, 100,00 remaining

SAIR = "Deseja Finalizar o Sistema?"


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


def sincronizar(c):
    """F5 and Enter: the simple synchronisation; waits until it has ended."""
    antes = len(c.pedidos("sincronia"))
    c.tecla("F5")
    c.tecla("Return")
    c.espera_estado(lambda: len(c.pedidos("sincronia")), antes + 1, descricao="pedidos de sincronia")
    # The end of a run writes the moment of the synchronisation (Part 4.3).
    c.espera_estado(lambda: "dt_sinc_update" in {k.lower() for k in c.ini().get(OPERADOR[0], {})},
                    True, prazo=20, descricao="fim da sincronia")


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


def espera_itens(c, n, descricao="itens da venda"):
    return c.espera_sql("select * from venda_produtos where apagado=0 and venda_id="
                        "(select max(id) from venda) order by id",
                        lambda linhas: len(linhas) == n, descricao=descricao)


def registrar(c, codigo):
    """A code scanned and the item entered as the Part says with both boxes shown: the
    scan puts the product in the entry with the focus in the quantity box, Enter goes to
    the price box, Enter enters the item."""
    n = len(itens(c)) if c.sql("select 1 from venda") else 0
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
    c.tecla("Return")
    c.sossego()
    sem_pergunta_de_sair(c, marca, onde)
    igual(c.aba(), aba, "%s: aba depois do Enter" % onde)
    if foco:
        igual(c.foco()[0], foco, "%s: foco depois do Enter" % onde)


# ---- the journeys ---------------------------------------------------------------------

@jornada
def entrada_e_sincronia(c):
    """Sign-in and the synchronisation by F5 and Enter (Parts 4.2, 4.3, 2.1)."""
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
    (issue 15, fault 4); Enter, Enter then enter the last one."""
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


@jornada
def rajada_scanner_sem_caixas(c):
    """The same burst with the quantity and price boxes hidden: each code is an item."""
    c.configuracao = None
    no_caixa(c)
    _esconder_caixas(c)
    codigos = _rajada(c)
    linhas = espera_itens(c, 10, "os dez itens da rajada")
    igual([l["prod_cbarra"] for l in linhas], codigos, "códigos na ordem escaneada")
    c.espera_foco("Edt_Prod_Busca")


def _esconder_caixas(c):
    """Hides the quantity and price boxes through the settings screen (F10)."""
    raise Falha("não implementado")


@jornada
def quantidade_e_etiqueta(c):
    """"3*" before a code sets the quantity (and reaches the promotion from 3 units);
    a scale label gives the price of a weighed product (Part 2.3)."""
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
    unitario = round(cafe["venda"] * 0.9, 2)
    perto(item["prod_geral"], round(unitario * 3, 2), "total com a promoção")

    registrar(c, QUEIJO_ETIQUETA)
    queijo = itens(c)[-1]
    igual(queijo["prod_cbarra"], "2000021", "código do produto pesado")
    perto(queijo["prod_qtd"], 1, "quantidade da etiqueta de valor")
    perto(queijo["prod_geral"], 10.13, "valor lido da etiqueta")


# ---- running ---------------------------------------------------------------------------

def rodar(nome, **opcoes):
    funcao = JORNADAS[nome]
    inicio = time.monotonic()
    try:
        with Caixa(nome, **opcoes) as c:
            funcao(c)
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
    ap.add_argument("--lento", type=float, default=1.0,
                    help="multiplica as pausas entre teclas (para assistir)")
    ap.add_argument("--bin", help="pasta do programa (padrão: build/bin)")
    ap.add_argument("--saida", help="pasta das evidências de uma falha")
    args = ap.parse_args()
    if args.listar:
        print("\n".join(JORNADAS))
        return 0
    nomes = args.jornadas or list(JORNADAS)
    desconhecidas = [n for n in nomes if n not in JORNADAS]
    if desconhecidas:
        ap.error("jornada desconhecida: %s" % ", ".join(desconhecidas))
    resultados = [rodar(n, tela=args.display, lento=args.lento, programa=args.bin,
                        saida=os.path.join(args.saida, n) if args.saida else None)
                  for n in nomes]
    return 0 if all(resultados) else 1


if __name__ == "__main__":
    sys.exit(main())
