"""Journeys of failures the operator must see: a print that did not go out, and a sale
refused on a full disk. `registrar` adds them to the journeys of jornadas.py, whose
steps they use."""


def registrar(j):
    @j.jornada(configuracao={"conf": {"imprimir_venda": 1},
                             "IMPRESSAO": {"impress_nome001": "Mini-Impressora Térmica",
                                           "impress_porta001": "Imprimir"}},
               ambiente={"PRINTER": "Ondavia_Sem_Impressora"})
    def impressao_falhou(c):
        """A receipt the print library could not print (CUPS knows no default printer):
        the message says why and what to do, Enter closes it, the sale stays concluded
        and sent, and the next scan goes into the entry."""
        j.no_caixa(c)
        j.registrar(c, j.ARROZ)
        venda = j.ultima_venda(c)
        marca = c.marca()
        j.concluir_em_dinheiro(c, venda["id"], j.itens(c)[0]["prod_geral"])
        c.espera("pergunta", "Deseja Imprimir o Cupom", desde=marca, prazo=15)
        c.tecla("Return")
        mensagem = c.espera("mensagem", "A impressão não foi feita", desde=marca, prazo=20)[2]
        j.verifica("Nenhuma impressora padrão instalada." in mensagem and "F12" in mensagem,
                   "a mensagem não diz por que nem o que fazer: %r", mensagem)
        c.foto("impressao_falhou")
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Busca")
        j.espera_upload(c, venda["venda_cod"])
        j.registrar(c, j.FEIJAO)
        j.igual(j.itens(c)[-1]["prod_cbarra"], j.FEIJAO, "item escaneado depois da mensagem")

    @j.jornada(disco_empresa="16m")
    def disco_cheio(c):
        """The company's disk full: the scan opens no sale and says so, and nothing is
        kept under no sale; once there is room the same scan rings the item up as usual
        and the sale concludes."""
        j.no_caixa(c)
        c.encher_disco()
        marca = c.marca()
        c.escanear(j.ARROZ)
        mensagem = c.espera("mensagem", "A venda não foi aberta", desde=marca, prazo=15)[2]
        j.verifica("disco está cheio" in mensagem, "a mensagem não diz por quê: %r", mensagem)
        c.foto("disco_cheio")
        c.tecla("Return")
        c.espera_foco("Edt_Prod_Busca")
        c.sossego()
        j.igual(c.sql("select count(*) n from venda")[0]["n"], 0, "vendas com o disco cheio")
        j.igual(c.sql("select count(*) n from venda_produtos")[0]["n"], 0,
                "itens com o disco cheio")

        c.liberar_disco()
        j.registrar(c, j.ARROZ)
        venda = j.ultima_venda(c)
        j.igual([(i["venda_cod"], i["prod_cbarra"]) for i in j.itens(c)],
                [(venda["venda_cod"], j.ARROZ)], "item na venda aberta")
        j.concluir_em_dinheiro(c, venda["id"], j.itens(c)[0]["prod_geral"])
        c.espera_foco("Edt_Prod_Busca")
