"""The cash session's journey: a day of the drawer on the real terminal, from the
opening float to a closing count two reais short. Registered into jornadas.py."""

import os

from caixa import OPERADOR, SUPERVISOR, igual, perto, verifica


def registrar(j):
    """Adds the journeys to the module `j` (jornadas), whose steps they use."""

    def atalho(c, letra):
        # Alt and the letter together (xdotool lets Alt go first).
        c.tecla("alt+" + letra)

    def valor(c, texto):
        c.espera_foco("Edt_Caixa_Valor")
        c.digitar(texto)

    def comprovante(c):
        with open(os.path.join(c.prog, "PreImpressao.txt"), encoding="utf-8") as f:
            return f.read().replace("\r\n", "\n").split("\n")

    def movimentos(c):
        return c.sql("select * from caixa_movimentos order by id")

    @j.jornada(configuracao={"conf": {"controle_caixa": 1}}, prazo=150)
    def caixa_do_dia(c):
        """The cash control on: the first scan asks the opening float; a cash sale with
        change; a withdrawal refused to the operator and allowed by the supervisor; an
        addition; the closing count, typed blind, 2,00 short. The figures are read from
        the company database and the printed slip."""
        j.no_caixa(c)
        # The first scan of the day: the opening comes before the sale.
        marca = c.marca()
        c.escanear(j.ARROZ)
        c.espera("janela+", "Caixa_Abertura", desde=marca)
        valor(c, "100")
        c.tecla("Return")
        c.espera("janela-", "Caixa_Abertura", desde=marca)
        sessao = c.espera_sql("select * from caixa where aberto=1", lambda l: len(l) == 1,
                              descricao="caixa aberto")[0]
        perto(sessao["valor_abertura"], 100, "fundo de troco")
        igual(sessao["terminal"], "Caixa 1", "terminal da abertura")
        verifica(sessao["abertura_usuario"], "operador da abertura em branco")
        verifica(any("ABERTURA DE CAIXA" in l for l in comprovante(c)), "comprovante da abertura")
        # The scan goes on into the sale.
        c.espera_foco("Edt_Prod_Qtd")
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Valor")
        c.tecla("Return")
        j.espera_itens(c, 1)
        venda = j.ultima_venda(c)
        total = round(sum(i["prod_geral"] for i in j.itens(c)), 2)
        entregue = float(int(total) + 5)  # change below the total: no question
        j.concluir_em_dinheiro(c, venda["id"], total, entregue=j._br2(entregue))
        venda = j.espera_concluida(c, venda["id"])
        perto(venda["troco"], entregue - total, "troco")
        c.espera_foco("Edt_Prod_Busca")

        # Withdrawal: refused to the operator's own account, then allowed by the supervisor.
        marca = c.marca()
        atalho(c, "s")
        c.espera("janela+", "Caixa_Sangria", desde=marca)
        valor(c, "50")
        c.tecla("Return")
        c.espera_foco("Edt_Caixa_Motivo")
        c.digitar("deposito no banco")
        c.tecla("Return")
        j._permissao(c, OPERADOR)
        c.espera("mensagem", "Permissão não concedida", desde=marca)
        c.tecla("Return")
        c.espera_foco("Edt_Caixa_Valor")
        igual(len([m for m in movimentos(c) if m["tipo"] == "SANGRIA"]), 0, "sangria recusada")
        c.tecla("Return")
        c.espera_foco("Edt_Caixa_Motivo")
        c.tecla("Return")
        j._permissao(c, SUPERVISOR)
        c.espera("janela-", "Caixa_Sangria", desde=marca)
        sangria = c.espera_sql("select * from caixa_movimentos where tipo='SANGRIA'",
                               lambda l: len(l) == 1, descricao="sangria gravada")[0]
        perto(sangria["valor"], 50, "valor da sangria")
        igual(sangria["motivo"], "deposito no banco", "motivo da sangria")
        igual(sangria["supervisor"], SUPERVISOR[0], "quem permitiu a sangria")
        igual(sangria["terminal"], "Caixa 1", "terminal da sangria")
        verifica(sangria["dt_movimento"], "sangria sem momento")
        texto = "\n".join(comprovante(c))
        verifica("SANGRIA DE CAIXA" in texto and SUPERVISOR[0] in texto,
                 "comprovante da sangria:\n%s", texto)
        c.espera_foco("Edt_Prod_Busca")

        # Addition.
        marca = c.marca()
        atalho(c, "u")
        c.espera("janela+", "Caixa_Suprimento", desde=marca)
        valor(c, "30")
        c.tecla("Return")
        c.espera_foco("Edt_Caixa_Motivo")
        c.digitar("troco em moedas")
        c.tecla("Return")
        c.espera("janela-", "Caixa_Suprimento", desde=marca)
        c.espera_sql("select * from caixa_movimentos where tipo='SUPRIMENTO'",
                     lambda l: len(l) == 1 and abs(l[0]["valor"] - 30) < 0.005,
                     descricao="suprimento gravado")
        c.espera_foco("Edt_Prod_Busca")

        # Closing: the count typed without the expected figure on the screen.
        esperado = round(100 + total + 30 - 50, 2)
        contado = round(esperado - 2, 2)
        marca = c.marca()
        atalho(c, "f")
        c.espera("janela+", "Caixa_Fechamento", desde=marca)
        valor(c, j._br2(contado))
        c.foto("caixa_fechamento")
        c.tecla("Return")
        c.espera("pergunta", "Fechar o caixa", desde=marca)
        c.tecla("Return")
        c.espera("mensagem", "fechado", desde=marca)
        c.tecla("Return")
        c.espera("janela-", "Caixa_Fechamento", desde=marca)
        fechado = c.espera_sql("select * from caixa where id=?", lambda l: l[0]["aberto"] == 0,
                               (sessao["id"],), descricao="caixa fechado")[0]
        perto(fechado["dinheiro"], total, "dinheiro das vendas (menos o troco)")
        perto(fechado["suprimentos"], 30, "suprimentos")
        perto(fechado["sangrias"], 50, "sangrias")
        perto(fechado["esperado"], esperado, "esperado")
        perto(fechado["contado"], contado, "contado")
        perto(fechado["diferenca"], -2, "diferença")
        igual(fechado["vendas_qtd"], 1, "vendas da sessão")
        perto(fechado["troco"], entregue - total, "troco da sessão")
        igual([m["tipo"] for m in movimentos(c)],
              ["ABERTURA", "SANGRIA", "SUPRIMENTO", "FECHAMENTO"], "movimentos")
        linhas = comprovante(c)
        verifica(any(l.startswith("DIFERENÇA (FALTA)") and l.endswith(" -2,00") for l in linhas),
                 "comprovante do fechamento:\n%s", "\n".join(linhas))
        c.espera_foco("Edt_Prod_Busca")
        igual(c.sql("select count(*) n from caixa where aberto=1")[0]["n"], 0, "nenhum caixa aberto")
